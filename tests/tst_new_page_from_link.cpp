/*
 * Tests Site > New Page from Link, which creates and opens the page a selected element's link
 * names. Each test gets a fresh temporary site folder holding index.qvif. Its button 1 links to
 * chapters/next.qvif, which does not exist, and its button 2 links back to index.qvif. The page is
 * opened in a window with scripted dialogs and Timer1 stopped. missingPage checks
 * missingPageOfLink directly, and the other two tests trigger the menu action on a selected
 * button.
 */
#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "site/new_page_from_link.h"
#include "support/page_fixtures.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QtTest>

#include <memory>

// Site > New Page from Link makes the page that a selected element's link names and opens it.
class NewPageFromLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingPage_data();
    void missingPage();
    void makesThePageTitledWithTheCaptionAndOpensIt();
    void anElementLinkingToAPageThatExistsMakesNothing();

private:
    // Makes every expected path absolute under the temporary site, so it compares equal to what
    // the window reports.
    QString path(const QString &name) const { return m_site->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_site;
    std::unique_ptr<PageWindow> m_window;
};

void NewPageFromLinkTest::init()
{
    m_site = std::make_unique<QTemporaryDir>();
    QVERIFY(m_site->isValid());
    QVERIFY(writeBytes(path("index.qvif"), TestPage()
                                               .title("Home")
                                               .button(1, "Next chapter", "chapters/next.qvif")
                                               .button(2, "Home", "index.qvif")
                                               .bytes()));
    m_window = createPageWindow();
    scriptDialogs(*m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    control<QTimer>(*m_window, "Timer1")->stop();
    m_window->openPageFile(path("index.qvif"));
}

void NewPageFromLinkTest::cleanup()
{
    // The window is destroyed first, while the folder holding its open page still exists.
    m_window.reset();
    m_site.reset();
}

void NewPageFromLinkTest::missingPage_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("missing");
    // A link to a missing file gives that file's path. A link ending in a slash gives index.qvif
    // inside that folder, so "part/" gives part/index.qvif.
    QTest::newRow("missing page") << "next.qvif"
                                  << "next.qvif";
    QTest::newRow("folder") << "part/"
                            << "part/index.qvif";
    // An empty expected value means no page may be returned: an existing file, the site's own
    // folder whose index exists, a web address, or no link at all.
    QTest::newRow("page that exists") << "index.qvif" << QString();
    QTest::newRow("the site's folder") << "./" << QString();
    QTest::newRow("web") << "http://127.0.0.1:1/a.qvif" << QString();
    QTest::newRow("no link") << "" << QString();
}

void NewPageFromLinkTest::missingPage()
{
    QFETCH(QString, link);
    QFETCH(QString, missing);
    const std::optional<QString> page = missingPageOfLink(link, path("index.qvif"));
    // An absent result is compared as an empty string, so the empty rows pass only when nothing is
    // returned.
    QCOMPARE(page.value_or(QString()), missing.isEmpty() ? QString() : path(missing));
}

void NewPageFromLinkTest::makesThePageTitledWithTheCaptionAndOpensIt()
{
    m_window->selectElement(m_window->button(1));
    action(*m_window, "mnuNewPageFromLink")->trigger();
    QCOMPARE(m_window->pageFilePath(), path("chapters/next.qvif"));
    QCOMPARE(m_window->document().page().title, QString("Next chapter"));
    // The file is read back from disk, so the title must have been written, not only set in the
    // window.
    const PageReading reading = readPage(readPageFile(path("chapters/next.qvif")).text);
    QVERIFY(reading.complete);
    QCOMPARE(reading.page.title, QString("Next chapter"));
}

void NewPageFromLinkTest::anElementLinkingToAPageThatExistsMakesNothing()
{
    m_window->selectElement(m_window->button(2));
    action(*m_window, "mnuNewPageFromLink")->trigger();
    QCOMPARE(m_window->pageFilePath(), path("index.qvif"));
    QVERIFY(m_window->statusText().startsWith("Select an element whose link"));
    // Only index.qvif lies at the top of the site folder, so no page file was made beside it.
    QCOMPARE(QDir(m_site->path()).entryList(QDir::Files), QStringList{"index.qvif"});
}

QTEST_MAIN(NewPageFromLinkTest)
#include "tst_new_page_from_link.moc"
