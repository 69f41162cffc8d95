// A site of 1,000 pages of 100 elements each, with ten pictures, exported as web pages as
// quorvane --export-site does it, into a new folder and again into the folder an export made;
// and the same folder copied with cp -r.

#include "site_export.h"

#include "median_reporter.h"

#include "site/export_look.h"
#include "site/site_export.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Pages = 1000;
constexpr int Pictures = 10;
// Both export figures compare against this limit in milliseconds, 2 s giving 2000.
constexpr double TargetSeconds = 2;

QByteArray sitePage(int number)
{
    // 33 buttons, 34 labels and 33 pictures, each count one less than its slots.
    QStringList lines{QStringLiteral("ButtonNum=32"),
                      QStringLiteral("LabelNum=33"),
                      QStringLiteral("PictureNum=32"),
                      QStringLiteral("Title=Page %1").arg(number),
                      QStringLiteral("Background=images/picture0.png"),
                      QStringLiteral("Color=16777215")};
    // The loop makes 34 label slots, but only slots 1 to 33 get a button and a picture.
    for (int i = 1; i <= 34; ++i) {
        const QString n = QString::number(i);
        // Links wrap around the page count, so each one names a page that exists: page 999's slot
        // 1 links to (999 + 1) % 1000 = 0.
        const QString link = QStringLiteral("page%1.qvif").arg((number + i) % Pages);
        if (i <= 33)
            lines << n + QStringLiteral("bx=%1").arg(i * 7)
                  << n + QStringLiteral("by=%1").arg(i * 5) << n + "bwidth=81" << n + "bheight=33"
                  << n + QStringLiteral("bcap=Button %1 & <more>").arg(i) << n + "blink=" + link;
        // The modulo values cycle: opaque and border alternate 0 and 1, and align runs 0, 1, 2
        // across the slots.
        lines << n + QStringLiteral("lx=%1").arg(i * 6) << n + QStringLiteral("ly=%1").arg(i * 9)
              << n + QStringLiteral("lcap=Label %1 with \"some\" text").arg(i) << n + "lwidth=120"
              << n + "lheight=20" << n + "lbcolor=-2147483633" << n + "lfcolor=255"
              << n + QStringLiteral("lopaque=%1").arg(i % 2)
              << n + QStringLiteral("lalign=%1").arg(i % 3)
              << n + QStringLiteral("lborder=%1").arg(i % 2) << n + "llink=" + link
              << n + "lfontsize=9.75";
        if (i <= 33)
            lines << n + QStringLiteral("px=%1").arg(i * 8)
                  << n + QStringLiteral("py=%1").arg(i * 6) << n + "pwidth=49" << n + "pheight=49"
                  << n + QStringLiteral("ppicture=images/picture%1.png").arg(i % Pictures)
                  << n + "plink=" + link << n + QStringLiteral("pborder=%1").arg(i % 2);
    }
    // A CRLF is appended after the join so the last line is terminated like the others.
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// The site, written once for both benchmarks.
const QString &siteFolder()
{
    // The temporary folder is static, so it lasts the whole run; the site sits in its "site"
    // subfolder, leaving room beside it for the output folders.
    static QTemporaryDir folder;
    // The lambda runs only on the first call, so every benchmark reads the same files.
    static const QString site = [] {
        const QString path = folder.filePath(QStringLiteral("site"));
        QDir().mkpath(path + QStringLiteral("/images"));
        for (int i = 0; i < Pictures; ++i) {
            QImage picture(49, 49, QImage::Format_RGB32);
            // Hues step by 36 degrees, from 0 to 324, so no two of the ten pictures have the same
            // colour.
            picture.fill(QColor::fromHsv(i * 36, 160, 220));
            picture.save(path + QStringLiteral("/images/picture%1.png").arg(i));
        }
        for (int i = 0; i < Pages; ++i) {
            QFile page(path + QStringLiteral("/page%1.qvif").arg(i));
            if (page.open(QIODevice::WriteOnly))
                page.write(sitePage(i));
        }
        return path;
    }();
    return site;
}

QString outputFolder(const char *name)
{
    // Each output folder is a sibling of the site in the same temporary folder, e.g. <tmp>/web
    // beside <tmp>/site.
    return QFileInfo(siteFolder()).path() + QLatin1Char('/') + QLatin1String(name);
}

void BM_ExportSite(benchmark::State &state)
{
    const QString site = siteFolder();
    const QString out = outputFolder("web");
    const ExportLook look = applicationLook();
    for (auto _ : state) {
        // Removing the folder before the clock starts makes each timed export go into a new folder
        // without counting the removal.
        QDir(out).removeRecursively();
        QElapsedTimer clock;
        clock.start();
        const SiteExportResult result = exportSite(site, out, look);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // An export only counts when all 1000 pages and 10 pictures came out.
        if (result.status != SiteExportResult::Status::Exported || result.pages != Pages ||
            result.pictures != Pictures) {
            state.SkipWithError("the site was not exported whole");
            break;
        }
    }
}
BENCHMARK(BM_ExportSite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// Exported again into the folder of an earlier export, as a user exports after each change: each
// file the earlier export wrote is compared with its record before it is replaced.
void BM_ExportSiteAgain(benchmark::State &state)
{
    const QString site = siteFolder();
    const QString out = outputFolder("web-again");
    const ExportLook look = applicationLook();
    // This first export is not timed, so every timed export finds a folder that an earlier export
    // made.
    QDir(out).removeRecursively();
    if (exportSite(site, out, look).status != SiteExportResult::Status::Exported) {
        state.SkipWithError("the site was not exported");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const SiteExportResult result = exportSite(site, out, look);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // Unlike a first export, a repeat must also produce no messages.
        if (result.status != SiteExportResult::Status::Exported || result.pages != Pages ||
            result.pictures != Pictures || !result.messages.isEmpty()) {
            state.SkipWithError("the site was not exported again whole");
            break;
        }
    }
}
BENCHMARK(BM_ExportSiteAgain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

void BM_CopySite(benchmark::State &state)
{
    const QString site = siteFolder();
    const QString copy = outputFolder("copy");
    for (auto _ : state) {
        // The old copy is removed first because cp -r into an existing folder would put the site
        // inside it instead of replacing it.
        QDir(copy).removeRecursively();
        QElapsedTimer clock;
        clock.start();
        // QProcess::execute returns cp's exit code, so any non-zero status, including cp failing
        // to start, ends the benchmark.
        const int status =
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), site, copy});
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (status != 0) {
            state.SkipWithError("cp -r failed");
            break;
        }
    }
}
BENCHMARK(BM_CopySite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

} // namespace

void printSiteExport(const MedianReporter &reporter)
{
    const std::optional<double> exportMs = reporter.medianMilliseconds("BM_ExportSite");
    const std::optional<double> reexportMs = reporter.medianMilliseconds("BM_ExportSiteAgain");
    const std::optional<double> copyMs = reporter.medianMilliseconds("BM_CopySite");
    // TargetSeconds * 1000 gives the same 2000 ms that the label shows.
    printFigure("site export: 1,000 pages of 100 elements", exportMs, "ms", "<= 2000 ms",
                exportMs && *exportMs <= TargetSeconds * 1000);
    printFigure("  exported again into the folder of that export", reexportMs, "ms", "<= 2000 ms",
                reexportMs && *reexportMs <= TargetSeconds * 1000);
    // The copy has no pass mark; it is printed only as a floor to compare the exports with.
    printFigure("  the same files copied with cp -r (the floor)", copyMs, "ms");
}
