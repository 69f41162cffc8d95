#pragma once

#include <QObject>

class Form1;
class QAction;
class QDockWidget;
class QScrollArea;
class SiteMapView;

// View > Site Map: a dock with the map of the site of the page on the canvas, read again whenever
// it is shown or a page is opened or saved. A click on a page's box opens it, asking first about
// unsaved changes; the map can be exported as an SVG picture.
class SiteMapPanel : public QObject
{
    Q_OBJECT
public:
    explicit SiteMapPanel(Form1 &window);

    QAction *action() const;
    QAction *exportAction() const { return m_exportAction; }
    QDockWidget *dock() const { return m_dock; }
    SiteMapView *view() const { return m_view; }
    QString folder() const { return m_folder; }

    // Reads and lays out the site's map again.
    void refresh();
    // Opens a page of the map, asking first about unsaved changes.
    void openPage(int page);
    // Asks where to and writes the map as an SVG picture.
    void exportMap();

private:
    void follow();

    Form1 &m_window;
    QDockWidget *m_dock;
    QScrollArea *m_scroll;
    SiteMapView *m_view;
    QAction *m_exportAction;
    QString m_folder;
};
