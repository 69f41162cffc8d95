/*
 * Carries out the requests that undo steps make of their view on the page window and the editor.
 * Each request about one element first looks up the element the window shows for that kind and
 * slot, and does nothing when there is none. Selecting several goes to the editor, while selecting
 * one, selecting the canvas and raising go to the window. Picture and background requests add a
 * fetch to the host's picture queue, resolved against the edited page's address for that
 * reference.
 */
#include "editor/window_edit_view.h"

#include "app/canvas.h"
#include "app/page_window.h"
#include "browser/picture_queue.h"
#include "editor/editor.h"
#include "editor/editor_window.h"

#include <QListWidget>

void WindowEditView::restoringSlot(ElementRef element)
{
    // The picture-source list has a row for each picture slot that an edit has given a state.
    if (element.kind != ElementKind::Picture || !m_window.element(element.kind, element.slot))
        return;
    QListWidget &sources = m_editor.host().pictureSources();
    // Adds empty rows until row `slot` exists, so a restored state has a source row to write into;
    // with 3 rows and slot 5, rows 3, 4 and 5 are added.
    while (sources.count() <= element.slot)
        sources.addItem(QString());
}

void WindowEditView::showEdited(ElementRef element)
{
    if (PageElement *shown = m_window.element(element.kind, element.slot))
        m_editor.showEdited(shown);
}

void WindowEditView::selectElement(ElementRef element)
{
    if (PageElement *selected = m_window.element(element.kind, element.slot))
        m_window.selectElement(selected);
}

void WindowEditView::selectElements(const QList<ElementRef> &elements)
{
    m_editor.selectElements(elements);
}

void WindowEditView::selectCanvas()
{
    m_window.selectCanvas();
}

void WindowEditView::refreshPlace(ElementRef element)
{
    if (const PageElement *placed = m_window.element(element.kind, element.slot))
        m_editor.refreshPanelPlace(placed);
}

void WindowEditView::bringToFront(ElementRef element)
{
    if (PageElement *raised = m_window.element(element.kind, element.slot))
        m_window.canvas()->bringToFront(raised);
}

void WindowEditView::requestPicture(const QString &reference, int slot)
{
    EditorWindow &host = m_editor.host();
    // The slot number, as text, is the fetch's target, where a background fetch gives
    // PictureQueue::BackgroundTarget instead.
    host.pictureRequests().append(reference, QString::number(slot),
                                  host.editedPageAddress(reference));
}

void WindowEditView::requestBackground(const QString &reference)
{
    EditorWindow &host = m_editor.host();
    host.pictureRequests().append(reference, PictureQueue::BackgroundTarget,
                                  host.editedPageAddress(reference));
}
