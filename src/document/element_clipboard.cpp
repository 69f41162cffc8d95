/*
 * Turns page elements into page text for the clipboard and back again. Writing puts each element
 * into a PageDescription in the next slot of its kind, builds page text from it, and places that
 * text on the QMimeData twice: encoded in the private type and as plain text, with the origin
 * beside it when one is given. Reading takes only the private type, decodes it back to page text
 * and reads slots kind by kind: buttons, then labels, then pictures. The single-element functions
 * wrap the element in a one-item list and pass it on.
 */
#include "document/element_clipboard.h"

#include "page/page_fields.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "page/page_writer.h"

#include <QMimeData>

namespace {

// Appends the block in the next slot of its kind's list.
template <typename Block> void appendBlock(QList<Block> &blocks, qint16 &count, Block block)
{
    // The block's own slot is replaced by the list's new length, so the elements of each kind are
    // numbered 1, 2, 3 in the order they are appended, whatever slots they had on the page they
    // came from.
    block.slot = int(blocks.size()) + 1;
    blocks << block;
    // The count is the list size minus one. The first append turns -1 into 0, which loads slot 1,
    // and the third append makes it 2.
    count = qint16(blocks.size() - 1);
}

} // namespace

QString clipboardText(const ElementBlock &element)
{
    return clipboardText(QList<ElementBlock>{element});
}

QString clipboardText(const QList<ElementBlock> &elements)
{
    // A count of -1 loads no slot of its kind; 0 loads slot 1.
    PageDescription page;
    // A kind that no element in the list belongs to keeps -1, so its slots are left out of the
    // text.
    page.buttonCount = -1;
    page.labelCount = -1;
    page.pictureCount = -1;
    for (const ElementBlock &element : elements) {
        if (const auto *button = std::get_if<ButtonBlock>(&element))
            appendBlock(page.buttons, page.buttonCount, *button);
        else if (const auto *label = std::get_if<LabelBlock>(&element))
            appendBlock(page.labels, page.labelCount, *label);
        else if (const auto *picture = std::get_if<PictureBlock>(&element))
            appendBlock(page.pictures, page.pictureCount, *picture);
    }
    return composePageText(page);
}

std::optional<ElementBlock> elementFromText(const QString &text)
{
    const PageText page = PageText::fromText(text);
    // The first kind with lines for slot 1 decides the result: text that holds both a button and a
    // label gives only the button.
    for (ElementKind kind : {ElementKind::Button, ElementKind::Label, ElementKind::Picture}) {
        if (hasSlotLines(page, kind, 1))
            return readElement(page, kind, 1);
    }
    return std::nullopt;
}

QList<ElementBlock> elementsFromText(const QString &text)
{
    const PageText page = PageText::fromText(text);
    QList<ElementBlock> elements;
    for (ElementKind kind : {ElementKind::Button, ElementKind::Label, ElementKind::Picture}) {
        // Reading a kind stops at the first slot without lines. A kind with slot 2 but no slot 1
        // therefore adds nothing.
        for (int slot = 1; slot <= Page::SlotCount && hasSlotLines(page, kind, slot); ++slot) {
            const std::optional<ElementBlock> element = readElement(page, kind, slot);
            // A value that no element can take ends this kind only. The slots read before it stay
            // in the list, and the next kind is still read.
            if (!element)
                break;
            elements << *element;
        }
    }
    return elements;
}

QMimeData *clipboardData(const ElementBlock &element, const QString &origin)
{
    return clipboardData(QList<ElementBlock>{element}, origin);
}

QMimeData *clipboardData(const QList<ElementBlock> &elements, const QString &origin)
{
    const QString text = clipboardText(elements);
    // Nothing here gives the object a parent or deletes it, so it belongs to whoever takes the
    // return value.
    auto *data = new QMimeData;
    data->setData(ElementClipboardMimeType, encodePageText(text));
    // With an empty origin the origin format is left off entirely, and clipboardOrigin later reads
    // it as unknown.
    if (!origin.isEmpty())
        data->setData(ElementOriginMimeType, origin.toUtf8());
    data->setText(text);
    return data;
}

QString clipboardOrigin(const QMimeData *data)
{
    if (!data || !data->hasFormat(ElementOriginMimeType))
        return {};
    return QString::fromUtf8(data->data(ElementOriginMimeType));
}

std::optional<ElementBlock> elementFromClipboard(const QMimeData *data)
{
    // Only the private format is read. Plain text alone yields nothing, even when it is valid page
    // text.
    if (!data || !data->hasFormat(ElementClipboardMimeType))
        return std::nullopt;
    return elementFromText(PageText::decode(data->data(ElementClipboardMimeType)));
}

QList<ElementBlock> elementsFromClipboard(const QMimeData *data)
{
    if (!data || !data->hasFormat(ElementClipboardMimeType))
        return {};
    return elementsFromText(PageText::decode(data->data(ElementClipboardMimeType)));
}
