/*
 * Connects the site map dock to the page window. The map of the site named by the site panel is
 * read through readInBackground into m_reading. When that read finishes, the map is laid out and
 * shown, the folder watch is pointed at the folders returned, and the current page is marked.
 * Reads start only while the dock is visible: when it is shown, when the site or its files change,
 * and when the window opens a different page or saves one. m_busy runs from the start of a read
 * until its result arrives.
 */
#include "site/site_map_panel.h"

#include "app/common_dialog.h"
#include "app/page_window.h"
#include "page/whole_file.h"
#include "site/background_reading.h"
#include "site/site_files.h"
#include "site/site_map.h"
#include "site/site_map_layout.h"
#include "site/site_map_look.h"
#include "site/site_map_svg.h"
#include "site/site_map_view.h"
#include "site/site_panel.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

SiteMapPanel::SiteMapPanel(PageWindow &window, SitePanel &sitePanel)
    : QObject(&window), m_window(window), m_sitePanel(sitePanel),
      m_dock(new QDockWidget(tr("Site Map"), &window)), m_scroll(new QScrollArea),
      m_view(new SiteMapView), m_exportAction(new QAction(tr("Export Site Map as SVG..."), this))
{
    setObjectName(QStringLiteral("siteMap"));
    m_dock->setObjectName(QStringLiteral("siteMapDock"));
    m_exportAction->setObjectName(QStringLiteral("mnuExportSiteMap"));
    m_exportAction->setStatusTip(tr("Save the site map as an SVG picture"));
    connect(m_exportAction, &QAction::triggered, this, &SiteMapPanel::exportMap);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(content);
    tools->setObjectName(QStringLiteral("siteMapTools"));
    tools->addAction(m_exportAction);
    column->addWidget(tools);
    m_scroll->setObjectName(QStringLiteral("siteMapScroll"));
    m_scroll->setWidget(m_view);
    m_scroll->setBackgroundRole(QPalette::Base);
    column->addWidget(m_scroll);
    m_dock->setWidget(content);
    // The dock starts hidden; showing it emits visibilityChanged, which starts the first read.
    window.addDockWidget(Qt::RightDockWidgetArea, m_dock);
    m_dock->hide();

    QAction *toggle = m_dock->toggleViewAction();
    toggle->setObjectName(QStringLiteral("mnuViewSiteMap"));
    toggle->setStatusTip(tr("Show the pages of the site and the links between them"));
    connect(m_view, &SiteMapView::pageClicked, this, &SiteMapPanel::openPage);
    // Only a finished future that holds a result is shown, and m_busy is cleared in either case.
    connect(&m_reading, &QFutureWatcher<MapReading>::finished, this, [this] {
        m_busy = false;
        if (m_reading.future().resultCount() > 0) {
            const MapReading read = m_reading.result();
            m_watch.watch(read.folders);
            show(read.map);
        }
    });
    connect(&window, &PageWindow::pageStateChanged, this, &SiteMapPanel::follow);
    // Pages added, removed, renamed or saved on disk, by this program or another.
    connect(&m_watch, &FolderWatch::changed, this, [this] {
        // Changes are ignored while the dock is hidden, because showing it reads the map again
        // anyway.
        if (!m_dock->isHidden())
            refresh();
    });
    connect(&sitePanel, &SitePanel::siteChanged, this, [this] {
        if (!m_dock->isHidden())
            refresh();
    });
    connect(m_dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            refresh();
    });
}

QAction *SiteMapPanel::action() const
{
    return m_dock->toggleViewAction();
}

void SiteMapPanel::follow()
{
    // Opening or saving a page may change the site or its links; edits not yet saved do not.
    const QString page = m_window.pageFilePath() + QLatin1Char('\n') + m_window.pageAddress();
    // The key joins the file path and the address, so a change to either one counts. Editing sets
    // unsaved to true, which changes the state but only re-marks the page; saving sets it back to
    // false, which reads the map again.
    const bool changed = page != m_followed || m_window.hasUnsavedChanges() != m_followedUnsaved;
    m_followed = page;
    m_followedUnsaved = m_window.hasUnsavedChanges();
    if (changed && !m_dock->isHidden() && !m_followedUnsaved)
        refresh();
    else
        markCurrentPage();
}

