/*
 * Turns a page's text, looked up by key place, into a Page. It reads the three counts first, then
 * the title, background and colour, then every picture, button and label slot in that order,
 * taking each slot's fields in read order. Reading stops at the first value not of its form,
 * recording the key and a reason, and complete is set only when nothing stopped it. Picture
 * references met along the way, the background and each picture's source, are collected as
 * requests. The free functions after Reader interpret a finished reading or read one element on
 * its own.
 */
#include "page/page_reader.h"

#include "page/page_fields.h"
#include "page/page_text.h"
#include "page/shared_texts.h"
#include "page/value_forms.h"

#include <array>
#include <limits>
#include <span>
#include <variant>

namespace {

// The request target the page's background is filed under, beside the pictures' slot numbers.
const QString Background = QStringLiteral("WORK");

// The picture slots' numbers in decimal, made once: every page read asks a picture's for each of
// its pictures.
const QString &slotTarget(int slot)
{
    // Built on the first call for slots 0 to Page::SlotCount; at() throws for a slot outside that
    // range.
    static const std::array<QString, Page::SlotCount + 1> targets = [] {
        std::array<QString, Page::SlotCount + 1> numbers;
        for (int slot = 0; slot <= Page::SlotCount; ++slot)
            numbers[std::size_t(slot)] = QString::number(slot);
        return numbers;
    }();
    return targets.at(std::size_t(slot));
}

// Reads the fields of one block in read order until one is not of its form. `afterField` runs
// after each field that was read.
template <typename Block, typename AfterField>
const Field<Block> *readBlock(const PageText &text, SharedTexts &texts, Block &block,
                              std::span<const Field<Block>> fields, AfterField afterField)
{
    // Stops at the first field readField rejects and returns a pointer into fields to it; nullptr
    // means every field was read. Fields after the bad one are never read, so the block may be
    // left half filled.
    for (const Field<Block> &field : fields) {
        const std::optional<QStringView> value = text.at(keyPlace(field, block.slot));
        if (!readField(block, field, value, texts))
            return &field;
        afterField(field);
    }
    return nullptr;
}

template <typename Block>
const Field<Block> *readBlock(const PageText &text, Block &block,
                              std::span<const Field<Block>> fields)
{
    // A fresh SharedTexts for each call, so texts are shared only within this one block.
    SharedTexts texts;
    return readBlock(text, texts, block, fields, [](const Field<Block> &) {});
}

// A kind's loop bound, its count + 1, in the counters' 16 bits: a count of 32767 has none.
std::optional<qint16> loopEnd(qint16 count)
{
    // count + 1 would overflow qint16 at 32767, so that count gets no bound and readSlots stops at
    // the count's key.
    if (count == std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(count + 1);
}

class Reader
{
public:
    explicit Reader(const PageText &text) : m_text(text) {}

    PageReading read()
    {
        if (readAll())
            m_reading.complete = true;
        return std::move(m_reading);
    }

private:
    // Each count is checked as soon as it is read and a failure stops at once; a missing count
    // line reads as 0.
    bool readAll()
    {
        const std::optional<qint16> buttonNum =
            whole(PageKeyPlace::ButtonCount, PageKeys::ButtonCount);
        if (!buttonNum)
            return false;
        const std::optional<qint16> labelNum =
            whole(PageKeyPlace::LabelCount, PageKeys::LabelCount);
        if (!labelNum)
            return false;
        const std::optional<qint16> pictureNum =
            whole(PageKeyPlace::PictureCount, PageKeys::PictureCount);
        if (!pictureNum)
            return false;
        Page &page = m_reading.page;
        page.title = m_text.at(keyPlace(PageKeyPlace::Title)).value_or(QStringView()).toString();
        page.background =
            m_text.at(keyPlace(PageKeyPlace::Background)).value_or(QStringView()).toString();
        const std::optional<QStringView> colourText = m_text.at(keyPlace(PageKeyPlace::Colour));
        const std::optional<quint32> colour =
            colourText ? ValueForms::readColour(*colourText) : quint32(0);
        if (!colour)
            return stop(PageKeys::Colour, QStringLiteral("not a colour"));
        page.colour = *colour;
        // Added before any picture's request, so the background comes first in pictureRequests.
        request(page.background, Background);

        // && stops at the first kind that fails, so a bad picture leaves buttons and labels
        // unread.
        return readPictures(*pictureNum) && readButtons(*buttonNum) && readLabels(*labelNum);
    }

    // Reads slots 1 to count + 1 of a kind: `slotOf` gives a slot's block, `began` counts the slots
    // begun, `afterField` runs after each field read and `readWhole` once a slot is read whole.
    template <typename Block, typename SlotOf, typename AfterField, typename ReadWhole>
    bool readSlots(qint16 count, const QString &countKey, ElementKind kind,
                   std::span<const Field<Block>> fields, SlotOf slotOf, AfterField afterField,
                   ReadWhole readWhole)
    {
        const std::optional<qint16> end = loopEnd(count);
        if (!end)
            return stop(countKey, QStringLiteral("no slot to read"));
        // i runs from 1 up to end, that is count + 1 slots: a count of 2 reads slots 1, 2 and 3,
        // and a count of -1 reads none. The loop ends only when i - 1 equals end, so a count of
        // Page::SlotCount or more, or one below -1, carries i past Page::SlotCount and stops there
        // with noSuchSlot.
        for (int i = 1; i - 1 != *end; ++i) {
            if (i > Page::SlotCount)
                return stop(elementKey(i, fields.front().suffix), noSuchSlot());
            Block &block = slotOf(i);
            if (const auto *bad =
                    readBlock(m_text, m_texts, block, fields,
                              [&](const Field<Block> &field) { afterField(block, field); })) {
                // bad - fields.data() is the bad field's index in read order, which is also how
                // many of the slot's fields were read before it; pictureSourceRead relies on that.
                m_reading.stoppedIn = StoppedSlot{kind, i, int(bad - fields.data())};
                return stop(elementKey(i, bad->suffix), notOfItsForm(bad->form));
            }
            readWhole(block);
        }
        return true;
    }

    bool readPictures(qint16 count)
    {
        Page &page = m_reading.page;
        const auto afterField = [this](const PictureBlock &picture,
                                       const Field<PictureBlock> &field) {
            // Requests the source only once it has been read, with the slot number as target; a
            // picture that stops before its source makes no request.
            const auto *text = std::get_if<QString PictureBlock::*>(&field.member);
            if (text && *text == &PictureBlock::source)
                request(picture.source, slotTarget(picture.slot));
        };
        const auto readWhole = [this, &page](PictureBlock &picture) {
            picture.shown = true;
            // A picture the file gives a block stands on the page, size or not.
            picture.standsEmpty =
                m_text.at(keyPlace(pictureFields().front(), picture.slot)).has_value();
            // Set again for each slot, so after the loop pictureCount is the last slot read whole;
            // the button and label counts work the same way.
            page.pictureCount = qint16(picture.slot);
        };
        return readSlots(
            count, PageKeys::PictureCount, ElementKind::Picture, pictureFieldsInReadOrder(),
            [&page](int i) -> PictureBlock & { return page.picture(i); }, afterField, readWhole);
    }

    bool readButtons(qint16 count)
    {
        Page &page = m_reading.page;
        return readSlots(
            count, PageKeys::ButtonCount, ElementKind::Button, buttonFieldsInReadOrder(),
            [&page](int i) -> ButtonBlock & { return page.button(i); },
            [](const ButtonBlock &, const Field<ButtonBlock> &) {},
            [&page](ButtonBlock &button) {
                // A slot whose caption is FreeSlotMarker is read and counted but not shown.
                button.shown = button.caption != FreeSlotMarker;
                page.buttonCount = qint16(button.slot);
            });
    }

    bool readLabels(qint16 count)
    {
        Page &page = m_reading.page;
        return readSlots(
            count, PageKeys::LabelCount, ElementKind::Label, labelFieldsInReadOrder(),
            [&page](int i) -> LabelBlock & { return page.label(i); },
            [](const LabelBlock &, const Field<LabelBlock> &) {},
            [&page](LabelBlock &label) {
                label.shown = label.caption != FreeSlotMarker;
                page.labelCount = qint16(label.slot);
            });
    }

    // An absent line reads as 0; a bad one records the stop and returns nothing, and the caller
    // then returns false.
    std::optional<qint16> whole(PageKeyPlace place, const QString &key)
    {
        const std::optional<QStringView> value = m_text.at(keyPlace(place));
        const std::optional<qint16> number =
            value ? ValueForms::readWholeNumber(*value) : qint16(0);
        if (!number)
            stop(key, QStringLiteral("not a whole number from -32768 to 32767"));
        return number;
    }

    // An empty reference makes no request.
    void request(const QString &reference, const QString &target)
    {
        if (!reference.isEmpty())
            m_reading.pictureRequests << PictureRequest{reference, target};
    }

    // Returns false so callers can write return stop(...); every caller then returns at once, so
    // the first stop's key and reason are the ones kept.
    bool stop(const QString &key, const QString &reason)
    {
        m_reading.stoppedAt = key;
        m_reading.reason = reason;
        return false;
    }

    static QString noSuchSlot() { return QStringLiteral("the count passes slot 100"); }

    // readField never rejects text, so the Text case gives an empty reason.
    static QString notOfItsForm(ValueForm form)
    {
        switch (form) {
        case ValueForm::Number:
            return QStringLiteral("not a number");
        case ValueForm::Size:
            return QStringLiteral("not a number of 0 or more");
        case ValueForm::Colour:
            return QStringLiteral("not a colour");
        case ValueForm::Code:
            return QStringLiteral("not one of the field's codes");
        case ValueForm::Text:
            break;
        }
        return QString();
    }

    const PageText &m_text;
    SharedTexts m_texts;
    PageReading m_reading;
};

// Reads one element into a default block given the slot; any bad field gives nothing rather than a
// partial block.
template <typename Block>
std::optional<ElementBlock> readWhole(const PageText &text, int slot,
                                      std::span<const Field<Block>> fields)
{
    Block block;
    block.slot = slot;
    if (readBlock(text, block, fields))
        return std::nullopt;
    return block;
}

} // namespace

PageReading readPage(const PageText &text)
{
    return Reader(text).read();
}

PageReading readPage(const QByteArray &bytes)
{
    return readPage(PageText::fromBytes(bytes));
}

// Slots read whole, plus the one the reading stopped in when it stopped inside this kind: a page
// stopped in label 4 after 3 whole labels gives 4.
int slotsBegun(const PageReading &reading, ElementKind kind)
{
    const Page &page = reading.page;
    const int whole = kind == ElementKind::Button  ? page.buttonCount
                      : kind == ElementKind::Label ? page.labelCount
                                                   : page.pictureCount;
    const bool cutShort = reading.stoppedIn && reading.stoppedIn->kind == kind;
    return whole + (cutShort ? 1 : 0);
}

// Pictures up to pictureCount were read whole. In the picture slot the reading stopped in, the
// source counts as read only if it came before the bad field; in read order it is third, after x
// and y, so fieldsRead must be at least 3.
bool pictureSourceRead(const PageReading &reading, int slot)
{
    if (slot <= reading.page.pictureCount)
        return true;
    const std::optional<StoppedSlot> &stopped = reading.stoppedIn;
    if (!stopped || stopped->kind != ElementKind::Picture || stopped->slot != slot)
        return false;
    const std::span<const Field<PictureBlock>> fields = pictureFieldsInReadOrder();
    for (int at = 0; at < stopped->fieldsRead; ++at) {
        const auto *text = std::get_if<QString PictureBlock::*>(&fields[std::size_t(at)].member);
        if (text && *text == &PictureBlock::source)
            return true;
    }
    return false;
}

// Uses read order, so the same field that would stop readPage decides failure here.
std::optional<ElementBlock> readElement(const PageText &text, ElementKind kind, int slot)
{
    switch (kind) {
    case ElementKind::Button:
        return readWhole(text, slot, buttonFieldsInReadOrder());
    case ElementKind::Label:
        return readWhole(text, slot, labelFieldsInReadOrder());
    case ElementKind::Picture:
        return readWhole(text, slot, pictureFieldsInReadOrder());
    }
    return std::nullopt;
}
