#include "app/missing_pictures.h"

#include "app/canvas.h"
#include "app/main_window.h"
#include "browser/picture_queue.h"
#include "editor/picture_reference.h"

#include <QListWidget>

QList<PictureRequest> relativePicturesNotShown(const Form1 &window)
{
    QList<PictureRequest> requests;
    const QString background = window.canvas()->tag();
    if (isRelativeReference(background) && window.canvas()->picture().isNull())
        requests << PictureRequest{background, PictureQueue::BackgroundTarget};
    for (int slot = 1; slot <= Form1::SlotCount; ++slot) {
        const ElementPicture *picture = window.picture(slot);
        const QListWidgetItem *row = window.lstPictureUrls->item(slot);
        if (row && !picture->isHidden() && picture->image().isNull() &&
            isRelativeReference(row->text()))
            requests << PictureRequest{row->text(), QString::number(slot)};
    }
    return requests;
}
