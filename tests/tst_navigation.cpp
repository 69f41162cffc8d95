/*
 * Qt Test cases that drive a PageWindow through its address box, its Go button and its other
 * controls against a local HttpServer whose root is a fresh temporary directory. They check what
 * navigation does: loading and reloading, following absolute and relative links, redirects,
 * failures and the status text they leave, the private download directory, refusal of local files
 * from network pages, user commands and later navigations that cut a navigation short, and the
 * loading overlay. init builds a new directory, server and window before each test, and cleanup
 * destroys the window before the server. serve writes a file under the served directory, and goTo
 * types an address and clicks Go. The checks read the document's page, element visibility, the
 * address box and its tag, the status text and the server's request log.
 */
#include "app/canvas.h"
#include "app/canvas_area.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "app/tag.h"
#include "browser/inet.h"
#include "browser/picture_queue.h"
#include "browser/web_cache.h"
#include "document/page_document.h"
#include "support/empty_web_cache.h"
#include "support/http_server.h"
#include "support/picture_ticks.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkDiskCache>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <utility>

using namespace std::chrono_literals;
using Answer = HttpServer::Answer;
// Registers Answer with the meta-type system so that QTest::addColumn<Answer> and QFETCH can carry
// it as a column of data-driven rows.
Q_DECLARE_METATYPE(HttpServer::Answer)

class NavigationTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so each test gets its own files, server and window.
    void init();
    // Runs after every test function.
    void cleanup();

    void goThenReloadFetchTheSameFile();
    void reloadAtStartUpNavigatesToTheEmptyAddress();
    void reloadUsesTheLastAddressNotTheTypedOne();
    void ctrlLSelectsTheAddress();
    void linkNavigates_data();
    void linkNavigates();
    void elementWithoutLinkChangesNothing();
    void editorModeClickFollowsNoLink();
    void relativeLinkAndPictureResolveAgainstThePage();
    void relativeLinkResolvesAfterRedirect();
    void shortPageReplacesLongPage();
    void failedNavigationShowsTheOldPageAndTellsWhy_data();
    void failedNavigationShowsTheOldPageAndTellsWhy();
    void refusedConnectionIsTold();
    void failureStaysToldOverThePageBefore();
    void failedLinkIsToldUnderThePointer();
    void vanishedDownloadDirectoryIsMadeAgain();
    void noDownloadDirectoryIsToldAndWritesNothingElsewhere();
    void networkPageCannotOpenLocalFiles();
    void localFileStaysRefusedAfterAFailedNavigation();
    void typedLocalPageAndItsRelativeLinks();
    void fullPathLinkLeadsFromTheSitesFolder_data();
    void fullPathLinkLeadsFromTheSitesFolder();
    void usersCommandEndsANavigation_data();
    void usersCommandEndsANavigation();
    void laterNavigationWins_data();
    void laterNavigationWins();
    void overlayCoversTheCanvasAndTheWindowRepaintsDuringDownload();
    void demoSiteBrowses();

private:
    // Writes bytes to the file that the server will hand out for a URL path such as "/dir/a.qvif".
    void serve(const QString &path, const QByteArray &bytes);
    // Navigates the way a user does: it sets the address text and then clicks Go.
    void goTo(const QString &address);
    // Text set by the window itself, which is not the same as the status bar's temporary message
    // that failedLinkIsToldUnderThePointer reads.
    QString status() const { return window->statusText(); }
    QLineEdit *address() const { return control<QLineEdit>(*window, "txtAddress"); }

    // Served directory. A new init replaces it, and QTemporaryDir deletes the old directory when
    // it is destroyed.
    std::unique_ptr<QTemporaryDir> site;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<PageWindow> window;
};

