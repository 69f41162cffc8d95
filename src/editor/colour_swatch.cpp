/*
 * Shows one stored colour as a filled, bordered frame, and turns a left-button press followed by a
 * release inside it into the clicked signal. The two free functions read and set that colour
 * through any QFrame pointer, and do nothing unless the frame is a swatch.
 */
#include "editor/colour_swatch.h"

#include "document/system_colours.h"

#include <QMouseEvent>
#include <QPainter>

ColourSwatch::ColourSwatch(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setCursor(Qt::PointingHandCursor);
}

void ColourSwatch::setColour(quint32 value)
{
    m_colour = value;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent *event)
{
    {
        // The painter lives in its own block, so it is finished before QFrame paints its border
        // over the fill.
        QPainter painter(this);
        painter.fillRect(contentsRect(), displayColour(m_colour));
    }
    QFrame::paintEvent(event);
}

void ColourSwatch::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

quint32 swatchColour(const QFrame *swatch)
{
    const auto *colourSwatch = qobject_cast<const ColourSwatch *>(swatch);
    // A frame of another class, or a null pointer, reads as 0.
    return colourSwatch ? colourSwatch->colour() : 0;
}

void setSwatchColour(QFrame *swatch, quint32 value)
{
    if (auto *colourSwatch = qobject_cast<ColourSwatch *>(swatch))
        colourSwatch->setColour(value);
}
