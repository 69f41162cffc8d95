/*
 * Runs a site export with no window, reports how it went and returns the process's exit status. It
 * builds a `QGuiApplication` and takes the desktop's look, letting a non-empty `language` override
 * it. It then exports and prints recovered lines to standard error and messages to standard
 * output. Finally it prints the summary for Exported or Partly and the reason for any other
 * status.
 */
#include "site/export_site_cli.h"

#include "site/export_summary.h"
#include "site/site_export.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

int runExportSite(int &argc, char **argv, const QString &source, const QString &output,
                  const QString &language)
{
    // The export draws nothing: it needs no display, whatever the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept alive on the stack while the look is read and the export runs.
    QGuiApplication application(argc, argv);
    ExportLook look = applicationLook();
    if (!language.isEmpty())
        look.language = language;
    const SiteExportResult result = exportSite(source, output, look);
    // Each recovered line carries the program's prefix on standard error; each message goes bare
    // to standard output, one per line.
    for (const QString &line : result.recovered)
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(line));
    for (const QString &line : result.messages)
        std::printf("%s\n", qPrintable(line));
    switch (result.status) {
    case SiteExportResult::Status::Exported:
    case SiteExportResult::Status::Partly:
        std::printf("%s\n", qPrintable(exportSummary(result, output)));
        std::fflush(stdout);
        // A Partly export with 0 pages, 0 kept pages and one problem of category "error" returns
        // 2; the same with 3 pages returns 1.
        if (result.status == SiteExportResult::Status::Exported)
            return 0;
        // Some pages could not be exported, or files were kept: 2 when no page was exported
        // though some could not be, 1 otherwise.
        return result.pages == 0 && result.keptPages == 0 &&
                       std::any_of(
                           result.problems.cbegin(), result.problems.cend(),
                           [](const SiteProblem &problem) { return problem.category == u"error"; })
                   ? 2
                   : 1;
    // These statuses fall through and report `result.reason` with status 2.
    case SiteExportResult::Status::Refused:
    case SiteExportResult::Status::Failed:
    case SiteExportResult::Status::Cancelled:
        break;
    }
    // Standard output is flushed before the reason goes to standard error, so the messages come
    // first when both streams reach one terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "quorvane: %s\n", qPrintable(result.reason));
    return 2;
}
