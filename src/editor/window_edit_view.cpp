#include "editor/window_edit_view.h"

#include "app/canvas.h"
#include "app/main_window.h"
#include "browser/picture_queue.h"

#include <QListWidget>

void WindowEditView::restoringSlot(ElementRef element)
{
    // The picture-source list has a row for each picture slot that an edit has given a state.
    if (element.kind != ElementKind::Picture || !m_window.element(element.kind, element.slot))
        return;
    while (m_window.lstPictureUrls->count() <= element.slot)
        m_window.lstPictureUrls->addItem(QString());
}

void WindowEditView::showEdited(ElementRef element)
{
    if (PageElement *shown = m_window.element(element.kind, element.slot))
        m_window.editor().showEdited(shown);
}

void WindowEditView::selectElement(ElementRef element)
{
    if (PageElement *selected = m_window.element(element.kind, element.slot))
        m_window.selectElement(selected);
}

void WindowEditView::selectElements(const QList<ElementRef> &elements)
{
    m_window.editor().selectElements(elements);
}

void WindowEditView::selectCanvas()
{
    m_window.selectCanvas();
}

void WindowEditView::refreshPlace(ElementRef element)
{
    if (const PageElement *placed = m_window.element(element.kind, element.slot))
        m_window.refreshPanelPlace(placed);
}

void WindowEditView::bringToFront(ElementRef element)
{
    if (PageElement *raised = m_window.element(element.kind, element.slot))
        m_window.WorkSpace->bringToFront(raised);
}

void WindowEditView::requestPicture(const QString &reference, int slot)
{
    m_window.pictureRequests().append(reference, QString::number(slot),
                                      m_window.editedPageAddress(reference));
}

void WindowEditView::requestBackground(const QString &reference)
{
    m_window.pictureRequests().append(reference, PictureQueue::BackgroundTarget,
                                      m_window.editedPageAddress(reference));
}