void SiteMapPanel::markCurrentPage()
{
    const QString current = pageFileOnThisComputer(m_window);
    // A page that is not on this computer, or a map with no folder, marks nothing. Otherwise the
    // page is looked up by its path relative to the map's folder.
    const int page = current.isEmpty() || m_folder.isEmpty()
                         ? -1
                         : m_view->map().pageOf(QDir(m_folder).relativeFilePath(current));
    m_view->setCurrentPage(page);
    if (page < 0 || m_dock->isHidden())
        return;
    // Once the scroll area has taken the map's new size.
    QTimer::singleShot(0, m_scroll, [this, page] {
        if (m_view->currentPage() != page)
            return;
        const QRectF box = m_view->layout().boxes.at(page);
        m_scroll->ensureVisible(qRound(box.center().x()), qRound(box.center().y()),
                                qRound(box.width() / 2) + 8, qRound(box.height() / 2) + 8);
    });
}

void SiteMapPanel::refresh()
{
    // The site is taken at the moment of the refresh; a result is later shown as the map of this
    // folder.
    m_readingFolder = m_sitePanel.currentSite();
    if (m_readingFolder.isEmpty()) {
        // With no site, any pending result is dropped, nothing is watched, and an empty map is
        // shown at once.
        m_reading.setFuture({});
        m_busy = false;
        m_watch.watch({});
        show(SiteMap());
        return;
    }
    m_busy = true;
    // The folder is captured by value, so the background task never reads the panel's members.
    readInBackground(m_reading, [folder = m_readingFolder] {
        return MapReading{siteMapOf(folder), siteFoldersToWatch(folder)};
    });
}

void SiteMapPanel::show(const SiteMap &map)
{
    // The boxes open pages of the folder they were read from.
    m_folder = m_readingFolder;
    // Boxes are measured in the view's font, the one it draws with. setMap clears the current
    // page, which is why the page is marked again below.
    m_view->setMap(map,
                   layOutSiteMap(map, SiteMapLook::boxSizesOf(map, QFontMetricsF(m_view->font()))));
    m_exportAction->setEnabled(!map.pages.isEmpty());
    markCurrentPage();
}

void SiteMapPanel::openPage(int page)
{
    const SiteMap &map = m_view->map();
    if (page < 0 || page >= map.pages.size() || m_folder.isEmpty())
        return;
    const QString path = QDir(m_folder).absoluteFilePath(map.pages[page].file);
    // A file that is gone, or the page already on the canvas, is left alone.
    if (!QFileInfo(path).isFile() || path == QFileInfo(m_window.pageFilePath()).absoluteFilePath())
        return;
    // A false result means the user cancelled, so the page stays as it is.
    if (!m_window.askToSaveChanges())
        return;
    m_window.openPageFile(path);
}

void SiteMapPanel::exportMap()
{
    if (m_view->map().pages.isEmpty())
        return;
    CommonDialog &dialogs = m_window.commonDialog();
    const QString suggested = QDir(m_folder).absoluteFilePath(QStringLiteral("site-map.svg"));
    const std::optional<QString> path = dialogs.showSaveMap(&m_window, suggested);
    if (!path)
        return;
    // The export uses the map and layout already on screen rather than laying the map out again,
    // and the UTF-8 bytes match the XML declaration.
    const QByteArray svg = siteMapSvg(m_view->map(), m_view->layout()).toUtf8();
    // writeWholeFile returns a message only when writing fails.
    if (const std::optional<QString> failure = writeWholeFile(*path, svg))
        dialogs.showError(&m_window, tr("Export Site Map"),
                          tr("%1 cannot be written: %2").arg(*path, *failure));
}
