#include "site/publish_cli.h"

#include "site/export_look.h"
#include "site/publish_credentials.h"
#include "site/publish_folder.h"
#include "site/publish_staging.h"
#include "site/site_export.h"
#include "site/site_publisher.h"
#include "site/termination_signals.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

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

    const QUrl site(request.address, QUrl::StrictMode);
    const QString scheme = site.scheme().toLower();
    if (!site.isValid() || site.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return refuse(QStringLiteral("%1 is not an http or https address of a WebDAV collection")
                          .arg(request.address));
    QString error;
    const std::optional<PublishCredentials> credentials =
        publishCredentials(site, request.user, error);
    if (!credentials)
        return refuse(error);
    QUrl shown = site;
    shown.setUserInfo(QString());
    const QString address = shown.toString();

    const QString stagingParent = stagingParentFor(request.source);
    removeAbandonedStaging(stagingParent);
    QTemporaryDir staging(stagingTemplate(stagingParent));
    if (!staging.isValid())
        return refuse(
            QStringLiteral("cannot make a temporary folder: %1").arg(staging.errorString()));
    const QString exported = staging.filePath(QStringLiteral("site"));
    const SiteExportResult exportResult = exportSite(request.source, exported, applicationLook());
    for (const QString &line : exportResult.messages)
        std::printf("%s\n", qPrintable(line));
    if (exportResult.status != SiteExportResult::Status::Exported &&
        exportResult.status != SiteExportResult::Status::Partly)
        return refuse(exportResult.reason);
    const std::optional<QList<LocalFile>> files = filesToPublish(exported, error);
    if (!files)
        return refuse(error);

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
    SitePublisher publisher(exported, *files, shown, options);
    publisher.setCredentials(credentials->user, credentials->password);
    QObject::connect(&publisher, &SitePublisher::line, [](const QString &text) {
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    });
    QEventLoop loop;
    QObject::connect(&publisher, &SitePublisher::finished, &loop, &QEventLoop::quit);
    // Asked to stop, the publish ends as a cancelled one does: what is under way ends, the
    // manifest is written, and the temporary export is removed.
    callOnTerminationSignals([&publisher] { publisher.cancel(); });
    publisher.start();
    if (publisher.running())
        loop.exec();

    const PublishReport &report = publisher.report();
    if (report.status == PublishReport::Status::Failed)
        return refuse(report.reason);
    if (report.status == PublishReport::Status::Cancelled) {
        std::printf("Publish stopped: %d uploaded, %d deleted; the next publish completes it\n",
                    report.uploaded, report.deleted);
        std::fflush(stdout);
        return 1;
    }
    if (request.dryRun)
        std::printf("Would publish %d files to %s (%d to upload, %d to delete); nothing was "
                    "changed\n",
                    report.published, qPrintable(address), report.uploaded, report.deleted);
    else
        std::printf("Published %d files to %s (%d uploaded, %d deleted)\n", report.published,
                    qPrintable(address), report.uploaded, report.deleted);
    std::fflush(stdout);
    const bool whole = report.status == PublishReport::Status::Published &&
                       exportResult.status == SiteExportResult::Status::Exported;
    return whole ? 0 : 1;
}
