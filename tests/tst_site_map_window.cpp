/*
 * Tests the site map as it appears in the main window, run against a copy of the demo site's
 * pages. init copies the pages, opens index.qvif and shows View > Site Map. It then waits until
 * the panel has finished reading the site, so every test starts from a complete map. The tests
 * click boxes in the SiteMapView and answer dialogs through ScriptedDialogs queues. They check
 * which page the window opens, how the map follows files changing on disk, the SVG export, and how
 * the current page is marked and scrolled into view.
 */
#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "site/site_map_panel.h"
#include "site/site_map_view.h"
#include "support/page_fixtures.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QScrollArea>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

// View > Site Map in the window: the demo site's pages as boxes; a click on one opens it.
class SiteMapWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsABoxForEveryPageOfTheDemoSite();
    void clickingABoxOpensItsPage();
    void clickingABoxAsksAboutUnsavedChangesFirst();
    void exportsTheMapAsSvg();
    void showsTheSiteOfTheLastPageOpened();
    void followsPagesAddedRemovedAndSavedOnDisk();
    void marksThePageOnTheCanvasAndScrollsToIt();

private:
    SiteMapView *view() const
    {
        return m_window->findChild<SiteMapView *>(QStringLiteral("siteMapView"));
    }
    void click(const QString &file)
    {
        const int page = view()->map().pageOf(file);
        QVERIFY(page >= 0);
        // A box's layout rectangle is used directly as view coordinates, so this relies on the
        // view drawing boxes exactly where the layout put them.
        QTest::mouseClick(view(), Qt::LeftButton, {},
                          view()->layout().boxes[page].center().toPoint());
    }
    // The demo copy's path for a file name.
    QString demo(const QString &file) const { return m_site->filePath(file); }

    std::unique_ptr<QTemporaryDir> m_site;
    std::unique_ptr<PageWindow> m_window;
    ScriptedDialogs *m_dialogs = nullptr;
};

void SiteMapWindowTest::init()
{
    // A copy, so that nothing the test does can change the demo site.
    m_site = std::make_unique<QTemporaryDir>();
    QVERIFY(m_site->isValid());
    // QUORVANE_SOURCE_DIR is a string literal joined to the path at compile time.
    const QDir source(QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site"));
    for (const QString &name : source.entryList({"*.qvif"}, QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), demo(name)));
    m_window = createPageWindow();
    m_dialogs = scriptDialogs(*m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Stopped before any page is opened, so it cannot fire between test steps.
    control<QTimer>(*m_window, "Timer1")->stop();
    m_window->openPageFile(demo("index.qvif"));
    QAction *viewMap = m_window->findChild<QAction *>(QStringLiteral("mnuViewSiteMap"));
    QVERIFY(viewMap);
    viewMap->trigger();
    // The map's view may be created after the action returns, so the wait first checks that the
    // view exists.
    QTRY_VERIFY(view() && view()->isVisible());
    // The map is read beside the window.
    QTRY_VERIFY(!control<SiteMapPanel>(*m_window, "siteMap")->isReading());
}

void SiteMapWindowTest::cleanup()
{
    // The window goes first, while the folder it shows still exists.
    m_window.reset();
    m_site.reset();
}

void SiteMapWindowTest::showsABoxForEveryPageOfTheDemoSite()
{
    const SiteMap &map = view()->map();
    QStringList files;
    for (const SiteMap::Page &page : map.pages)
        files << page.file;
    // The four demo pages, listed by file name in alphabetical order.
    QCOMPARE(files, QStringList({"about.qvif", "colours.qvif", "gallery.qvif", "index.qvif"}));
    QCOMPARE(map.pages[map.pageOf("index.qvif")].title, QString("Quorvane demo: home"));
    QCOMPARE(view()->layout().boxes.size(), 4);
    for (const SiteMap::Page &page : map.pages)
        QVERIFY(!page.orphan && !page.missing);
    QVERIFY(!map.links.isEmpty());
    // The boxes are drawn where the layout put them, and the view is big enough to hold them.
    const QImage shown = view()->grab().toImage();
    const QRectF home = view()->layout().boxes[map.pageOf("index.qvif")];
    QVERIFY(view()->rect().contains(home.toRect()));
    // The pixel on the home box's left edge at mid-height must not be white, so the box was
    // painted there.
    QVERIFY(shown.pixelColor(home.topLeft().toPoint() + QPoint(0, int(home.height() / 2))) !=
            QColor(Qt::white));
}

void SiteMapWindowTest::clickingABoxOpensItsPage()
{
    click("gallery.qvif");
    // Absolute paths, so a relative or differently written path to the same file still matches.
    QTRY_COMPARE(QFileInfo(m_window->pageFilePath()).absoluteFilePath(),
                 QFileInfo(demo("gallery.qvif")).absoluteFilePath());
    // The map follows the page that is open and still shows the whole site.
    QTRY_COMPARE(view()->map().pages.size(), 4);
}

void SiteMapWindowTest::clickingABoxAsksAboutUnsavedChangesFirst()
{
    control<QLineEdit>(*m_window, "txtTitle")->setText("Changed");
    QTest::mouseClick(control<QPushButton>(*m_window, "cmdApply"), Qt::LeftButton);
    QVERIFY(m_window->hasUnsavedChanges());
    // The one queued Cancel answers the save question that the click raises.
    m_dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Cancel);
    click("about.qvif");
    QCOMPARE(m_dialogs->questions.size(), 1);
    QCOMPARE(QFileInfo(m_window->pageFilePath()).fileName(), QString("index.qvif"));
    // After Cancel, the window keeps index.qvif and its edit.
    QVERIFY(m_window->hasUnsavedChanges());

    // With Discard, the second click opens about.qvif and drops the edit.
    m_dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Discard);
    click("about.qvif");
    QCOMPARE(m_dialogs->questions.size(), 2);
    QCOMPARE(QFileInfo(m_window->pageFilePath()).fileName(), QString("about.qvif"));
}

