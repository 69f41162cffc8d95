#pragma once

#include "site/folder_watch.h"

#include <QFutureWatcher>
#include <QObject>

class PageWindow;
class QAction;
class QDockWidget;
class QTreeWidget;
class QTreeWidgetItem;

// View > Site: a dock beside the canvas with the pages of the site of the page on the canvas, as a
// tree by folder, each with its title. It shows itself in editor mode and for pages of this
// computer in browser mode, and hides for web pages, unless the user has closed it. The page on the
// canvas is marked; a double-click opens a page, asking first about unsaved changes. Pages added,
// removed or renamed on disk show without a restart.
class SitePanel : public QObject
{
    Q_OBJECT
public:
    // Columns of the tree.
    enum Column
    {
        NameColumn,
        TitleColumn
    };

    explicit SitePanel(PageWindow &window);

    QAction *action() const;
    QDockWidget *dock() const { return m_dock; }
    QTreeWidget *tree() const { return m_tree; }
    QString folder() const { return m_folder; }
    // The folder of the site of the page on the canvas, or the one the user opened as the site
    // while no page of another folder has been opened since. A page of a subfolder of the site
    // stays in it, whether the panel shows or not.
    QString currentSite();

    // File > Open Site Folder: asks for a folder and makes it the site of the panel, the check
    // and the map.
    void chooseFolder();
    void openFolder(const QString &folder);

    // Reads the site's pages again beside the window, or those of another site when the page on
    // the canvas belongs to one, and shows them once read.
    void refresh();
    // Whether a reading of the site's pages is under way.
    bool isReading() const { return m_busy; }
    // Opens the page of an item, asking first about unsaved changes.
    void openItem(QTreeWidgetItem *item);
    // Asks for a page's new name in the site and moves it there, rewriting every link to it once
    // the user has seen the pages that change (F2).
    void renameItem(QTreeWidgetItem *item);

signals:
    // The user opened a folder as the site.
    void siteChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The site's pages with their titles, and the folders to watch for changes.
    struct SitePages
    {
        QList<std::pair<QString, QString>> pages;
        QStringList folders;
    };
    static SitePages readPages(const QString &folder);
    void show(const SitePages &read);
    void followPage();
    void showForPage();
    void markCurrentPage();

    PageWindow &m_window;
    QDockWidget *m_dock;
    QTreeWidget *m_tree;
    FolderWatch m_watch;
    QString m_folder;
    QFutureWatcher<SitePages> m_reading;
    // From a refresh until what it read is shown.
    bool m_busy = false;
    // The folder the user opened as the site, and the page on the canvas then.
    // The site of the pages shown so far, which the panel's pages may not yet be.
    QString m_site;
    QString m_chosen;
    QString m_chosenWith;
    // The user closed the panel, or has not opened it yet: it stays closed until the user opens
    // it, so that it never takes the canvas's room unasked. Opened, it follows the modes.
    bool m_closedByUser = true;
};

// The page file of the page on the canvas, as an absolute path: the file being edited, or the file
// of this computer that browser mode shows; empty for a web page or a page without a file.
QString pageFileOnThisComputer(const PageWindow &window);

// The folder of the site of the page on the canvas: the site given when the page is in it, or else
// its file's folder; empty when the page has no file of this computer.
QString siteFolderOf(const PageWindow &window, const QString &site = QString());
