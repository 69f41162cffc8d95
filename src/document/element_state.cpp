/*
 * Reads and writes the fields that every kind of element block has, by visiting the variant. One
 * generic lambda works for buttons, labels and pictures, because each block type has the same
 * member names.
 */
#include "document/element_state.h"

#include <type_traits>

ElementKind kindOf(const ElementBlock &block)
{
    if (std::holds_alternative<ButtonBlock>(block))
        return ElementKind::Button;
    if (std::holds_alternative<LabelBlock>(block))
        return ElementKind::Label;
    // Any block that is neither a button nor a label is reported as a picture.
    return ElementKind::Picture;
}

int slotOf(const ElementBlock &block)
{
    return std::visit([](const auto &element) { return element.slot; }, block);
}

void setSlot(ElementBlock &block, int slot)
{
    std::visit([slot](auto &element) { element.slot = slot; }, block);
}

QPointF positionOf(const ElementBlock &block)
{
    return std::visit([](const auto &element) { return QPointF(element.left, element.top); },
                      block);
}

void setPosition(ElementBlock &block, QPointF position)
{
    std::visit(
        [position](auto &element) {
            // The double coordinates are narrowed to float, the type the blocks store.
            element.left = float(position.x());
            element.top = float(position.y());
        },
        block);
}

void setCaption(ElementBlock &block, const QString &caption)
{
    std::visit(
        [&caption](auto &element) {
            // A picture block has no caption member, so this branch is compiled out for it and the
            // call leaves a picture as it was.
            if constexpr (!std::is_same_v<std::decay_t<decltype(element)>, PictureBlock>)
                element.caption = caption;
        },
        block);
}