void NavigationTest::init()
{
    // Tests start from an empty web cache, so a page kept by an earlier test cannot be shown
    // instead of a fetch. If the cache cannot be emptied, the test fails here.
    QVERIFY(emptyWebCache());
    site = std::make_unique<QTemporaryDir>();
    server = std::make_unique<HttpServer>();
    // Files written by serve become reachable at server->url(path).
    server->setRoot(site->path());
    QVERIFY(server->listen());
    window = createPageWindow();
    scriptDialogs(*window);
    // Bounds how long a transfer may stay silent. The "stalled" row of
    // failedNavigationShowsTheOldPageAndTellsWhy depends on this to end with "timed out" after
    // about one second.
    transfer(*window).setIdleTimeout(1000ms);
    window->show();
    // Mouse clicks and focus changes only reach a window that has been shown on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void NavigationTest::cleanup()
{
    // The window goes first, while the server it may still be talking to exists.
    window.reset();
    server.reset();
}

void NavigationTest::serve(const QString &path, const QByteArray &bytes)
{
    // Drops the leading '/', so "/dir/images/p.png" becomes dir/images/p.png inside the temporary
    // directory.
    const QString file = site->filePath(path.mid(1));
    // Creates the folders in between, for example dir/images, so that nested paths can be served.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // A short write would leave a truncated page on disk, so every byte must be written.
    QCOMPARE(out.write(bytes), bytes.size());
}

void NavigationTest::goTo(const QString &text)
{
    // The text shown afterwards may differ from what was typed here. Typing server->url("/") ends
    // with the address box showing ".../index.qvif".
    address()->setText(text);
    QTest::mouseClick(control<QPushButton>(*window, "cmdGo"), Qt::LeftButton);
}

// The checks right after goTo expect the navigation to be over by the time the click returns.
void NavigationTest::goThenReloadFetchTheSameFile()
{
    serve("/index.qvif", TestPage().title("Home").button(1, "Hello").bytes());
    goTo(server->url("/"));
    QCOMPARE(window->document().page().title, QStringLiteral("Home"));
    QVERIFY(window->button(1)->isVisible());
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Hello"));
    // The box shows the file actually fetched, while its tag keeps the address as it was asked
    // for.
    QCOMPARE(address()->text(), server->url("/index.qvif"));
    QCOMPARE(tagOf(address()), server->url("/"));
    QVERIFY(!control<QFrame>(*window, "picLoading")->isVisible());
    QVERIFY(status().isEmpty());

    // The request log then holds the same file twice: the first fetch and this one.
    QTest::mouseClick(control<QPushButton>(*window, "Command3"), Qt::LeftButton);
    QCOMPARE(server->requests(), QStringList({"/index.qvif", "/index.qvif"}));
    QCOMPARE(address()->text(), server->url("/index.qvif"));
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Hello"));
}

// With nothing typed and no page loaded yet, Command3 still navigates. The address "/index.qvif"
// is treated as a local path, so it fails with "no such file" and never reaches the server.
void NavigationTest::reloadAtStartUpNavigatesToTheEmptyAddress()
{
    QTest::mouseClick(control<QPushButton>(*window, "Command3"), Qt::LeftButton);
    QCOMPARE(address()->text(), QStringLiteral("/index.qvif"));
    QCOMPARE(status(), QStringLiteral("Could not load /index.qvif: no such file"));
    QVERIFY(server->requests().isEmpty());
    QVERIFY(!control<QFrame>(*window, "picLoading")->isVisible());
}

// The text typed into the box after the first load is ignored. Command3 fetches /a.qvif again, and
// the box is set back to it.
void NavigationTest::reloadUsesTheLastAddressNotTheTypedOne()
{
    serve("/a.qvif", TestPage().title("A").bytes());
    serve("/b.qvif", TestPage().title("B").bytes());
    goTo(server->url("/a.qvif"));
    address()->setText(server->url("/b.qvif"));
    QTest::mouseClick(control<QPushButton>(*window, "Command3"), Qt::LeftButton);
    QCOMPARE(server->requests(), QStringList({"/a.qvif", "/a.qvif"}));
    QCOMPARE(window->document().page().title, QStringLiteral("A"));
    QCOMPARE(address()->text(), server->url("/a.qvif"));
}

// Focus starts on Go so the shortcut has somewhere to move it from. QTRY_VERIFY waits because
// focus changes arrive through the event loop.
void NavigationTest::ctrlLSelectsTheAddress()
{
    window->activateWindow();
    control<QPushButton>(*window, "cmdGo")->setFocus();
    QTRY_VERIFY(!address()->hasFocus());
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QTRY_VERIFY(address()->hasFocus());
    // Ctrl+L must select the whole address, not just place the cursor in the box.
    QCOMPARE(address()->selectedText(), address()->text());
}

// One row per element kind. The strings are matched as they stand in linkNavigates.
void NavigationTest::linkNavigates_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("button") << "Buttonn";
    QTest::newRow("label") << "Labell";
    QTest::newRow("picture") << "Picturee";
}

// Slot 1 of the home page carries the link as a button, a label or a picture with no image,
// depending on the row.
void NavigationTest::linkNavigates()
{
    QFETCH(QString, kind);
    const QString target = server->url("/b.qvif");
    TestPage home;
    home.title("Home");
    if (kind == "Buttonn")
        home.button(1, "Next", target);
    else if (kind == "Labell")
        home.label(1, "Next", target);
    else
        home.picture(1, QString(), target);
    serve("/index.qvif", home.bytes());
    serve("/b.qvif", TestPage().title("B").bytes());
    goTo(server->url("/"));

    // The static_casts to the common PageElement base let one click path serve all three kinds.
    PageElement *element = kind == "Buttonn"  ? static_cast<PageElement *>(window->button(1))
                           : kind == "Labell" ? static_cast<PageElement *>(window->label(1))
                                              : static_cast<PageElement *>(window->picture(1));
    QVERIFY(element->widget()->isVisible());
    QTest::mouseClick(element->widget(), Qt::LeftButton);
    QCOMPARE(window->document().page().title, QStringLiteral("B"));
    QCOMPARE(address()->text(), target);
    // Following a link keeps the window in browser mode.
    QVERIFY(window->browserMode());
}

