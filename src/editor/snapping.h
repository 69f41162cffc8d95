#pragma once

#include "editor/element_geometry.h"

#include <QLineF>
#include <QList>

// Where a dragged box goes once it snaps, and the guide lines that show what it snapped to, in
// page pixels.
struct Snapped
{
    ElementGeometry box;
    QList<QLineF> guides;
};

// How near, in page pixels, an edge or a centre must come to another's to snap to it.
inline constexpr float SnapReach = 4;

// Moves the box so that its nearest left edge, centre or right edge lies on a left edge, centre
// or right edge of one of the others, when one is within `reach`, and likewise from top to bottom;
// the two directions snap apart. Each guide runs along the line snapped to, from the box to the
// farthest of the others on it.
Snapped snapToOthers(const ElementGeometry &box, const QList<ElementGeometry> &others,
                     float reach = SnapReach);

// Moves the box so that its top-left corner lies on the grid of the given spacing.
ElementGeometry snapToGrid(const ElementGeometry &box, int spacing);

// While a handle sizes the box: the edges the handle holds snap, as a dragged box's lines do, to
// the others' edges and centres within `reach`, or to the grid; the opposite edges stay put.
Snapped snapSizingToOthers(const ElementGeometry &box, ResizeHandle handle,
                           const QList<ElementGeometry> &others, float reach = SnapReach);
ElementGeometry snapSizingToGrid(const ElementGeometry &box, ResizeHandle handle, int spacing);
