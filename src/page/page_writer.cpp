#include "page/page_writer.h"

#include "page/page_fields.h"
#include "page/value_forms.h"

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
                             picture.width != 0 || picture.height != 0);
}

class LineWriter
{
public:
    void line(const QString &key, const QString &value)
    {
        m_text += key;
        m_text += QLatin1Char('=');
        // A line break would end the line early and make the rest read as a line of its own.
        for (QChar c : value)
            m_text += (c == QLatin1Char('\r') || c == QLatin1Char('\n')) ? QLatin1Char(' ') : c;
        m_text += QLatin1String("\r\n");
    }
    template <typename Block> void block(const Block &block, std::span<const Field<Block>> fields)
    {
        for (const Field<Block> &field : fields)
            line(elementKey(block.slot, field.suffix), fieldText(block, field));
    }

    QString result() const { return m_text; }

private:
    QString m_text;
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
