#pragma once

#include "editor/moved_references.h"

class PageWindow;
class PropertyPanels;

// The page on the canvas saved into another folder: the links and picture sources of its elements
// and its background picture, the fields of the panels that show them and the steps of its undo
// stack are rewritten so that they name the same files from there. Not an edit: the page says
// what it said, and it is already in its file.
void rewriteWindowReferences(PageWindow &window, PropertyPanels &panels,
                             const ReferenceRewrite &rewrite);
