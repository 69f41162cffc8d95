#pragma once

#include "browser/site_saver.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>

class CheckSiteCommand;
class PageWindow;
class QAction;

// File > Save Site As...: asks for a folder and a depth, saves the site of the page shown with a
// progress bar whose Cancel keeps what is complete, and says in the status bar how it ended.
class SaveSiteCommand : public QObject
{
    Q_OBJECT
public:
    explicit SaveSiteCommand(PageWindow &window);

    // Where a saving lists the files it could not save or kept: the site check's list of problems.
    void listProblemsIn(CheckSiteCommand &checkSite) { m_checkSite = &checkSite; }

    QAction *action() const { return m_action; }
    // The saving under way, if any.
    SiteSaver *saver() const { return m_saver; }
    QProgressDialog *progress() const { return m_progress; }

    void run();

private:
    void ended(SiteSaver::End end);

    PageWindow &m_window;
    CheckSiteCommand *m_checkSite = nullptr;
    QAction *m_action;
    QPointer<SiteSaver> m_saver;
    QPointer<QProgressDialog> m_progress;
};
