#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

// A drag as the desktop delivers it to a widget: it enters and moves over the target, and a drop
// comes only after such a move. The modifiers are the keys held during it (Alt drags freely).
inline void sendDragMove(QWidget *target, QPointF at, const QMimeData *data,
                         Qt::KeyboardModifiers modifiers = {})
{
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::MoveAction, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &move);
}

// Whether the target took the drop.
inline bool sendDrop(QWidget *target, QPointF at, const QMimeData *data,
                     Qt::KeyboardModifiers modifiers = {})
{
    sendDragMove(target, at, data, modifiers);
    QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}
