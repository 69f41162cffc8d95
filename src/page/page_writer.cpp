#include "page/page_writer.h"

#include "page/page_fields.h"
#include "page/value_forms.h"

#include <charconv>

namespace {

// A kind's counter as written and the last slot written. A file describes slots 1 to count + 1,
// so the count written is one less than the last slot written; a kind that uses slot 100 is saved
// with a count of 99 and the file then reads back all 100.
struct SlotRange
{
    qint16 writtenCount;
    int lastSlot;
};

SlotRange slotRange(int highestInUse)
{
    const qint16 writtenCount = qint16(qMin(highestInUse, Page::SlotCount - 1));
    return {writtenCount, writtenCount + 1};
}

// The highest slot from 1 to the counter that holds something, 0 when none does.
template <typename HoldsSomething> int highestInUse(qint16 counter, HoldsSomething holdsSomething)
{
    for (int slot = qMin<int>(counter, Page::SlotCount); slot >= 1; --slot) {
        if (holdsSomething(slot))
            return slot;
    }
    return 0;
}

bool pictureHoldsSomething(const PictureBlock &picture)
{
    return picture.shown && (!picture.source.isEmpty() || !picture.link.isEmpty() ||
                             picture.width != 0 || picture.height != 0 || picture.standsEmpty);
}

// Lays out the page text straight into its characters: a page of 2,500 lines is written far
// faster so than by appending to a string piece by piece.
class LineWriter
{
public:
    void line(const QString &key, const QString &value)
    {
        text(key);
        latin1("=", 1);
        text(value);
        latin1("\r\n", 2);
    }
    template <typename Block> void block(const Block &block, std::span<const Field<Block>> fields)
    {
        char slot[8];
        const int slotLength = int(std::to_chars(slot, slot + sizeof slot, block.slot).ptr - slot);
        for (const Field<Block> &field : fields) {
            latin1(slot, slotLength);
            latin1(field.suffix.data(), field.suffix.size());
            latin1("=", 1);
            std::visit(
                [&](auto member) {
                    const auto &value = block.*member;
                    using Value = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<Value, QString>)
                        text(value);
                    else if constexpr (std::is_same_v<Value, float>)
                        number(value);
                    else if constexpr (std::is_same_v<Value, quint32>)
                        whole(qint32(value));
                    else
                        whole(value);
                },
                field.member);
            latin1("\r\n", 2);
        }
    }

    QString result()
    {
        m_text.truncate(m_size);
        return std::move(m_text);
    }

private:
    char16_t *room(qsizetype count)
    {
        if (m_size + count > m_text.size())
            m_text.resize(qMax(m_size + count, 2 * m_text.size() + 16 * 1024));
        return reinterpret_cast<char16_t *>(m_text.data()) + m_size;
    }
    void latin1(const char *characters, qsizetype count)
    {
        char16_t *out = room(count);
        for (qsizetype i = 0; i < count; ++i)
            out[i] = static_cast<unsigned char>(characters[i]);
        m_size += count;
    }
    void text(QStringView value)
    {
        char16_t *out = room(value.size());
        const char16_t *in = value.utf16();
        // A line break would end the line early and make the rest read as a line of its own.
        for (qsizetype i = 0; i < value.size(); ++i)
            out[i] = (in[i] == u'\r' || in[i] == u'\n') ? u' ' : in[i];
        m_size += value.size();
    }
    void whole(qint64 value)
    {
        char buffer[24];
        latin1(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
    }
    void number(float value)
    {
        char buffer[16];
        if (const int length = ValueForms::writeShortNumber(value, buffer))
            latin1(buffer, length);
        else
            text(ValueForms::writeNumber(value, QLatin1Char('.')));
    }

    QString m_text;
    qsizetype m_size = 0;
};

} // namespace

PageDescription describePage(const Page &page)
{
    const SlotRange buttons = slotRange(highestInUse(page.buttonCount, [&page](int slot) {
        return page.button(slot).caption != FreeSlotMarker;
    }));
    const SlotRange labels = slotRange(highestInUse(
        page.labelCount, [&page](int slot) { return page.label(slot).caption != FreeSlotMarker; }));
    const SlotRange pictures = slotRange(highestInUse(page.pictureCount, [&page](int slot) {
        return pictureHoldsSomething(page.picture(slot));
    }));

    PageDescription description;
    description.buttonCount = buttons.writtenCount;
    description.labelCount = labels.writtenCount;
    description.pictureCount = pictures.writtenCount;
    description.background = page.background;
    description.title = page.title;
    description.colour = page.colour;
    for (int i = 1; i <= buttons.lastSlot; ++i)
        description.buttons << page.button(i);
    for (int i = 1; i <= labels.lastSlot; ++i)
        description.labels << page.label(i);
    for (int i = 1; i <= pictures.lastSlot; ++i) {
        if (pictureHoldsSomething(page.picture(i)))
            description.pictures << page.picture(i);
    }
    return description;
}

QString composePageText(const PageDescription &page)
{
    LineWriter out;
    out.line(PageKeys::ButtonCount, ValueForms::writeWholeNumber(page.buttonCount));
    out.line(PageKeys::LabelCount, ValueForms::writeWholeNumber(page.labelCount));
    out.line(PageKeys::PictureCount, ValueForms::writeWholeNumber(page.pictureCount));
    out.line(PageKeys::Background, page.background);
    out.line(PageKeys::Title, page.title);
    out.line(PageKeys::Colour, ValueForms::writeColour(page.colour));
    for (const ButtonBlock &button : page.buttons)
        out.block(button, buttonFields());
    for (const LabelBlock &label : page.labels)
        out.block(label, labelFields());
    for (const PictureBlock &picture : page.pictures)
        out.block(picture, pictureFields());
    return out.result();
}

QByteArray encodePageText(const QString &text)
{
    return text.toUtf8();
}
