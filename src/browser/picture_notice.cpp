/*
 * Tracks the single note about a picture that the status bar shows. It takes the note back once
 * the target shows a picture, or once an undo-stack or page-state change leaves the target no
 * longer asking for that reference. The note is remembered only while the status bar still shows
 * it. When other text replaces it, the notice forgets the note and touches nothing.
 */
#include "browser/picture_notice.h"

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/picture_queue.h"
#include "document/page_document.h"
#include "page/value_forms.h"

#include <QUndoStack>

PictureNotice::PictureNotice(PageWindow &window,
                             std::function<void(const QString &message)> showNote)
    : QObject(&window), m_window(window), m_showNote(std::move(showNote))
{
    // Every edit, undo and redo may take away what the note was about, and so may a new page.
    connect(&window.undoStack(), &QUndoStack::indexChanged, this, &PictureNotice::check);
    connect(&window, &PageWindow::pageStateChanged, this, &PictureNotice::check);
}

void PictureNotice::tell(const QString &message, const QString &target, const QString &reference)
{
    m_showNote(message);
    // showNote may have left a page failure in place, and then there is no note of ours to
    // remember.
    if (m_window.statusText() != message) {
        m_message.clear();
        return;
    }
    m_message = message;
    m_target = target;
    m_reference = reference;
}

void PictureNotice::pictureShown(const QString &target)
{
    if (!m_message.isEmpty() && target == m_target)
        takeBack();
}

void PictureNotice::check()
{
    if (m_message.isEmpty())
        return;
    if (m_window.statusText() != m_message) {
        // Another message took its place: there is nothing of it left to take back.
        m_message.clear();
        return;
    }
    if (!stillAsked())
        takeBack();
}

bool PictureNotice::stillAsked() const
{
    // The background asks while the canvas's tag is the reference. A slot asks while its picture
    // exists, is not hidden and has that source.
    if (m_target == PictureQueue::BackgroundTarget)
        return m_window.canvas()->tag() == m_reference;
    const std::optional<qint16> slot = ValueForms::readWholeNumber(m_target);
    if (!slot || *slot < 1 || *slot > Page::SlotCount)
        return false;
    const ElementPicture *picture = m_window.picture(*slot);
    return picture && !picture->isHidden() &&
           m_window.document().page().picture(*slot).source == m_reference;
}

void PictureNotice::takeBack()
{
    // Cleared only if the text is still ours, so a newer message is never wiped.
    if (m_window.statusText() == m_message)
        m_window.showStatus(QString());
    m_message.clear();
}