void SiteMapWindowTest::exportsTheMapAsSvg()
{
    const QString svgPath = m_site->filePath("map.svg");
    // The save dialog answers with this path, so the export writes into the temporary folder.
    m_dialogs->saveMapAnswers.enqueue(svgPath);
    QAction *exportMap = m_window->findChild<QAction *>(QStringLiteral("mnuExportSiteMap"));
    QVERIFY(exportMap && exportMap->isEnabled());
    // The file is read right after trigger returns, so the export must finish inside trigger.
    exportMap->trigger();
    QFile file(svgPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int boxes = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("rect"))
            ++boxes;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The background and a box for each page.
    QCOMPARE(boxes, 5);
}

void SiteMapWindowTest::showsTheSiteOfTheLastPageOpened()
{
    QTemporaryDir other;
    QVERIFY(other.isValid());
    QVERIFY(writeBytes(other.filePath("index.qvif"), TestPage().title("Elsewhere").bytes()));
    // Each page opened starts a reading of its site; the map shows the last.
    m_window->openPageFile(other.filePath("index.qvif"));
    m_window->openPageFile(demo("about.qvif"));
    // Waiting for reading to end is not enough on its own; the checks below confirm it was the
    // demo site that was read last.
    QTRY_VERIFY(!control<SiteMapPanel>(*m_window, "siteMap")->isReading());
    QCOMPARE(view()->map().pages.size(), 4);
    // Compared with the absolute form of the demo folder's path.
    QCOMPARE(control<SiteMapPanel>(*m_window, "siteMap")->folder(),
             QDir(m_site->path()).absolutePath());
}

void SiteMapWindowTest::followsPagesAddedRemovedAndSavedOnDisk()
{
    QVERIFY(writeBytes(demo("news.qvif"), TestPage().title("News").bytes()));
    QTRY_VERIFY(view()->map().pageOf("news.qvif") >= 0);
    // Nothing links to the new page, so it appears as an orphan.
    QCOMPARE(view()->map().pages[view()->map().pageOf("news.qvif")].orphan, true);
    QVERIFY(QFile::remove(demo("news.qvif")));
    QTRY_VERIFY(view()->map().pageOf("news.qvif") < 0);
    // A page with the same name in another folder is another site.
    QTemporaryDir other;
    QVERIFY(other.isValid());
    QVERIFY(writeBytes(other.filePath("index.qvif"),
                       TestPage().title("Elsewhere").button(1, "Gone", "gone.qvif").bytes()));
    m_window->openPageFile(other.filePath("index.qvif"));
    // The other folder gives index.qvif plus the gone.qvif its link names.
    QTRY_COMPARE(view()->map().pages.size(), 2);
    QCOMPARE(view()->map().pages[view()->map().pageOf("gone.qvif")].missing, true);
}

void SiteMapWindowTest::marksThePageOnTheCanvasAndScrollsToIt()
{
    const auto current = [this] { return view()->currentPage(); };
    QCOMPARE(current(), view()->map().pageOf("index.qvif"));
    // A frame in the highlight colour just outside the box.
    const QRectF home = view()->layout().boxes[current()];
    const QImage shown = view()->grab().toImage();
    // Three pixels left of the box, at mid-height, lies the frame around the current page.
    QCOMPARE(shown.pixelColor(QPoint(qRound(home.left()) - 3, qRound(home.center().y()))),
             view()->palette().color(QPalette::Highlight));

    // A dock too small for the map scrolls to each page opened.
    QDockWidget *dock = control<SiteMapPanel>(*m_window, "siteMap")->dock();
    // At 90 pixels wide the dock cannot show the whole map, so the scroll area has to move.
    m_window->resizeDocks({dock}, {90}, Qt::Horizontal);
    auto *scroll = m_window->findChild<QScrollArea *>(QStringLiteral("siteMapScroll"));
    QTRY_VERIFY(scroll->viewport()->width() < view()->width());
    // The scroll check waits for the box's centre, mapped into the viewport, to fall inside the
    // visible area for each page opened.
    for (const QString file : {"gallery.qvif", "colours.qvif", "about.qvif", "index.qvif"}) {
        m_window->openPageFile(demo(file));
        QTRY_COMPARE(current(), view()->map().pageOf(file));
        const QPoint centre = view()->layout().boxes[current()].center().toPoint();
        QTRY_VERIFY2(scroll->viewport()->rect().contains(view()->mapTo(scroll->viewport(), centre)),
                     qPrintable(file));
    }
    // A new page, of no site, is marked nowhere.
    action(*m_window, "mnuNew")->trigger();
    QTRY_COMPARE(current(), -1);
}

QTEST_MAIN(SiteMapWindowTest)
#include "tst_site_map_window.moc"