void NavigationTest::elementWithoutLinkChangesNothing()
{
    serve("/index.qvif", TestPage().title("Home").button(1, "Nowhere").bytes());
    goTo(server->url("/"));
    QTest::mouseClick(window->button(1), Qt::LeftButton);
    // The only request is the one that loaded the home page, so a click without a link fetches
    // nothing.
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(window->document().page().title, QStringLiteral("Home"));
    QCOMPARE(address()->text(), server->url("/index.qvif"));
}

// The page is loaded onto the canvas through the test hook after switching to editor mode. A click
// on a linked label there must not fetch the linked page.
void NavigationTest::editorModeClickFollowsNoLink()
{
    serve("/b.qvif", TestPage().title("B").bytes());
    const QString page = site->filePath("local.qvif");
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(TestPage().title("Local").label(1, "Next", server->url("/b.qvif")).bytes());
    file.close();
    action(*window, "mnuWorkspace")->trigger();
    testHooks(*window).loadPageOntoCanvas(page);
    QVERIFY(window->label(1)->isVisible());
    QTest::mouseClick(window->label(1), Qt::LeftButton);
    QVERIFY(server->requests().isEmpty());
    QCOMPARE(window->document().page().title, QStringLiteral("Local"));
}

void NavigationTest::relativeLinkAndPictureResolveAgainstThePage()
{
    // With Timer1 stopped, the picture list is not worked through on its own: item 0 can still be
    // read below, and the picture is fetched only by the explicit tick.
    control<QTimer>(*window, "Timer1")->stop();
    serve("/dir/a.qvif",
          TestPage().title("A").button(1, "Next", "b.qvif").picture(1, "images/p.png").bytes());
    serve("/dir/b.qvif", TestPage().title("B").bytes());
    serve("/dir/images/p.png", pngOfSize({17, 9}));
    goTo(server->url("/dir/a.qvif"));
    // What the page gave is kept as it was written; only fetching resolves it.
    QCOMPARE(control<QListWidget>(*window, "lstPics")->item(0)->text(),
             QStringLiteral("images/p.png"));
    // The button's tag likewise keeps the relative "b.qvif".
    QCOMPARE(window->button(1)->tag(), QStringLiteral("b.qvif"));

    // The picture path "images/p.png" is resolved against /dir/a.qvif, so the fetch is
    // /dir/images/p.png and yields the 17x9 image served above.
    QVERIFY(tickWhenHeadIsDone(*window));
    QCOMPARE(window->picture(1)->image().size(), QSize(17, 9));
    QVERIFY(server->requests().contains("/dir/images/p.png"));

    QTest::mouseClick(window->button(1), Qt::LeftButton);
    QCOMPARE(window->document().page().title, QStringLiteral("B"));
    // "b.qvif" taken from /dir/a.qvif leads to /dir/b.qvif, and both the box and its tag show it.
    QCOMPARE(address()->text(), server->url("/dir/b.qvif"));
    QCOMPARE(tagOf(address()), server->url("/dir/b.qvif"));
}

// /old.qvif redirects to /new/a.qvif, and the page address follows the redirect. So "b.qvif"
// resolves to /new/b.qvif, not to /b.qvif as it would against the address that was typed.
void NavigationTest::relativeLinkResolvesAfterRedirect()
{
    server->setAnswer("/old.qvif", Answer::redirect("/new/a.qvif"));
    serve("/new/a.qvif", TestPage().title("A").button(1, "Next", "b.qvif").bytes());
    serve("/new/b.qvif", TestPage().title("B").bytes());
    goTo(server->url("/old.qvif"));
    QCOMPARE(window->document().page().title, QStringLiteral("A"));
    QCOMPARE(window->pageAddress(), server->url("/new/a.qvif"));
    QTest::mouseClick(window->button(1), Qt::LeftButton);
    QCOMPARE(window->document().page().title, QStringLiteral("B"));
    QCOMPARE(address()->text(), server->url("/new/b.qvif"));
}

