#include "page/page_reader.h"

#include "page/page_fields.h"
#include "page/page_text.h"
#include "page/value_forms.h"

#include <limits>

namespace {

const QString Background = QStringLiteral("WORK");

// Reads the fields of one block in read order until one is not of its form. `afterField` runs
// after each field that was read.
template <typename Block, typename AfterField>
const Field<Block> *readBlock(const PageText &text, Block &block,
                              std::span<const Field<Block>> fields, AfterField afterField)
{
    for (const Field<Block> &field : fields) {
        const std::optional<QStringView> value = text.view(elementKey(block.slot, field.suffix));
        if (!readField(block, field, value))
            return &field;
        afterField(field);
    }
    return nullptr;
}

template <typename Block>
const Field<Block> *readBlock(const PageText &text, Block &block,
                              std::span<const Field<Block>> fields)
{
    return readBlock(text, block, fields, [](const Field<Block> &) {});
}

// A kind's loop bound, its count + 1, in the counters' 16 bits: a count of 32767 has none.
std::optional<qint16> loopEnd(qint16 count)
{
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
        return m_reading;
    }

private:
    bool readAll()
    {
        const std::optional<qint16> buttonNum = whole(PageKeys::ButtonCount);
        if (!buttonNum)
            return false;
        const std::optional<qint16> labelNum = whole(PageKeys::LabelCount);
        if (!labelNum)
            return false;
        const std::optional<qint16> pictureNum = whole(PageKeys::PictureCount);
        if (!pictureNum)
            return false;
        Page &page = m_reading.page;
        page.title = m_text.value(PageKeys::Title);
        page.background = m_text.value(PageKeys::Background);
        const std::optional<QString> colourText = m_text.find(PageKeys::Colour);
        const std::optional<quint32> colour =
            colourText ? ValueForms::readColour(*colourText) : quint32(0);
        if (!colour)
            return stop(PageKeys::Colour, QStringLiteral("not a colour"));
        page.colour = *colour;
        request(page.background, Background);

        return readPictures(*pictureNum) && readButtons(*buttonNum) && readLabels(*labelNum);
    }

    bool readPictures(qint16 count)
    {
        const std::optional<qint16> end = loopEnd(count);
        if (!end)
            return stop(PageKeys::PictureCount, QStringLiteral("no slot to read"));
        for (int i = 1; i - 1 != *end; ++i) {
            if (i > Page::SlotCount)
                return stop(elementKey(i, pictureFields().front().suffix), noSuchSlot());
            ++m_reading.picturesBegun;
            PictureBlock &picture = m_reading.page.picture(i);
            picture.slot = i;
            const auto afterField = [&](const Field<PictureBlock> &field) {
                if (std::get_if<QString PictureBlock::*>(&field.member) &&
                    std::get<QString PictureBlock::*>(field.member) == &PictureBlock::source) {
                    m_reading.lastSourceRead = i;
                    request(picture.source, QString::number(i));
                }
            };
            if (const auto *bad =
                    readBlock(m_text, picture, pictureFieldsInReadOrder(), afterField))
                return stop(elementKey(i, bad->suffix), notOfItsForm(bad->form));
            picture.shown = true;
            m_reading.page.pictureCount = qint16(i);
        }
        return true;
    }

    bool readButtons(qint16 count)
    {
        const std::optional<qint16> end = loopEnd(count);
        if (!end)
            return stop(PageKeys::ButtonCount, QStringLiteral("no slot to read"));
        for (int i = 1; i - 1 != *end; ++i) {
            if (i > Page::SlotCount)
                return stop(elementKey(i, buttonFieldsInReadOrder().front().suffix), noSuchSlot());
            ++m_reading.buttonsBegun;
            ButtonBlock &button = m_reading.page.button(i);
            if (const auto *bad = readBlock(m_text, button, buttonFieldsInReadOrder()))
                return stop(elementKey(i, bad->suffix), notOfItsForm(bad->form));
            button.shown = button.caption != FreeSlotMarker;
            m_reading.page.buttonCount = qint16(i);
        }
        return true;
    }

    bool readLabels(qint16 count)
    {
        const std::optional<qint16> end = loopEnd(count);
        if (!end)
            return stop(PageKeys::LabelCount, QStringLiteral("no slot to read"));
        for (int i = 1; i - 1 != *end; ++i) {
            if (i > Page::SlotCount)
                return stop(elementKey(i, labelFieldsInReadOrder().front().suffix), noSuchSlot());
            ++m_reading.labelsBegun;
            LabelBlock &label = m_reading.page.label(i);
            if (const auto *bad = readBlock(m_text, label, labelFieldsInReadOrder()))
                return stop(elementKey(i, bad->suffix), notOfItsForm(bad->form));
            label.shown = label.caption != FreeSlotMarker;
            m_reading.page.labelCount = qint16(i);
        }
        return true;
    }

    std::optional<qint16> whole(const QString &key)
    {
        const std::optional<QStringView> value = m_text.view(key);
        const std::optional<qint16> number =
            value ? ValueForms::readWholeNumber(*value) : qint16(0);
        if (!number)
            stop(key, QStringLiteral("not a whole number from -32768 to 32767"));
        return number;
    }

    void request(const QString &reference, const QString &target)
    {
        if (!reference.isEmpty())
            m_reading.pictureRequests << PictureRequest{reference, target};
    }

    bool stop(const QString &key, const QString &reason)
    {
        m_reading.stoppedAt = key;
        m_reading.reason = reason;
        return false;
    }

    static QString noSuchSlot() { return QStringLiteral("the count passes slot 100"); }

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
    PageReading m_reading;
};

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
