/*
 * Publishes a site folder to a WebDAV server from a menu action of a page window. The user picks
 * the folder; an unsaved page inside it is saved first; then an address and credentials are asked
 * for, and these are remembered per folder in QSettings, with the password in the keyring. The
 * site is exported on a worker thread into a temporary staging folder. The files listed there go
 * to a SitePublisher, which reports progress and then a result. A failure asks again with the
 * answers filled in; any other ending shows a results dialog.
 */
#include "site/publish_site_command.h"

#include "app/common_dialog.h"
#include "app/page_window.h"
#include "browser/address.h"
#include "site/password_keyring.h"
#include "site/publish_address.h"
#include "site/publish_folder.h"
#include "site/publish_staging.h"
#include "site/site_publisher.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The settings group of a site, named after its folder, so that each site keeps its own address.
// A folder's path cannot be a key: its "/" would make groups.
QString settingsGroup(const QString &folder)
{
    // The group name is the SHA-1 hex of the cleaned path, so "/a/site/" and "/a/site" share one
    // group, and the hex holds no "/".
    return QStringLiteral("Publish/") +
           QString::fromLatin1(
               QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(), QCryptographicHash::Sha1)
                   .toHex());
}

// The key of a password in the keyring: who, where.
QString keyringKey(const QString &user, const QString &address)
{
    return QStringLiteral("publish %1 at %2").arg(user, address);
}

} // namespace

// Parented to the window, the command and its action are destroyed with it.
PublishSiteCommand::PublishSiteCommand(PageWindow &window)
    : QObject(&window), m_window(window), m_action(new QAction(tr("Publish Site..."), this))
{
    setObjectName(QStringLiteral("sitePublish"));
    m_action->setObjectName(QStringLiteral("mnuPublishSite"));
    m_action->setStatusTip(
        tr("Put a site's pages on a web server through WebDAV, uploading only what changed"));
    connect(m_action, &QAction::triggered, this, &PublishSiteCommand::run);
}

PublishSiteCommand::~PublishSiteCommand()
{
    // A window that closes mid-export cancels it; a publish under way is dropped as a lost
    // connection would drop it, and the next publish completes it.
    if (m_thread) {
        m_cancelled->store(true);
        // Waits for exportSite to see the flag and return, since a QThread must not be destroyed
        // while it still runs.
        m_thread->wait();
        delete m_thread;
    }
    delete m_publisher;
}