// The long page fills slots 1 to 6 with buttons and labels. The short one has only button 1, so
// every element from 2 to 6 must be hidden and the counts must reflect the short page alone.
void NavigationTest::shortPageReplacesLongPage()
{
    TestPage longPage;
    for (int slot = 1; slot <= 6; ++slot)
        longPage.button(slot, QStringLiteral("Long %1").arg(slot)).label(slot, "Long");
    serve("/long.qvif", longPage.title("Long").bytes());
    serve("/short.qvif", TestPage().title("Short").button(1, "Short").bytes());
    goTo(server->url("/long.qvif"));
    QVERIFY(window->button(6)->isVisible());
    goTo(server->url("/short.qvif"));
    QCOMPARE(window->document().page().title, QStringLiteral("Short"));
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Short"));
    for (int slot = 2; slot <= 6; ++slot) {
        QVERIFY(window->button(slot)->isHidden());
        QVERIFY(window->label(slot)->isHidden());
    }
    QCOMPARE(window->document().page().buttonCount, 1);
    QCOMPARE(window->document().page().labelCount, 0);
}

// Each row pairs how the server answers /x/index.qvif with the reason expected in the status text.
void NavigationTest::failedNavigationShowsTheOldPageAndTellsWhy_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not found") << Answer::error(404, "Not Found") << "not found (404)";
    QTest::newRow("reset") << Answer::reset() << "the server closed the connection";
    QTest::newRow("body that never ends") << Answer::endless() << "too large (more than 8 MiB)";
    // The server sends a first line and then goes silent, so the one-second idle timeout set in
    // init ends the transfer.
    QTest::newRow("stalled") << Answer::stalled("ButtonNum=0\r\n") << "timed out";
}

void NavigationTest::failedNavigationShowsTheOldPageAndTellsWhy()
{
    QFETCH(Answer, answer);
    QFETCH(QString, reason);
    serve("/index.qvif", TestPage().title("Home").button(1, "Home button").bytes());
    server->setAnswer("/x/index.qvif", answer);
    goTo(server->url("/"));
    // "/x" is looked up as /x/index.qvif, which is the address named in the failure message.
    goTo(server->url("/x"));
    QCOMPARE(window->document().page().title, QStringLiteral("Home"));
    QVERIFY(window->button(1)->isVisible());
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Home button"));
    // The address box names the page shown; the status bar names the one that failed.
    QCOMPARE(address()->text(), server->url("/index.qvif"));
    QCOMPARE(status(),
             QStringLiteral("Could not load %1: %2").arg(server->url("/x/index.qvif"), reason));
    QVERIFY(!control<QFrame>(*window, "picLoading")->isVisible());
    // The page shown is still the old one, with its own address.
    QCOMPARE(window->pageAddress(), server->url("/index.qvif"));

    // Command3 after a failure asks for the failed address again, not for the page still shown, so
    // the request count for /x/index.qvif must grow.
    const int tries = server->requestCount("/x/index.qvif");
    QTest::mouseClick(control<QPushButton>(*window, "Command3"), Qt::LeftButton);
    QVERIFY(server->requestCount("/x/index.qvif") > tries);
}

