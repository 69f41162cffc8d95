/*
 * Writes the laid-out map as a single SVG string. The size and viewBox come from layout.size, and
 * a white backdrop is drawn first. All arrows come before all boxes, so the boxes cover the arrow
 * ends. Each page is a group holding a tooltip title, a rect and its centred lines of text.
 * Colours, fills, lines and arrow heads come from SiteMapLook, as in the on-screen view, with
 * numbers written to one decimal place and text escaped.
 */
#include "site/site_map_svg.h"

#include "site/site_map_look.h"

#include <QLineF>

namespace {

QString number(double value)
{
    // Fixed notation with one decimal place, so 12.36 becomes "12.4".
    return QString::number(value, 'f', 1);
}

QString point(const QPointF &point)
{
    return number(point.x()) + QLatin1Char(',') + number(point.y());
}

QString escaped(const QString &text)
{
    // Escapes <, >, & and ", which covers both element text and double-quoted attributes.
    return text.toHtmlEscaped();
}

// The head of an arrow at the tip, pointing away from the path's last point.
QString arrowHead(const SiteMapLayout::Arrow &arrow)
{
    const QPolygonF head = arrowHeadOf(arrow);
    QStringList points;
    for (const QPointF &corner : head)
        points << point(corner);
    return points.join(QLatin1Char(' '));
}

} // namespace

QString siteMapSvg(const SiteMap &map, const SiteMapLayout &layout)
{
    QString svg;
    // The first arg fills %1 and %2, which each appear twice; the second fills %3, the lowest
    // marker left. The font size is in the picture's units, the same number as the view's point
    // size.
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\" font-family=\"sans-serif\" font-size=\"%3\">\n")
               .arg(number(layout.size.width()), number(layout.size.height()))
               .arg(SiteMapLook::TitlePointSize);
    svg += QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
    // The loop stops at the shorter of the two lists, so a layout that does not match the map
    // cannot index past either one.
    for (qsizetype i = 0; i < map.links.size() && i < layout.arrows.size(); ++i) {
        const SiteMapLayout::Arrow &arrow = layout.arrows[i];
        const QString colour =
            map.links[i].broken ? SiteMapLook::BrokenColour.name() : SiteMapLook::LinkColour.name();
        // value(0) gives (0,0) for an empty path. Each " C" uses three points, and fewer than
        // three left at the end are skipped, as in the view.
        QString path = QStringLiteral("M") + point(arrow.path.value(0));
        for (qsizetype p = 1; p + 2 < arrow.path.size(); p += 3)
            path += QStringLiteral(" C") + point(arrow.path[p]) + QLatin1Char(' ') +
                    point(arrow.path[p + 1]) + QLatin1Char(' ') + point(arrow.path[p + 2]);
        // %3 appears twice, so the path's stroke and the head's fill share a colour.
        svg +=
            QStringLiteral("<path class=\"%1\" d=\"%2\" fill=\"none\" stroke=\"%3\"/>\n"
                           "<polygon points=\"%4\" fill=\"%3\"/>\n")
                .arg(map.links[i].broken ? QStringLiteral("broken-link") : QStringLiteral("link"),
                     path, colour, arrowHead(arrow));
    }
    for (qsizetype i = 0; i < map.pages.size() && i < layout.boxes.size(); ++i) {
        const SiteMap::Page &page = map.pages[i];
        const QRectF &box = layout.boxes[i];
        QString look = QStringLiteral("stroke=\"%1\"")
                           .arg(page.missing ? SiteMapLook::BrokenColour.name()
                                             : SiteMapLook::BoxColour.name());
        if (page.orphan || page.missing)
            look += QStringLiteral(" stroke-dasharray=\"4,3\"");
        if (page.home)
            look += QStringLiteral(" stroke-width=\"2\"");
        // The class follows the same precedence as the fill: missing, then orphan.
        const QString kind = page.missing  ? QStringLiteral("missing")
                             : page.orphan ? QStringLiteral("orphan")
                                           : QStringLiteral("page");
        // The first arg fills %1–%6, and the second fills the remaining %7 and %8.
        svg +=
            QStringLiteral("<g class=\"%1\"><title>%2</title>\n"
                           "<rect x=\"%3\" y=\"%4\" width=\"%5\" height=\"%6\" fill=\"%7\" %8/>\n")
                .arg(kind, escaped(page.file), number(box.x()), number(box.y()),
                     number(box.width()), number(box.height()))
                .arg(SiteMapLook::fillOf(page).name(), look);
        const QStringList lines = SiteMapLook::linesOf(page);
        // The lines are spread evenly. In a 64-high box with three lines, the spacing is 16 and
        // the centres sit 16, 32 and 48 below the top; dominant-baseline centres each one on its
        // y. Unlike the view, long lines are not shortened here.
        const double lineHeight = box.height() / (lines.size() + 1);
        for (qsizetype l = 0; l < lines.size(); ++l)
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\" "
                                  "dominant-baseline=\"middle\">%3</text>\n")
                       .arg(number(box.center().x()), number(box.top() + lineHeight * (l + 1)),
                            escaped(lines[l]));
        svg += QStringLiteral("</g>\n");
    }
    svg += QStringLiteral("</svg>\n");
    return svg;
}
