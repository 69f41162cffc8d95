#pragma once

#include <QString>

// quorvane --move-page SITE OLD NEW: moves the page OLD of the site in folder SITE to NEW, both
// relative to SITE, with every link to it rewritten, as F2 in the site panel does, with no window
// and no display. Prints "FILE: rewritten" for each page whose links were rewritten, then "Moved
// OLD to NEW"; FILE, OLD and NEW are SITE joined with the page's path in it. Exit status 0 when
// the page was moved; 1 when a page of the site stopped the move ("FILE: error: DETAIL": a page
// changed meanwhile or could not be written), every page left as it was; 2 when the move cannot
// be made as asked (no such page or folder, a file already at NEW, a place outside the site, a
// page that cannot be read).
int runMovePage(int &argc, char **argv, const QString &site, const QString &from,
                const QString &to);