// The folder of the shown page: its file's folder, or else the folder of the local file its
// address names; empty when it has neither.
QString PublishSiteCommand::pageFolder() const
{
    QString file = m_window.pageFilePath();
    if (file.isEmpty() && kindOfAddress(m_window.pageAddress()) == AddressKind::Local) {
        if (const std::optional<QUrl> url = urlOfAddress(m_window.pageAddress()))
            file = url->toLocalFile();
    }
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

// A second trigger during a publish is ignored. The folder dialog starts in the page's folder, or
// in Documents when there is none.
void PublishSiteCommand::run()
{
    if (running())
        return;
    QString start = pageFolder();
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::optional<QString> source =
        m_window.commonDialog().showFolder(&m_window, tr("Publish Site: the Site's Folder"), start);
    if (!source || source->isEmpty() || !saveChangesFirst(*source))
        return;

    QSettings settings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
    settings.beginGroup(settingsGroup(*source));
    CommonDialog::PublishChoice initial{settings.value(QStringLiteral("address")).toString(),
                                        settings.value(QStringLiteral("user")).toString(),
                                        {},
                                        settings.value(QStringLiteral("remember")).toBool(),
                                        false};
    // The stored password is read only when "remember" was stored with an address; otherwise the
    // field starts empty.
    if (initial.remember && !initial.address.isEmpty())
        initial.password =
            PasswordKeyring::read(keyringKey(initial.user, initial.address)).value_or(QString());
    askAndPublish(*source, initial);
}

// Loops until the address is usable, stores the answers, and then starts the export thread. The
// publish itself begins later, in exported().
void PublishSiteCommand::askAndPublish(const QString &source, CommonDialog::PublishChoice initial)
{
    std::optional<CommonDialog::PublishChoice> choice;
    std::optional<QUrl> url;
    // Asked again, filled in as given, until the address is one to publish to or the user
    // cancels.
    while (!url) {
        choice = m_window.commonDialog().askPublish(&m_window, initial);
        if (!choice)
            return;
        QString addressError;
        url = publishAddress(choice->address, addressError);
        // The answers are carried into the next dialog, password included, so only the address
        // needs correcting.
        if (!url) {
            m_window.commonDialog().showError(&m_window, tr("Publish Site"),
                                              tr("Site not published: %1").arg(addressError));
            initial.address = choice->address;
            initial.user = choice->user;
            initial.password = choice->password;
            initial.remember = choice->remember;
        }
    }
    // Stored only once the address is valid. "folder" is kept beside the hashed group name because
    // the hash cannot be turned back into the path.
    QSettings settings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
    settings.beginGroup(settingsGroup(source));
    settings.setValue(QStringLiteral("folder"), QDir::cleanPath(source));
    settings.setValue(QStringLiteral("address"), choice->address);
    settings.setValue(QStringLiteral("user"), choice->user);
    settings.setValue(QStringLiteral("remember"), choice->remember);
    const QString key = keyringKey(choice->user, choice->address);
    m_keyringNote.clear();
    // A failed keyring write does not stop the publish; the note is added to the final summary.
    // Turning "remember" off forgets the entry stored under the user and address in `initial`.
    if (choice->remember && !choice->password.isEmpty()) {
        if (!PasswordKeyring::write(key, choice->password))
            m_keyringNote = tr("; there is no keyring to remember the password in: it will be "
                               "asked again");
    } else if (!choice->remember && initial.remember) {
        PasswordKeyring::forget(keyringKey(initial.user, initial.address));
    }
    // The whole choice is kept so a failed publish can be asked again. The password is also copied
    // separately, handed to the publisher and then cleared.
    m_choice = *choice;
    m_address = url->toString();
    m_user = choice->user;
    m_password = choice->password;
    m_preview = choice->preview;

    // A new flag for each run. The worker lambda holds its own shared_ptr to it, so the flag
    // outlives any later reassignment of m_cancelled.
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    // A range of 0 to 0 shows a busy indicator, and the 500 ms minimum keeps a quick export from
    // flashing a dialog. Auto reset and close are off so that reaching the maximum never hides it;
    // only endProgress does.
    m_progress = new QProgressDialog(tr("Exporting the site..."), tr("Cancel"), 0, 0, &m_window);
    m_progress->setObjectName(QStringLiteral("publishProgress"));
    m_progress->setWindowTitle(m_preview ? tr("Preview") : tr("Publish Site"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(500);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    // The flag stops the export; cancel() stops the publisher when one has already been made.
    connect(m_progress, &QProgressDialog::canceled, this, [this] {
        m_cancelled->store(true);
        if (m_publisher)
            m_publisher->cancel();
    });

    // The site is exported into a private folder, which the publish then reads.
    const QString stagingParent = stagingParentFor(source);
    // Leftovers of earlier runs are cleared before the new staging folder is made. The
    // QTemporaryDir removes its folder when m_staging is reset in published() or destroyed.
    removeAbandonedStaging(stagingParent);
    m_staging = std::make_unique<QTemporaryDir>(stagingTemplate(stagingParent));
    const QString output = m_staging->filePath(QStringLiteral("site"));
    const ExportLook look = applicationLook();
    // Held in shared_ptrs captured by both lambdas, so they outlive this call. The worker writes
    // them and the finished handler reads them after the thread has ended.
    auto result = std::make_shared<SiteExportResult>();
    auto files = std::make_shared<QList<LocalFile>>();
    auto error = std::make_shared<QString>();
    m_source = source;
    // Files are listed only for a whole or partial export. A listing failure fills `error`, which
    // exported() treats as a failure even when the export succeeded.
    m_thread = QThread::create([=, cancelled = m_cancelled] {
        *result = exportSite(source, output, look, cancelled.get());
        if (result->status == SiteExportResult::Status::Exported ||
            result->status == SiteExportResult::Status::Partly) {
            if (const std::optional<QList<LocalFile>> read = filesToPublish(output, *error))
                *files = *read;
        }
    });
    connect(m_thread, &QThread::finished, this, [this, result, files, error] {
        // Deleted later because the QThread is still emitting finished. The pointer is cleared so
        // the destructor does not wait on it.
        m_thread->deleteLater();
        m_thread = nullptr;
        exported(*result, *files, *error);
    });
    m_window.showStatus(tr("Exporting %1...").arg(QDir::toNativeSeparators(source)));
    m_thread->start();
}

// Asks only when the shown page has unsaved changes and its file lies inside the folder. The check
// appends "/" so that "/web/site2/p.html" is not taken as inside "/web/site". It returns false
// only for Cancel or a failed save.
bool PublishSiteCommand::saveChangesFirst(const QString &source)
{
    // The site is published as its files are: unsaved changes of a page of it would not go up.
    const QString page = m_window.pageFilePath();
    if (!m_window.hasUnsavedChanges() || page.isEmpty())
        return true;
    const QString folder = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    if (!QDir::cleanPath(QFileInfo(page).absoluteFilePath()).startsWith(folder + QLatin1Char('/')))
        return true;
    switch (m_window.commonDialog().askSaveChanges(
        &m_window, tr("Publish Site"), tr("Save changes to %1?").arg(QFileInfo(page).fileName()))) {
    case CommonDialog::SaveChangesAnswer::Save:
        // A cancelled or failed save publishes nothing.
        return m_window.savePage();
    case CommonDialog::SaveChangesAnswer::Discard:
        // Published as the file is; the changes stay on the canvas, unsaved.
        return true;
    case CommonDialog::SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

// The checks run in order: cancelled, failed, no pages, and only then is the publisher started.
void PublishSiteCommand::exported(const SiteExportResult &result, const QList<LocalFile> &files,
                                  const QString &error)
{
    if (result.status == SiteExportResult::Status::Cancelled || m_cancelled->load()) {
        endProgress();
        m_window.showStatus(tr("Publish cancelled before anything was sent"));
        return;
    }
    const bool exportedWhole = result.status == SiteExportResult::Status::Exported;
    if ((!exportedWhole && result.status != SiteExportResult::Status::Partly) || !error.isEmpty()) {
        endProgress();
        const QString message =
            tr("Site not published: %1").arg(error.isEmpty() ? result.reason : error);
        m_window.showStatus(message);
        m_window.commonDialog().showError(&m_window, tr("Publish Site"), message);
        return;
    }
    // A folder of no pages is a wrong folder, not a site to empty on the server.
    if (result.pages == 0) {
        endProgress();
        const QString message = exportedWhole
                                    ? tr("Site not published: %1 holds no page files")
                                          .arg(QDir::toNativeSeparators(m_source))
                                    : tr("Site not published: no page of %1 could be exported")
                                          .arg(QDir::toNativeSeparators(m_source));
        m_window.showStatus(message);
        m_window.commonDialog().showError(&m_window, tr("Publish Site"), message);
        return;
    }
    // The export's own messages and name clashes come before the publish report's lines in the
    // results.
    m_exportLines = result.messages +
                    publishNameClashLines(m_staging->filePath(QStringLiteral("site")), m_source);
    PublishOptions options;
    options.dryRun = m_preview;
    // A page that could not be exported is missing from the export, not from the site.
    options.plan.deletions = exportedWhole;
    m_publisher = new SitePublisher(m_staging->filePath(QStringLiteral("site")), files,
                                    QUrl(m_address), options, this);
    // The password is cleared here, but m_choice still holds it until published() takes it.
    m_publisher->setCredentials(m_user, m_password);
    m_password.clear();
    connect(m_publisher, &SitePublisher::progress, this, [this](int done, int total) {
        // Cancel hid the dialog; the answers that still come in must not show it again.
        if (m_progress && !m_cancelled->load()) {
            m_progress->setLabelText(tr("Publishing: %1 of %2 files...").arg(done).arg(total));
            m_progress->setMaximum(total);
            m_progress->setValue(done);
        }
    });
    connect(m_publisher, &SitePublisher::finished, this, &PublishSiteCommand::published);
    if (m_progress)
        m_progress->setLabelText(tr("Asking the server what it holds..."));
    m_window.showStatus(
        m_preview
            ? tr("Asking %1 what a publish would do...").arg(m_address)
            : tr("Publishing %1 to %2...").arg(QDir::toNativeSeparators(m_source), m_address));
    m_publisher->start();
}

// The report is copied before the publisher is deleted later. The staging folder is removed here,
// whatever the outcome.
void PublishSiteCommand::published()
{
    endProgress();
    const PublishReport report = m_publisher->report();
    m_publisher->deleteLater();
    m_publisher = nullptr;
    m_staging.reset();
    // Not kept once the publish has ended: the password is held no longer than needed.
    CommonDialog::PublishChoice again = std::exchange(m_choice, {});
    QString summary;
    switch (report.status) {
    case PublishReport::Status::Failed: {
        summary = tr("Site not published: %1").arg(report.reason);
        m_window.showStatus(summary);
        m_window.commonDialog().showError(&m_window, tr("Publish Site"), summary);
        // A password the server refused is not kept, nor offered again.
        if (report.credentialsRefused || report.credentialsWanted) {
            if (again.remember)
                PasswordKeyring::forget(keyringKey(again.user, again.address));
            again.password.clear();
        }
        // Asked again, filled in, for the user to correct and retry without choosing the folder
        // again.
        askAndPublish(m_source, again);
        return;
    }
    case PublishReport::Status::Cancelled:
        summary = tr("Publish cancelled: %1 uploaded, %2 deleted; the next publish completes it")
                      .arg(report.uploaded)
                      .arg(report.deleted);
        break;
    case PublishReport::Status::Published:
    case PublishReport::Status::Partly:
    case PublishReport::Status::BrokenOff:
        // In a preview the counts are what a publish would do; otherwise "published" counts the
        // files the server now holds as they are here.
        summary = m_preview ? tr("A publish to %1 would upload %2 files and delete %3; nothing was "
                                 "changed")
                                  .arg(m_address)
                                  .arg(report.uploaded)
                                  .arg(report.deleted)
                            : tr("Published %1 files to %2 (%3 uploaded, %4 deleted)")
                                  .arg(report.published)
                                  .arg(m_address)
                                  .arg(report.uploaded)
                                  .arg(report.deleted);
        // Kept and failed counts are added only when either is non-zero.
        if (report.kept > 0 || report.failed > 0)
            summary += tr("; %1 kept, %2 not done").arg(report.kept).arg(report.failed);
        break;
    }
    summary += m_keyringNote;
    m_window.showStatus(summary);
    // An empty list is shown by showResults as "nothing to do".
    QStringList lines = m_exportLines + report.lines;
    // A publish that said nothing was cancelled before it sent a file, not left with nothing to do.
    if (report.status == PublishReport::Status::Cancelled && report.lines.isEmpty())
        lines << tr("Publish cancelled before any file was uploaded or deleted.");
    showResults(summary, lines);
}

// Only one results dialog is open at a time. The previous one is closed, and WA_DeleteOnClose then
// deletes it.
void PublishSiteCommand::showResults(const QString &summary, const QStringList &lines)
{
    if (m_results)
        m_results->close();
    auto *dialog = new QDialog(&m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("publishResultsDialog"));
    dialog->setWindowTitle(m_preview ? tr("Preview") : tr("Publish Site"));
    auto *label = new QLabel(summary, dialog);
    label->setObjectName(QStringLiteral("publishSummary"));
    label->setWordWrap(true);
    auto *list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("publishResults"));
    list->addItems(lines.isEmpty() ? QStringList{tr("Nothing to do: the server holds the site "
                                                    "as it is here.")}
                                   : lines);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog->resize(560, 360);
    m_results = dialog;
    dialog->show();
}

// Reset and hidden at once, because deleteLater removes the dialog only when control returns to
// the event loop.
void PublishSiteCommand::endProgress()
{
    if (m_progress) {
        m_progress->reset();
        m_progress->hide();
        m_progress->deleteLater();
    }
}
