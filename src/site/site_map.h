#pragma once

#include <QList>
#include <QString>

// The pages of a site and the links between them, for drawing as a map. Needs no window.
struct SiteMap
{
    struct Page
    {
        // Relative to the site's folder with "/" separators; the full path for a missing page
        // outside the site.
        QString file;
        QString title;
        // index.qvif of the site's folder.
        bool home = false;
        // No link path from the home page reaches it (only when the site has one).
        bool orphan = false;
        // A page that links lead to but that does not exist.
        bool missing = false;
    };
    // One arrow for all the links of one page to another.
    struct Link
    {
        int from = 0;
        int to = 0;
        // It leads to a missing page.
        bool broken = false;
    };

    QList<Page> pages;
    QList<Link> links;

    // The place of a page in `pages`, or -1.
    int pageOf(const QString &file) const;
};

// Reads every page file of the site in the folder (see sitePageFiles) and the links of its
// buttons, labels and pictures, followed as a click follows them. Links to pages of this computer
// that do not exist lead to missing pages; links to the web and to files outside the site, and a
// page's links to itself, are left out.
SiteMap siteMapOf(const QString &folder);
