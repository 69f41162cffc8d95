#include "app/element_blocks.h"

#include "app/elements.h"

void applyBlock(ElementButton &element, const ButtonBlock &block)
{
    element.setCaption(block.caption);
    element.setExactLeft(block.left);
    element.setExactTop(block.top);
    element.setExactWidth(block.width);
    element.setExactHeight(block.height);
    element.setTag(block.link);
}

void applyBlock(ElementLabel &element, const LabelBlock &block)
{
    element.setCaption(block.caption);
    element.setFontSize(block.fontSize);
    element.setExactLeft(block.left);
    element.setExactTop(block.top);
    element.setExactWidth(block.width);
    element.setExactHeight(block.height);
    element.setBackStyle(block.backStyle);
    element.setBackColour(block.backColour);
    element.setForeColour(block.foreColour);
    element.setAlignment(block.alignment);
    element.setBorderStyle(block.borderStyle);
    element.setTag(block.link);
}

void applyBlock(ElementPicture &element, const PictureBlock &block)
{
    element.setExactLeft(block.left);
    element.setExactTop(block.top);
    element.setExactWidth(block.width);
    element.setExactHeight(block.height);
    element.setTag(block.link);
    element.setBorderStyle(block.borderStyle);
}
