// A site of 1,000 pages of 100 elements each, with ten pictures, published to a real Apache with
// mod_dav on 127.0.0.1 as quorvane --publish does it (the export included), first whole and then
// with one page changed; and the same exported folder copied to the same server by
// rclone copy --transfers 4, when rclone is there.

#include "site_publish.h"

#include "median_reporter.h"

#include "site/export_look.h"
#include "site/publish_folder.h"
#include "site/publish_staging.h"
#include "site/site_export.h"
#include "site/site_publisher.h"
#include "support/apache_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The size of the site, and also the modulus for its links, so a link always names a page that
// exists: page 990 with i = 20 links to page10.qvif.
constexpr int Pages = 1000;
// How many picture files the site has; each picture element takes picture i % Pictures.
constexpr int Pictures = 10;
// printSitePublish multiplies this by 1000 and compares the median republish time against it.
constexpr double RepublishTargetSeconds = 2;
// The one account that the Apache in bench() is started with, and that both SitePublisher and
// rclone sign in with.
const QString User = QStringLiteral("bench");
const QString Password = QStringLiteral("bench password");

// Builds the text of one page file as key=value lines, with each element's keys prefixed by its
// index. Passing a different `colour` changes the bytes of the page and nothing else, which is how
// BM_RepublishOnePage changes exactly one file.
QByteArray sitePage(int number, int colour)
{
    // 33 buttons, 34 labels and 33 pictures, linked around the site.
    QStringList lines{QStringLiteral("ButtonNum=32"),
                      QStringLiteral("LabelNum=33"),
                      QStringLiteral("PictureNum=32"),
                      QStringLiteral("Title=Page %1").arg(number),
                      QStringLiteral("Background=images/picture0.png"),
                      QStringLiteral("Color=%1").arg(colour)};
    // Labels are written in all 34 rounds, but buttons and pictures only in rounds 1 to 33, which
    // gives 33 + 34 + 33 = 100 elements.
    for (int i = 1; i <= 34; ++i) {
        const QString n = QString::number(i);
        const QString link = QStringLiteral("page%1.qvif").arg((number + i) % Pages);
        if (i <= 33)
            lines << n + QStringLiteral("bx=%1").arg(i * 7)
                  << n + QStringLiteral("by=%1").arg(i * 5) << n + "bwidth=81" << n + "bheight=33"
                  << n + QStringLiteral("bcap=Button %1").arg(i) << n + "blink=" + link;
        lines << n + QStringLiteral("lx=%1").arg(i * 6) << n + QStringLiteral("ly=%1").arg(i * 9)
              << n + QStringLiteral("lcap=Label %1 with some text").arg(i) << n + "lwidth=120"
              << n + "lheight=20" << n + "llink=" + link;
        if (i <= 33)
            lines << n + QStringLiteral("px=%1").arg(i * 8)
                  << n + QStringLiteral("py=%1").arg(i * 6) << n + "pwidth=49" << n + "pheight=49"
                  << n + QStringLiteral("ppicture=images/picture%1.png").arg(i % Pictures)
                  << n + "plink=" + link;
    }
    // The lines are joined with CRLF, and one more CRLF ends the last line as well.
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Reports true only if the file opened and every byte went out, so a short write counts as a
// failure; the callers in this file ignore the result.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The state shared by the publishing benchmarks. `folder` holds the source site and lives as long
// as the static in bench(), so the site stays on disk across all the benchmarks.
struct Bench
{
    QTemporaryDir folder;
    ApacheServer apache;
    QString site;
    // Set once Apache is running; bench() returns at once after that.
    bool started = false;
};

// The site and the server, made once for all the publishing benchmarks.
Bench &bench()
{
    // Only a started server ends the building: while Apache is missing or fails to start, each
    // call writes the pictures and pages again and tries to start it once more.
    static Bench made;
    if (made.started)
        return made;
    made.site = made.folder.filePath(QStringLiteral("site"));
    QDir().mkpath(made.site + QStringLiteral("/images"));
    for (int i = 0; i < Pictures; ++i) {
        QImage picture(49, 49, QImage::Format_RGB32);
        // Hues 0, 36, … 324 give each of the ten pictures its own colour.
        picture.fill(QColor::fromHsv(i * 36, 160, 220));
        picture.save(made.site + QStringLiteral("/images/picture%1.png").arg(i));
    }
    for (int i = 0; i < Pages; ++i)
        writeFile(made.site + QStringLiteral("/page%1.qvif").arg(i), sitePage(i, 16777215));
    // missing() being empty is the condition for trying to start the server at all.
    made.started = ApacheServer::missing().isEmpty() && made.apache.start(User, Password);
    return made;
}

// Exports the site and publishes it as quorvane --publish does; how long the export alone took
// goes to `exportMs`.
PublishReport exportAndPublish(const QString &collection, double *exportMs = nullptr)
{
    Bench &b = bench();
    // Each call makes a fresh staging folder under the parent chosen for the site and exports the
    // whole site into it. The folder goes away when the function returns.
    QTemporaryDir staging(stagingTemplate(stagingParentFor(b.site)));
    const QString exported = staging.filePath(QStringLiteral("site"));
    QElapsedTimer clock;
    clock.start();
    // The clock covers the export only; the caller times the export and the publish together.
    const SiteExportResult result = exportSite(b.site, exported, applicationLook());
    if (exportMs)
        *exportMs = double(clock.nsecsElapsed()) / 1e6;
    QString error;
    const std::optional<QList<LocalFile>> files = filesToPublish(exported, error);
    // A failed export, or a failed listing of the exported files, returns a default report without
    // contacting the server.
    if (result.status != SiteExportResult::Status::Exported || !files)
        return {};
    // The collection is a folder under the server's address; the trailing slash marks it as a
    // collection.
    SitePublisher publisher(exported, *files, b.apache.url(collection + QLatin1Char('/')), {});
    publisher.setCredentials(User, Password);
    // A local loop blocks until the publisher signals finished.
    QEventLoop loop;
    QObject::connect(&publisher, &SitePublisher::finished, &loop, &QEventLoop::quit);
    publisher.start();
    // If the publish already ended inside start(), finished fired before the loop ran, and exec()
    // would never be quit.
    if (publisher.running())
        loop.exec();
    return publisher.report();
}

void BM_PublishSite(benchmark::State &state)
{
    if (!bench().started) {
        state.SkipWithError("Apache 2 with mod_dav is not installed (Debian: apache2)");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        // `run` starts at 0 on every repetition, so every repetition publishes into first0. The
        // cleanup at the end of the loop is what makes each one a first publish.
        const QString collection = QStringLiteral("first%1").arg(run++);
        QElapsedTimer clock;
        clock.start();
        const PublishReport report = exportAndPublish(collection);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // Every page and picture, the stylesheet and the page font.
        if (report.status != PublishReport::Status::Published ||
            report.uploaded != Pages + Pictures + 2) {
            state.SkipWithError("the site was not published whole");
            break;
        }
        // The collection is removed straight from the document root, not over WebDAV, so the next
        // repetition finds first0 empty.
        QDir(bench().apache.documentRoot() + QLatin1Char('/') + collection).removeRecursively();
    }
}
// One timed iteration per repetition; MedianReporter takes the median over the three.
BENCHMARK(BM_PublishSite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

void BM_RepublishOnePage(benchmark::State &state)
{
    if (!bench().started) {
        state.SkipWithError("Apache 2 with mod_dav is not installed (Debian: apache2)");
        return;
    }
    // This collection is reused on purpose. The untimed publish below brings the server level with
    // the site, so every timed publish after it has only the changed page to send.
    const QString collection = QStringLiteral("again");
    if (exportAndPublish(collection).status != PublishReport::Status::Published) {
        state.SkipWithError("the site was not published whole");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        ++run;
        // Colours 1, 2, … each differ from the page's previous content. This includes the first
        // one after a repetition's start, because the page was reset at the end of the previous
        // repetition.
        writeFile(bench().site + QStringLiteral("/page500.qvif"), sitePage(500, run));
        QElapsedTimer clock;
        clock.start();
        double exportMs = 0;
        // The whole publish is timed as the iteration; the export part is reported separately as
        // the export_ms counter.
        const PublishReport report = exportAndPublish(collection, &exportMs);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["export_ms"] = exportMs;
        // Exactly one upload is expected: page 500 itself.
        if (report.status != PublishReport::Status::Published || report.uploaded != 1) {
            state.SkipWithError("more or less than the one page changed was uploaded");
            break;
        }
    }
    // Restores page 500 as bench() built it, so later benchmarks and repetitions start from the
    // same site.
    writeFile(bench().site + QStringLiteral("/page500.qvif"), sitePage(500, 16777215));
}
BENCHMARK(BM_RepublishOnePage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// Measures the baseline for the first publish. The export here is untimed and its result
// unchecked; only rclone's copy of the exported folder is timed.
void BM_RcloneCopy(benchmark::State &state)
{
    const QString rclone = QStandardPaths::findExecutable(QStringLiteral("rclone"));
    if (rclone.isEmpty() || !bench().started) {
        state.SkipWithError("rclone or Apache is not installed (Debian: rclone, apache2)");
        return;
    }
    Bench &b = bench();
    QTemporaryDir staging;
    const QString exported = staging.filePath(QStringLiteral("site"));
    exportSite(b.site, exported, applicationLook());
    // rclone takes its password obscured, from its standard input here rather than a command line.
    QProcess obscure;
    // With "-" as its argument, rclone obscure reads the password from standard input and prints
    // its obscured form.
    obscure.start(rclone, {QStringLiteral("obscure"), QStringLiteral("-")});
    obscure.write(Password.toUtf8() + '\n');
    obscure.closeWriteChannel();
    obscure.waitForFinished(30000);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // RCLONE_CONFIG is pointed at a file inside the temporary folder rather than the user's own
    // configuration. The RCLONE_WEBDAV_* variables set up the ":webdav:" remote named in the copy
    // command.
    environment.insert(QStringLiteral("RCLONE_CONFIG"),
                       staging.filePath(QStringLiteral("none.conf")));
    // The server's root address; the collection name is appended after ":webdav:" in each copy.
    environment.insert(QStringLiteral("RCLONE_WEBDAV_URL"), b.apache.url({}).toString());
    environment.insert(QStringLiteral("RCLONE_WEBDAV_USER"), User);
    environment.insert(QStringLiteral("RCLONE_WEBDAV_PASS"),
                       QString::fromUtf8(obscure.readAllStandardOutput().trimmed()));
    int run = 0;
    for (auto _ : state) {
        const QString collection = QStringLiteral("rclone%1").arg(run++);
        QProcess copy;
        copy.setProcessEnvironment(environment);
        // rclone's error output goes straight to the benchmark's standard error; its standard
        // output is captured but never read.
        copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        copy.start(rclone,
                   {QStringLiteral("copy"), QStringLiteral("--transfers"), QStringLiteral("4"),
                    exported, QStringLiteral(":webdav:") + collection});
        // Waits at most ten minutes. A timeout fails the benchmark just as a non-zero exit does.
        const bool finished = copy.waitForFinished(600000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!finished || copy.exitCode() != 0) {
            state.SkipWithError("rclone copy failed");
            break;
        }
        // Removed the same way as in BM_PublishSite, so each repetition copies into an empty
        // collection.
        QDir(b.apache.documentRoot() + QLatin1Char('/') + collection).removeRecursively();
    }
}
BENCHMARK(BM_RcloneCopy)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

// Prints the publishing summary from the medians. A target counts as met only when every median it
// needs exists.
void printSitePublish(const MedianReporter &reporter)
{
    const std::optional<double> publishMs = reporter.medianMilliseconds("BM_PublishSite");
    const std::optional<double> rcloneMs = reporter.medianMilliseconds("BM_RcloneCopy");
    const std::optional<double> againMs = reporter.medianMilliseconds("BM_RepublishOnePage");
    printFigure("site publish: 1,000 pages of 100 elements to WebDAV, export included", publishMs,
                "ms", "<= rclone / 4", publishMs && rcloneMs && *publishMs <= *rcloneMs / 4);
    printFigure("  the exported folder by rclone copy --transfers 4", rcloneMs, "ms");
    printFigure("  the same site again with one page changed", againMs, "ms", "<= 2000 ms",
                againMs && *againMs <= RepublishTargetSeconds * 1000);
    // The median of the export_ms counter from the republish runs.
    printFigure("    of which the export",
                reporter.medianCounter("BM_RepublishOnePage", "export_ms"), "ms");
}
