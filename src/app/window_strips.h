#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QFrame;
class QPushButton;
class QWidget;

// The dark grey of the window's strips: the tool strip and the browser strip.
inline const QColor StripColour(64, 64, 64);

// A strip of the window filled with its colour, and a push button placed on one, each found by
// its objectName.
QFrame *makeStrip(QWidget *parent, const char *name, const QColor &colour);
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
                        const QRect &geometry);
