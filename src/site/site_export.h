#pragma once

#include "site/export_look.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// The file an export leaves in its folder, so that a later export may replace that folder and
// never a folder of the user's.
inline const QString ExportMarkerName = QStringLiteral(".quorvane-export");

struct SiteExportResult
{
    enum class Status
    {
        Exported,  // every page exported
        Partly,    // exported, but some pages could not be
        Refused,   // nothing done: the folders given cannot be used
        Failed,    // nothing done: the export could not be written
        Cancelled, // nothing done
    };
    Status status = Status::Refused;
    // "FILE:PLACE: warning: DETAIL" and "FILE: error: DETAIL" lines, FILE as the source folder
    // given joined with the page's relative path.
    QStringList messages;
    // Why nothing was done, for Refused and Failed.
    QString reason;
    int pages = 0;
    int pictures = 0;
};

// Tells how far the export has come: pages done of all pages.
using ExportProgress = std::function<void(int done, int total)>;

// Exports every page file under `source` as a web page at the same relative path under `output`,
// with the shared stylesheet and every picture of the site the pages show. The export is built in
// a folder beside `output` and put in its place only when complete, so that a failed or cancelled
// export leaves `output` as it was. `output` is made when missing; it is replaced only when it is
// empty or an earlier export made it. Safe to run off the user-interface thread.
SiteExportResult exportSite(const QString &source, const QString &output, const ExportLook &look,
                            const std::atomic<bool> *cancelled = nullptr,
                            const ExportProgress &progress = {});
