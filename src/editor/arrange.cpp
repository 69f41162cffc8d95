#include "editor/arrange.h"

#include "editor/whole_pixels.h"

#include <QtGlobal>

#include <algorithm>
#include <numeric>

namespace {

struct Bounds
{
    float left;
    float top;
    float right;
    float bottom;
};

Bounds boundsOf(const QList<ElementGeometry> &boxes)
{
    Bounds bounds{boxes.first().left, boxes.first().top, boxes.first().left + boxes.first().width,
                  boxes.first().top + boxes.first().height};
    for (const ElementGeometry &box : boxes) {
        bounds.left = qMin(bounds.left, box.left);
        bounds.top = qMin(bounds.top, box.top);
        bounds.right = qMax(bounds.right, box.left + box.width);
        bounds.bottom = qMax(bounds.bottom, box.top + box.height);
    }
    return bounds;
}

// Along one axis: a box's start and length, read and written.
struct Axis
{
    float ElementGeometry::*start;
    float ElementGeometry::*length;
};

constexpr Axis Horizontal{&ElementGeometry::left, &ElementGeometry::width};
constexpr Axis Vertical{&ElementGeometry::top, &ElementGeometry::height};

float endOf(const ElementGeometry &box, Axis axis)
{
    return box.*axis.start + box.*axis.length;
}

// The boxes that start first and last along the axis stay where they are, as design tools keep
// them, however long the others are. The others follow in the order of their starts, with the room
// left between the boxes shared out as equally as whole pixels allow, so that no two gaps differ by
// more than a pixel; when the boxes are longer than that room, the gaps are negative and the boxes
// overlap.
QList<ElementGeometry> distributed(QList<ElementGeometry> boxes, Axis axis)
{
    QList<qsizetype> order(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return boxes[a].*axis.start < boxes[b].*axis.start;
    });
    const qsizetype first = order.takeFirst();
    const qsizetype last = order.takeLast();
    const float from = endOf(boxes[first], axis);
    float lengths = 0;
    for (qsizetype index : std::as_const(order))
        lengths += boxes[index].*axis.length;
    const float room = boxes[last].*axis.start - from - lengths;
    const float gaps = float(order.size() + 1);
    float before = 0;
    for (qsizetype n = 0; n < order.size(); ++n) {
        ElementGeometry &box = boxes[order[n]];
        box.*axis.start = wholePixel(from + before + room * float(n + 1) / gaps);
        before += box.*axis.length;
    }
    return boxes;
}

} // namespace

int fewestToArrange(Arrangement arrangement)
{
    return arrangement == Arrangement::DistributeHorizontally ||
                   arrangement == Arrangement::DistributeVertically
               ? 3
               : 2;
}

QList<ElementGeometry> arranged(const QList<ElementGeometry> &boxes, Arrangement arrangement,
                                qsizetype primary)
{
    if (boxes.size() < fewestToArrange(arrangement) || primary < 0 || primary >= boxes.size())
        return boxes;
    if (arrangement == Arrangement::DistributeHorizontally)
        return distributed(boxes, Horizontal);
    if (arrangement == Arrangement::DistributeVertically)
        return distributed(boxes, Vertical);
    const Bounds bounds = boundsOf(boxes);
    const ElementGeometry model = boxes.at(primary);
    QList<ElementGeometry> result = boxes;
    for (ElementGeometry &box : result) {
        switch (arrangement) {
        case Arrangement::AlignLeft:
            box.left = bounds.left;
            break;
        case Arrangement::AlignHorizontalCentres:
            box.left = wholePixel((bounds.left + bounds.right) / 2 - box.width / 2);
            break;
        case Arrangement::AlignRight:
            box.left = bounds.right - box.width;
            break;
        case Arrangement::AlignTop:
            box.top = bounds.top;
            break;
        case Arrangement::AlignVerticalCentres:
            box.top = wholePixel((bounds.top + bounds.bottom) / 2 - box.height / 2);
            break;
        case Arrangement::AlignBottom:
            box.top = bounds.bottom - box.height;
            break;
        case Arrangement::SameWidth:
            box.width = model.width;
            break;
        case Arrangement::SameHeight:
            box.height = model.height;
            break;
        case Arrangement::DistributeHorizontally:
        case Arrangement::DistributeVertically:
            break;
        }
    }
    return result;
}
