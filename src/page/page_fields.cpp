/*
 * Describes every field a page file holds in three constant tables, for buttons, labels and
 * pictures, whose rows number the fields 0 to 24 in order, and derives everything else from them.
 * From those tables come the read-order copies, a compile-time hash table from key suffix to field
 * number, and the place of each key a page is read by. keyPlaceOf turns a line's key into that
 * place. parseElementKey and isPageKey take keys apart without the slot limit. fieldText and
 * readField turn one block member into text and back by visiting the field's member pointer.
 */
#include "page/page_fields.h"

#include "page/page_text.h"
#include "page/shared_texts.h"
#include "page/value_forms.h"

#include <QtGlobal>

#include <array>
#include <cstdint>

namespace {

using L = QLatin1String;
using FC = FieldControl;

// Each row: the number, the suffix, the value form and the member; then the field's row on its
// kind's panel: the control, its objectName, its caption and its row from the top.
// clang-format off
constexpr std::array<Field<ButtonBlock>, 6> ButtonFields = {{
    {0, L("bx"), ValueForm::Number, &ButtonBlock::left,
        {FC::Number, L("txtcmdX"), L("X:"), 1}},
    {1, L("by"), ValueForm::Number, &ButtonBlock::top,
        {FC::Number, L("txtcmdY"), L("Y:"), 2}},
    {2, L("bwidth"), ValueForm::Size, &ButtonBlock::width,
        {FC::Number, L("txtcmdWidth"), L("Width:"), 3}},
    {3, L("bheight"), ValueForm::Size, &ButtonBlock::height,
        {FC::Number, L("txtcmdHeight"), L("Height:"), 4}},
    {4, L("bcap"), ValueForm::Text, &ButtonBlock::caption,
        {FC::Text, L("txtcmdCaption"), L("Caption:"), 0}},
    {5, L("blink"), ValueForm::Text, &ButtonBlock::link,
        {FC::Text, L("txtcmdLink"), L("Link:"), PanelFootRow}},
}};

// Label numbers continue from the buttons' last (5), and picture numbers from the labels' last
// (17). kindOfField depends on this, taking every number below 6 as a button and below 18 as a
// label. The trailing value, highestCode, is 1 for the check boxes and 2 for the alignment list.
constexpr std::array<Field<LabelBlock>, 12> LabelFields = {{
    {6, L("lx"), ValueForm::Number, &LabelBlock::left,
        {FC::Number, L("txtlblX"), L("X:"), 1}},
    {7, L("ly"), ValueForm::Number, &LabelBlock::top,
        {FC::Number, L("txtlblY"), L("Y:"), 2}},
    {8, L("lcap"), ValueForm::Text, &LabelBlock::caption,
        {FC::Text, L("txtlblCaption"), L("Caption:"), 0}},
    {9, L("lwidth"), ValueForm::Size, &LabelBlock::width,
        {FC::Number, L("txtlblWidth"), L("Width:"), 3}},
    {10, L("lheight"), ValueForm::Size, &LabelBlock::height,
        {FC::Number, L("txtlblHeight"), L("Height:"), 4}},
    {11, L("lbcolor"), ValueForm::Colour, &LabelBlock::backColour,
        {FC::Colour, L("pctLabelBackColor"), L("Color2:"), 6,
         QT_TRANSLATE_NOOP("Form1", "Background colour")}},
    {12, L("lfcolor"), ValueForm::Colour, &LabelBlock::foreColour,
        {FC::Colour, L("pctLabelForeColor"), L("Color1:"), 5,
         QT_TRANSLATE_NOOP("Form1", "Text colour")}},
    {13, L("lopaque"), ValueForm::Code, &LabelBlock::backStyle,
        {FC::Check, L("chklblOpaque"), L("Opaque:"), 7}, 1},
    {14, L("lalign"), ValueForm::Code, &LabelBlock::alignment,
        {FC::Alignment, L("cmblblAlign"), L("Align:"), 9}, 2},
    {15, L("lborder"), ValueForm::Code, &LabelBlock::borderStyle,
        {FC::Check, L("chklblBorder"), L("Border:"), 8}, 1},
    {16, L("llink"), ValueForm::Text, &LabelBlock::link,
        {FC::Text, L("txtlblLink"), L("Link:"), PanelFootRow}},
    {17, L("lfontsize"), ValueForm::Size, &LabelBlock::fontSize,
        {FC::Number, L("txtlblFontSize"), L("FontSize:"), 10}},
}};

// Panel rows here start at 0 with X, while the button and label panels keep row 0 for the caption.
constexpr std::array<Field<PictureBlock>, 7> PictureFields = {{
    {18, L("px"), ValueForm::Number, &PictureBlock::left,
        {FC::Number, L("txtpicX"), L("X:"), 0}},
    {19, L("py"), ValueForm::Number, &PictureBlock::top,
        {FC::Number, L("txtpicY"), L("Y:"), 1}},
    {20, L("pwidth"), ValueForm::Size, &PictureBlock::width,
        {FC::Number, L("txtpicWidth"), L("Width:"), 2}},
    {21, L("pheight"), ValueForm::Size, &PictureBlock::height,
        {FC::Number, L("txtpicHeight"), L("Height:"), 3}},
    {22, L("ppicture"), ValueForm::Text, &PictureBlock::source,
        {FC::PicturePath, L("txtPicPicture"), L("Picture:"), 4, nullptr, L("cmdPicBrowse")}},
    {23, L("plink"), ValueForm::Text, &PictureBlock::link,
        {FC::Text, L("txtpicLink"), L("Link:"), PanelFootRow}},
    {24, L("pborder"), ValueForm::Code, &PictureBlock::borderStyle,
        {FC::Check, L("chkPicBorder"), L("Border:"), 5}, 1},
}};
// clang-format on

// The read order, by place in the tables above.
template <typename Block, std::size_t Size, std::size_t... Places>
std::array<Field<Block>, Size> reordered(const std::array<Field<Block>, Size> &fields,
                                         std::index_sequence<Places...>, const int (&order)[Size])
{
    // Builds the copy by pack expansion: element k of the result is fields[order[k]], so an order
    // lists places in the table, not field numbers. With LabelReadOrder, element 1 is
    // LabelFields[11], the font size (field 17).
    return {fields[std::size_t(order[Places])]...};
}

// Caption first, then place and size, then link.
constexpr int ButtonReadOrder[] = {4, 0, 1, 2, 3, 5};
// Caption, font size, place and size, back style, link, colours, alignment, border.
constexpr int LabelReadOrder[] = {2, 11, 0, 1, 3, 4, 7, 10, 5, 6, 8, 9};
// Place, source, size, link, border.
constexpr int PictureReadOrder[] = {0, 1, 4, 2, 3, 5, 6};

// These copies are not constant expressions, so they are built at dynamic initialisation; the
// *InReadOrder functions hand out spans onto them.
const auto ButtonFieldsRead =
    reordered(ButtonFields, std::make_index_sequence<6>(), ButtonReadOrder);
const auto LabelFieldsRead = reordered(LabelFields, std::make_index_sequence<12>(), LabelReadOrder);
const auto PictureFieldsRead =
    reordered(PictureFields, std::make_index_sequence<7>(), PictureReadOrder);

// True as soon as any field of the slot has a line in the text, asked in the table's order;
// keyPlace gives a slot's own place only for slots 1 to Page::SlotCount.
template <typename Block, std::size_t Size>
bool hasAnyLine(const std::array<Field<Block>, Size> &fields, const PageText &text, int slot)
{
    for (const Field<Block> &field : fields) {
        if (text.at(keyPlace(field, slot)))
            return true;
    }
    return false;
}

} // namespace

