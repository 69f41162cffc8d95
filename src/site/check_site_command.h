#pragma once

#include "site/site_check_thread.h"
#include "site/site_problem.h"
#include "site/web_link_check.h"

#include <QObject>
#include <QPointer>

class PageWindow;
class QAction;
class QDockWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;
class SitePanel;

// Site > Check Site (F7): checks every page of the site of the page being edited on a thread of
// its own, shows its progress in the status bar (Escape cancels) and lists the problems in a dock
// that names the folder checked; a double-click on one opens its page and selects its element.
// When the folder checked lies in a folder with a home page of its own, the dock offers to check
// from there. The site checked is the one the site panel names.
class CheckSiteCommand : public QObject
{
    Q_OBJECT
public:
    // What each row of the problem list holds beside its line.
    enum ProblemRole
    {
        FileRole = Qt::UserRole,
        KindRole,
        SlotRole,
        CategoryRole,
        DetailRole,
        // The folder of the site checked.
        SiteRole
    };

    CheckSiteCommand(PageWindow &window, SitePanel &sitePanel);
    ~CheckSiteCommand() override;

    QAction *action() const { return m_action; }
    QAction *cancelAction() const { return m_cancelAction; }
    // "Check web links too"
    QAction *webLinksAction() const { return m_webLinksAction; }
    QDockWidget *dock() const { return m_dock; }
    QListWidget *problemList() const { return m_list; }
    // "Check from FOLDER", shown when a folder above the one checked holds a home page.
    QPushButton *checkFromAboveButton() const { return m_checkFromAbove; }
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
    // What an export or Save Site As found, listed as showProblems lists it. One that found
    // nothing empties the list of the export or save before, which no longer tells how things
    // stand, but leaves a check's list, which still does.
    void showReport(const QList<SiteProblem> &problems, const QString &folder,
                    const QStringList &lines);

private:
    void checked();
    void askedTheWeb();
    void finish(const QString &status);
    void checkFromAbove();

    PageWindow &m_window;
    SitePanel &m_sitePanel;
    QAction *m_action;
    QAction *m_cancelAction;
    QAction *m_webLinksAction;
    QDockWidget *m_dock;
    QListWidget *m_list;
    QWidget *m_offer;
    QLabel *m_offerText;
    QPushButton *m_checkFromAbove;
    // The folder above the one checked that the dock offers to check from.
    QString m_folderAbove;
    // Whether the dock lists what an export or a save found, rather than a check.
    bool m_listsAReport = false;
    QPointer<SiteCheckThread> m_thread;
    // The web check that follows the check of the files, with what they found.
    QPointer<WebLinkCheck> m_web;
    SiteCheck m_filesChecked;
    QString m_folder;
};

// The nearest folder above the folder that holds a home page (index.qvif), where the site that the
// folder belongs to starts; empty when none does.
QString siteFolderAbove(const QString &folder);
