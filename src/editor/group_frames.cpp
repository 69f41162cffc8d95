/*
 * Draws frames around the selected elements and dashed snap guides, as an overlay on the canvas
 * that lets mouse events through. It filters the canvas's events to keep its size equal to the
 * canvas, and each target's events to repaint when one moves, shows or hides. follow decides
 * whether there is anything to show and raises the overlay above the elements. Targets are held as
 * QPointer, so a deleted element drops out of painting.
 */
#include "editor/group_frames.h"

#include <QEvent>
#include <QPainter>

namespace {

const QColor FrameColour(0, 120, 215);
const QColor GuideColour(230, 0, 120);

} // namespace

GroupFrames::GroupFrames(QWidget *canvas) : QWidget(canvas)
{
    setObjectName(QStringLiteral("groupFrames"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Filtering the canvas's events lets the overlay follow the canvas when it is resized.
    canvas->installEventFilter(this);
    follow();
}

void GroupFrames::setTargets(const QList<QWidget *> &elements)
{
    // Only old targets that are still alive are unhooked; QPointer has set the deleted ones to
    // null.
    for (const QPointer<QWidget> &target : std::as_const(m_targets)) {
        if (target)
            target->removeEventFilter(this);
    }
    m_targets.clear();
    for (QWidget *element : elements) {
        m_targets << element;
        element->installEventFilter(this);
    }
    follow();
}

QList<QWidget *> GroupFrames::targets() const
{
    QList<QWidget *> shown;
    for (const QPointer<QWidget> &target : m_targets) {
        // Hidden targets stay in the list but are left out of painting.
        if (target && !target->isHidden())
            shown << target;
    }
    return shown;
}

void GroupFrames::setSuppressed(bool suppressed)
{
    m_suppressed = suppressed;
    follow();
}

void GroupFrames::setGuides(const QList<QLine> &guides)
{
    // An unchanged list of guides causes no repaint.
    if (guides == m_guides)
        return;
    m_guides = guides;
    follow();
}

bool GroupFrames::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // A canvas resize resizes the overlay, while a target's resize only repaints.
        if (watched == parent())
            setGeometry(parentWidget()->rect());
        update();
        break;
    case QEvent::Move:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // Moves, shows and hides of the canvas itself need no repaint.
        if (watched != parent())
            update();
        break;
    default:
        break;
    }
    // Events are passed on rather than consumed, so the watched widgets still get them.
    return QWidget::eventFilter(watched, event);
}

void GroupFrames::follow()
{
    // Nothing shows while suppressed, or with neither targets nor guides. A list of only hidden
    // targets still shows the overlay, which then paints no frame for them.
    const bool anything = !m_suppressed && (!m_targets.isEmpty() || !m_guides.isEmpty());
    if (!anything) {
        hide();
        return;
    }
    setGeometry(parentWidget()->rect());
    show();
    // raise puts the overlay above any elements added to the canvas after it.
    raise();
    update();
}

void GroupFrames::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(FrameColour);
    painter.setBrush(Qt::NoBrush);
    // As the primary's frame does, the line runs one pixel outside the element.
    for (const QWidget *target : targets())
        painter.drawRect(target->geometry().adjusted(-1, -1, 0, 0));
    painter.setPen(QPen(GuideColour, 1, Qt::DashLine));
    for (const QLine &guide : std::as_const(m_guides))
        painter.drawLine(guide);
}
