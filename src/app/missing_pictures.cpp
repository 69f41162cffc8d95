/*
 * Gathers the relative picture references that have produced no image yet, for the canvas
 * background and each picture slot, as requests aimed at PictureQueue's targets.
 */
#include "app/missing_pictures.h"

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/picture_queue.h"
#include "document/page_document.h"
#include "editor/picture_reference.h"

QList<PictureRequest> relativePicturesNotShown(const PageWindow &window)
{
    QList<PictureRequest> requests;
    const QString background = window.canvas()->tag();
    if (isRelativeReference(background) && window.canvas()->picture().isNull())
        requests << PictureRequest{background, PictureQueue::BackgroundTarget};
    // Slots run from 1 to Page::SlotCount inclusive; a hidden slot is skipped even when its source
    // is relative and its image is empty.
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        const ElementPicture *picture = window.picture(slot);
        const QString &source = window.document().page().picture(slot).source;
        if (!picture->isHidden() && picture->image().isNull() && isRelativeReference(source))
            requests << PictureRequest{source, QString::number(slot)};
    }
    return requests;
}
