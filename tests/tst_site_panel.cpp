#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "site/site_map_panel.h"
#include "site/site_map_view.h"
#include "site/site_panel.h"
#include "support/http_server.h"
#include "support/page_fixtures.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// View > Site: the pages of the site by folder, with their titles, following the disk.
class SitePanelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsThePagesByFolderWithTheCurrentOneMarked();
    void followsAPageAddedOnDisk();
    void followsAPageOfTheSameNameInAnotherFolder();
    void doubleClickOpensAPageAfterTheUnsavedQuestion();
    void renamingAPageRewritesTheLinksToIt();
    void openSiteFolderMakesItTheSite();
    void openSiteFolderRefusesWhatIsNoFolder();
    void showsInEditorModeAndForLocalPages();
    void staysClosedOnceTheUserClosesIt();
    void hidesForWebPages();

private:
    QString path(const QString &name) const { return m_site->filePath(name); }
    void write(const QString &name, const QString &title)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QVERIFY(writeBytes(path(name),
                           TestPage().title(title).button(1, "Home", "index.qvif").bytes()));
    }
    void setBrowserMode(bool browser)
    {
        // Type > Internet switches between the modes either way.
        if (m_window->browserMode() != browser)
            action(*m_window, "mnuInternet")->trigger();
        QCOMPARE(m_window->browserMode(), browser);
    }
    QTreeWidget *tree() const
    {
        return m_window->findChild<QTreeWidget *>(QStringLiteral("tvwSite"));
    }
    QTreeWidgetItem *itemOf(const QString &name) const
    {
        const QList<QTreeWidgetItem *> found =
            tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    std::unique_ptr<QTemporaryDir> m_site;
    std::unique_ptr<PageWindow> m_window;
    ScriptedDialogs *m_dialogs = nullptr;
};

void SitePanelTest::init()
{
    m_site = std::make_unique<QTemporaryDir>();
    QVERIFY(m_site->isValid());
    write("index.qvif", "Home");
    write("about.qvif", "About us");
    write("news/today.qvif", "Today");
    m_window = createPageWindow();
    m_dialogs = scriptDialogs(*m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    control<QTimer>(*m_window, "Timer1")->stop();
    m_window->openPageFile(path("index.qvif"));
    // Opened once, the panel follows the modes by itself.
    auto *sitePanel = control<SitePanel>(*m_window, "sitePanel");
    QVERIFY(sitePanel->dock()->isHidden());
    sitePanel->action()->trigger();
    QTRY_VERIFY(tree() && tree()->isVisible());
    // The pages are read beside the window.
    QTRY_VERIFY(!sitePanel->isReading());
}

void SitePanelTest::cleanup()
{
    m_window.reset();
    m_site.reset();
}

void SitePanelTest::showsThePagesByFolderWithTheCurrentOneMarked()
{
    QTreeWidget *pages = tree();
    QCOMPARE(pages->topLevelItemCount(), 3);
    QCOMPARE(itemOf("about.qvif")->text(SitePanel::TitleColumn), QString("About us"));
    QTreeWidgetItem *today = itemOf("today.qvif");
    QVERIFY(today);
    QCOMPARE(today->parent()->text(SitePanel::NameColumn), QString("news/"));
    QCOMPARE(today->text(SitePanel::TitleColumn), QString("Today"));
    QVERIFY(itemOf("index.qvif")->font(SitePanel::NameColumn).bold());
    QVERIFY(!itemOf("about.qvif")->font(SitePanel::NameColumn).bold());
}

void SitePanelTest::followsAPageAddedOnDisk()
{
    write("news/tomorrow.qvif", "Tomorrow");
    QTRY_VERIFY(itemOf("tomorrow.qvif"));
    QCOMPARE(itemOf("tomorrow.qvif")->text(SitePanel::TitleColumn), QString("Tomorrow"));
    QVERIFY(QFile::remove(path("about.qvif")));
    QTRY_VERIFY(!itemOf("about.qvif"));
}

void SitePanelTest::followsAPageOfTheSameNameInAnotherFolder()
{
    QTemporaryDir other;
    QVERIFY(other.isValid());
    QVERIFY(writeBytes(other.filePath("index.qvif"), TestPage().title("Elsewhere").bytes()));
    // The window's title stays "index.qvif": the panel follows the page, not the title.
    m_window->openPageFile(other.filePath("index.qvif"));
    QTRY_VERIFY(!itemOf("about.qvif"));
    QTRY_VERIFY(itemOf("index.qvif") &&
                itemOf("index.qvif")->text(SitePanel::TitleColumn) == "Elsewhere");
    QVERIFY(itemOf("index.qvif")->font(SitePanel::NameColumn).bold());
}

void SitePanelTest::doubleClickOpensAPageAfterTheUnsavedQuestion()
{
    control<QLineEdit>(*m_window, "txtTitle")->setText("Changed");
    QTest::mouseClick(control<QPushButton>(*m_window, "cmdApply"), Qt::LeftButton);
    QVERIFY(m_window->hasUnsavedChanges());
    m_dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Cancel);
    m_dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Discard);

    QTreeWidgetItem *about = itemOf("about.qvif");
    const QPoint centre = tree()->visualItemRect(about).center();
    // Cancelled, the page on the canvas stays, and stays the current item.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(m_dialogs->questions.size(), 1);
    QCOMPARE(m_window->pageFilePath(), path("index.qvif"));
    QCOMPARE(tree()->currentItem(), itemOf("index.qvif"));

    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(m_dialogs->questions.size(), 2);
    QCOMPARE(m_window->pageFilePath(), path("about.qvif"));
    QCOMPARE(m_window->document().page().title, QString("About us"));
    QTRY_VERIFY(itemOf("about.qvif")->font(SitePanel::NameColumn).bold());
    QVERIFY(!itemOf("index.qvif")->font(SitePanel::NameColumn).bold());
}

