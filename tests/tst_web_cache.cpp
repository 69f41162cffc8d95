/*
 * Drives a real browsing window against a local server and checks what the shared web cache makes
 * it download, revalidate or read from disk, by counting the server's requests and not-modified
 * answers. Each case starts in init, which clears the cache, starts the fixture with validators
 * on, and serves a home page, its 5×5 picture and a second page. Several cases visit the home
 * page, wait for its picture, go to the second page and come back before comparing counts. The
 * last case calls pictureUse directly with a hand-built PageDownload.
 */
#include "app/elements.h"
#include "browser/history.h"
#include "browser/page_download.h"
#include "browser/web_cache.h"
#include "document/page_document.h"
#include "support/browsing_fixture.h"
#include "support/test_pages.h"
#include "support/window_controls.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QNetworkDiskCache>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

// Pages and pictures go through the disk cache: a page visited before is asked about with its
// validators, its pictures then come from the cache, F5 revalidates, Shift+F5 reloads, and the
// cache's copy is read when the server cannot be reached or the user works offline.
class WebCacheTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unchangedPageIsNotDownloadedAgain();
    void changedPageIsDownloadedAgain();
    void cachedPageIsShownBeforeTheServerAnswers();
    void pageTheServerNoLongerHasLeavesThePageBefore();
    void pageWithoutValidatorsIsDownloadedAgain();
    void reloadAsks_data();
    void reloadAsks();
    void cachedCopyIsShownWhenTheServerHasStopped();
    void serverErrorShowsTheCachedCopy_data();
    void serverErrorShowsTheCachedCopy();
    void workingOfflineReadsOnlyTheCache();
    void pictureUseFollowsThePage_data();
    void pictureUseFollowsThePage();

private:
    PageWindow *window() const { return fixture.window.get(); }
    HttpServer &server() const { return *fixture.server; }
    // Visits the page, a page with one picture, and waits for its picture.
    void visit(const QString &path = QStringLiteral("/index.qvif"));
    void waitForPicture();

    BrowsingFixture fixture;
};

void WebCacheTest::init()
{
    // Each case starts from an empty cache.
    WebCache::shared()->clear();
    fixture.start();
    // Validators let a return visit be answered not-modified;
    // pageWithoutValidatorsIsDownloadedAgain turns them off again for its own case.
    server().setValidators(true);
    // The home page's picture slot 1 names p.png, the 5×5 image that waitForPicture waits for.
    fixture.serve("/index.qvif",
                  TestPage().title("Home").button(1, "Hello").picture(1, "p.png").bytes());
    fixture.serve("/p.png", pngOfSize({5, 5}));
    fixture.serve("/other.qvif", TestPage().title("Other").button(1, "Elsewhere").bytes());
}

void WebCacheTest::cleanup()
{
    fixture.stop();
}

// Only two pages are known here: "/other.qvif" expects the title "Other", and every other path
// expects "Home", so a path that serves neither times out in QTRY_COMPARE.
void WebCacheTest::visit(const QString &path)
{
    fixture.goTo(fixture.url(path));
    QTRY_COMPARE(window()->document().page().title,
                 path == "/other.qvif" ? QString("Other") : QString("Home"));
}

// Waits first for slot 1 to hold the served 5×5 image and then for the picture request queue to
// drain, so that the server's counts are settled before a case compares them.
void WebCacheTest::waitForPicture()
{
    QTRY_COMPARE(window()->picture(1)->image().size(), QSize(5, 5));
    QTRY_VERIFY(pictureRequests(*window()).isEmpty());
}

void WebCacheTest::unchangedPageIsNotDownloadedAgain()
{
    visit();
    waitForPicture();
    visit("/other.qvif");
    visit();
    waitForPicture();
    // First visit is one full answer; the return visit is a second request, answered not-modified,
    // hence 2 requests and 1 not-modified answer.
    QCOMPARE(server().requestCount("/index.qvif"), 2);
    QCOMPARE(server().notModifiedCount(), 1);
    // Its picture came from the cache without a request.
    QCOMPARE(server().requestCount("/p.png"), 1);
    QCOMPARE(window()->button(1)->caption(), QString("Hello"));
}

