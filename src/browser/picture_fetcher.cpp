/*
 * Moves pictures from the picture queue onto the canvas, one per timer tick, and tells the status
 * bar through the picture notice why a picture was not shown. Each picture is decoded to its
 * element's shown size, within what the canvas's pictures may still take. It is then set as the
 * background or into its slot.
 */
#include "browser/navigation.h"

#include "app/elements.h"
#include "app/page_window.h"
#include "browser/picture_notice.h"
#include "browser/picture_queue.h"
#include "document/page_document.h"
#include "document/picture_decoding.h"
#include "page/page.h"
#include "page/value_forms.h"

#include <QtMath>

// One tick: show the oldest picture request in its target once its download has ended. At most
// one request is taken per tick; the ones behind it were downloaded ahead and wait their turn.
void Navigation::Timer1_Timer()
{
    // Raised on every tick, even when no picture is taken.
    m_host.raiseOutline();
    // Returns nothing while the head is still waiting or downloading, even if requests behind it
    // have arrived.
    const std::optional<PictureQueue::Request> head = m_pictures.takeDoneHead();
    if (!head)
        return;
    if (head->state == PictureQueue::State::Refused) {
        m_pictureNotice->tell(tr("Refused %1: %2").arg(head->address, head->failure), head->target,
                              head->reference);
        return;
    }
    if (head->state == PictureQueue::State::GivenUp) {
        m_pictureNotice->tell(tr("Picture %1 not shown: %2").arg(head->address, head->failure),
                              head->target, head->reference);
        return;
    }
    // The budget passed is PagePicturesLimitBytes less what the background and every slot already
    // hold.
    const DecodedPicture decoded = decodePicture(head->bytes, shownPictureSize(head->target),
                                                 PagePicturesLimitBytes - pictureBytesHeld());
    if (!decoded.failure.isEmpty()) {
        m_pictureNotice->tell(tr("Picture %1 not shown: %2").arg(head->address, decoded.failure),
                              head->target, head->reference);
        return;
    }
    m_pictureNotice->pictureShown(head->target);
    const QImage &image = decoded.image;
    // A target that is neither the background nor a number naming an existing picture is dropped,
    // after the notice has already been told it was shown.
    if (head->target == PictureQueue::BackgroundTarget) {
        m_window.document().setBackgroundPicture(image);
    } else if (const std::optional<qint16> slot = ValueForms::readWholeNumber(head->target)) {
        if (ElementPicture *element = m_window.picture(*slot)) {
            m_window.document().setPicture(*slot, image);
            // A picture that took its image's size shows that size in its panel.
            m_host.pictureResized(element);
        }
    }
}

QSize Navigation::shownPictureSize(const QString &target) const
{
    const std::optional<qint16> slot = ValueForms::readWholeNumber(target);
    const ElementPicture *element = slot ? m_window.picture(*slot) : nullptr;
    if (!element || element->exactWidth() <= 0 || element->exactHeight() <= 0)
        return {};
    // Fractional sizes round up: 10.2 by 5 gives 11 by 5.
    return QSize(qCeil(element->exactWidth()), qCeil(element->exactHeight()));
}

qint64 Navigation::pictureBytesHeld() const
{
    qint64 held = m_window.document().backgroundPicture().sizeInBytes();
    for (int slot = 1; slot <= Page::SlotCount; ++slot)
        held += m_window.picture(slot)->image().sizeInBytes();
    return held;
}

void Navigation::showPictureStatus(const QString &message)
{
    // A page failure already in the status bar keeps its place.
    if (!m_pageFailureShown)
        m_window.showStatus(message);
}