void SitePanelTest::renamingAPageRewritesTheLinksToIt()
{
    QVERIFY(writeBytes(path("news/today.qvif"),
                       TestPage().title("Today").button(1, "About", "../about.qvif").bytes()));
    m_window->openPageFile(path("news/today.qvif"));
    QTRY_VERIFY(itemOf("today.qvif")->font(SitePanel::NameColumn).bold());
    m_dialogs->textAnswers.enqueue(QString("us/about"));
    m_dialogs->yesNoAnswers.enqueue(true);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    tree()->setCurrentItem(itemOf("about.qvif"));
    tree()->setFocus();
    QTest::keyClick(tree(), Qt::Key_F2);

    QVERIFY(!QFileInfo::exists(path("about.qvif")));
    QVERIFY(QFileInfo::exists(path("us/about.qvif")));
    QVERIFY2(m_dialogs->questions.last().contains("news/today.qvif"),
             qPrintable(m_dialogs->questions.last()));
    // The page on the canvas linked to it: it shows its rewritten link.
    QCOMPARE(m_window->pageFilePath(), path("news/today.qvif"));
    QCOMPARE(m_window->button(1)->tag(), QString("../us/about.qvif"));
    QTRY_VERIFY(itemOf("about.qvif") && itemOf("about.qvif")->parent());
    QCOMPARE(itemOf("about.qvif")->parent()->text(SitePanel::NameColumn), QString("us/"));
}

void SitePanelTest::openSiteFolderMakesItTheSite()
{
    QTemporaryDir other;
    QVERIFY(other.isValid());
    QVERIFY(writeBytes(other.filePath("index.qvif"),
                       TestPage().title("Elsewhere").button(1, "Gone", "gone.qvif").bytes()));
    auto *siteMap = control<SiteMapPanel>(*m_window, "siteMap");
    siteMap->action()->trigger();
    QTRY_VERIFY(siteMap->view()->isVisible());
    m_dialogs->folderAnswers.enqueue(other.path());
    action(*m_window, "mnuOpenSiteFolder")->trigger();
    QCOMPARE(m_dialogs->folderTitles, QStringList("Open Site Folder"));
    QCOMPARE(m_dialogs->folderStarts, QStringList(m_site->path()));

    // The panel, the map and the check all take the folder as the site.
    QTRY_VERIFY(itemOf("index.qvif") && !itemOf("about.qvif"));
    QCOMPARE(itemOf("index.qvif")->text(SitePanel::TitleColumn), QString("Elsewhere"));
    // Each reads the site beside the window, in its own time.
    QTRY_COMPARE(siteMap->view()->map().pages.size(), 2);
    const SiteMap &map = siteMap->view()->map();
    QCOMPARE(map.pages[map.pageOf("gone.qvif")].missing, true);
    auto *sitePanel = control<SitePanel>(*m_window, "sitePanel");
    QCOMPARE(sitePanel->currentSite(), QDir(other.path()).absolutePath());
    // Editing the page on the canvas keeps the site the user chose.
    control<QLineEdit>(*m_window, "txtTitle")->setText("Changed");
    QTest::mouseClick(control<QPushButton>(*m_window, "cmdApply"), Qt::LeftButton);
    QCOMPARE(sitePanel->currentSite(), QDir(other.path()).absolutePath());

    // A page opened from the folder keeps it; one of another folder makes that the site again.
    m_dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Discard);
    QTreeWidgetItem *index = itemOf("index.qvif");
    tree()->setCurrentItem(index);
    sitePanel->openItem(index);
    QCOMPARE(m_window->pageFilePath(), other.filePath("index.qvif"));
    QCOMPARE(sitePanel->currentSite(), QDir(other.path()).absolutePath());
    m_window->openPageFile(path("about.qvif"));
    QTRY_VERIFY(itemOf("about.qvif"));
    QCOMPARE(sitePanel->currentSite(), m_site->path());
}

