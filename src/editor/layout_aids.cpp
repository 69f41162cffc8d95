/*
 * Builds the View menu's grid and snapping toggles for one page window and decides where a dragged
 * or sized box lands. place and size return the pointer's box unchanged when the drag is free.
 * Otherwise grid snapping is used ahead of element snapping, and only element snapping returns
 * guide lines. The grid's spacing is read from the user's settings on construction, changed
 * through the common dialog and written back, and showGrid passes it to the canvas whenever Show
 * Grid toggles, the page's state changes or the spacing changes. othersOnPage gathers the boxes a
 * drag snaps against.
 */
#include "editor/layout_aids.h"

#include "app/canvas.h"
#include "app/common_dialog.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "page/page.h"

#include <QAction>
#include <QSettings>

namespace {

// A new QAction is unchecked, so every toggle starts off; the object name is what lets the action
// be found by name.
QAction *makeToggle(QObject *parent, const char *name, const QString &text, const QString &tip)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(tip);
    action->setCheckable(true);
    return action;
}

// A spacing the user's settings give, within sense: a grid finer than 2 pixels or coarser than a
// page's width is no help.
int readGridSize()
{
    bool read = false;
    const QSettings settings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
    const int size = settings.value(QLatin1String(LayoutAids::GridSizeKey)).toInt(&read);
    // A stored value that is not a number leaves `read` false; 1 or 600 fall back to
    // DefaultGridSize, while 16 is kept.
    return read && size >= 2 && size <= 500 ? size : LayoutAids::DefaultGridSize;
}

} // namespace

LayoutAids::LayoutAids(PageWindow &window)
    : QObject(&window), m_window(window),
      m_showGrid(makeToggle(this, "mnuShowGrid", tr("Show Grid"),
                            tr("Draw the grid that Snap to Grid places elements on"))),
      m_snapToGrid(makeToggle(this, "mnuSnapToGrid", tr("Snap to Grid"),
                              tr("Place dragged elements on the grid; Alt drags freely"))),
      m_snapToElements(
          makeToggle(this, "mnuSnapToElements", tr("Snap to Elements"),
                     tr("Line dragged elements up with the others within 4 pixels; Alt drags "
                        "freely"))),
      m_gridSizeAction(new QAction(tr("Grid Size..."), this)), m_gridSize(readGridSize())
{
    setObjectName(QStringLiteral("layoutAids"));
    m_gridSizeAction->setObjectName(QStringLiteral("mnuGridSize"));
    m_gridSizeAction->setStatusTip(tr("Choose the spacing of the grid"));
    // Toggling Show Grid either way reapplies the grid, so turning it off hides it again.
    connect(m_showGrid, &QAction::toggled, this, &LayoutAids::showGrid);
    // The grid is the editor's: browser mode shows the page as its readers see it.
    connect(&window, &PageWindow::pageStateChanged, this, &LayoutAids::showGrid);
    connect(m_gridSizeAction, &QAction::triggered, this, &LayoutAids::chooseGridSize);
}

bool LayoutAids::snaps() const
{
    return m_snapToGrid->isChecked() || m_snapToElements->isChecked();
}

Snapped LayoutAids::place(const ElementGeometry &box, const QList<ElementGeometry> &others,
                          bool free) const
{
    if (free)
        return {box, {}};
    // With both toggles on, the grid wins: the other elements are ignored and no guides are
    // returned.
    if (m_snapToGrid->isChecked())
        return {snapToGrid(box, m_gridSize), {}};
    if (m_snapToElements->isChecked())
        return snapToOthers(box, others);
    return {box, {}};
}

Snapped LayoutAids::size(const ElementGeometry &box, ResizeHandle handle,
                         const QList<ElementGeometry> &others, bool free) const
{
    if (free)
        return {box, {}};
    // As in place, the grid wins, but only the edges the handle moves are snapped to it.
    if (m_snapToGrid->isChecked())
        return {snapSizingToGrid(box, handle, m_gridSize), {}};
    if (m_snapToElements->isChecked())
        return snapSizingToOthers(box, handle, others);
    return {box, {}};
}

void LayoutAids::showGrid()
{
    // The canvas gets 0 whenever Show Grid is off or the page is in browser mode, and the chosen
    // spacing otherwise.
    m_window.canvas()->setGridSize(m_showGrid->isChecked() && !m_window.browserMode() ? m_gridSize
                                                                                      : 0);
}

void LayoutAids::chooseGridSize()
{
    const std::optional<int> size = m_window.commonDialog().askGridSize(&m_window, m_gridSize);
    // A cancelled dialog gives no value, and a size outside 2 to 500 is dropped the same way, the
    // same range readGridSize accepts, so the setting never holds a value the next start would
    // reject.
    if (!size || *size < 2 || *size > 500)
        return;
    m_gridSize = *size;
    QSettings settings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
    settings.setValue(QLatin1String(GridSizeKey), m_gridSize);
    // The new spacing reaches the canvas at once when the grid is shown.
    showGrid();
}

QList<ElementGeometry> othersOnPage(const PageWindow &window, const QList<PageElement *> &except)
{
    QList<ElementGeometry> others;
    // Every slot of the three kinds is visited; hidden elements and those in `except` are left
    // out, so the elements being dragged never snap to themselves.
    for (ElementKind kind : {ElementKind::Button, ElementKind::Label, ElementKind::Picture}) {
        for (int slot = 1; slot <= Page::SlotCount; ++slot) {
            PageElement *other = window.element(kind, slot);
            if (other && !other->widget()->isHidden() && !except.contains(other))
                others << shownGeometry(*other, geometryOf(*other));
        }
    }
    return others;
}