void WebCacheTest::changedPageIsDownloadedAgain()
{
    visit();
    waitForPicture();
    // New bytes under the same path, so the return visit gets a full answer rather than
    // not-modified.
    fixture.serve("/index.qvif",
                  TestPage().title("Home").button(1, "Changed").picture(1, "p.png").bytes());
    visit("/other.qvif");
    visit();
    // The caption is checked before the picture wait: the changed page itself must have arrived.
    QCOMPARE(window()->button(1)->caption(), QString("Changed"));
    waitForPicture();
    QCOMPARE(server().requestCount("/index.qvif"), 2);
    // The changed page's picture is asked about too, and has not changed.
    QCOMPARE(server().requestCount("/p.png"), 2);
    // The only not-modified answer is the picture's second request; both page requests got whole
    // bodies.
    QCOMPARE(server().notModifiedCount(), 1);
}

void WebCacheTest::cachedPageIsShownBeforeTheServerAnswers()
{
    visit();
    waitForPicture();
    visit("/other.qvif");
    const QByteArray changed =
        TestPage().title("Home").button(1, "Changed").picture(1, "p.png").bytes();
    // The server now holds the page back for 800 ms, long enough to tell the cached copy from the
    // fresh answer.
    server().setAnswer("/index.qvif", HttpServer::Answer::delayed(changed, 800ms));
    QElapsedTimer clock;
    // -1 means "not yet seen"; the poll writes it once, at the first tick where the cached copy is
    // fully on screen.
    qint64 shownAfter = -1;
    QTimer poll;
    // A 2 ms poll keeps the recorded time close to the moment the copy appeared.
    poll.setInterval(2);
    // The copy counts as shown only when the title and caption are the old ones and the loading
    // frame is hidden.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (shownAfter < 0 && window()->document().page().title == "Home" &&
            window()->button(1)->caption() == "Hello" &&
            !control<QFrame>(*window(), "picLoading")->isVisible())
            shownAfter = clock.elapsed();
    });
    poll.start();
    clock.start();
    fixture.goTo(fixture.url("/index.qvif"));
    // The cached copy came first, long before the server's answer, which then replaced it.
    QTRY_COMPARE_WITH_TIMEOUT(window()->button(1)->caption(), QString("Changed"), 20000);
    // Shown within 400 ms, half the server's delay; the failure message prints the measured time.
    QVERIFY2(shownAfter >= 0 && shownAfter < 400, qPrintable(QString::number(shownAfter)));
    // At least 700 ms had passed when the changed caption appeared, a margin below the 800 ms
    // delay.
    QVERIFY(clock.elapsed() >= 700);
    waitForPicture();
    // Back still leads to the second page, so the cached copy and the fresh answer made one
    // history entry, not two.
    QCOMPARE(testHooks(*window()).browsingHistory().backAddress(), fixture.url("/other.qvif"));
}

void WebCacheTest::pageTheServerNoLongerHasLeavesThePageBefore()
{
    visit();
    visit("/other.qvif");
    // Removing the file from the fixture's site makes the server answer 404 for it.
    QVERIFY(QFile::remove(fixture.site->filePath("index.qvif")));
    fixture.goTo(fixture.url("/index.qvif"));
    // The 404 is reported in the status text while the second page stays shown and stays the
    // current history entry.
    QTRY_COMPARE(window()->statusText(),
                 "Could not load " + fixture.url("/index.qvif") + ": not found (404)");
    QCOMPARE(window()->document().page().title, QString("Other"));
    QCOMPARE(window()->button(1)->caption(), QString("Elsewhere"));
    QCOMPARE(testHooks(*window()).browsingHistory().current(), fixture.url("/other.qvif"));
}

