#pragma once

#include "site/site_export.h"

#include <QString>

// "1 page", "2 pages", "0 pictures": a count with its noun in the singular or the plural.
QString countOf(qsizetype count, const QString &singular, const QString &plural);

// How an export that put its pages in place ended, in one line for the command line and the
// status bar: "Exported 2 pages and 1 picture to OUT", then "; 1 page could not be exported" and
// "; 3 warnings" when there are any.
QString exportSummary(const SiteExportResult &result, const QString &output);