// A cleaner of old files in /tmp may remove the directory of a program that runs for weeks.
void NavigationTest::vanishedDownloadDirectoryIsMadeAgain()
{
    // Removing the run directory before navigating forces the window to make a new one. The page
    // must still load with no message.
    serve("/index.qvif", TestPage().title("Home").bytes());
    const QString vanished = testHooks(*window).runDirectory();
    QVERIFY(QDir(vanished).removeRecursively());
    goTo(server->url("/"));
    QCOMPARE(window->document().page().title, QStringLiteral("Home"));
    QVERIFY(status().isEmpty());
    const QFileInfo made(testHooks(*window).runDirectory());
    QVERIFY(made.isDir());
    QVERIFY(made.filePath() != vanished);
    // Masking with the group and other read/write bits must give an empty set. A directory with
    // mode 0700 gives exactly that.
    QCOMPARE(made.permissions() &
                 (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFile::Permissions());
}

void NavigationTest::noDownloadDirectoryIsToldAndWritesNothingElsewhere()
{
    serve("/index.qvif", TestPage().title("Home").bytes());
    // TMPDIR is pointed at a folder whose parent does not exist. The scope guard puts the old
    // value back when the test leaves, even if a QVERIFY returns early.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&savedTemp] { qputenv("TMPDIR", savedTemp); });
    const QString unusable = site->filePath("missing/tmp");
    qputenv("TMPDIR", QFile::encodeName(unusable));
    // With the run directory gone, the next download needs a new one, and that cannot be made
    // under the unusable TMPDIR.
    QVERIFY(QDir(testHooks(*window).runDirectory()).removeRecursively());
    goTo(server->url("/"));
    // The page is not loaded at all. The empty temporary page path shows that nothing was written
    // anywhere else instead.
    QVERIFY(window->document().page().title.isEmpty());
    QCOMPARE(status(), QStringLiteral("Could not load %1: no private directory for downloads "
                                      "could be made in %2")
                           .arg(server->url("/index.qvif"), unusable));
    QVERIFY(testHooks(*window).temporaryPagePath().isEmpty());
}

void NavigationTest::refusedConnectionIsTold()
{
    // Listening on port 0 picks a free port, and closing it right away leaves a port where
    // connections are refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    // An earlier server on the same port may have left its page in the web cache, which would
    // then be shown as an offline copy.
    WebCache::shared()->remove(QUrl(nowhere + "index.qvif"));
    QVERIFY(!WebCache::holds(QUrl(nowhere + "index.qvif")));
    // With no page before, the canvas stays as the program started it.
    const QImage before = window->canvas()->grab().toImage();
    goTo(nowhere);
    QCOMPARE(status(),
             QStringLiteral("Could not load %1index.qvif: connection refused").arg(nowhere));
    QCOMPARE(address()->text(), nowhere + "index.qvif");
    QCOMPARE(window->canvas()->grab().toImage(), before);
}

void NavigationTest::failureStaysToldOverThePageBefore()
{
    // The page before is built again after the failure, and its picture fails again.
    serve("/index.qvif", TestPage().title("Before").picture(1, "missing.png").bytes());
    goTo(server->url("/"));
    // The missing picture makes the page write its own "Picture ..." message first, so there is
    // something for the later failure to override.
    QTRY_VERIFY(status().startsWith("Picture "));

    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1/x.qvif").arg(closed.serverPort());
    closed.close();
    goTo(nowhere);
    QCOMPARE(window->document().page().title, QStringLiteral("Before"));
    const QString failure = QStringLiteral("Could not load %1: connection refused").arg(nowhere);
    QCOMPARE(status(), failure);
    // Waits until the rebuilt page has finished with its picture requests. The failure message
    // must still be the status afterwards, not the picture's message.
    QTRY_VERIFY(pictureRequests(*window).isEmpty());
    QCOMPARE(status(), failure);
}

void NavigationTest::failedLinkIsToldUnderThePointer()
{
    serve("/index.qvif", TestPage().title("Before").button(1, "Gone", "gone.qvif").bytes());
    goTo(server->url("/"));
    QTRY_VERIFY(window->button(1)->isVisible());
    // Hovering over the linked button shows the link, resolved against the page, as the status
    // bar's temporary message.
    QTest::mouseMove(window->button(1));
    QTRY_COMPARE(window->statusBar()->currentMessage(), server->url("/gone.qvif"));
    QTest::mouseClick(window->button(1), Qt::LeftButton);
    // The page before is built again under the pointer at rest; its link's address, shown again,
    // would hide why the page asked for is not there.
    QCOMPARE(window->document().page().title, QStringLiteral("Before"));
    QVERIFY(
        status().startsWith(QStringLiteral("Could not load %1: ").arg(server->url("/gone.qvif"))));
    // After the failed click, the temporary message is cleared so it cannot cover the failure
    // text.
    QCOMPARE(window->statusBar()->currentMessage(), QString());
}

void NavigationTest::networkPageCannotOpenLocalFiles()
{
    const QString localPage = site->filePath("local.qvif");
    serve("/local.qvif", TestPage().title("Local").bytes());
    const QString fileUrl = QUrl::fromLocalFile(localPage).toString();
    serve("/index.qvif",
          TestPage().title("Web").button(1, "File", fileUrl).button(2, "Path", localPage).bytes());
    goTo(server->url("/"));
    QTest::mouseClick(window->button(1), Qt::LeftButton);
    QCOMPARE(window->document().page().title, QStringLiteral("Web"));
    QCOMPARE(status(), QStringLiteral("Refused %1: a page from the network may not open this "
                                      "computer's files")
                           .arg(fileUrl));
    // The refused link causes no request beyond the one for the home page.
    QCOMPARE(server->requests().size(), 1);

    // On a web page a path is a path on its server, never a file of this computer.
    QTest::mouseClick(window->button(2), Qt::LeftButton);
    QCOMPARE(window->document().page().title, QStringLiteral("Web"));
    // The bare path is sent to the server as a URL path, which does not exist there, so the result
    // is a 404.
    QCOMPARE(server->requests().last(), localPage);
    QCOMPARE(status(),
             QStringLiteral("Could not load %1: not found (404)").arg(server->url(localPage)));
}

void NavigationTest::localFileStaysRefusedAfterAFailedNavigation()
{
    const QString localPage = site->filePath("local.qvif");
    serve("/local.qvif", TestPage().title("Local").bytes());
    const QString fileUrl = QUrl::fromLocalFile(localPage).toString();
    serve("/index.qvif", TestPage().title("Web").button(1, "File", fileUrl).bytes());
    goTo(server->url("/"));
    // A trip through editor mode leaves a canvas without an address; the failed navigation then
    // rebuilds the web page from the last download, and it must come back as a web page.
    action(*window, "mnuWorkspace")->trigger();
    action(*window, "mnuInternet")->trigger();
    // The navigation fails, so the page before is rebuilt from the last download. Its address must
    // be the web address it came from.
    goTo(server->url("/missing.qvif"));
    QCOMPARE(window->document().page().title, QStringLiteral("Web"));
    QCOMPARE(window->pageAddress(), server->url("/index.qvif"));

    QTest::mouseClick(window->button(1), Qt::LeftButton);
    QCOMPARE(window->document().page().title, QStringLiteral("Web"));
    QCOMPARE(status(), QStringLiteral("Refused %1: a page from the network may not open this "
                                      "computer's files")
                           .arg(fileUrl));
}

// Eight rows: four commands, each in two timings. "arrives" runs the command while the slow answer
// is still coming in; "loads" runs it after the transfer stops, while the page is being built.
void NavigationTest::usersCommandEndsANavigation_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("duringLoad");
    for (bool duringLoad : {false, true}) {
        const char *when = duringLoad ? "while the page loads" : "while the page arrives";
        for (const char *command : {"Open", "New", "Type > Internet", "close"})
            QTest::addRow("%s %s", command, when) << QString::fromLatin1(command) << duringLoad;
    }
}

