#include "app/page_picture.h"

#include "app/canvas.h"
#include "app/elements.h"
#include "app/system_colours.h"

#include <QPainter>

#include <algorithm>

namespace {

// The largest picture made of a page, each way. A page may place an element much farther; what
// lies past this is left out rather than asking for gigabytes.
constexpr int LargestSide = 8192;

} // namespace

QImage pagePicture(Canvas &canvas)
{
    // The canvas's children lie in stacking order, the lowest first; the editor's marks (the
    // selection frame, the find marks) are not part of the page.
    QRect extent;
    QList<QWidget *> elements;
    for (QObject *child : canvas.children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isHidden() && dynamic_cast<PageElement *>(widget)) {
            extent |= widget->geometry();
            elements << widget;
        }
    }
    const QImage background = canvas.picture();
    if (!background.isNull())
        extent |= QRect(QPoint(0, 0), background.size() * canvas.zoom());
    const QSize size = extent.isEmpty() ? canvas.size()
                                        : QSize(std::min(extent.right() + 1, LargestSide),
                                                std::min(extent.bottom() + 1, LargestSide));
    if (size.isEmpty())
        return {};
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    // The canvas may not yet have grown to the page's size: its colour and picture are drawn here
    // as it draws them, and each element on them in turn.
    picture.fill(displayColour(canvas.backColour()));
    {
        QPainter painter(&picture);
        painter.scale(canvas.zoom(), canvas.zoom());
        painter.drawImage(QPoint(0, 0), background);
    }
    // A transparent label fills nothing: the page shows through it, as on the canvas.
    for (QWidget *element : std::as_const(elements)) {
        QWidget::RenderFlags flags = QWidget::DrawChildren;
        if (element->autoFillBackground())
            flags |= QWidget::DrawWindowBackground;
        element->render(&picture, element->pos(), QRegion(), flags);
    }
    return picture;
}
