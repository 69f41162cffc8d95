#include "browser/save_site_command.h"

#include "app/common_dialog.h"
#include "app/page_window.h"
#include "site/check_site_command.h"
#include "site/site_problem.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

SaveSiteCommand::SaveSiteCommand(PageWindow &window)
    : QObject(&window), m_window(window), m_action(new QAction(tr("Save Site As..."), this))
{
    setObjectName(QStringLiteral("saveSite"));
    m_action->setObjectName(QStringLiteral("mnuSaveSite"));
    m_action->setStatusTip(tr("Save the page, the pages it links to and their pictures for "
                              "reading offline"));
    connect(m_action, &QAction::triggered, this, &SaveSiteCommand::run);
}

namespace {

// The folders chosen before, kept between runs.
const QString SettingsGroup = QStringLiteral("SaveSite");
const QString LastFolderKey = QStringLiteral("lastFolder");

// The server a site is saved from, as the settings name it: host and port.
QString serverKey(const QUrl &page)
{
    return QStringLiteral("server_") + page.host() + QLatin1Char('_') +
           QString::number(page.port());
}

// Where the folder dialog starts: the folder this server's site was last saved into, so that it
// is brought up to date there; for another server, a folder of its name beside the last folder
// chosen; the first time, one in the documents folder.
QString suggestedFolder(const QUrl &page)
{
    const QString name = page.host().isEmpty() ? QStringLiteral("Site") : page.host();
    QSettings settings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
    settings.beginGroup(SettingsGroup);
    const QString forServer = settings.value(serverKey(page)).toString();
    if (!forServer.isEmpty())
        return forServer;
    const QString last = settings.value(LastFolderKey).toString();
    const QString parent = last.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : QFileInfo(last).absolutePath();
    return parent + QLatin1Char('/') + name;
}

void rememberFolder(const QUrl &page, const QString &folder)
{
    QSettings settings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
    settings.beginGroup(SettingsGroup);
    settings.setValue(serverKey(page), folder);
    settings.setValue(LastFolderKey, folder);
}

// What a save that ran to its end did: the files written, and those that were up to date.
QString savedSummary(int written, int upToDate, const QString &folder)
{
    if (upToDate == 0)
        return savedFilesSummary(written, folder);
    if (written == 0)
        return upToDate == 1
                   ? SaveSiteCommand::tr("Nothing to save: the 1 file in %1 is up to date")
                         .arg(folder)
                   : SaveSiteCommand::tr("Nothing to save: the %1 files in %2 are up to date")
                         .arg(upToDate)
                         .arg(folder);
    return savedFilesSummary(written, folder) +
           (upToDate == 1 ? SaveSiteCommand::tr("; 1 was up to date")
                          : SaveSiteCommand::tr("; %1 were up to date").arg(upToDate));
}

// " (2 files kept: a.qvif, img/b.png; see Site Problems)", naming a few of them.
QString keptSummary(const QStringList &kept)
{
    constexpr qsizetype Named = 3;
    QStringList named = kept.mid(0, Named);
    if (kept.size() > Named)
        named << SaveSiteCommand::tr("%1 more").arg(kept.size() - Named);
    const QString files = kept.size() == 1 ? SaveSiteCommand::tr("1 file kept")
                                           : SaveSiteCommand::tr("%1 files kept").arg(kept.size());
    return SaveSiteCommand::tr(" (%1: %2; see Site Problems)")
        .arg(files, named.join(QStringLiteral(", ")));
}

} // namespace

void SaveSiteCommand::run()
{
    const QString page = m_window.pageAddress();
    if (m_saver)
        return;
    if (!m_window.browserMode() || page.isEmpty()) {
        m_window.showStatus(tr("No page to save"));
        return;
    }
    const QUrl url = QUrl::fromUserInput(page);
    const std::optional<CommonDialog::SiteChoice> choice =
        m_window.commonDialog().askSaveSite(&m_window, suggestedFolder(url));
    if (!choice || choice->folder.isEmpty())
        return;
    const QString folder = QDir::cleanPath(QDir(choice->folder).absolutePath());
    rememberFolder(url, folder);

    m_saver = new SiteSaver(page, folder, choice->depth, this);
    m_progress = new QProgressDialog(tr("Saving the site..."), tr("Cancel"), 0, 1, &m_window);
    m_progress->setObjectName(QStringLiteral("siteProgress"));
    m_progress->setWindowTitle(tr("Save Site"));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    connect(m_saver, &SiteSaver::progress, m_progress, [this](int fetched, int found) {
        m_progress->setMaximum(found);
        m_progress->setValue(fetched);
    });
    connect(m_progress, &QProgressDialog::canceled, m_saver, &SiteSaver::cancel);
    connect(m_saver, &SiteSaver::finished, this, &SaveSiteCommand::ended);
    m_progress->show();
    m_saver->start();
}

void SaveSiteCommand::ended(SiteSaver::End end)
{
    const int saved = m_saver->filesSaved();
    const int upToDate = m_saver->filesUpToDate();
    const int failures = m_saver->failures();
    const QString folder = QDir::toNativeSeparators(m_saver->folder());
    QString message;
    switch (end) {
    case SiteSaver::End::Complete:
        message = savedSummary(saved - upToDate, upToDate, folder);
        break;
    case SiteSaver::End::Limited:
        message = tr("%1; the site is larger than %2 files or %3 MiB, and the rest was left")
                      .arg(savedSummary(saved - upToDate, upToDate, folder))
                      .arg(SiteSaver::MaximumFiles)
                      .arg(SiteSaver::MaximumBytes / (1024 * 1024));
        break;
    case SiteSaver::End::Cancelled:
        message = (saved == 1 ? tr("Cancelled: the 1 file complete was saved to %1")
                              : tr("Cancelled: the %1 files complete were saved to %2").arg(saved))
                      .arg(folder);
        break;
    }
    // Files of the user's are never replaced. The status bar names the files kept, and the Site
    // Problems dock lists them, and what could not be saved, each with its reason.
    QStringList kept;
    QList<SiteProblem> problems;
    for (const SiteSaver::Note &note : m_saver->notes()) {
        const bool keptFile = note.detail.startsWith(QLatin1String("kept: "));
        if (keptFile)
            kept << note.file;
        const qsizetype colon = note.detail.indexOf(QLatin1String(": "));
        problems.append({note.inFolder ? note.file : QString(), ProblemPlace::page(),
                         note.detail.left(colon), note.detail.mid(colon + 2)});
    }
    if (!kept.isEmpty())
        message += keptSummary(kept);
    if (failures > 0)
        message += tr(" (%1 could not be saved)").arg(failures);
    // Finishing or undoing an interrupted save is said first, as it changed the folder.
    if (!m_saver->recovered().isEmpty())
        message = m_saver->recovered().join(QStringLiteral("; ")) + QStringLiteral("; ") + message;
    if (m_checkSite)
        m_checkSite->showReport(problems, m_saver->folder(), m_saver->messages(m_saver->folder()));
    m_window.showStatus(message);
    if (m_progress) {
        m_progress->disconnect(m_saver);
        m_progress->deleteLater();
    }
    m_saver->deleteLater();
}
