#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

// A drag as the desktop delivers it to a widget: it enters and moves over the target, and a drop
// comes only after such a move.
inline void sendDragMove(QWidget *target, QPointF at, const QMimeData *data)
{
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &move);
}

// Whether the target took the drop.
inline bool sendDrop(QWidget *target, QPointF at, const QMimeData *data)
{
    sendDragMove(target, at, data);
    QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}