void NavigationTest::usersCommandEndsANavigation()
{
    QFETCH(QString, command);
    QFETCH(bool, duringLoad);
    // Scripted answers: the Open dialog picks mine.qvif, and the question New asks is answered
    // yes.
    auto *dialogs = scriptDialogs(*window);
    serve("/mine.qvif", TestPage().title("Mine").button(1, "My button").bytes());
    dialogs->openAnswers.enqueue(site->filePath("mine.qvif"));
    // New asks first when a part of the slow page is on the canvas.
    dialogs->yesNoAnswers.enqueue(true);
    // Eight slots of buttons, labels and pictures give the cut-off page plenty of work that must
    // not end up on the canvas.
    TestPage slow;
    for (int slot = 1; slot <= 8; ++slot)
        slow.button(slot, "Slow").label(slot, "Slow").picture(slot, "p.png");
    if (duringLoad)
        serve("/slow.qvif", slow.title("Slow").bytes());
    else
        server->setAnswer("/slow.qvif", Answer::slow(slow.title("Slow").bytes(), 20ms, 64));

    bool ran = false;
    auto runCommand = [&] {
        // std::exchange sets ran and returns its old value, so the command runs only once even if
        // the trigger fires again.
        if (std::exchange(ran, true))
            return;
        if (command == "Open")
            QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
        else if (command == "New")
            action(*window, "mnuNew")->trigger();
        else if (command == "Type > Internet")
            action(*window, "mnuInternet")->trigger();
        else
            window->close();
    };
    if (duringLoad) {
        // When the transfer stops running, the command is queued with a zero-delay timer, so it
        // runs from the event loop rather than inside the signal.
        connect(&transfer(*window), &Inet::runningChanged, this, [&](bool running) {
            if (!running)
                QTimer::singleShot(0, this, runCommand);
        });
    } else {
        // Here the command is queued as soon as the server sees the request for /slow.qvif, while
        // the answer is still being sent.
        connect(server.get(), &HttpServer::requestReceived, this, [&](const QString &target) {
            if (target == "/slow.qvif")
                QTimer::singleShot(0, this, runCommand);
        });
    }
    goTo(server->url("/slow.qvif"));
    // The command must have run before the navigation returned.
    QVERIFY(ran);

    // The page the user chose stays; nothing of the slow page was built on it.
    QCOMPARE(window->document().page().title,
             command == "Open" ? QStringLiteral("Mine") : QString());
    for (int slot = 1; slot <= 8; ++slot) {
        if (slot > 1 || command != "Open")
            QVERIFY(window->button(slot)->isHidden());
        QVERIFY(window->label(slot)->isHidden());
        QVERIFY(window->picture(slot)->isHidden());
    }
    QVERIFY(pictureRequests(*window).isEmpty());
    QVERIFY(!transfer(*window).StillExecuting());
    QVERIFY(!control<QFrame>(*window, "picLoading")->isVisible());
    // A closed window is not checked for browser mode. Every other command must have left browser
    // mode.
    if (command != "close")
        QVERIFY(!window->browserMode());
}

// Typing a plain file path reads the file directly: the server sees no requests, even though the
// files lie in its root.
void NavigationTest::typedLocalPageAndItsRelativeLinks()
{
    serve("/pages/start.qvif", TestPage().title("Start").button(1, "Next", "next.qvif").bytes());
    serve("/pages/next.qvif", TestPage().title("Next").bytes());
    const QString start = site->filePath("pages/start.qvif");
    goTo(start);
    QCOMPARE(window->document().page().title, QStringLiteral("Start"));
    // A page of this computer is named by its file:// address, however it was reached.
    QCOMPARE(address()->text(), QUrl::fromLocalFile(start).toString());
    QTest::mouseClick(window->button(1), Qt::LeftButton);
    QCOMPARE(window->document().page().title, QStringLiteral("Next"));
    QCOMPARE(address()->text(), QUrl::fromLocalFile(site->filePath("pages/next.qvif")).toString());
    QVERIFY(server->requests().isEmpty());
}