// These spans view the constant tables directly, in file order, so they stay valid for the whole
// run.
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

// Spans onto the reordered copies; a field keeps its number in either order, and only its position
// differs.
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

// Slot in decimal and then the suffix, with no separator: slot 12 and "bcap" give "12bcap".
QString elementKey(int slot, QLatin1String suffix)
{
    return QString::number(slot) + suffix;
}

// The variant's alternative decides the text, not the field's ValueForm: QString members verbatim,
// float through ValueForms::writeNumber with a dot as separator, quint32 colours through
// ValueForms::writeColour, and int codes as plain decimal.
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

// Each branch parses into a local and writes the member only on success, so a false return leaves
// the block as it was. An absent value stands for empty text or 0; an absent code reads as 0,
// which always lies within 0..highestCode.
template <typename Block>
bool readField(Block &block, const Field<Block> &field, std::optional<QStringView> value,
               SharedTexts &texts)
{
    return std::visit(
        [&](auto member) -> bool {
            auto &target = block.*member;
            using Value = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<Value, QString>) {
                // A present value is stored through texts; an absent one empties the member.
                if (value)
                    texts.put(target, *value);
                else
                    target = QString();
                return true;
            } else if constexpr (std::is_same_v<Value, float>) {
                const std::optional<float> number = value ? ValueForms::readNumber(*value) : 0.0f;
                // Size is the only form that rejects a negative: x may be -5, but a width of -5
                // fails. A value readNumber cannot parse fails for both forms.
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
                // Codes parse as 16-bit whole numbers and must lie in 0..highestCode: for lalign
                // (highest 2), "2" passes while "3" or "-1" fails.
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

// The templates are defined only in this file, so these explicit instantiations are the versions
// other files can link to.
template QString fieldText(const ButtonBlock &, const Field<ButtonBlock> &);
template QString fieldText(const LabelBlock &, const Field<LabelBlock> &);
template QString fieldText(const PictureBlock &, const Field<PictureBlock> &);
template bool readField(ButtonBlock &, const Field<ButtonBlock> &, std::optional<QStringView>,
                        SharedTexts &);
template bool readField(LabelBlock &, const Field<LabelBlock> &, std::optional<QStringView>,
                        SharedTexts &);
template bool readField(PictureBlock &, const Field<PictureBlock> &, std::optional<QStringView>,
                        SharedTexts &);

namespace {

// The slot number in decimal at the start of an element key, without sign or leading zeros, and
// the suffix after it; nothing when the key does not start so.
struct SlotAndSuffix
{
    qint64 slot;
    QStringView suffix;
};

// Reads the leading decimal digits, capping the running value at 1,000,000 so a long digit run
// cannot overflow: "1234567bx" gives slot 1,000,000 and suffix "bx". No digits, or a first digit
// of 0, gives nothing; the suffix may be empty.
std::optional<SlotAndSuffix> splitElementKey(QStringView key)
{
    qsizetype digits = 0;
    qint64 slot = 0;
    while (digits < key.size() && key.at(digits).unicode() >= u'0' &&
           key.at(digits).unicode() <= u'9') {
        slot = qMin<qint64>(slot * 10 + (key.at(digits).unicode() - u'0'), 1'000'000);
        ++digits;
    }
    if (digits == 0 || key.at(0) == QLatin1Char('0'))
        return std::nullopt;
    return SlotAndSuffix{slot, key.sliced(digits)};
}

// A suffix's letters, seven bits each, in one number, so that telling two suffixes apart is one
// comparison: different texts of up to nine ASCII letters pack into different numbers. 0 for text
// that can be no suffix, too long or not ASCII.
template <typename Text> constexpr std::uint64_t packedSuffix(Text suffix)
{
    // Nine letters of 7 bits need 63 bits, which fit. No letter is 0, so no packed value begins
    // with a zero group, texts of different lengths cannot collide, and 0 stays free to mean no
    // suffix. For example, "bx" packs to 98 × 128 + 120 = 12664.
    if (suffix.isEmpty() || suffix.size() > 9)
        return 0;
    std::uint64_t packed = 0;
    for (qsizetype at = 0; at < suffix.size(); ++at) {
        const char16_t code = QChar(suffix.at(at)).unicode();
        if (code == 0 || code >= 128)
            return 0;
        packed = packed << 7 | code;
    }
    return packed;
}

// The field numbers of all 25 suffixes, by a hash of the packed suffix, so that telling a line's
// field takes one comparison: reading a page asks this for every line. Made from the tables above,
// which stay the one place a suffix is spelled.
class SuffixTable
{
public:
    constexpr SuffixTable();

    // The field number of a suffix, or -1.
    int numberOf(QStringView suffix) const
    {
        // Open addressing with linear probing: start at the hash place and step on, wrapping at
        // Size, until the packed value or a free entry turns up. The tables fill 25 of 64 entries,
        // so a free entry always exists and the loop ends.
        const std::uint64_t packed = packedSuffix(suffix);
        if (packed == 0)
            return -1;
        for (std::size_t at = placeOf(packed);; at = (at + 1) % Size) {
            if (m_entries[at].packed == packed)
                return m_entries[at].number;
            if (m_entries[at].packed == 0)
                return -1;
        }
    }

private:
    // More than twice as many places as suffixes keeps the chains short; a free place ends each.
    static constexpr std::size_t Size = 64;
    // A packed value of 0 marks a free entry, since packedSuffix gives 0 for no real suffix.
    struct Entry
    {
        std::uint64_t packed = 0;
        int number = -1;
    };

    static constexpr std::size_t placeOf(std::uint64_t packed)
    {
        // Multiplies by a fixed odd 64-bit constant and keeps the top 6 bits (the shift by 58),
        // giving a place from 0 to 63 that matches Size.
        return std::size_t((packed * 0x9E3779B97F4A7C15u) >> 58);
    }

    template <typename Block, std::size_t Count>
    constexpr void add(const std::array<Field<Block>, Count> &fields)
    {
        // Each row goes in at the first free entry from its hash place, the same probe path
        // numberOf follows later.
        for (const Field<Block> &field : fields) {
            const std::uint64_t packed = packedSuffix(field.suffix);
            std::size_t at = placeOf(packed);
            while (m_entries[at].packed != 0)
                at = (at + 1) % Size;
            m_entries[at] = {packed, field.number};
        }
    }

    std::array<Entry, Size> m_entries;
};

constexpr SuffixTable::SuffixTable()
{
    add(ButtonFields);
    add(LabelFields);
    add(PictureFields);
}

// Made by the compiler: the lookup every line of a page makes asks no guard whether it is made.
constexpr SuffixTable Suffixes;

// The field number of a suffix, or -1.
inline int fieldNumberOf(QStringView suffix)
{
    return Suffixes.numberOf(suffix);
}

// Listed in PageKeyPlace's order, so a match's index is that key's place: "Title" is place 3.
const QString *const PageKeysInPlaceOrder[] = {
    &PageKeys::ButtonCount, &PageKeys::LabelCount, &PageKeys::PictureCount,
    &PageKeys::Title,       &PageKeys::Background, &PageKeys::Colour,
};

} // namespace

// For example, "3blink" reads slot 3, and the suffix "blink" gives field 5, so the place is 6 + 5
// × Page::SlotCount + 2, the same value keyPlace gives for that field and slot. An empty or
// unknown page key, a leading 0, a slot above Page::SlotCount or an unknown suffix gives
// NoKeyPlace.
int keyPlaceOf(QStringView key)
{
    // Only element keys start with a digit; no page key does.
    if (key.isEmpty() || key.front().unicode() < u'0' || key.front().unicode() > u'9') {
        for (int place = 0; place < PageKeyCount; ++place) {
            if (key == *PageKeysInPlaceOrder[place])
                return place;
        }
        return NoKeyPlace;
    }
    // Every line of a page comes here: its slot and its suffix's letters are read in one pass, and
    // a slot past 100 stops it at once.
    const char16_t *at = key.utf16();
    const char16_t *const end = at + key.size();
    if (*at == u'0')
        return NoKeyPlace;
    int slot = 0;
    for (; at != end && *at >= u'0' && *at <= u'9'; ++at) {
        slot = slot * 10 + (*at - u'0');
        // Checked after each digit, so a long run of digits stops within a few characters and slot
        // cannot overflow int.
        if (slot > Page::SlotCount)
            return NoKeyPlace;
    }
    const int number = fieldNumberOf(QStringView(at, end));
    if (number < 0)
        return NoKeyPlace;
    return PageKeyCount + number * Page::SlotCount + (slot - 1);
}

// Wider than keyPlaceOf: "101bx" has no place, yet it is still a page file key, since
// splitElementKey takes any slot from 1 up.
bool isPageKey(QStringView key)
{
    if (keyPlaceOf(key) != NoKeyPlace)
        return true;
    const std::optional<SlotAndSuffix> split = splitElementKey(key);
    return split && fieldNumberOf(split->suffix) >= 0;
}

// A kind outside the three cases gives false.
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

// The slot comes back as found, up to the 1,000,000 cap, so a caller that needs a readable slot
// must compare it with Page::SlotCount, as referenceOfKey does.
std::optional<ElementKey> parseElementKey(QStringView key)
{
    const std::optional<SlotAndSuffix> split = splitElementKey(key);
    if (!split)
        return std::nullopt;
    const int number = fieldNumberOf(split->suffix);
    if (number < 0)
        return std::nullopt;
    return ElementKey{kindOfField(number), int(split->slot), number};
}

// Relies on the tables' numbering: below 6 is a button (negatives too), 6 to 17 a label, and 18
// and up a picture, numbers past 24 among them.
ElementKind kindOfField(int field)
{
    if (field < int(ButtonFields.size()))
        return ElementKind::Button;
    if (field < int(ButtonFields.size() + LabelFields.size()))
        return ElementKind::Label;
    return ElementKind::Picture;
}

namespace {

// Finds the row numbered `number`, then checks that it holds a QString member equal to `member`. A
// number missing from this kind's table gives false, which lets isLinkField ask all three tables
// in turn.
template <typename Block, std::size_t Size>
bool holds(const std::array<Field<Block>, Size> &fields, int number, QString Block::*member)
{
    for (const Field<Block> &field : fields) {
        if (field.number == number) {
            const auto *held = std::get_if<QString Block::*>(&field.member);
            return held && *held == member;
        }
    }
    return false;
}

} // namespace

bool isLinkField(int field)
{
    return holds(ButtonFields, field, &ButtonBlock::link) ||
           holds(LabelFields, field, &LabelBlock::link) ||
           holds(PictureFields, field, &PictureBlock::link);
}

bool isPictureReferenceField(int field)
{
    return holds(PictureFields, field, &PictureBlock::source);
}

// The page's Background is a picture reference too; element keys beyond Page::SlotCount are
// refused before their field is looked at.
KeyReference referenceOfKey(QStringView key)
{
    if (key == PageKeys::Background)
        return KeyReference::Picture;
    const std::optional<ElementKey> parts = parseElementKey(key);
    if (!parts || parts->slot > Page::SlotCount)
        return KeyReference::None;
    if (isLinkField(parts->field))
        return KeyReference::Link;
    if (isPictureReferenceField(parts->field))
        return KeyReference::Picture;
    return KeyReference::None;
}

namespace {

template <typename Block> const auto &tableOf()
{
    if constexpr (std::is_same_v<Block, ButtonBlock>)
        return ButtonFields;
    else if constexpr (std::is_same_v<Block, LabelBlock>)
        return LabelFields;
    else
        return PictureFields;
}

} // namespace

// Matches both the member pointer's type and its value, scanning the kind's table in file order;
// the first matching row gives the key.
template <typename Block, typename Value> QString keyOf(int slot, Value Block::*member)
{
    for (const Field<Block> &field : tableOf<Block>()) {
        const auto *held = std::get_if<Value Block::*>(&field.member);
        if (held && *held == member)
            return elementKey(slot, field.suffix);
    }
    return QString();
}

template QString keyOf(int, QString ButtonBlock::*);
template QString keyOf(int, QString LabelBlock::*);
template QString keyOf(int, QString PictureBlock::*);
template QString keyOf(int, float ButtonBlock::*);
template QString keyOf(int, float LabelBlock::*);
template QString keyOf(int, float PictureBlock::*);
template QString keyOf(int, int LabelBlock::*);
template QString keyOf(int, int PictureBlock::*);
template QString keyOf(int, quint32 LabelBlock::*);

// Any value other than Button and Label falls through to the picture count.
const QString &countKey(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Button:
        return PageKeys::ButtonCount;
    case ElementKind::Label:
        return PageKeys::LabelCount;
    case ElementKind::Picture:
        break;
    }
    return PageKeys::PictureCount;
}
