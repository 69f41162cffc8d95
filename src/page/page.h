#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <variant>

// The free-slot marker: the caption of every button and label slot that holds no element.
inline const QString FreeSlotMarker = QStringLiteral("UYdgDHbfbHCBJFVskglsl11122@");

// The desktop colours a new label takes, as references (the top bit set, the colour's index in the
// lowest byte): the face of a button behind, the text of a window in front.
inline constexpr quint32 ButtonFaceColourReference = 0x8000000Fu;
inline constexpr quint32 WindowTextColourReference = 0x80000008u;

// One slot of each kind as a page file describes it. A slot starts from its template's values, the
// ones a slot holds that no element has ever used, and hidden. `shown` is whether the slot shows an
// element on the canvas; a page file has no field for it.
struct ButtonBlock
{
    int slot = 0;
    float left = 8;
    float top = 0;
    float width = 81;
    float height = 33;
    QString caption = FreeSlotMarker;
    QString link;
    bool shown = false;

    bool operator==(const ButtonBlock &) const = default;
};

struct LabelBlock
{
    int slot = 0;
    float left = 32;
    float top = 88;
    QString caption = FreeSlotMarker;
    float width = 69;
    float height = 13;
    quint32 backColour = ButtonFaceColourReference;
    quint32 foreColour = WindowTextColourReference;
    // 0 transparent, 1 opaque.
    int backStyle = 1;
    // 0 left, 1 right, 2 centred.
    int alignment = 0;
    // 0 none, 1 single line.
    int borderStyle = 0;
    QString link;
    // Points; 0 is kept as 0 and drawn at the default size.
    float fontSize = 8.25f;
    bool shown = false;

    bool operator==(const LabelBlock &) const = default;
};

struct PictureBlock
{
    int slot = 0;
    float left = 112;
    float top = 16;
    float width = 49;
    float height = 49;
    // The picture's source reference, as the page or the user gave it.
    QString source;
    QString link;
    // 0 none, 1 single line.
    int borderStyle = 1;
    bool shown = false;

    bool operator==(const PictureBlock &) const = default;
};

// One element of whichever kind.
using ElementBlock = std::variant<ButtonBlock, LabelBlock, PictureBlock>;

// A whole page as plain data: its own fields, the three counters (the highest slot of each kind
// counted as in use) and slots 1 to 100 of each kind.
class Page
{
public:
    static constexpr int SlotCount = 100;

    Page();

    QString title;
    // A 32-bit colour value, red in the lowest byte.
    quint32 colour = 0;
    // The background picture reference, empty for none.
    QString background;
    qint16 buttonCount = 0;
    qint16 labelCount = 0;
    qint16 pictureCount = 0;

    // Slots 1 to 100; any other slot number is a programming error.
    ButtonBlock &button(int slot) { return m_buttons.at(std::size_t(slot - 1)); }
    const ButtonBlock &button(int slot) const { return m_buttons.at(std::size_t(slot - 1)); }
    LabelBlock &label(int slot) { return m_labels.at(std::size_t(slot - 1)); }
    const LabelBlock &label(int slot) const { return m_labels.at(std::size_t(slot - 1)); }
    PictureBlock &picture(int slot) { return m_pictures.at(std::size_t(slot - 1)); }
    const PictureBlock &picture(int slot) const { return m_pictures.at(std::size_t(slot - 1)); }

    bool operator==(const Page &) const = default;

private:
    std::array<ButtonBlock, SlotCount> m_buttons;
    std::array<LabelBlock, SlotCount> m_labels;
    std::array<PictureBlock, SlotCount> m_pictures;
};
