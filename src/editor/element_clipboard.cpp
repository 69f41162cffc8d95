/*
 * Turns one element into page-file text and back, for the clipboard. clipboardText builds a page
 * that holds only the element and lets the page writer compose it. elementFromText reads such text
 * with the page reader, trying buttons, labels and pictures in turn. clipboardData puts the same
 * text under the private MIME type and as plain text, and elementFromClipboard reads back only the
 * private type.
 */
#include "editor/element_clipboard.h"

#include "page/page_fields.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "page/page_writer.h"

#include <QMimeData>

QString clipboardText(const ElementBlock &element)
{
    // A count of -1 loads no slot of its kind; 0 loads slot 1.
    PageDescription page;
    // All three counts start at -1, and only the element's own kind is raised to 0 below, so the
    // text carries a single slot.
    page.buttonCount = -1;
    page.labelCount = -1;
    page.pictureCount = -1;
    if (const auto *button = std::get_if<ButtonBlock>(&element)) {
        page.buttonCount = 0;
        page.buttons << *button;
        // The slot is forced to 1 whatever slot the element held on its page, since slot 1 is the
        // one elementFromText looks for.
        page.buttons.first().slot = 1;
    } else if (const auto *label = std::get_if<LabelBlock>(&element)) {
        page.labelCount = 0;
        page.labels << *label;
        page.labels.first().slot = 1;
    } else if (const auto *picture = std::get_if<PictureBlock>(&element)) {
        page.pictureCount = 0;
        page.pictures << *picture;
        page.pictures.first().slot = 1;
    }
    return composePageText(page);
}

std::optional<ElementBlock> elementFromText(const QString &text)
{
    const PageText page = PageText::fromText(text);
    // This order decides which element comes back when text holds slot-1 lines of more than one
    // kind: a button wins over a label, and a label over a picture.
    for (ElementKind kind : {ElementKind::Button, ElementKind::Label, ElementKind::Picture}) {
        if (hasSlotLines(page, kind, 1))
            return readElement(page, kind, 1);
    }
    return std::nullopt;
}

QMimeData *clipboardData(const ElementBlock &element)
{
    const QString text = clipboardText(element);
    auto *data = new QMimeData;
    data->setData(ElementClipboardMimeType, encodePageText(text));
    data->setText(text);
    return data;
}

std::optional<ElementBlock> elementFromClipboard(const QMimeData *data)
{
    if (!data || !data->hasFormat(ElementClipboardMimeType))
        return std::nullopt;
    // The bytes are decoded back into text and read as plain text is read, so the private data and
    // the text beside it yield the same element.
    return elementFromText(PageText::decode(data->data(ElementClipboardMimeType)));
}
