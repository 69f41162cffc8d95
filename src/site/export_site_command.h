#pragma once

#include "site/site_export.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <memory>

class CheckSiteCommand;
class PageWindow;
class QAction;

// File > Export Site...: asks for the site's folder and the folder to export it to, exports it as
// web pages off the user-interface thread with a progress bar whose Cancel leaves the output as
// it was, and says in the status bar how it ended.
class ExportSiteCommand : public QObject
{
    Q_OBJECT
public:
    explicit ExportSiteCommand(PageWindow &window);
    ~ExportSiteCommand() override;

    // Where an export lists its warnings and errors: the site check's list of problems.
    void listProblemsIn(CheckSiteCommand &checkSite) { m_checkSite = &checkSite; }

    QAction *action() const { return m_action; }
    bool running() const { return m_thread != nullptr; }
    QProgressDialog *progress() const { return m_progress; }

    void run();

private:
    // The folder of the page on the canvas, when it lives in a file.
    QString pageFolder() const;
    void ended(const SiteExportResult &result, const QString &source, const QString &output);

    PageWindow &m_window;
    CheckSiteCommand *m_checkSite = nullptr;
    QAction *m_action;
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    QPointer<QProgressDialog> m_progress;
};
