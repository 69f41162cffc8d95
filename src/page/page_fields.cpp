#include "page/page_fields.h"

#include "page/page_text.h"
#include "page/value_forms.h"

#include <array>

namespace {

using L = QLatin1String;

const std::array<Field<ButtonBlock>, 6> ButtonFields = {{
    {L("bx"), ValueForm::Number, &ButtonBlock::left},
    {L("by"), ValueForm::Number, &ButtonBlock::top},
    {L("bwidth"), ValueForm::Size, &ButtonBlock::width},
    {L("bheight"), ValueForm::Size, &ButtonBlock::height},
    {L("bcap"), ValueForm::Text, &ButtonBlock::caption},
    {L("blink"), ValueForm::Text, &ButtonBlock::link},
}};

const std::array<Field<LabelBlock>, 12> LabelFields = {{
    {L("lx"), ValueForm::Number, &LabelBlock::left},
    {L("ly"), ValueForm::Number, &LabelBlock::top},
    {L("lcap"), ValueForm::Text, &LabelBlock::caption},
    {L("lwidth"), ValueForm::Size, &LabelBlock::width},
    {L("lheight"), ValueForm::Size, &LabelBlock::height},
    {L("lbcolor"), ValueForm::Colour, &LabelBlock::backColour},
    {L("lfcolor"), ValueForm::Colour, &LabelBlock::foreColour},
    {L("lopaque"), ValueForm::Code, &LabelBlock::backStyle, 1},
    {L("lalign"), ValueForm::Code, &LabelBlock::alignment, 2},
    {L("lborder"), ValueForm::Code, &LabelBlock::borderStyle, 1},
    {L("llink"), ValueForm::Text, &LabelBlock::link},
    {L("lfontsize"), ValueForm::Size, &LabelBlock::fontSize},
}};

const std::array<Field<PictureBlock>, 7> PictureFields = {{
    {L("px"), ValueForm::Number, &PictureBlock::left},
    {L("py"), ValueForm::Number, &PictureBlock::top},
    {L("pwidth"), ValueForm::Size, &PictureBlock::width},
    {L("pheight"), ValueForm::Size, &PictureBlock::height},
    {L("ppicture"), ValueForm::Text, &PictureBlock::source},
    {L("plink"), ValueForm::Text, &PictureBlock::link},
    {L("pborder"), ValueForm::Code, &PictureBlock::borderStyle, 1},
}};

// The read order, by place in the tables above.
template <typename Block, std::size_t Size, std::size_t... Places>
std::array<Field<Block>, Size> reordered(const std::array<Field<Block>, Size> &fields,
                                         std::index_sequence<Places...>, const int (&order)[Size])
{
    return {fields[std::size_t(order[Places])]...};
}

// Caption first, then place and size, then link.
constexpr int ButtonReadOrder[] = {4, 0, 1, 2, 3, 5};
// Caption, font size, place and size, back style, link, colours, alignment, border.
constexpr int LabelReadOrder[] = {2, 11, 0, 1, 3, 4, 7, 10, 5, 6, 8, 9};
// Place, source, size, link, border.
constexpr int PictureReadOrder[] = {0, 1, 4, 2, 3, 5, 6};

const auto ButtonFieldsRead =
    reordered(ButtonFields, std::make_index_sequence<6>(), ButtonReadOrder);
const auto LabelFieldsRead = reordered(LabelFields, std::make_index_sequence<12>(), LabelReadOrder);
const auto PictureFieldsRead =
    reordered(PictureFields, std::make_index_sequence<7>(), PictureReadOrder);

template <typename Block, std::size_t Size>
bool hasSuffix(const std::array<Field<Block>, Size> &fields, QStringView suffix)
{
    for (const Field<Block> &field : fields) {
        if (suffix == field.suffix)
            return true;
    }
    return false;
}

template <typename Block, std::size_t Size>
bool hasAnyLine(const std::array<Field<Block>, Size> &fields, const PageText &text, int slot)
{
    for (const Field<Block> &field : fields) {
        if (text.find(elementKey(slot, field.suffix)))
            return true;
    }
    return false;
}

} // namespace

