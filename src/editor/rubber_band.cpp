/*
 * Watches the canvas's mouse events through an event filter to draw a selection band. A left press
 * arms the band if mayStart allows. Moves past the drag distance show and resize the band. The
 * release hides it and hands the normalized rectangle and the Shift state to finished. The filter
 * returns false for every event, so the canvas still gets each press, move and release.
 */
#include "editor/rubber_band.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>

RubberBand::RubberBand(QWidget *canvas, std::function<bool()> mayStart,
                       std::function<void(const QRect &, bool)> finished)
    : QObject(canvas), m_canvas(canvas), m_band(new QRubberBand(QRubberBand::Rectangle, canvas)),
      m_mayStart(std::move(mayStart)), m_finished(std::move(finished))
{
    m_band->setObjectName(QStringLiteral("rubberBand"));
    m_band->hide();
    canvas->installEventFilter(this);
}

bool RubberBand::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_canvas)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = mouse->button() == Qt::LeftButton && m_mayStart();
        m_start = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
            break;
        const QPoint at = mouse->position().toPoint();
        // The band appears only once the pointer has travelled the platform's start drag distance.
        // After that it stays shown, even if the pointer comes back near the start.
        if (m_band->isHidden() &&
            (at - m_start).manhattanLength() < QApplication::startDragDistance())
            break;
        m_band->setGeometry(QRect(m_start, at).normalized());
        m_band->show();
        m_band->raise();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_pressed)
            break;
        m_pressed = false;
        // A press released without travelling leaves the band hidden and never calls finished.
        if (m_band->isHidden())
            break;
        m_band->hide();
        m_finished(QRect(m_start, mouse->position().toPoint()).normalized(),
                   mouse->modifiers().testFlag(Qt::ShiftModifier));
        break;
    }
    default:
        break;
    }
    return false;
}
