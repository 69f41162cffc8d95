#pragma once

#include "site/folder_watch.h"
#include "site/site_map.h"

#include <QFutureWatcher>
#include <QObject>

class PageWindow;
class QAction;
class QDockWidget;
class QScrollArea;
class SiteMapView;
class SitePanel;

// View > Site Map: a dock with the map of the site of the page on the canvas, read again beside the
// window whenever it is shown, a page is opened or saved, or the site's files change on disk. A
// click on a page's box opens it, asking first about unsaved changes; the map can be exported as an
// SVG picture.
class SiteMapPanel : public QObject
{
    Q_OBJECT
public:
    // The map is of the site that the site panel names.
    SiteMapPanel(PageWindow &window, SitePanel &sitePanel);

    QAction *action() const;
    QAction *exportAction() const { return m_exportAction; }
    QDockWidget *dock() const { return m_dock; }
    SiteMapView *view() const { return m_view; }
    QString folder() const { return m_folder; }

    // Reads the site's map again, beside the window, and lays it out once read.
    void refresh();
    // Whether a reading of the map is under way.
    bool isReading() const { return m_busy; }
    // Opens a page of the map, asking first about unsaved changes.
    void openPage(int page);
    // Asks where to and writes the map as an SVG picture.
    void exportMap();

private:
    void follow();
    void show(const SiteMap &map);
    // Marks the page on the canvas in the map and scrolls its box into view.
    void markCurrentPage();

    PageWindow &m_window;
    SitePanel &m_sitePanel;
    QDockWidget *m_dock;
    QScrollArea *m_scroll;
    SiteMapView *m_view;
    QAction *m_exportAction;
    // The folder of the map shown, and of the one being read.
    QString m_folder;
    QString m_readingFolder;
    FolderWatch m_watch;
    // The page and its unsaved state when the map last followed the window.
    QString m_followed;
    bool m_followedUnsaved = false;
    // A map read, with the folders to watch for changes to it.
    struct MapReading
    {
        SiteMap map;
        QStringList folders;
    };
    QFutureWatcher<MapReading> m_reading;
    // From a refresh until what it read is shown.
    bool m_busy = false;
};
