#include "app/canvas.h"
#include "app/main_window.h"
#include "browser/picture_notice.h"
#include "browser/picture_queue.h"
#include "document/picture_decoding.h"
#include "page/value_forms.h"

#include <QtMath>

// One tick: show the oldest picture request in its target once its download has ended. At most
// one request is taken per tick; the ones behind it were downloaded ahead and wait their turn.
void Form1::Timer1_Timer()
{
    shp->raise();
    const std::optional<PictureQueue::Request> head = m_pictureQueue->takeDoneHead();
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
    const DecodedPicture decoded = decodePicture(head->bytes, shownPictureSize(head->target),
                                                 PagePicturesLimitBytes - pictureBytesHeld());
    if (!decoded.failure.isEmpty()) {
        m_pictureNotice->tell(tr("Picture %1 not shown: %2").arg(head->address, decoded.failure),
                              head->target, head->reference);
        return;
    }
    m_pictureNotice->pictureShown(head->target);
    const QImage &image = decoded.image;
    if (head->target == PictureQueue::BackgroundTarget) {
        m_document->setBackgroundPicture(image);
    } else if (const std::optional<qint16> slot = ValueForms::readWholeNumber(head->target)) {
        if (ElementPicture *element = picture(*slot)) {
            m_document->setPicture(*slot, image);
            // A picture that took its image's size shows that size in its panel.
            refreshPanelPlace(element);
        }
    }
}

QSize Form1::shownPictureSize(const QString &target) const
{
    const std::optional<qint16> slot = ValueForms::readWholeNumber(target);
    const ElementPicture *element = slot ? picture(*slot) : nullptr;
    if (!element || element->exactWidth() <= 0 || element->exactHeight() <= 0)
        return {};
    return QSize(qCeil(element->exactWidth()), qCeil(element->exactHeight()));
}

qint64 Form1::pictureBytesHeld() const
{
    qint64 held = m_document->backgroundPicture().sizeInBytes();
    for (int slot = 1; slot <= Form1::SlotCount; ++slot)
        held += picture(slot)->image().sizeInBytes();
    return held;
}

void Form1::showPictureStatus(const QString &message)
{
    if (!m_pageFailureShown)
        showStatus(message);
}
