#include "site/export_site_command.h"

#include "app/common_dialog.h"
#include "app/page_window.h"
#include "browser/address.h"
#include "site/check_site_command.h"
#include "site/export_language.h"
#include "site/export_summary.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The user's settings key of the language the pages were last exported in.
const QString LanguageKey = QStringLiteral("ExportSite/language");

} // namespace

ExportSiteCommand::ExportSiteCommand(PageWindow &window)
    : QObject(&window), m_window(window), m_action(new QAction(tr("Export Site..."), this))
{
    setObjectName(QStringLiteral("siteExport"));
    m_action->setObjectName(QStringLiteral("mnuExportSite"));
    m_action->setStatusTip(tr("Export a site's pages as web pages that any web browser shows"));
    connect(m_action, &QAction::triggered, this, &ExportSiteCommand::run);
}

ExportSiteCommand::~ExportSiteCommand()
{
    // A window that closes mid-export cancels it; the output stays as it was.
    if (m_thread) {
        m_cancelled->store(true);
        m_thread->wait();
        delete m_thread;
    }
}

QString ExportSiteCommand::pageFolder() const
{
    QString file = m_window.pageFilePath();
    if (file.isEmpty() && kindOfAddress(m_window.pageAddress()) == AddressKind::Local) {
        if (const std::optional<QUrl> url = urlOfAddress(m_window.pageAddress()))
            file = url->toLocalFile();
    }
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

void ExportSiteCommand::run()
{
    if (m_thread)
        return;
    QString start = pageFolder();
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::optional<QString> source =
        m_window.commonDialog().showFolder(&m_window, tr("Export Site: the Site's Folder"), start);
    if (!source || source->isEmpty())
        return;
    const std::optional<QString> output = m_window.commonDialog().showOutputFolder(
        &m_window, tr("Export Site: the Folder to Export To"), QFileInfo(*source).absolutePath());
    if (!output || output->isEmpty())
        return;
    // The desktop's colours and font are read here: the export runs on a thread of its own.
    ExportLook look = applicationLook();
    // The language given last is offered again, so that an export into the same folder keeps it.
    QSettings settings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
    const QString last = settings.value(LanguageKey).toString();
    std::optional<QString> language;
    for (QString asked = languageTag(last) ? last : look.language;;) {
        const std::optional<QString> answer = m_window.commonDialog().askText(
            &m_window, tr("Export Site: the Pages' Language"),
            tr("The language the pages are written in, as a tag such as en or de-CH:"), asked);
        if (!answer)
            return;
        language = languageTag(answer->trimmed());
        if (language)
            break;
        m_window.commonDialog().showError(
            &m_window, tr("Export Site"),
            tr("%1 is no language tag Quorvane knows; give one such as en or de-CH.").arg(*answer));
        asked = *answer;
    }
    look.language = *language;
    settings.setValue(LanguageKey, *language);

    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_progress = new QProgressDialog(tr("Exporting the site..."), tr("Cancel"), 0, 1, &m_window);
    m_progress->setObjectName(QStringLiteral("exportProgress"));
    m_progress->setWindowTitle(tr("Export Site"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(500);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    connect(m_progress, &QProgressDialog::canceled, this,
            [cancelled = m_cancelled] { cancelled->store(true); });

    auto result = std::make_shared<SiteExportResult>();
    const QPointer<ExportSiteCommand> self(this);
    m_thread = QThread::create([=, cancelled = m_cancelled] {
        *result = exportSite(*source, *output, look, cancelled.get(), [self](int done, int total) {
            QMetaObject::invokeMethod(
                self,
                [self, done, total] {
                    if (self && self->m_progress) {
                        self->m_progress->setMaximum(total);
                        self->m_progress->setValue(done);
                    }
                },
                Qt::QueuedConnection);
        });
    });
    connect(m_thread, &QThread::finished, this, [this, result, source = *source, output = *output] {
        m_thread->deleteLater();
        m_thread = nullptr;
        ended(*result, source, output);
    });
    m_window.showStatus(tr("Exporting %1...").arg(QDir::toNativeSeparators(*source)));
    m_thread->start();
}

void ExportSiteCommand::ended(const SiteExportResult &result, const QString &source,
                              const QString &output)
{
    if (m_progress) {
        // Its timer would still show it, over a message about how the export ended.
        m_progress->reset();
        m_progress->hide();
        m_progress->deleteLater();
    }
    const QString folder = QDir::toNativeSeparators(output);
    // Every warning and error is listed where the user can read it and go to its element; an
    // export that ended with none tells that the list of the one before is done with.
    const bool ended = result.status == SiteExportResult::Status::Exported ||
                       result.status == SiteExportResult::Status::Partly;
    if (m_checkSite && (ended || !result.problems.isEmpty()))
        m_checkSite->showReport(result.problems, source, result.messages);
    QString message;
    switch (result.status) {
    case SiteExportResult::Status::Exported:
    case SiteExportResult::Status::Partly:
        message = exportSummary(result, folder);
        break;
    case SiteExportResult::Status::Cancelled:
        message = tr("Export cancelled; %1 was left as it was").arg(folder);
        break;
    case SiteExportResult::Status::Refused:
    case SiteExportResult::Status::Failed:
        message = tr("Site not exported: %1").arg(result.reason);
        m_window.showStatus(message);
        m_window.commonDialog().showError(&m_window, tr("Export Site"), message);
        return;
    }
    // Finishing or undoing a move that was interrupted is said first, as it changed the site.
    m_window.showStatus((result.recovered + QStringList(message)).join(QStringLiteral("; ")));
}
