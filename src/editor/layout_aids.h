#pragma once

#include "editor/snapping.h"

#include <QObject>

class PageWindow;
class PageElement;
class QAction;

// View > Show Grid, Snap to Grid and Snap to Elements, all off at first so that places stay exactly
// where the pointer puts them, and View > Grid Size... The grid's spacing, 8 pixels until the user
// chooses another, is kept in the user's settings (~/.config/Quorvane/Quorvane.conf) under
// "editor/gridSize".
class LayoutAids : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultGridSize = 8;
    static inline const char *GridSizeKey = "editor/gridSize";

    explicit LayoutAids(PageWindow &window);

    QAction *showGridAction() const { return m_showGrid; }
    QAction *snapToGridAction() const { return m_snapToGrid; }
    QAction *snapToElementsAction() const { return m_snapToElements; }
    QAction *gridSizeAction() const { return m_gridSizeAction; }
    int gridSize() const { return m_gridSize; }
    // Whether a drag snaps to anything at all.
    bool snaps() const;

    // Where a box being dragged goes: onto the grid while Snap to Grid is on, or else onto the
    // edges and centres of the others while Snap to Elements is on, with the guides to show; where
    // the pointer put it when `free` (Alt held) or neither is on.
    Snapped place(const ElementGeometry &box, const QList<ElementGeometry> &others,
                  bool free) const;

    // The same for a box a handle sizes: only the edges the handle holds snap.
    Snapped size(const ElementGeometry &box, ResizeHandle handle,
                 const QList<ElementGeometry> &others, bool free) const;

private:
    void showGrid();
    void chooseGridSize();

    PageWindow &m_window;
    QAction *m_showGrid;
    QAction *m_snapToGrid;
    QAction *m_snapToElements;
    QAction *m_gridSizeAction;
    int m_gridSize;
};

// The places and sizes, as shown, of the page's shown elements other than those given: what a
// drag or a handle of those snaps to.
QList<ElementGeometry> othersOnPage(const PageWindow &window, const QList<PageElement *> &except);