void WebCacheTest::pageWithoutValidatorsIsDownloadedAgain()
{
    // Without validators nothing can be asked about, so the page and its picture are both fetched
    // whole again: 2 requests each.
    server().setValidators(false);
    visit();
    waitForPicture();
    fixture.serve("/index.qvif",
                  TestPage().title("Home").button(1, "Changed").picture(1, "p.png").bytes());
    // The second visit follows the first directly, with no other page in between.
    visit();
    QCOMPARE(window()->button(1)->caption(), QString("Changed"));
    waitForPicture();
    QCOMPARE(server().requestCount("/index.qvif"), 2);
    QCOMPARE(server().requestCount("/p.png"), 2);
}

void WebCacheTest::reloadAsks_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("notModified");

    // F5 asks whether the page and its picture have changed; Shift+F5 takes both again whole.
    QTest::newRow("F5") << QKeySequence(Qt::Key_F5) << 2;
    // Ctrl+R behaves as F5, and Ctrl+Shift+R as Shift+F5: 2 not-modified answers (page and
    // picture) or none.
    QTest::newRow("Ctrl+R") << QKeySequence(Qt::CTRL | Qt::Key_R) << 2;
    QTest::newRow("Shift+F5") << QKeySequence(Qt::SHIFT | Qt::Key_F5) << 0;
    QTest::newRow("Ctrl+Shift+R") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R) << 0;
}

void WebCacheTest::reloadAsks()
{
    QFETCH(QKeySequence, keys);
    QFETCH(int, notModified);
    visit();
    waitForPicture();
    QTest::keySequence(window(), keys);
    // The key press must produce a second request for the page and for its picture before the
    // not-modified count is read.
    QTRY_COMPARE(server().requestCount("/index.qvif"), 2);
    QTRY_COMPARE(server().requestCount("/p.png"), 2);
    waitForPicture();
    QCOMPARE(server().notModifiedCount(), notModified);
}

void WebCacheTest::cachedCopyIsShownWhenTheServerHasStopped()
{
    visit();
    waitForPicture();
    const QString address = fixture.url("/index.qvif");
    visit("/other.qvif");
    // Destroying the server makes every later request fail to connect.
    fixture.server.reset();
    fixture.goTo(address);
    QTRY_COMPARE(window()->document().page().title, QString("Home"));
    QCOMPARE(window()->button(1)->caption(), QString("Hello"));
    // The status text names the copy as an offline one; the failure message prints what it said
    // instead.
    QVERIFY2(window()->statusText().startsWith("Offline copy from "),
             qPrintable(window()->statusText()));
    waitForPicture();
    // A page the cache does not hold fails as before.
    fixture.goTo(address + "?never");
    QTRY_VERIFY(window()->statusText().startsWith("Could not load"));
}

void WebCacheTest::serverErrorShowsTheCachedCopy_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("withBody");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("message");

    const QKeySequence f5(Qt::Key_F5);
    // Server errors in the 5xx range fall back to the cached copy, with or without a body and also
    // on Shift+F5.
    QTest::newRow("500") << 500 << true << f5 << "Offline copy from ";
    QTest::newRow("500 without a body") << 500 << false << f5 << "Offline copy from ";
    QTest::newRow("503") << 503 << true << f5 << "Offline copy from ";
    QTest::newRow("500 on Shift+F5")
        << 500 << true << QKeySequence(Qt::SHIFT | Qt::Key_F5) << "Offline copy from ";
    // The server's word that the page is gone or forbidden stands.
    QTest::newRow("404") << 404 << true << f5 << "Could not load ";
    QTest::newRow("403") << 403 << true << f5 << "Could not load ";
}

