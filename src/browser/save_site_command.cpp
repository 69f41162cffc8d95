#include "browser/save_site_command.h"

#include "app/common_dialog.h"
#include "app/main_window.h"

#include <QAction>
#include <QDir>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>

SaveSiteCommand::SaveSiteCommand(Form1 &window)
    : QObject(&window), m_window(window), m_action(new QAction(tr("Save Site As..."), this))
{
    m_action->setObjectName(QStringLiteral("mnuSaveSite"));
    m_action->setStatusTip(tr("Save the page, the pages it links to and their pictures for "
                              "reading offline"));
    connect(m_action, &QAction::triggered, this, &SaveSiteCommand::run);
}

void SaveSiteCommand::run()
{
    const QString page = m_window.pageAddress();
    if (m_saver)
        return;
    if (!m_window.BrowserMode || page.isEmpty()) {
        m_window.showStatus(tr("No page to save"));
        return;
    }
    const QUrl url = QUrl::fromUserInput(page);
    const QString name = url.host().isEmpty() ? QStringLiteral("Site") : url.host();
    const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                              QLatin1Char('/') + name;
    const std::optional<CommonDialog::SiteChoice> choice =
        m_window.commonDialog().askSaveSite(&m_window, suggested);
    if (!choice || choice->folder.isEmpty())
        return;

    m_saver = new SiteSaver(page, QDir(choice->folder).absolutePath(), choice->depth, this);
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
    const int failures = m_saver->failures();
    const int kept = m_saver->filesKept();
    const QString folder = QDir::toNativeSeparators(m_saver->folder());
    QString message;
    switch (end) {
    case SiteSaver::End::Complete:
        message = savedFilesSummary(saved, folder);
        break;
    case SiteSaver::End::Limited:
        message = tr("%1; the site is larger than %2 files or %3 MiB, and the rest was left")
                      .arg(savedFilesSummary(saved, folder))
                      .arg(SiteSaver::MaximumFiles)
                      .arg(SiteSaver::MaximumBytes / (1024 * 1024));
        break;
    case SiteSaver::End::Cancelled:
        message = (saved == 1 ? tr("Cancelled: the 1 file complete was saved to %1")
                              : tr("Cancelled: the %1 files complete were saved to %2").arg(saved))
                      .arg(folder);
        break;
    }
    // Files of the user's are never replaced: the status bar says how many were kept.
    if (kept > 0)
        message += kept == 1 ? tr(" (1 file kept: not saved here or changed since)")
                             : tr(" (%1 files kept: not saved here or changed since)").arg(kept);
    if (failures > 0)
        message += tr(" (%1 could not be saved)").arg(failures);
    m_window.showStatus(message);
    if (m_progress) {
        m_progress->disconnect(m_saver);
        m_progress->deleteLater();
    }
    m_saver->deleteLater();
}
