#pragma once

#include "site/site_map_layout.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPolygonF>
#include <QStringList>

// How the site map draws its pages and links, on the screen and in SVG alike.
namespace SiteMapLook {
inline const QColor BoxColour(0x33, 0x33, 0x33);
inline const QColor LinkColour(0x55, 0x55, 0x55);
inline const QColor BrokenColour(0xcc, 0x00, 0x00);
constexpr int TitlePointSize = 10;

// The box's fill: pale yellow for the home page, grey for an orphan, pale red for a missing page.
QColor fillOf(const SiteMap::Page &page);
// The lines of text in a page's box: its title (or file name when it has none), its path in the
// site when that says more, and what is wrong with it.
QStringList linesOf(const SiteMap::Page &page);
// The size of each page's box for its lines in the font of the metrics.
QList<QSizeF> boxSizesOf(const SiteMap &map, const QFontMetricsF &metrics);
} // namespace SiteMapLook

// The head of an arrow: a triangle with its point at the tip.
QPolygonF arrowHeadOf(const SiteMapLayout::Arrow &arrow);
