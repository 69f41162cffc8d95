#pragma once

#include "site/site_map_layout.h"

#include <QString>

// The laid-out map as an SVG picture: a box with its title and file name for each page, arrows
// for the links, broken links and missing pages in red, orphans dashed.
QString siteMapSvg(const SiteMap &map, const SiteMapLayout &layout);
