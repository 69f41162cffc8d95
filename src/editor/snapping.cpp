#include "editor/snapping.h"

#include <QtGlobal>

#include <array>
#include <cmath>
#include <optional>

namespace {

// The three lines of a box along one direction: its start, centre and end.
std::array<float, 3> linesOf(float start, float length)
{
    return {start, start + length / 2, start + length};
}

struct Match
{
    // Which of the box's three lines matched: start, centre or end.
    int own;
    // How far the box moves.
    float shift;
    // Where the line snapped to lies.
    float line;
};

// The smallest move within reach that lays one of the box's lines on one of the others'. Only the
// lines `allowed` names (start, centre, end) take part.
std::optional<Match> nearestMatch(float start, float length,
                                  const QList<std::array<float, 3>> &others, float reach,
                                  std::array<bool, 3> allowed = {true, true, true})
{
    std::optional<Match> best;
    const std::array<float, 3> own = linesOf(start, length);
    for (int index = 0; index < 3; ++index) {
        if (!allowed[std::size_t(index)])
            continue;
        for (const auto &lines : others) {
            for (const float line : lines) {
                const float shift = line - own[std::size_t(index)];
                if (std::abs(shift) <= reach && (!best || std::abs(shift) < std::abs(best->shift)))
                    best = Match{index, shift, line};
            }
        }
    }
    return best;
}

bool holdsStart(ResizeHandle handle, bool horizontal)
{
    return horizontal ? handle == ResizeHandle::TopLeft || handle == ResizeHandle::Left ||
                            handle == ResizeHandle::BottomLeft
                      : handle == ResizeHandle::TopLeft || handle == ResizeHandle::Top ||
                            handle == ResizeHandle::TopRight;
}

bool holdsEnd(ResizeHandle handle, bool horizontal)
{
    return horizontal ? handle == ResizeHandle::TopRight || handle == ResizeHandle::Right ||
                            handle == ResizeHandle::BottomRight
                      : handle == ResizeHandle::BottomLeft || handle == ResizeHandle::Bottom ||
                            handle == ResizeHandle::BottomRight;
}

// Moves the edge the match names by its shift, keeping the other edge where it was; nothing, and
// false, when the length would fall below a pixel.
bool moveEdge(float &start, float &length, const Match &match)
{
    const float moved = match.own == 0 ? length - match.shift : length + match.shift;
    if (moved < 1)
        return false;
    if (match.own == 0)
        start += match.shift;
    length = moved;
    return true;
}

// The edges and centres of the other elements: their columns (x) and their rows (y).
std::pair<QList<std::array<float, 3>>, QList<std::array<float, 3>>>
guideLinesOf(const QList<ElementGeometry> &others)
{
    QList<std::array<float, 3>> columns;
    QList<std::array<float, 3>> rows;
    for (const ElementGeometry &other : others) {
        columns << linesOf(other.left, other.width);
        rows << linesOf(other.top, other.height);
    }
    return {columns, rows};
}

} // namespace

Snapped snapToOthers(const ElementGeometry &box, const QList<ElementGeometry> &others, float reach)
{
    const auto [columns, rows] = guideLinesOf(others);
    Snapped result{box, {}};
    const std::optional<Match> column = nearestMatch(box.left, box.width, columns, reach);
    const std::optional<Match> row = nearestMatch(box.top, box.height, rows, reach);
    if (column)
        result.box.left += column->shift;
    if (row)
        result.box.top += row->shift;
    // A guide reaches over the box and every other box that has the line.
    auto onLine = [](float line, const std::array<float, 3> &lines) {
        return std::abs(lines[0] - line) < 0.01f || std::abs(lines[1] - line) < 0.01f ||
               std::abs(lines[2] - line) < 0.01f;
    };
    if (column) {
        float from = result.box.top;
        float to = result.box.top + result.box.height;
        for (qsizetype index = 0; index < others.size(); ++index) {
            if (onLine(column->line, columns.at(index))) {
                from = qMin(from, others.at(index).top);
                to = qMax(to, others.at(index).top + others.at(index).height);
            }
        }
        result.guides << QLineF(column->line, from, column->line, to);
    }
    if (row) {
        float from = result.box.left;
        float to = result.box.left + result.box.width;
        for (qsizetype index = 0; index < others.size(); ++index) {
            if (onLine(row->line, rows.at(index))) {
                from = qMin(from, others.at(index).left);
                to = qMax(to, others.at(index).left + others.at(index).width);
            }
        }
        result.guides << QLineF(from, row->line, to, row->line);
    }
    return result;
}

ElementGeometry snapToGrid(const ElementGeometry &box, int spacing)
{
    if (spacing < 1)
        return box;
    ElementGeometry result = box;
    result.left = std::round(box.left / float(spacing)) * float(spacing);
    result.top = std::round(box.top / float(spacing)) * float(spacing);
    return result;
}

Snapped snapSizingToOthers(const ElementGeometry &box, ResizeHandle handle,
                           const QList<ElementGeometry> &others, float reach)
{
    const auto [columns, rows] = guideLinesOf(others);
    Snapped result{box, {}};
    const std::optional<Match> column =
        nearestMatch(box.left, box.width, columns, reach,
                     {holdsStart(handle, true), false, holdsEnd(handle, true)});
    const std::optional<Match> row =
        nearestMatch(box.top, box.height, rows, reach,
                     {holdsStart(handle, false), false, holdsEnd(handle, false)});
    // An edge that would pass the opposite one does not snap.
    if (column && moveEdge(result.box.left, result.box.width, *column))
        result.guides << QLineF(column->line, result.box.top, column->line,
                                result.box.top + result.box.height);
    if (row && moveEdge(result.box.top, result.box.height, *row))
        result.guides << QLineF(result.box.left, row->line, result.box.left + result.box.width,
                                row->line);
    return result;
}

ElementGeometry snapSizingToGrid(const ElementGeometry &box, ResizeHandle handle, int spacing)
{
    if (spacing < 1)
        return box;
    ElementGeometry result = box;
    const auto onGrid = [spacing](float value) {
        return std::round(value / float(spacing)) * float(spacing);
    };
    if (holdsStart(handle, true)) {
        result.left = onGrid(box.left);
        result.width = box.left + box.width - result.left;
    } else if (holdsEnd(handle, true)) {
        result.width = onGrid(box.left + box.width) - box.left;
    }
    if (holdsStart(handle, false)) {
        result.top = onGrid(box.top);
        result.height = box.top + box.height - result.top;
    } else if (holdsEnd(handle, false)) {
        result.height = onGrid(box.top + box.height) - box.top;
    }
    // A size the grid would take below a pixel stays as the handle left it.
    if (result.width < 1) {
        result.left = box.left;
        result.width = box.width;
    }
    if (result.height < 1) {
        result.top = box.top;
        result.height = box.height;
    }
    return result;
}
