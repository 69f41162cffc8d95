#pragma once

#include "site/site_map.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the boxes and arrows of a site map go, in points with y growing downwards.
struct SiteMapLayout
{
    QSizeF size;
    // The box of each page of the map, in its order.
    QList<QRectF> boxes;
    struct Arrow
    {
        // A cubic Bézier path: the start, then three points for each piece.
        QList<QPointF> path;
        // Where the arrow head points to, at the end of the path.
        QPointF tip;
    };
    // The arrow of each link of the map, in its order.
    QList<Arrow> arrows;
};

// The most pages that Graphviz lays out, in well under a second even for a deep site.
constexpr int MaximumLaidOutPages = 60;

// Lays the map out with Graphviz's "dot" so that the arrows mostly run downwards, the home page
// alone at the top, each page's box of the size given. For a bigger site, or should Graphviz fail,
// the boxes go in a column with straight arrows.
SiteMapLayout layOutSiteMap(const SiteMap &map, const QList<QSizeF> &boxSizes);