void SitePanelTest::openSiteFolderRefusesWhatIsNoFolder()
{
    m_dialogs->folderAnswers.enqueue(path("about.qvif"));
    action(*m_window, "mnuOpenSiteFolder")->trigger();
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY(m_dialogs->errors.first().contains("not a folder"));
    QCOMPARE(control<SitePanel>(*m_window, "sitePanel")->currentSite(), m_site->path());
    QVERIFY(itemOf("about.qvif"));
}

void SitePanelTest::showsInEditorModeAndForLocalPages()
{
    QDockWidget *dock = control<SitePanel>(*m_window, "sitePanel")->dock();
    // Browser mode keeps the page being edited, a page of this computer.
    setBrowserMode(true);
    QVERIFY(!dock->isHidden());
    // Editor mode starts from a cleared canvas and still shows the panel.
    setBrowserMode(false);
    QVERIFY(!dock->isHidden());
    // In browser mode with no page of this computer there is no site to show.
    setBrowserMode(true);
    QTRY_VERIFY(dock->isHidden());
    m_window->openPageFile(path("about.qvif"));
    QTRY_VERIFY(!dock->isHidden());
    // A page of this computer browsed to by its address is the one marked.
    setBrowserMode(true);
    control<QLineEdit>(*m_window, "txtAddress")->setText(path("news/today.qvif"));
    QTest::mouseClick(control<QPushButton>(*m_window, "cmdGo"), Qt::LeftButton);
    QTRY_VERIFY(itemOf("today.qvif") && itemOf("today.qvif")->font(SitePanel::NameColumn).bold());
    QVERIFY(!itemOf("about.qvif")->font(SitePanel::NameColumn).bold());
    // Open, then Cancel, takes the page into the editor without a file: no page file is it now.
    action(*m_window, "mnuOpen")->trigger();
    QVERIFY(!m_window->browserMode());
    QVERIFY(m_window->pageFilePath().isEmpty());
    QTRY_VERIFY(!itemOf("today.qvif")->font(SitePanel::NameColumn).bold());
}

void SitePanelTest::staysClosedOnceTheUserClosesIt()
{
    QDockWidget *dock = control<SitePanel>(*m_window, "sitePanel")->dock();
    dock->close();
    QVERIFY(dock->isHidden());
    setBrowserMode(true);
    setBrowserMode(false);
    m_window->openPageFile(path("about.qvif"));
    QVERIFY(dock->isHidden());
    // Opened again, it follows the modes again.
    action(*m_window, "mnuViewSite")->trigger();
    QTRY_VERIFY(tree()->isVisible());
    setBrowserMode(true);
    QVERIFY(!dock->isHidden());
    setBrowserMode(false);
    setBrowserMode(true);
    QTRY_VERIFY(dock->isHidden());
}

void SitePanelTest::hidesForWebPages()
{
    HttpServer server;
    server.setRoot(m_site->path());
    QVERIFY(server.listen());
    auto *sitePanel = control<SitePanel>(*m_window, "sitePanel");
    QDockWidget *dock = sitePanel->dock();
    setBrowserMode(true);
    QVERIFY(!dock->isHidden());
    control<QLineEdit>(*m_window, "txtAddress")->setText(server.url("/about.qvif"));
    QTest::mouseClick(control<QPushButton>(*m_window, "cmdGo"), Qt::LeftButton);
    QCOMPARE(m_window->document().page().title, QStringLiteral("About us"));
    QTRY_VERIFY(dock->isHidden());
    // Taken into the editor, a web page still belongs to no site of this computer, whatever name
    // Save offers it, in either mode.
    action(*m_window, "mnuEditPage")->trigger();
    QVERIFY(!m_window->browserMode());
    QVERIFY(dock->isHidden());
    QVERIFY(sitePanel->currentSite().isEmpty());
    setBrowserMode(true);
    QCOMPARE(m_window->document().page().title, QStringLiteral("About us"));
    QVERIFY(dock->isHidden());

    // Saved into the site's folder, it is a page of the site.
    action(*m_window, "mnuEditPage")->trigger();
    m_dialogs->saveAnswers.enqueue(path("saved.qvif"));
    action(*m_window, "mnuSave")->trigger();
    QTRY_VERIFY(!dock->isHidden());
    QCOMPARE(sitePanel->currentSite(), m_site->path());
    QTRY_VERIFY(itemOf("saved.qvif") && itemOf("saved.qvif")->font(SitePanel::NameColumn).bold());

    setBrowserMode(true);
    control<QLineEdit>(*m_window, "txtAddress")->setText(server.url("/about.qvif"));
    QTest::mouseClick(control<QPushButton>(*m_window, "cmdGo"), Qt::LeftButton);
    QTRY_VERIFY(dock->isHidden());
    // Asked for all the same, the panel says why it lists no page.
    sitePanel->action()->trigger();
    QVERIFY(!dock->isHidden());
    auto *tree = control<QTreeWidget>(*m_window, "tvwSite");
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(0), "No site: the page is no file of this computer");
    QCOMPARE(tree->topLevelItem(0)->flags(), Qt::NoItemFlags);
}

QTEST_MAIN(SitePanelTest)
#include "tst_site_panel.moc"
