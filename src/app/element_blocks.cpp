/*
 * Copies an element slot between a page block and an element widget, in both directions. The
 * place, size and link that every kind shares go through two templates, and each kind adds its own
 * fields on top. applyBlock sets the block's fields on the element, and blockShownBy builds a
 * block from what the element currently shows. Fields that neither template nor kind sets keep the
 * values a default-constructed block has.
 */
#include "app/element_blocks.h"

#include "app/elements.h"

namespace {

// What every kind's block gives: the element's place, size and link.
template <typename Block> void applyPlaceAndLink(PageElement &element, const Block &block)
{
    // The four edges are set one at a time, each through its own exact setter.
    element.setExactLeft(block.left);
    element.setExactTop(block.top);
    element.setExactWidth(block.width);
    element.setExactHeight(block.height);
    element.setTag(block.link);
}

template <typename Block> Block placeAndLinkOf(const PageElement &element)
{
    Block block;
    // The slot is the element's index; any field not read here keeps the default of a newly
    // constructed block.
    block.slot = element.index();
    block.left = element.exactLeft();
    block.top = element.exactTop();
    block.width = element.exactWidth();
    block.height = element.exactHeight();
    block.link = element.tag();
    return block;
}

} // namespace

void applyBlock(ElementButton &element, const ButtonBlock &block)
{
    element.setCaption(block.caption);
    applyPlaceAndLink(element, block);
}

void applyBlock(ElementLabel &element, const LabelBlock &block)
{
    // For a label, the caption and font size are set before the place and size, and the colours
    // and styles after them.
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

ElementBlock blockShownBy(const PageElement &element)
{
    switch (element.kind()) {
    case ElementKind::Button: {
        auto block = placeAndLinkOf<ButtonBlock>(element);
        block.caption = static_cast<const ElementButton &>(element).caption();
        return block;
    }
    case ElementKind::Label: {
        const auto &label = static_cast<const ElementLabel &>(element);
        auto block = placeAndLinkOf<LabelBlock>(element);
        block.caption = label.caption();
        block.fontSize = label.fontSize();
        block.backStyle = label.backStyle();
        block.backColour = label.backColour();
        block.foreColour = label.foreColour();
        block.alignment = label.alignment();
        block.borderStyle = label.borderStyle();
        return block;
    }
    // Picture breaks out to the code below the switch, so any kind not handled above also comes
    // back as a PictureBlock.
    case ElementKind::Picture:
        break;
    }
    auto block = placeAndLinkOf<PictureBlock>(element);
    // The cast assumes the element really is a picture, which holds when its kind is Picture.
    block.borderStyle = static_cast<const ElementPicture &>(element).borderStyle();
    return block;
}
