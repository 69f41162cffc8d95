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

// One field of an element kind: its key suffix (the slot number in decimal goes before it), its
// value form and the member of the slot's block that holds it. The template value is what that
// member holds in a slot that no element has used.
template <typename Block> struct Field
{
    QLatin1String suffix;
    ValueForm form;
    std::variant<float Block::*, int Block::*, quint32 Block::*, QString Block::*> member;
    int highestCode = 0;
};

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
template <typename Block>
bool readField(Block &block, const Field<Block> &field, std::optional<QStringView> value);
// The value a field has in a slot no element has used, as written.
template <typename Block> QString templateValue(const Field<Block> &field)
{
    return fieldText(Block{}, field);
}

// Whether a key is one that a page file holds: a page key or a slot number in decimal, without
// sign or leading zeros, followed by a field's suffix (12bcap, 3ppicture ...).
bool isPageKey(QStringView key);

// Whether any field of the kind's slot has a line in the page: the kind a copied element is of.
class PageText;
bool hasSlotLines(const PageText &text, ElementKind kind, int slot);
