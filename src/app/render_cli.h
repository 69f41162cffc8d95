#pragma once

#include <QString>

// quorvane --render PAGE OUT: draws the page file as the window does into OUT, a PNG picture of
// the page's full size or a PDF or SVG document whose captions are text, with no window and no
// display. Prints "PAGE:PLACE: warning: DETAIL" on standard output for each picture it could not
// draw (web pictures are not fetched) and for a page read only in part, then what it wrote; an
// error stops it with "FILE: error: DETAIL" on standard error. Exit status 0 when the page was
// drawn whole, 1 when it was drawn with warnings, 2 when nothing was written: the page missing,
// unreadable or no page at all, OUT of an unknown kind, a folder, in no folder, not writable, or a
// file of the user's that is left as it is. OUT is looked at before the page is read, so that no
// warning is printed for a page that will not be drawn.
int runRender(int &argc, char **argv, const QString &page, const QString &output);
