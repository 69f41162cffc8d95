#pragma once

#include "page/element_kind.h"
#include "page/page.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <variant>

// The one table of the fields a page file holds. Every reader and writer of page text (the page
// reader and writer, the clipboard, a site's checks and exports) goes through it, so that a
// field's key is spelled here and nowhere else.

// The six keys of the page itself.
namespace PageKeys {
inline const QString ButtonCount = QStringLiteral("ButtonNum");
inline const QString LabelCount = QStringLiteral("LabelNum");
inline const QString PictureCount = QStringLiteral("PictureNum");
inline const QString Title = QStringLiteral("Title");
inline const QString Background = QStringLiteral("Background");
inline const QString Colour = QStringLiteral("Color");
} // namespace PageKeys

// How a field's value is written and read.
enum class ValueForm
{
    Number, // a single-precision number: a place
    Size,   // a number no element can take below 0: a width, a height, a font size
    Colour, // a 32-bit colour value as a signed decimal number
    Code,   // a whole number from 0 to the field's highest code
    Text,   // the text verbatim
};

// The control that shows a field on its kind's panel in the editor.
enum class FieldControl
{
    Text,        // a text box taken as typed: a caption, a link
    Number,      // a text box that Apply reads as a number: a place, a size, a font size
    Colour,      // a colour swatch that a click asks a new colour for
    Check,       // a check box captioned "Yes": a code of 0 or 1
    Alignment,   // a drop-down list of "Left", "Right" and "Center": the code is the entry's place
    PicturePath, // a text box with a "..." button beside it that chooses a picture file
};

// Where and how a kind's panel shows a field: the control, its objectName, the caption at its left
// (a number's name in Apply's complaints, without the colon), its row from the panel's top, and for
// some a tool tip and the objectName of the "..." button beside it.
struct PanelRow
{
    FieldControl control;
    QLatin1String name;
    QLatin1String caption;
    int row;
    const char *tip = nullptr;
    QLatin1String browseButton = {};
};
// The row of the link, which sits at the panel's foot apart from the others.
inline constexpr int PanelFootRow = 100;

// One field of an element kind: its key suffix (the slot number in decimal goes before it), its
// value form, the member of the slot's block that holds it and where the editor's panel shows it.
// The template value is what that member holds in a slot that no element has used. Fields are
// numbered 0 to 24 over the three kinds.
template <typename Block> struct Field
{
    int number;
    QLatin1String suffix;
    ValueForm form;
    std::variant<float Block::*, int Block::*, quint32 Block::*, QString Block::*> member;
    PanelRow panel;
    int highestCode = 0;
};

inline constexpr int PageKeyCount = 6;
inline constexpr int FieldCount = 25;
// Every key a page is read by has a place of its own, so that reading needs no key text: the six
// page keys, then each field of slots 1 to 100.
inline constexpr int KeyPlaceCount = PageKeyCount + FieldCount * Page::SlotCount;
enum class PageKeyPlace
{
    ButtonCount,
    LabelCount,
    PictureCount,
    Title,
    Background,
    Colour
};
inline int keyPlace(PageKeyPlace key)
{
    return int(key);
}
template <typename Block> int keyPlace(const Field<Block> &field, int slot)
{
    return PageKeyCount + field.number * Page::SlotCount + (slot - 1);
}
// The place of a key that a page is read by; NoKeyPlace for any other key, a slot above 100 among
// them. A plain number, not an optional: every line of every page read is asked.
inline constexpr int NoKeyPlace = -1;
int keyPlaceOf(QStringView key);

// Each kind's fields in the order a page file has them.
std::span<const Field<ButtonBlock>> buttonFields();
std::span<const Field<LabelBlock>> labelFields();
std::span<const Field<PictureBlock>> pictureFields();

// The same fields in the order a page is read, which decides where a bad value stops the reading.
std::span<const Field<ButtonBlock>> buttonFieldsInReadOrder();
std::span<const Field<LabelBlock>> labelFieldsInReadOrder();
std::span<const Field<PictureBlock>> pictureFieldsInReadOrder();

// The field of a kind that holds its caption, source or link; its key for a slot.
QString elementKey(int slot, QLatin1String suffix);

// Writes a field of a block in its value form: "81", "8.25", "-2147483633", "Next page".
template <typename Block> QString fieldText(const Block &block, const Field<Block> &field);
// Sets a field of a block from the value a page gives it; a value that is absent is the empty
// value, 0 or empty text. False, leaving the block as it was, when a value present is not of the
// field's form (an empty number among them).
// Text values come from `texts`, which shares those that repeat.
class SharedTexts;
template <typename Block>
bool readField(Block &block, const Field<Block> &field, std::optional<QStringView> value,
               SharedTexts &texts);
// The value a field has in a slot no element has used, as written.
template <typename Block> QString templateValue(const Field<Block> &field)
{
    return fieldText(Block{}, field);
}

// Whether a key is one that a page file holds: a page key or a slot number in decimal, without
// sign or leading zeros, followed by a field's suffix (12bcap, 3ppicture ...).
bool isPageKey(QStringView key);

// An element's key taken apart: the element's kind and slot, and the number of the field. The slot
// may be one past 100, which no page is read by but the key a reading stops at can name.
struct ElementKey
{
    ElementKind kind;
    int slot;
    int field;

    bool operator==(const ElementKey &) const = default;
};
// The parts of an element key, a slot number in decimal without sign or leading zeros followed by a
// field's suffix; nothing for a page key and any other text.
std::optional<ElementKey> parseElementKey(QStringView key);
// The kind whose field the number is.
ElementKind kindOfField(int field);
// Whether the field is an element's link, or a picture's source.
bool isLinkField(int field);
bool isPictureReferenceField(int field);

// What a key of a page refers to: a page it links to, a picture it shows, or nothing. Only the keys
// a page is read by refer to anything, so a slot past 100 does not.
enum class KeyReference
{
    None,
    Link,
    Picture
};
KeyReference referenceOfKey(QStringView key);

// The key of the field that holds `member` in a slot: keyOf(3, &ButtonBlock::link) is "3blink".
// Empty for a member that no field holds.
template <typename Block, typename Value> QString keyOf(int slot, Value Block::*member);

// The key that counts a kind's slots: ButtonNum, LabelNum or PictureNum.
const QString &countKey(ElementKind kind);

// Whether any field of the kind's slot has a line in the page: the kind a copied element is of.
class PageText;
bool hasSlotLines(const PageText &text, ElementKind kind, int slot);
