#pragma once

#include "site/site_check_thread.h"
#include "site/site_problem.h"
#include "site/web_link_check.h"

#include <QObject>
#include <QPointer>

class Form1;
class QAction;
class QDockWidget;
class QListWidget;
class QListWidgetItem;

// Site > Check Site (F7): checks every page of the site of the page being edited on a thread of
// its own, shows its progress in the status bar (Escape cancels) and lists the problems in a dock;
// a double-click on one opens its page and selects its element.
class CheckSiteCommand : public QObject
{
    Q_OBJECT
public:
    explicit CheckSiteCommand(Form1 &window);

    QAction *action() const { return m_action; }
    QAction *cancelAction() const { return m_cancelAction; }
    // "Check web links too"
    QAction *webLinksAction() const { return m_webLinksAction; }
    QDockWidget *dock() const { return m_dock; }
    QListWidget *problemList() const { return m_list; }
    bool isRunning() const { return m_thread || m_web; }

    void run();
    void cancel();
    // Opens the problem's page, asking first about unsaved changes, and selects its element.
    void openProblem(QListWidgetItem *item);
    // Lists problems in the dock in place of those it listed, each by its line or by the line
    // given for it in `lines`, as an export lists its warnings and errors. A problem's file is
    // relative to `folder`.
    void showProblems(const QList<SiteProblem> &problems, const QString &folder,
                      const QStringList &lines = {});

private:
    void checked();
    void askedTheWeb();
    void finish(const QString &status);

    Form1 &m_window;
    QAction *m_action;
    QAction *m_cancelAction;
    QAction *m_webLinksAction;
    QDockWidget *m_dock;
    QListWidget *m_list;
    QPointer<SiteCheckThread> m_thread;
    // The web check that follows the check of the files, with what they found.
    QPointer<WebLinkCheck> m_web;
    SiteCheck m_filesChecked;
    QString m_folder;
};
