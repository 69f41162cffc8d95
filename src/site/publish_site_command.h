#pragma once

#include "app/common_dialog.h"
#include "site/publish_plan.h"
#include "site/site_export.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

class PageWindow;
class QAction;
class QDialog;
class SitePublisher;

// File > Publish Site...: asks for the site's folder, then the WebDAV address (remembered per
// site), the user name and the password (kept in the desktop's keyring when "Remember" is ticked);
// exports the site into a private temporary folder off the user-interface thread and publishes it
// with a progress bar whose Cancel leaves the server whole and the publish resumable; then lists
// what it did, or, when it failed, asks again, filled in. Preview lists what a publish would do and
// changes nothing.
class PublishSiteCommand : public QObject
{
    Q_OBJECT
public:
    explicit PublishSiteCommand(PageWindow &window);
    ~PublishSiteCommand() override;

    QAction *action() const { return m_action; }
    bool running() const { return m_thread != nullptr || m_publisher != nullptr; }
    QProgressDialog *progress() const { return m_progress; }
    // The list of what the last publish or preview did, while it is shown.
    QDialog *results() const { return m_results; }

    void run();

private:
    QString pageFolder() const;
    // Offers to save the page's unsaved changes when it is a page of the site in `source`; false
    // when the publish is not to go on.
    bool saveChangesFirst(const QString &source);
    // Asks where and as whom to publish the site in `source`, offering `initial`, and publishes it
    // there.
    void askAndPublish(const QString &source, CommonDialog::PublishChoice initial);
    void exported(const SiteExportResult &result, const QList<LocalFile> &files,
                  const QString &error);
    void published();
    void showResults(const QString &summary, const QStringList &lines);
    void endProgress();

    PageWindow &m_window;
    QAction *m_action;
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    QPointer<QProgressDialog> m_progress;
    QPointer<QDialog> m_results;
    std::unique_ptr<QTemporaryDir> m_staging;
    SitePublisher *m_publisher = nullptr;
    // The site's folder and the address it is published to.
    QString m_source;
    QString m_address;
    QString m_user;
    QString m_password;
    // What the user chose, offered again when the publish fails.
    CommonDialog::PublishChoice m_choice;
    bool m_preview = false;
    // Said after the summary when the password could not be kept.
    QString m_keyringNote;
    QStringList m_exportLines;
};
