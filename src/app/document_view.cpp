/*
 * Keeps the window's canvas and element slots in step with its page document by connecting
 * document signals to functions that copy document state into the widgets. A replaced page
 * refreshes the page fields and then every slot; a change to the page's own fields refreshes the
 * canvas only; an element or geometry change refreshes that one slot. Each slot handler returns
 * without effect for a slot the window has no element for or the document does not hold. The
 * connections use the canvas as their context, so they end when the canvas is destroyed.
 */
#include "app/document_view.h"

#include "app/canvas.h"
#include "app/element_blocks.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"

#include <QListWidget>

namespace {

void showPageFields(Canvas &canvas, const PageDocument &document)
{
    canvas.setBackColour(document.page().colour);
    canvas.setTag(document.page().background);
    canvas.setPicture(document.backgroundPicture());
}

// The element gets the slot's block by its kind, and its visibility from the document's own record
// of whether the slot is shown, not from the block.
void showElement(PageWindow &window, QListWidget &pictureSources, ElementRef slot)
{
    const PageDocument &document = window.document();
    PageElement *element = window.element(slot.kind, slot.slot);
    if (!element || !PageDocument::exists(slot))
        return;
    const Page &page = document.page();
    switch (slot.kind) {
    case ElementKind::Button:
        applyBlock(*window.button(slot.slot), page.button(slot.slot));
        break;
    case ElementKind::Label:
        applyBlock(*window.label(slot.slot), page.label(slot.slot));
        break;
    case ElementKind::Picture: {
        ElementPicture &picture = *window.picture(slot.slot);
        const PictureBlock &block = page.picture(slot.slot);
        // The picture first: taking one may give the element the picture's size, which the
        // block's size then replaces.
        picture.setImage(document.picture(slot.slot));
        applyBlock(picture, block);
        picture.setStandsEmpty(block.standsEmpty);
        // Row numbers match slot numbers; for a slot past the list's last row, item() gives null
        // and no source is shown.
        if (QListWidgetItem *row = pictureSources.item(slot.slot))
            row->setText(block.source);
        break;
    }
    }
    element->widget()->setVisible(document.isShown(slot));
}

void showGeometry(PageWindow &window, ElementRef slot)
{
    PageElement *element = window.element(slot.kind, slot.slot);
    if (!element || !PageDocument::exists(slot))
        return;
    // Only what changed is set: each setting lays the widget out again, and a nudge of many
    // elements moves them all.
    const ElementGeometry geometry = window.document().geometry(slot);
    // The comparisons are exact, so a geometry equal to what the element already has sets nothing.
    if (element->exactLeft() != geometry.left)
        element->setExactLeft(geometry.left);
    if (element->exactTop() != geometry.top)
        element->setExactTop(geometry.top);
    if (element->exactWidth() != geometry.width)
        element->setExactWidth(geometry.width);
    if (element->exactHeight() != geometry.height)
        element->setExactHeight(geometry.height);
}

void showEveryElement(PageWindow &window, QListWidget &pictureSources)
{
    // Slots run from 1 to SlotCount, so slot 0 is never shown from the document.
    for (ElementKind kind : {ElementKind::Button, ElementKind::Label, ElementKind::Picture}) {
        for (int slot = 1; slot <= Page::SlotCount; ++slot)
            showElement(window, pictureSources, {kind, slot});
    }
}

} // namespace

// The window and the list are captured by reference in the handlers, so both must outlive the
// canvas the connections depend on.
void followDocument(PageWindow &window, QListWidget &pictureSources)
{
    PageDocument &document = window.document();
    Canvas *canvas = window.canvas();
    // Before its first page the window shows the canvas's design colour, the desktop's window
    // background, and a page saved then keeps it.
    document.setColour(canvas->backColour());
    const auto show = [canvas, &document] { showPageFields(*canvas, document); };
    QObject::connect(&document, &PageDocument::replaced, canvas, show);
    QObject::connect(&document, &PageDocument::pageChanged, canvas, show);
    // Both handlers of replaced run in the order they were connected: the page fields first, then
    // every slot.
    QObject::connect(&document, &PageDocument::replaced, canvas,
                     [&window, &pictureSources] { showEveryElement(window, pictureSources); });
    QObject::connect(
        &document, &PageDocument::elementChanged, canvas,
        [&window, &pictureSources](ElementRef slot) { showElement(window, pictureSources, slot); });
    QObject::connect(&document, &PageDocument::geometryChanged, canvas,
                     [&window](ElementRef slot) { showGeometry(window, slot); });
}