std::span<const Field<ButtonBlock>> buttonFields()
{
    return ButtonFields;
}

std::span<const Field<LabelBlock>> labelFields()
{
    return LabelFields;
}

std::span<const Field<PictureBlock>> pictureFields()
{
    return PictureFields;
}

std::span<const Field<ButtonBlock>> buttonFieldsInReadOrder()
{
    return ButtonFieldsRead;
}

std::span<const Field<LabelBlock>> labelFieldsInReadOrder()
{
    return LabelFieldsRead;
}

std::span<const Field<PictureBlock>> pictureFieldsInReadOrder()
{
    return PictureFieldsRead;
}

QString elementKey(int slot, QLatin1String suffix)
{
    return QString::number(slot) + suffix;
}

template <typename Block> QString fieldText(const Block &block, const Field<Block> &field)
{
    return std::visit(
        [&](auto member) -> QString {
            const auto &value = block.*member;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, QString>)
                return value;
            else if constexpr (std::is_same_v<Value, float>)
                return ValueForms::writeNumber(value, QLatin1Char('.'));
            else if constexpr (std::is_same_v<Value, quint32>)
                return ValueForms::writeColour(value);
            else
                return QString::number(value);
        },
        field.member);
}

template <typename Block>
bool readField(Block &block, const Field<Block> &field, std::optional<QStringView> value)
{
    return std::visit(
        [&](auto member) -> bool {
            auto &target = block.*member;
            using Value = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<Value, QString>) {
                target = value ? value->toString() : QString();
                return true;
            } else if constexpr (std::is_same_v<Value, float>) {
                const std::optional<float> number = value ? ValueForms::readNumber(*value) : 0.0f;
                if (!number || (field.form == ValueForm::Size && *number < 0))
                    return false;
                target = *number;
                return true;
            } else if constexpr (std::is_same_v<Value, quint32>) {
                const std::optional<quint32> colour =
                    value ? ValueForms::readColour(*value) : quint32(0);
                if (!colour)
                    return false;
                target = *colour;
                return true;
            } else {
                const std::optional<qint16> code =
                    value ? ValueForms::readWholeNumber(*value) : qint16(0);
                if (!code || *code < 0 || *code > field.highestCode)
                    return false;
                target = *code;
                return true;
            }
        },
        field.member);
}

template QString fieldText(const ButtonBlock &, const Field<ButtonBlock> &);
template QString fieldText(const LabelBlock &, const Field<LabelBlock> &);
template QString fieldText(const PictureBlock &, const Field<PictureBlock> &);
template bool readField(ButtonBlock &, const Field<ButtonBlock> &, std::optional<QStringView>);
template bool readField(LabelBlock &, const Field<LabelBlock> &, std::optional<QStringView>);
template bool readField(PictureBlock &, const Field<PictureBlock> &, std::optional<QStringView>);

bool isPageKey(QStringView key)
{
    for (const QString &pageKey :
         {PageKeys::ButtonCount, PageKeys::LabelCount, PageKeys::PictureCount, PageKeys::Title,
          PageKeys::Background, PageKeys::Colour}) {
        if (key == pageKey)
            return true;
    }
    qsizetype digits = 0;
    while (digits < key.size() && key.at(digits).isDigit() && key.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0 || key.at(0) == QLatin1Char('0'))
        return false;
    const QStringView suffix = key.sliced(digits);
    return hasSuffix(ButtonFields, suffix) || hasSuffix(LabelFields, suffix) ||
           hasSuffix(PictureFields, suffix);
}

bool hasSlotLines(const PageText &text, ElementKind kind, int slot)
{
    switch (kind) {
    case ElementKind::Button:
        return hasAnyLine(ButtonFields, text, slot);
    case ElementKind::Label:
        return hasAnyLine(LabelFields, text, slot);
    case ElementKind::Picture:
        return hasAnyLine(PictureFields, text, slot);
    }
    return false;
}