void WebCacheTest::serverErrorShowsTheCachedCopy()
{
    QFETCH(int, status);
    QFETCH(bool, withBody);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, message);
    visit();
    waitForPicture();
    // Page and picture both fail, so the picture too must come from the cache.
    HttpServer::Answer failure = HttpServer::Answer::error(status, "Failed");
    if (!withBody)
        failure.body.clear();
    server().setAnswer("/index.qvif", failure);
    server().setAnswer("/p.png", failure);
    // Told as the answer comes, not after the idle timeout: with that far beyond the wait below,
    // only the answer itself can tell it.
    transfer(*window()).setIdleTimeout(std::chrono::minutes(1));
    pictureRequests(*window()).setIdleTimeout(std::chrono::minutes(1));
    QTest::keySequence(window(), keys);
    QTRY_VERIFY2(window()->statusText().startsWith(message), qPrintable(window()->statusText()));
    QCOMPARE(window()->button(1)->caption(), QString("Hello"));
    // The copy's picture comes from the cache as the page did, and the count of pictures goes.
    if (message.startsWith("Offline"))
        waitForPicture();
    // The picture progress label must hide in both branches, whether pictures came from the cache
    // or failed.
    QTRY_VERIFY(!control<QLabel>(*window(), "pictureProgress")->isVisible());
    // Checked again after the pictures settled, so their outcome did not overwrite the page's
    // message.
    QVERIFY2(window()->statusText().startsWith(message), qPrintable(window()->statusText()));
}

void WebCacheTest::workingOfflineReadsOnlyTheCache()
{
    visit();
    waitForPicture();
    visit("/other.qvif");
    // Requests seen so far; offline browsing must add none.
    const int requests = int(server().requests().size());
    auto *mnuWorkOffline = action(*window(), "mnuWorkOffline");
    // Triggering the checkable item turns offline mode on; triggering it again at the end turns it
    // off.
    mnuWorkOffline->trigger();
    QVERIFY(mnuWorkOffline->isChecked());

    visit();
    QVERIFY(window()->statusText().startsWith("Offline copy from "));
    waitForPicture();
    // A page never visited is not in the cache, so offline mode can only report it as not kept.
    fixture.goTo(fixture.url("/never-visited.qvif"));
    QTRY_COMPARE(window()->statusText(), "Could not load " + fixture.url("/never-visited.qvif") +
                                             ": not kept for reading offline");
    QCOMPARE(server().requests().size(), requests);

    mnuWorkOffline->trigger();
    visit();
    // Back online, the return visit adds exactly one request, the page's; the unchanged page
    // leaves its picture to the cache.
    QCOMPARE(server().requests().size(), requests + 1);
}

void WebCacheTest::pictureUseFollowsThePage_data()
{
    QTest::addColumn<bool>("unchanged");
    QTest::addColumn<bool>("offlineCopy");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("reload");
    QTest::addColumn<int>("use");

    // Enums travel as int so the data columns need no registered meta-types.
    const int revalidate = int(PageSource::Revalidate);
    QTest::newRow("new page") << false << false << revalidate << false << int(CacheUse::Revalidate);
    QTest::newRow("unchanged page")
        << true << false << revalidate << false << int(CacheUse::PreferCache);
    // Reloading revalidates pictures even when the page itself came back unchanged.
    QTest::newRow("F5 on an unchanged page")
        << true << false << revalidate << true << int(CacheUse::Revalidate);
    QTest::newRow("Shift+F5") << false << false << int(PageSource::Reload) << true
                              << int(CacheUse::Reload);
    // An offline copy, from an unreachable server or from working offline, always restricts
    // pictures to the cache.
    QTest::newRow("server unreachable")
        << false << true << revalidate << false << int(CacheUse::OnlyCache);
    QTest::newRow("working offline")
        << true << true << int(PageSource::Offline) << false << int(CacheUse::OnlyCache);
}

void WebCacheTest::pictureUseFollowsThePage()
{
    QFETCH(bool, unchanged);
    QFETCH(bool, offlineCopy);
    QFETCH(int, source);
    QFETCH(bool, reload);
    QFETCH(int, use);
    PageDownload page;
    page.unchanged = unchanged;
    // Only rows that ask for it get an offline-copy time; the others leave the field as
    // PageDownload's default.
    if (offlineCopy)
        page.offlineCopy = QDateTime::currentDateTime();
    QCOMPARE(int(pictureUse(page, PageSource(source), reload)), use);
}

QTEST_MAIN(WebCacheTest)
#include "tst_web_cache.moc"
