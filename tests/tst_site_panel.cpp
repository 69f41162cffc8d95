#include "app/main_window.h"
#include "site/site_panel.h"
#include "support/page_fixtures.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"

#include <QDockWidget>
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
    void doubleClickOpensAPageAfterTheUnsavedQuestion();
    void renamingAPageRewritesTheLinksToIt();

private:
    QString path(const QString &name) const { return m_site->filePath(name); }
    void write(const QString &name, const QString &title)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QVERIFY(writeBytes(path(name),
                           TestPage().title(title).button(1, "Home", "index.qvif").bytes()));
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
    std::unique_ptr<Form1> m_window;
    ScriptedDialogs *m_dialogs = nullptr;
};

void SitePanelTest::init()
{
    m_site = std::make_unique<QTemporaryDir>();
    QVERIFY(m_site->isValid());
    write("index.qvif", "Home");
    write("about.qvif", "About us");
    write("news/today.qvif", "Today");
    m_window = std::make_unique<Form1>();
    m_dialogs = scriptDialogs(*m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->Timer1->stop();
    m_window->openPageFile(path("index.qvif"));
    m_window->sitePanel->action()->trigger();
    QTRY_VERIFY(tree() && tree()->isVisible());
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

void SitePanelTest::doubleClickOpensAPageAfterTheUnsavedQuestion()
{
    m_window->txtTitle->setText("Changed");
    QTest::mouseClick(m_window->cmdApply, Qt::LeftButton);
    QVERIFY(m_window->hasUnsavedChanges());
    m_dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Discard);

    QTreeWidgetItem *about = itemOf("about.qvif");
    const QPoint centre = tree()->visualItemRect(about).center();
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(m_dialogs->questions.size(), 1);
    QCOMPARE(m_window->pageFilePath(), path("about.qvif"));
    QCOMPARE(m_window->PageTitle, QString("About us"));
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

QTEST_MAIN(SitePanelTest)
#include "tst_site_panel.moc"
