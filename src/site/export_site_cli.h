#pragma once

#include <QString>

// quorvane --export-site SRC OUT [--lang TAG]: exports the site with no window and no display, its
// pages marked as written in the language given (the system's when empty). Prints a line per
// warning and error ("FILE:PLACE: warning: DETAIL") and a last line that says what was exported.
// Exit status 0, 1 when a page could not be exported (the others were), 2 when nothing was (a
// folder refused, a write failed).
int runExportSite(int &argc, char **argv, const QString &source, const QString &output,
                  const QString &language);
