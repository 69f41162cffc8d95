#pragma once

#include "document/element_state.h"

#include <QPoint>

class PageElement;

ElementGeometry geometryOf(const PageElement &element);
// The geometry with the size the element shows: a picture without a size of its own shows its
// image's, or the empty frame's. Handles and keys size the element from there.
ElementGeometry shownGeometry(const PageElement &element, ElementGeometry geometry);
// Sets only what differs from `from`, so that a move leaves alone a size that changed since (a
// picture that arrived) and a resize a place.
void changeGeometry(PageElement &element, const ElementGeometry &from, const ElementGeometry &to);

// The eight handles of the selection frame, clockwise from the top-left corner.
enum class ResizeHandle
{
    TopLeft,
    Top,
    TopRight,
    Right,
    BottomRight,
    Bottom,
    BottomLeft,
    Left
};

// The geometry after a handle was dragged by `travel` pixels: the edges the handle holds follow
// the pointer, the opposite ones stay put. A size the drag changes is kept at 1 pixel at least.
ElementGeometry resizedGeometry(const ElementGeometry &start, ResizeHandle handle, QPoint travel);

// The geometry after an arrow key: moved by (dx, dy), or with `resize` grown by dx in width and
// dy in height. A size never shrinks below 1 pixel by a key, nor grows from below 1 by a shrink.
ElementGeometry nudgedGeometry(const ElementGeometry &start, int dx, int dy, bool resize);
