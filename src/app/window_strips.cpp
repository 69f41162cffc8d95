/*
 * Builds the window's strips and buttons: a frame that paints its own background in a given
 * colour, and a push button at a fixed geometry, each named so it can be found by objectName.
 */
#include "app/window_strips.h"

#include <QFrame>
#include <QPalette>
#include <QPushButton>

QFrame *makeStrip(QWidget *parent, const char *name, const QColor &colour)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(QLatin1String(name));
    // Without this the palette's Window colour would not be painted behind the strip.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, colour);
    strip->setPalette(palette);
    return strip;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
                        const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}
