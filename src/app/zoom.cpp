/*
 * Keeps the page's zoom as a dynamic property on the canvas and steps it through a fixed list of
 * percentages. factorOf walks up from any widget to the first ancestor carrying the property, so
 * an element on the canvas finds its page's zoom. ZoomControl owns the three View actions and the
 * status-bar label, and setPercent is where the percentage is clamped, shown, the actions enabled
 * or disabled and the canvas given its new zoom.
 */
#include "app/zoom.h"

#include "app/canvas.h"
#include "app/page_window.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>
#include <array>

namespace {

const char *const ZoomProperty = "pageZoom";
// The steps must stay in ascending order, because nextPercent searches them with upper_bound and
// lower_bound.
constexpr std::array Steps{25, 33, 50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};

} // namespace

double Zoom::factorOf(const QWidget *pageWidget)
{
    // The search starts at the widget itself and goes up through its parents; the nearest one with
    // the property decides, and 1.0 is used when none has it.
    for (const QWidget *widget = pageWidget; widget; widget = widget->parentWidget()) {
        const QVariant factor = widget->property(ZoomProperty);
        if (factor.isValid())
            return factor.toDouble();
    }
    return 1.0;
}

void Zoom::setFactor(QWidget *canvas, double factor)
{
    canvas->setProperty(ZoomProperty, factor);
}

int Zoom::nextPercent(int percent, bool larger)
{
    if (larger) {
        // The first step above the percentage: 100 gives 110, 95 gives 100, and 400 or more gives
        // LargestPercent.
        const auto next = std::upper_bound(Steps.begin(), Steps.end(), percent);
        return next == Steps.end() ? LargestPercent : *next;
    }
    const auto next = std::lower_bound(Steps.begin(), Steps.end(), percent);
    // The step just before the first one not below the percentage: 100 gives 90, 95 gives 90, and
    // 25 or less gives SmallestPercent.
    return next == Steps.begin() ? SmallestPercent : *(next - 1);
}

ZoomControl::ZoomControl(PageWindow &window)
    : QObject(&window), m_window(window), m_zoomIn(new QAction(tr("Zoom In"), this)),
      m_zoomOut(new QAction(tr("Zoom Out"), this)),
      m_actualSize(new QAction(tr("Actual Size"), this)), m_shown(new QLabel(window.statusBar()))
{
    setObjectName(QStringLiteral("zoom"));
    m_zoomIn->setObjectName(QStringLiteral("mnuZoomIn"));
    // Several key combinations lead to Zoom In, covering keyboards where Plus is typed with Shift.
    m_zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus),
                            QKeySequence(Qt::CTRL | Qt::Key_Equal),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)});
    m_zoomIn->setStatusTip(tr("Draw the page larger"));
    m_zoomOut->setObjectName(QStringLiteral("mnuZoomOut"));
    m_zoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    m_zoomOut->setStatusTip(tr("Draw the page smaller"));
    m_actualSize->setObjectName(QStringLiteral("mnuActualSize"));
    m_actualSize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    m_actualSize->setStatusTip(tr("Draw the page at its own size"));
    window.addActions({m_zoomIn, m_zoomOut, m_actualSize});
    connect(m_zoomIn, &QAction::triggered, this,
            [this] { setPercent(Zoom::nextPercent(m_percent, true)); });
    connect(m_zoomOut, &QAction::triggered, this,
            [this] { setPercent(Zoom::nextPercent(m_percent, false)); });
    connect(m_actualSize, &QAction::triggered, this, [this] { setPercent(100); });

    m_shown->setObjectName(QStringLiteral("zoomLevel"));
    m_shown->setAccessibleName(tr("Zoom"));
    window.statusBar()->addPermanentWidget(m_shown);
    // One full setPercent call makes the label, the enabled actions and the canvas zoom start out
    // consistent at 100 %.
    setPercent(100);
}

void ZoomControl::setPercent(int percent)
{
    // The value is clamped before anything else uses it: 500 becomes 400, and 10 becomes 25.
    m_percent = std::clamp(percent, Zoom::SmallestPercent, Zoom::LargestPercent);
    m_shown->setText(tr("%1 %").arg(m_percent));
    // At 400 % Zoom In is disabled; at 25 % Zoom Out is.
    m_zoomIn->setEnabled(m_percent < Zoom::LargestPercent);
    m_zoomOut->setEnabled(m_percent > Zoom::SmallestPercent);
    m_window.canvas()->setZoom(m_percent / 100.0);
}
