#include "site/publish_cli.h"

#include "site/export_look.h"
#include "site/export_summary.h"
#include "site/publish_address.h"
#include "site/publish_credentials.h"
#include "site/publish_folder.h"
#include "site/publish_staging.h"
#include "site/site_export.h"
#include "site/site_publisher.h"
#include "site/termination_signals.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

QtMessageHandler standardMessageHandler = nullptr;

// Without a session (no XDG_RUNTIME_DIR, as under cron or in a container) Qt says so on every
// start; the publish needs no runtime folder, and its output is read by scripts.
void dropSessionNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    standardMessageHandler(type, context, message);
}

int refuse(const QString &reason)
{
    std::fflush(stdout);
    std::fprintf(stderr, "quorvane: %s\n", qPrintable(reason));
    return 2;
}

} // namespace

int runPublish(int &argc, char **argv, const SitePublishRequest &request)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    standardMessageHandler = qInstallMessageHandler(dropSessionNoise);
    QGuiApplication application(argc, argv);

    QString error;
    const std::optional<QUrl> site = publishAddress(request.address, error);
    if (!site)
        return refuse(error);
    const std::optional<PublishCredentials> credentials =
        publishCredentials(*site, request.user, error);
    if (!credentials)
        return refuse(error);
    QUrl shown = *site;
    shown.setUserInfo(QString());
    const QString address = shown.toString();

    // Asked to stop (Ctrl+C, SIGTERM), the publish ends in order whatever it is doing: an export
    // stops at its next page, a publish as a cancelled one does (what is under way ends and the
    // manifest is written), and the temporary export is removed.
    std::atomic<bool> stopping = false;
    SitePublisher *publisher = nullptr;
    callOnTerminationSignals([&stopping, &publisher] {
        stopping = true;
        if (publisher)
            publisher->cancel();
    });
    const auto stopped = [] {
        std::printf("Publish stopped before anything was sent\n");
        std::fflush(stdout);
        return 1;
    };

    const QString stagingParent = stagingParentFor(request.source);
    removeAbandonedStaging(stagingParent);
    QTemporaryDir staging(stagingTemplate(stagingParent));
    if (!staging.isValid())
        return refuse(
            QStringLiteral("cannot make a temporary folder: %1").arg(staging.errorString()));
    const QString exported = staging.filePath(QStringLiteral("site"));
    const ExportLook look = applicationLook();
    SiteExportResult exportResult;
    std::optional<QList<LocalFile>> files;
    QString filesError;
    // The export runs beside the event loop, which hears the signals.
    std::unique_ptr<QThread> exporting(QThread::create([&] {
        exportResult = exportSite(request.source, exported, look, &stopping);
        if (exportResult.status == SiteExportResult::Status::Exported ||
            exportResult.status == SiteExportResult::Status::Partly)
            files = filesToPublish(exported, filesError);
    }));
    QEventLoop exportLoop;
    QObject::connect(exporting.get(), &QThread::finished, &exportLoop, &QEventLoop::quit);
    exporting->start();
    exportLoop.exec();
    exporting->wait();
    for (const QString &line : exportResult.messages)
        std::printf("%s\n", qPrintable(line));
    if (stopping || exportResult.status == SiteExportResult::Status::Cancelled)
        return stopped();
    if (exportResult.status != SiteExportResult::Status::Exported &&
        exportResult.status != SiteExportResult::Status::Partly)
        return refuse(exportResult.reason);
    // Nothing to publish is a wrong folder, not a site to empty on the server.
    if (exportResult.pages == 0)
        return refuse(exportResult.status == SiteExportResult::Status::Exported
                          ? QStringLiteral("%1 holds no page files").arg(request.source)
                          : QStringLiteral("no page of %1 could be exported").arg(request.source));
    if (!files)
        return refuse(filesError);
    const QStringList clashes = publishNameClashLines(exported, request.source);
    for (const QString &line : clashes)
        std::printf("%s\n", qPrintable(line));

    PublishOptions options;
    options.dryRun = request.dryRun;
    options.plan.force = request.force;
    options.plan.maxDeletes = request.maxDeletes;
    // A page that could not be exported is missing from the export, not from the site: nothing
    // is deleted on the server then.
    options.plan.deletions = exportResult.status == SiteExportResult::Status::Exported;
    if (!options.plan.deletions)
        std::printf("%s: warning: some pages could not be exported; nothing is deleted on the "
                    "server\n",
                    qPrintable(request.source));
    SitePublisher sitePublisher(exported, *files, shown, options);
    sitePublisher.setCredentials(credentials->user, credentials->password);
    QObject::connect(&sitePublisher, &SitePublisher::line, [](const QString &text) {
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    });
    QEventLoop loop;
    QObject::connect(&sitePublisher, &SitePublisher::finished, &loop, &QEventLoop::quit);
    publisher = &sitePublisher;
    sitePublisher.start();
    if (stopping)
        sitePublisher.cancel();
    if (sitePublisher.running())
        loop.exec();
    publisher = nullptr;

    const PublishReport &report = sitePublisher.report();
    if (report.status == PublishReport::Status::Failed)
        return refuse(report.credentialsWanted
                          ? QStringLiteral("%1; give --user NAME, or a line for %2 in ~/.netrc")
                                .arg(report.reason, site->host())
                          : report.reason);
    if (report.status == PublishReport::Status::Cancelled) {
        std::printf("Publish stopped: %d uploaded, %d deleted; the next publish completes it\n",
                    report.uploaded, report.deleted);
        std::fflush(stdout);
        return 1;
    }
    // Every warning line printed is counted: the export's, the note that nothing is deleted, and
    // the publish's.
    const qsizetype exportWarnings =
        std::count_if(exportResult.problems.cbegin(), exportResult.problems.cend(),
                      [](const SiteProblem &problem) { return problem.category != u"error"; });
    const qsizetype warningCount =
        exportWarnings + (options.plan.deletions ? 0 : 1) + report.warnings;
    const QString warnings =
        warningCount == 0 ? QString()
                          : QStringLiteral("; ") + countOf(warningCount, QStringLiteral("warning"),
                                                           QStringLiteral("warnings"));
    if (request.dryRun)
        std::printf("Would publish %d files to %s (%d to upload, %d to delete); nothing was "
                    "changed\n",
                    report.published, qPrintable(address), report.uploaded, report.deleted);
    else
        std::printf(
            "Published %s to %s (%d uploaded, %d deleted)%s\n",
            qPrintable(countOf(report.published, QStringLiteral("file"), QStringLiteral("files"))),
            qPrintable(address), report.uploaded, report.deleted, qPrintable(warnings));
    std::fflush(stdout);
    const bool whole = report.status == PublishReport::Status::Published &&
                       exportResult.status == SiteExportResult::Status::Exported &&
                       clashes.isEmpty();
    return whole ? 0 : 1;
}
