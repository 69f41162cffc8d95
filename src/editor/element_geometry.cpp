/*
 * Computes element boxes for the editor's drag, resize and arrow-key edits, and writes them back
 * to elements. geometryOf reads an element's exact box, and shownGeometry fills in the size an
 * unsized picture shows. resizedGeometry and nudgedGeometry derive a new box from a start box, and
 * changeGeometry applies only the sides that changed. The four edge tests map each of the eight
 * handles to the edges it moves, and changedSize holds the 1-pixel floor.
 */
#include "editor/element_geometry.h"

#include "app/elements.h"

#include <QtGlobal>

namespace {

// A size changed by `change`; 1 pixel at least, unless it was already smaller and does not grow.
float changedSize(float size, float change)
{
    // A change of zero keeps the size exactly, even a size below 1 such as 0.
    if (change == 0)
        return size;
    // qMin(size, 1) is the floor. Size 10 with change -15 gives max(1, -5) = 1. Size 0.5 with
    // change -1 gives max(0.5, -0.5) = 0.5, so a sub-pixel size does not shrink. Size 0.5 with
    // change +3 gives 3.5.
    return qMax(qMin(size, 1.0f), size + change);
}

bool holdsLeftEdge(ResizeHandle handle)
{
    return handle == ResizeHandle::TopLeft || handle == ResizeHandle::Left ||
           handle == ResizeHandle::BottomLeft;
}

bool holdsRightEdge(ResizeHandle handle)
{
    return handle == ResizeHandle::TopRight || handle == ResizeHandle::Right ||
           handle == ResizeHandle::BottomRight;
}

bool holdsTopEdge(ResizeHandle handle)
{
    return handle == ResizeHandle::TopLeft || handle == ResizeHandle::Top ||
           handle == ResizeHandle::TopRight;
}

bool holdsBottomEdge(ResizeHandle handle)
{
    return handle == ResizeHandle::BottomLeft || handle == ResizeHandle::Bottom ||
           handle == ResizeHandle::BottomRight;
}

} // namespace

ElementGeometry geometryOf(const PageElement &element)
{
    return {element.exactLeft(), element.exactTop(), element.exactWidth(), element.exactHeight()};
}

ElementGeometry shownGeometry(const PageElement &element, ElementGeometry geometry)
{
    const auto *picture = dynamic_cast<const ElementPicture *>(&element);
    // Only a picture whose width and height are both 0 takes a shown size; a picture with one side
    // set, and any other element, keeps its geometry.
    if (!picture || geometry.width != 0 || geometry.height != 0)
        return geometry;
    // A picture with no image yet shows the empty frame, a square of EmptyFrameSide on each side.
    const QSize shown = picture->image().isNull()
                            ? QSize(ElementPicture::EmptyFrameSide, ElementPicture::EmptyFrameSide)
                            : picture->image().size();
    geometry.width = float(shown.width());
    geometry.height = float(shown.height());
    return geometry;
}

void changeGeometry(PageElement &element, const ElementGeometry &from, const ElementGeometry &to)
{
    if (to.left != from.left)
        element.setExactLeft(to.left);
    if (to.top != from.top)
        element.setExactTop(to.top);
    if (to.width != from.width)
        element.setExactWidth(to.width);
    if (to.height != from.height)
        element.setExactHeight(to.height);
}

ElementGeometry resizedGeometry(const ElementGeometry &start, ResizeHandle handle, QPoint travel)
{
    ElementGeometry result = start;
    // A left handle moves the left edge: a pointer moving left (negative x) grows the width, and
    // the left is recomputed so that the right edge stays. Example: left 10, width 50 and travel x
    // = 20 give width 30 and left 10 + 50 - 30 = 30.
    if (holdsLeftEdge(handle)) {
        result.width = changedSize(start.width, float(-travel.x()));
        result.left = start.left + start.width - result.width;
    } else if (holdsRightEdge(handle)) {
        result.width = changedSize(start.width, float(travel.x()));
    }
    if (holdsTopEdge(handle)) {
        // The same as for the left edge: top 20, height 40 and travel y = -5 give height 45 and
        // top 20 + 40 - 45 = 15.
        result.height = changedSize(start.height, float(-travel.y()));
        result.top = start.top + start.height - result.height;
    } else if (holdsBottomEdge(handle)) {
        result.height = changedSize(start.height, float(travel.y()));
    }
    return result;
}

ElementGeometry nudgedGeometry(const ElementGeometry &start, int dx, int dy, bool resize)
{
    ElementGeometry result = start;
    // With resize, the top-left corner stays and only the size changes. Without it, only the place
    // moves, with no bound on where it goes.
    if (resize) {
        result.width = changedSize(start.width, float(dx));
        result.height = changedSize(start.height, float(dy));
    } else {
        result.left = start.left + float(dx);
        result.top = start.top + float(dy);
    }
    return result;
}
