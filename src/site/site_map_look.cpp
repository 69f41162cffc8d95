/*
 * Derives each page's look from its flags and text: the fill colour, the lines of text, and the
 * box size measured from those lines. It also builds an arrow's head as a triangle. The on-screen
 * view and the SVG export both call these functions, so the screen and the file agree.
 */
#include "site/site_map_look.h"

#include <QFileInfo>
#include <QLineF>
#include <QObject>

namespace SiteMapLook {

QColor fillOf(const SiteMap::Page &page)
{
    // The order settles overlapping flags: missing comes first, then orphan, then home, so a
    // missing home page is pale red.
    if (page.missing)
        return QColor(0xff, 0xe0, 0xe0);
    if (page.orphan)
        return QColor(0xe4, 0xe4, 0xe4);
    if (page.home)
        return QColor(0xff, 0xf6, 0xd0);
    return Qt::white;
}

QStringList linesOf(const SiteMap::Page &page)
{
    const QString name = QFileInfo(page.file).fileName();
    QStringList lines{page.title.isEmpty() ? name : page.title};
    // The path is added only when it says more. "a.html" in the root shows one line, while
    // "docs/a.html" with no title shows "a.html" and then "docs/a.html".
    if (lines.first() != page.file)
        lines << page.file;
    if (page.missing)
        lines << QObject::tr("missing");
    else if (page.orphan)
        lines << QObject::tr("orphan");
    return lines;
}

QList<QSizeF> boxSizesOf(const SiteMap &map, const QFontMetricsF &metrics)
{
    constexpr double Padding = 8;
    QList<QSizeF> sizes;
    for (const SiteMap::Page &page : map.pages) {
        const QStringList lines = linesOf(page);
        double width = 0;
        for (const QString &line : lines)
            width = qMax(width, metrics.horizontalAdvance(line));
        // Long titles are cut short when drawn rather than making huge boxes.
        width = qBound(80.0, width, 240.0);
        sizes << QSizeF(width + 2 * Padding, metrics.height() * lines.size() + 2 * Padding);
    }
    return sizes;
}

} // namespace SiteMapLook

QPolygonF arrowHeadOf(const SiteMapLayout::Arrow &arrow)
{
    constexpr double Length = 9;
    constexpr double HalfWidth = 4;
    // The head points along the line from the path's last point to the tip. When these nearly
    // coincide, the second-to-last point is used; failing that, the line points straight up so the
    // head aims down. For example, a tip at (0,10) and a last point at (0,0) give a base of (0,1)
    // and corners (4,1) and (−4,1).
    const QPointF from = arrow.path.isEmpty() ? arrow.tip : arrow.path.last();
    QLineF back(arrow.tip, from);
    if (back.length() < 0.5 && arrow.path.size() >= 2)
        back = QLineF(arrow.tip, arrow.path[arrow.path.size() - 2]);
    if (back.length() < 0.01)
        back = QLineF(arrow.tip, arrow.tip - QPointF(0, 1));
    back.setLength(Length);
    const QPointF base = back.p2();
    const QPointF across =
        QPointF(-(base - arrow.tip).y(), (base - arrow.tip).x()) * (HalfWidth / Length);
    return QPolygonF({arrow.tip, base + across, base - across});
}
