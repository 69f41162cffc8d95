#pragma once

#include "page/page.h"

class ElementButton;
class ElementLabel;
class ElementPicture;

// Shows an element slot in the form a page file gives it, as the page document holds it. Sets every
// property a block gives; the block's slot and a picture's source are not the element's to take
// (the picture-source list shows the source).
void applyBlock(ElementButton &element, const ButtonBlock &block);
void applyBlock(ElementLabel &element, const LabelBlock &block);
void applyBlock(ElementPicture &element, const PictureBlock &block);
