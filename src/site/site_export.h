#pragma once

#include "site/export_look.h"
#include "site/export_record.h"
#include "site/site_problem.h"
#include "site/staged_export.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

struct SiteExportResult
{
    enum class Status
    {
        Exported,  // every page exported
        Partly,    // exported, but some pages could not be, or files of the output were kept
        Refused,   // nothing done: the folders given cannot be used
        Failed,    // nothing done: the export could not be written
        Cancelled, // nothing done
    };
    Status status = Status::Refused;
    // "FILE:PLACE: warning: DETAIL" and "FILE: error: DETAIL" lines, FILE as the source folder
    // given joined with the page's relative path.
    QStringList messages;
    // The same, for the window's list of problems: each file by its full path, each element by
    // its kind and slot, the category "warning" or "error".
    QList<SiteProblem> problems;
    // Why nothing was done, for Refused and Failed.
    QString reason;
    // Pages whose web pages are in place.
    int pages = 0;
    // Pages exported, but whose web pages were kept out by the user's files in the output.
    int keptPages = 0;
    int pictures = 0;
    // What finishing or undoing interrupted moves in the site did first, a line each.
    QStringList recovered;
};

// Tells how far the export has come: pages done of all pages.
using ExportProgress = std::function<void(int done, int total)>;

// Exports every page file under `source` as a web page at the same relative path under `output`,
// with the shared stylesheet and every picture of the site the pages show. `output` is made when
// missing; a folder that is not empty is exported into only when an earlier export made it.
// The export is built in a folder beside `output` and put in place only when complete (see
// StagedExport), so that a failed or cancelled export leaves `output` as it was, and files that
// no export wrote, or that were changed since, are kept. No file that a symbolic link leads to
// from outside the site is exported. Refused when another run is still moving a page in the site
// after a wait (holdSiteForReading). Safe to run off the user-interface thread.
SiteExportResult exportSite(const QString &source, const QString &output, const ExportLook &look,
                            const std::atomic<bool> *cancelled = nullptr,
                            const ExportProgress &progress = {},
                            const PlacementStep &placementStep = {});
