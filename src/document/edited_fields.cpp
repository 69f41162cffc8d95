#include "document/edited_fields.h"

namespace {

template <typename Block, typename Field>
void copyIfEdited(Block &target, const Block &before, const Block &after, Field Block::*field)
{
    if (before.*field != after.*field)
        target.*field = after.*field;
}

template <typename Block, typename... Fields>
void copyEdited(Block &target, const Block &before, const Block &after, Fields Block::*...fields)
{
    (copyIfEdited(target, before, after, fields), ...);
}

} // namespace

ElementBlock withEditedFields(ElementBlock target, const ElementBlock &before,
                              const ElementBlock &after)
{
    if (target.index() != before.index() || before.index() != after.index())
        return target;
    if (auto *button = std::get_if<ButtonBlock>(&target)) {
        copyEdited(*button, std::get<ButtonBlock>(before), std::get<ButtonBlock>(after),
                   &ButtonBlock::left, &ButtonBlock::top, &ButtonBlock::width, &ButtonBlock::height,
                   &ButtonBlock::caption, &ButtonBlock::link);
    } else if (auto *label = std::get_if<LabelBlock>(&target)) {
        const auto &from = std::get<LabelBlock>(before);
        const auto &to = std::get<LabelBlock>(after);
        copyEdited(*label, from, to, &LabelBlock::left, &LabelBlock::top, &LabelBlock::width,
                   &LabelBlock::height, &LabelBlock::caption, &LabelBlock::link,
                   &LabelBlock::fontSize, &LabelBlock::backColour, &LabelBlock::foreColour,
                   &LabelBlock::backStyle, &LabelBlock::alignment, &LabelBlock::borderStyle);
    } else if (auto *picture = std::get_if<PictureBlock>(&target)) {
        const auto &from = std::get<PictureBlock>(before);
        const auto &to = std::get<PictureBlock>(after);
        copyEdited(*picture, from, to, &PictureBlock::left, &PictureBlock::top,
                   &PictureBlock::width, &PictureBlock::height, &PictureBlock::source,
                   &PictureBlock::link, &PictureBlock::borderStyle);
    }
    return target;
}
