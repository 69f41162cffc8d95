#pragma once

#include "page/page.h"

class ElementButton;
class ElementLabel;
class ElementPicture;
class PageElement;

// Shows an element slot in the form a page file gives it, as the page document holds it. Sets every
// property a block gives; the block's slot and a picture's source are not the element's to take
// (the picture-source list shows the source).
void applyBlock(ElementButton &element, const ButtonBlock &block);
void applyBlock(ElementLabel &element, const LabelBlock &block);
void applyBlock(ElementPicture &element, const PictureBlock &block);

// The slot as the element shows it, the other way: every property a block gives, read from the
// element. The block's slot is the element's; its `shown` and a picture's source stay as a
// template has them.
ElementBlock blockShownBy(const PageElement &element);