// There is no row for a link pressed while the first page loads.
void NavigationTest::laterNavigationWins_data()
{
    QTest::addColumn<bool>("duringLoad");
    QTest::addColumn<bool>("byLink");
    QTest::newRow("Go again while the first page arrives") << false << false;
    QTest::newRow("Go again while the first page loads") << true << false;
    // The overlay covers the canvas, but a button can still be pressed from the keyboard.
    QTest::newRow("link pressed while the first page arrives") << false << true;
}

// The home page's button 1 links to second.qvif. The first page's eight buttons and labels would
// have to be hidden again if any of them were built.
void NavigationTest::laterNavigationWins()
{
    QFETCH(bool, duringLoad);
    QFETCH(bool, byLink);
    serve("/index.qvif", TestPage().title("Home").button(1, "Second", "second.qvif").bytes());
    goTo(server->url("/"));
    TestPage first;
    for (int slot = 1; slot <= 8; ++slot)
        first.button(slot, "First").label(slot, "First");
    const QByteArray firstBytes = first.title("First").bytes();
    if (duringLoad)
        serve("/first.qvif", firstBytes);
    else
        server->setAnswer("/first.qvif", Answer::slow(firstBytes, 20ms, 16));
    serve("/second.qvif", TestPage().title("Second").button(1, "Second").bytes());

    bool askedDuringNavigation = false;
    // Records whether the overlay is up when the second navigation is asked for, which proves it
    // came during the first. button()->click() presses without a mouse, so the overlay does not
    // block it.
    auto goToSecond = [this, byLink, &askedDuringNavigation] {
        askedDuringNavigation = control<QFrame>(*window, "picLoading")->isVisible();
        if (byLink)
            window->button(1)->click();
        else
            goTo(server->url("/second.qvif"));
    };
    if (duringLoad) {
        // The first page has arrived; its load lets events run after every button.
        connect(&transfer(*window), &Inet::runningChanged, this, [&](bool running) {
            // The requestCount guard stops the second navigation's own transfer, when it ends,
            // from asking again.
            if (!running && server->requestCount("/second.qvif") == 0)
                QTimer::singleShot(0, this, goToSecond);
        });
    } else {
        connect(server.get(), &HttpServer::requestReceived, this, [&](const QString &target) {
            if (target == "/first.qvif")
                goToSecond();
        });
    }
    goTo(server->url("/first.qvif"));

    QVERIFY(askedDuringNavigation);
    QCOMPARE(window->document().page().title, QStringLiteral("Second"));
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Second"));
    for (int slot = 2; slot <= 8; ++slot) {
        QVERIFY(window->button(slot)->isHidden());
        QVERIFY(window->label(slot)->isHidden());
    }
    QCOMPARE(window->document().page().buttonCount, 1);
    QCOMPARE(window->document().page().labelCount, 0);
    QCOMPARE(address()->text(), server->url("/second.qvif"));
    QCOMPARE(tagOf(address()), server->url("/second.qvif"));
    QVERIFY(status().isEmpty());
    QVERIFY(!control<QFrame>(*window, "picLoading")->isVisible());
    QVERIFY(!transfer(*window).StillExecuting());
    // Exactly three requests: the first page is not fetched again after the second navigation
    // wins.
    QCOMPARE(server->requests(), QStringList({"/index.qvif", "/first.qvif", "/second.qvif"}));
}

void NavigationTest::overlayCoversTheCanvasAndTheWindowRepaintsDuringDownload()
{
    server->setAnswer("/slow.qvif",
                      Answer::slow(TestPage().title("Slow").button(1, "Done").bytes(), 30ms, 24));
    auto *overlay = control<QFrame>(*window, "picLoading");
    // Counters filled in while the transfer runs: paints of the overlay, ticks of Timer1, and
    // whether the last busy paint covered the canvas area.
    int paintsWhileBusy = 0;
    int ticksWhileBusy = 0;
    bool coveredWhileBusy = false;
    struct PaintFilter : QObject
    {
        std::function<void()> onPaint;
        // Returning false lets each paint go on as usual. The filter only observes.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                onPaint();
            return false;
        }
    } filter;
    filter.onPaint = [&] {
        if (transfer(*window).StillExecuting()) {
            ++paintsWhileBusy;
            // Overwritten on every busy paint, so it reflects the last such paint. The overlay's
            // rectangle must contain the whole canvas area's rectangle.
            coveredWhileBusy =
                overlay->isVisible() && overlay->geometry().contains(
                                            control<CanvasArea>(*window, "canvasArea")->geometry());
        }
    };
    overlay->installEventFilter(&filter);
    // Ticks counted while the transfer runs show that the event loop keeps turning during the
    // download.
    connect(control<QTimer>(*window, "Timer1"), &QTimer::timeout, this, [&] {
        if (transfer(*window).StillExecuting())
            ++ticksWhileBusy;
    });

    goTo(server->url("/slow.qvif"));
    // Removed once the navigation is over, so later paints are not counted.
    overlay->removeEventFilter(&filter);
    QCOMPARE(window->document().page().title, QStringLiteral("Slow"));
    QVERIFY(paintsWhileBusy > 0);
    QVERIFY(coveredWhileBusy);
    QVERIFY(ticksWhileBusy > 0);
    QVERIFY(!overlay->isVisible());
}

