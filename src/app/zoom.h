#pragma once

#include <QObject>
#include <QPointF>

class PageWindow;
class QAction;
class QLabel;
class QWidget;

// The page is drawn at a zoom, kept on its canvas, while every place and size stays in page
// pixels: the elements keep their exact values, and what the pointer does on the canvas is
// turned back into page pixels before it reaches the editor.
namespace Zoom {

constexpr int SmallestPercent = 25;
constexpr int LargestPercent = 400;

// The zoom of the page that the canvas, or an element on it, belongs to: 1 at 100 %.
double factorOf(const QWidget *pageWidget);
void setFactor(QWidget *canvas, double factor);

// A point of the canvas at the zoom, in page pixels.
inline QPointF toPage(QPointF onScreen, double factor)
{
    return onScreen / factor;
}

// The zoom step after or before the percentage, within 25 % and 400 %.
int nextPercent(int percent, bool larger);

} // namespace Zoom

// View > Zoom In (Ctrl+Plus, Ctrl+=), Zoom Out (Ctrl+Minus) and Actual Size (Ctrl+0), and the zoom
// in the status bar.
class ZoomControl : public QObject
{
    Q_OBJECT
public:
    explicit ZoomControl(PageWindow &window);

    int percent() const { return m_percent; }
    void setPercent(int percent);

    QAction *zoomInAction() const { return m_zoomIn; }
    QAction *zoomOutAction() const { return m_zoomOut; }
    QAction *actualSizeAction() const { return m_actualSize; }

private:
    PageWindow &m_window;
    QAction *m_zoomIn;
    QAction *m_zoomOut;
    QAction *m_actualSize;
    QLabel *m_shown;
    int m_percent = 100;
};
