#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

class QRubberBand;
class QWidget;

// A rectangle dragged from an empty place of the canvas, with the left button: once the pointer
// has left the start distance the band shows, and at the release the window selects what it
// touches. A press that does not travel is the canvas's as it always was.
class RubberBand : public QObject
{
    Q_OBJECT
public:
    // `mayStart` tells whether a press on the canvas may start a band now (in editor mode, with no
    // placement armed); `finished` gets the band in the canvas's coordinates and whether Shift was
    // held, to add to the selection.
    RubberBand(QWidget *canvas, std::function<bool()> mayStart,
               std::function<void(const QRect &band, bool adding)> finished);

    QRubberBand *band() const { return m_band; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_canvas;
    QRubberBand *m_band;
    std::function<bool()> m_mayStart;
    std::function<void(const QRect &, bool)> m_finished;
    bool m_pressed = false;
    QPoint m_start;
};