// "SITE" stands in for the absolute path of the site folder and is replaced in the test.
void NavigationTest::fullPathLinkLeadsFromTheSitesFolder_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("reached");
    // The site's folder is the nearest one above the page that holds an index.qvif.
    QTest::newRow("home") << "/index.qvif"
                          << "site/index.qvif";
    QTest::newRow("folder") << "/other/"
                            << "site/other/index.qvif";
    // The "#top" part does not change which file is reached.
    QTest::newRow("page with a place") << "/sub/other.qvif#top"
                                       << "site/sub/other.qvif";
    // ".." cannot climb above the site's folder, so this lands on site/index.qvif.
    QTest::newRow("above the server's root") << "/../index.qvif"
                                             << "site/index.qvif";
    QTest::newRow("full path into the site") << "SITE/sub/other.qvif"
                                             << "site/sub/other.qvif";
    // A full path may leave the site's folder. Here it reaches elsewhere.qvif, next to the site
    // folder.
    QTest::newRow("file of this computer only") << "SITE/../elsewhere.qvif"
                                                << "elsewhere.qvif";
}

void NavigationTest::fullPathLinkLeadsFromTheSitesFolder()
{
    QFETCH(QString, link);
    QFETCH(QString, reached);
    // The tests' temporary directory is also named site, so SITE becomes <temporary
    // directory>/site.
    link.replace(QStringLiteral("SITE"), site->filePath("site"));
    serve("/site/index.qvif", TestPage().title("site/index.qvif").bytes());
    serve("/site/other/index.qvif", TestPage().title("site/other/index.qvif").bytes());
    serve("/site/sub/other.qvif", TestPage().title("site/sub/other.qvif").bytes());
    serve("/elsewhere.qvif", TestPage().title("elsewhere.qvif").bytes());
    // Every target page's title equals its path, so comparing the title with "reached" shows which
    // file was opened.
    serve("/site/sub/deep/start.qvif", TestPage().title("Start").button(1, "Go", link).bytes());
    // The start page is opened as a local file, so links resolve against folders on disk.
    goTo(site->filePath("site/sub/deep/start.qvif"));
    QCOMPARE(window->document().page().title, QStringLiteral("Start"));
    QTest::mouseClick(window->button(1), Qt::LeftButton);
    QCOMPARE(window->document().page().title, reached);
    QCOMPARE(address()->text(), QUrl::fromLocalFile(site->filePath(reached)).toString());
}

void NavigationTest::demoSiteBrowses()
{
    // The root is changed after the server has started listening, and the following requests are
    // served from the example site.
    server->setRoot(QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site"));
    goTo(server->url("/"));
    QCOMPARE(window->document().page().title, QStringLiteral("Quorvane demo: home"));
    // Pictures arrive after the page itself, so QTRY waits for them.
    QTRY_VERIFY(!window->canvas()->picture().isNull());
    QTRY_VERIFY(!window->picture(1)->image().isNull());
    QTRY_VERIFY(!window->picture(2)->image().isNull());
    QTRY_VERIFY(!window->picture(3)->image().isNull());
    // Once the pictures have loaded, the picture list is empty.
    QVERIFY(control<QListWidget>(*window, "lstPics")->count() == 0);

    ElementButton *gallery = window->button(1);
    QCOMPARE(gallery->caption(), QStringLiteral("Gallery"));
    QTest::mouseClick(gallery, Qt::LeftButton);
    QCOMPARE(window->document().page().title, QStringLiteral("Gallery"));
    QCOMPARE(address()->text(), server->url("/gallery.qvif"));
    // Pictures on the gallery page load too, and picture 4 ends up 160 by 96.
    QTRY_COMPARE(window->picture(4)->image().size(), QSize(160, 96));
    QVERIFY(status().isEmpty());
}

// QTEST_MAIN supplies main and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
