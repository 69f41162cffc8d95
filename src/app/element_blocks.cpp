#include "app/element_blocks.h"

#include "app/elements.h"

namespace {

// What every kind's block gives: the element's place, size and link.
template <typename Block> void applyPlaceAndLink(PageElement &element, const Block &block)
{
    element.setExactLeft(block.left);
    element.setExactTop(block.top);
    element.setExactWidth(block.width);
    element.setExactHeight(block.height);
    element.setTag(block.link);
}

} // namespace

void applyBlock(ElementButton &element, const ButtonBlock &block)
{
    element.setCaption(block.caption);
    applyPlaceAndLink(element, block);
}

void applyBlock(ElementLabel &element, const LabelBlock &block)
{
    element.setCaption(block.caption);
    element.setFontSize(block.fontSize);
    applyPlaceAndLink(element, block);
    element.setBackStyle(block.backStyle);
    element.setBackColour(block.backColour);
    element.setForeColour(block.foreColour);
    element.setAlignment(block.alignment);
    element.setBorderStyle(block.borderStyle);
}

void applyBlock(ElementPicture &element, const PictureBlock &block)
{
    applyPlaceAndLink(element, block);
    element.setBorderStyle(block.borderStyle);
}
