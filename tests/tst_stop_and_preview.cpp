/*
 * Tests of stopping a page load and its pictures, and of the status bar while browsing, each run
 * against a BrowsingFixture that init starts and cleanup stops. Tests serve TestPage bytes or PNGs
 * from the fixture's server, navigate with goTo, and then inspect the window through named
 * controls, actions and the document. Stop is reached by Escape or by the mnuStop action. Escape
 * drops pending pictures only in browsing mode and only while something is arriving. The picture
 * tests stop Timer1 first and then tick the picture timer themselves, so each step of arrival can
 * be checked in turn.
 */
#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "app/tag.h"
#include "document/page_document.h"
#include "support/browsing_fixture.h"
#include "support/picture_ticks.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QtTest>

using namespace std::chrono_literals;
using Answer = HttpServer::Answer;

// Stopping a page or its pictures, and what the status bar tells while browsing.
class StopAndPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stopDuringASlowDownloadKeepsThePage_data();
    void stopDuringASlowDownloadKeepsThePage();
    void escapeDropsThePicturesStillArriving();
    void escapeIsLeftAloneWhenNothingArrivesOrInTheEditor();
    void hoverTellsWhereALinkLeads_data();
    void hoverTellsWhereALinkLeads();
    void hoverInTheEditorTellsNothing();
    void picturesAreCountedAsTheyArrive();

private:
    PageWindow *window() const { return fixture.window.get(); }
    // The overlay is the frame named picLoading; the stop test expects it to be visible at the
    // moment the slow request reaches the server.
    QFrame *overlay() const { return control<QFrame>(*window(), "picLoading"); }
    // Returns an empty string whenever the label is hidden, so the tests can use "" to mean that
    // no count is shown.
    QString progress() const
    {
        auto *label = control<QLabel>(*window(), "pictureProgress");
        return label->isVisible() ? label->text() : QString();
    }

    // Rebuilt around every test by init and cleanup, so no window, server or page carries over
    // from one test to the next.
    BrowsingFixture fixture;
};

void StopAndPreviewTest::init()
{
    fixture.start();
}

void StopAndPreviewTest::cleanup()
{
    fixture.stop();
}

// Runs the stop test twice, once stopping by Escape and once through the View > Stop action.
void StopAndPreviewTest::stopDuringASlowDownloadKeepsThePage_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Escape") << true;
    QTest::newRow("View > Stop") << false;
}

void StopAndPreviewTest::stopDuringASlowDownloadKeepsThePage()
{
    QFETCH(bool, byKey);
    fixture.serve("/a.qvif", TestPage().title("A").button(1, "Mine").bytes());
    TestPage slow;
    for (int slot = 1; slot <= 6; ++slot)
        slow.button(slot, "Slow");
    // The slow page fills six button slots while page A fills only slot 1, so a hidden button 2
    // afterwards shows that none of the slow page was applied.
    fixture.server->setAnswer("/slow.qvif", Answer::slow(slow.title("Slow").bytes(), 20ms, 16));
    fixture.goTo(fixture.url("/a.qvif"));

    bool overlayWhileStopping = false;
    // Stops from inside the server's request handler for /slow.qvif, so the stop lands while that
    // download is still open; requests for other paths are ignored.
    connect(fixture.server.get(), &HttpServer::requestReceived, this, [&](const QString &target) {
        if (target != "/slow.qvif")
            return;
        // Recorded before stopping, because the later checks expect the overlay to be gone
        // afterwards.
        overlayWhileStopping = overlay()->isVisible();
        if (byKey)
            QTest::keyClick(window(), Qt::Key_Escape);
        else
            action(*window(), "mnuStop")->trigger();
    });
    fixture.goTo(fixture.url("/slow.qvif"));

    QVERIFY(overlayWhileStopping);
    // After the stop, everything the user sees must still belong to page A: its title, its button,
    // its address, with no overlay and a "Stopped" status.
    QCOMPARE(window()->document().page().title, QStringLiteral("A"));
    QCOMPARE(window()->button(1)->caption(), QStringLiteral("Mine"));
    QVERIFY(window()->button(2)->isHidden());
    QCOMPARE(fixture.addressShown(), fixture.url("/a.qvif"));
    QVERIFY(!overlay()->isVisible());
    QCOMPARE(window()->statusText(), QStringLiteral("Stopped"));
    // The transfer must be idle and both Command1 and the Stop action disabled, so nothing is left
    // running or able to stop again.
    QVERIFY(!transfer(*window()).StillExecuting());
    QVERIFY(!control<QPushButton>(*window(), "Command1")->isEnabled());
    QVERIFY(!action(*window(), "mnuStop")->isEnabled());

    // Reload reloads the page shown, not the one stopped.
    QTest::mouseClick(control<QPushButton>(*window(), "Command3"), Qt::LeftButton);
    // The third request is /a.qvif, which shows that Command3 reloads the page still shown and not
    // the stopped one.
    QCOMPARE(fixture.server->requests(), QStringList({"/a.qvif", "/slow.qvif", "/a.qvif"}));
    QCOMPARE(window()->document().page().title, QStringLiteral("A"));
}

void StopAndPreviewTest::escapeDropsThePicturesStillArriving()
{
    // Stopped so that the timer does not fire on its own; the test then advances pictures with
    // tickWhenHeadIsDone and tickPictureTimer.
    control<QTimer>(*window(), "Timer1")->stop();
    TestPage page;
    for (int slot = 1; slot <= 4; ++slot)
        page.picture(slot, QStringLiteral("p%1.png").arg(slot));
    fixture.serve("/index.qvif", page.title("Pictures").bytes());
    fixture.serve("/p1.png", pngOfSize({5, 5}));
    for (int slot = 2; slot <= 4; ++slot)
        fixture.server->setAnswer(QStringLiteral("/p%1.png").arg(slot), Answer::stalled("\x89PNG"));
    fixture.goTo(fixture.url("/"));
    // One tick delivers p1 at 5x5 while the Stop action stays enabled, since three pictures are
    // still pending.
    QVERIFY(tickWhenHeadIsDone(*window()));
    QCOMPARE(window()->picture(1)->image().size(), QSize(5, 5));
    QVERIFY(action(*window(), "mnuStop")->isEnabled());

    QTest::keyClick(window(), Qt::Key_Escape);
    // Escape empties the picture request list and lstPics, sets "Stopped", hides the progress
    // count and disables Stop.
    QVERIFY(pictureRequests(*window()).isEmpty());
    QCOMPARE(control<QListWidget>(*window(), "lstPics")->count(), 0);
    QCOMPARE(window()->statusText(), QStringLiteral("Stopped"));
    QVERIFY(progress().isEmpty());
    QVERIFY(!action(*window(), "mnuStop")->isEnabled());
    // An extra tick after the stop must not fill slots 2 to 4.
    tickPictureTimer(*window());
    for (int slot = 2; slot <= 4; ++slot)
        QVERIFY(window()->picture(slot)->image().isNull());
    // The page itself stays.
    QCOMPARE(window()->document().page().title, QStringLiteral("Pictures"));
    QCOMPARE(window()->picture(1)->image().size(), QSize(5, 5));
}

void StopAndPreviewTest::escapeIsLeftAloneWhenNothingArrivesOrInTheEditor()
{
    // Nothing is arriving, Stop is disabled, and Escape leaves the status text empty.
    control<QTimer>(*window(), "Timer1")->stop();
    QVERIFY(!action(*window(), "mnuStop")->isEnabled());
    QTest::keyClick(window(), Qt::Key_Escape);
    QVERIFY(window()->statusText().isEmpty());

    // Pictures applied in the editor keep arriving whatever Escape means there.
    action(*window(), "mnuWorkspace")->trigger();
    fixture.server->setAnswer("/late.png", Answer::stalled("\x89PNG"));
    // Queues a picture request by hand while in the editor; Escape must keep it, so the list still
    // has one entry.
    pictureRequests(*window()).append(fixture.url("/late.png"), "1", QString());
    QVERIFY(!action(*window(), "mnuStop")->isEnabled());
    QTest::keyClick(window(), Qt::Key_Escape);
    QCOMPARE(pictureRequests(*window()).size(), 1);
    QVERIFY(window()->statusText().isEmpty());
}

void StopAndPreviewTest::hoverTellsWhereALinkLeads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("shown");
    // Each row gives the element kind, its link and the address expected in the status bar; a
    // shown value starting with '/' is turned into a full fixture URL in the test.
    QTest::newRow("button, relative link") << "Buttonn"
                                           << "next.qvif"
                                           << "/dir/next.qvif";
    QTest::newRow("label, link up a folder") << "Labell"
                                             << "../up.qvif"
                                             << "/up.qvif";
    QTest::newRow("picture, whole address") << "Picturee"
                                            << "http://127.0.0.1:1/x.qvif"
                                            << "http://127.0.0.1:1/x.qvif";
    // An element without a link must leave the status bar message empty.
    QTest::newRow("no link") << "Buttonn"
                             << ""
                             << "";
}

void StopAndPreviewTest::hoverTellsWhereALinkLeads()
{
    QFETCH(QString, kind);
    QFETCH(QString, link);
    QFETCH(QString, shown);
    TestPage page;
    page.title("Links").button(2, "Elsewhere");
    if (kind == "Buttonn")
        page.button(1, "Link", link);
    else if (kind == "Labell")
        page.label(1, "Link", link);
    else
        page.picture(1, QString(), link);
    // Served under /dir/ so that relative links resolve against it: next.qvif becomes
    // /dir/next.qvif and ../up.qvif becomes /up.qvif.
    fixture.serve("/dir/index.qvif", page.bytes());
    fixture.goTo(fixture.url("/dir/"));
    // Set before hovering so the test can check that the hover text replaces it only for a while.
    window()->showStatus(QStringLiteral("Earlier message"));

    QWidget *element = kind == "Buttonn"  ? static_cast<QWidget *>(window()->button(1))
                       : kind == "Labell" ? static_cast<QWidget *>(window()->label(1))
                                          : static_cast<QWidget *>(window()->picture(1));
    QTest::mouseMove(element, QPoint(5, 5));
    const QString expected = shown.startsWith('/') ? fixture.url(shown) : shown;
    QTRY_COMPARE(window()->statusBar()->currentMessage(), expected);

    // Moves to the far right of the canvas at y 5, where no element sits, so the hover message
    // should clear.
    QTest::mouseMove(window()->canvas(), QPoint(window()->canvas()->width() - 5, 5));
    QTRY_VERIFY(window()->statusBar()->currentMessage().isEmpty());
    // The message below the link comes back untouched.
    QCOMPARE(window()->statusText(), QStringLiteral("Earlier message"));
}

void StopAndPreviewTest::hoverInTheEditorTellsNothing()
{
    fixture.serve("/index.qvif", TestPage().title("Links").button(1, "Link", "next.qvif").bytes());
    fixture.goTo(fixture.url("/"));
    action(*window(), "mnuEditPage")->trigger();
    QVERIFY(!window()->browserMode());
    QTest::mouseMove(window()->button(1), QPoint(5, 5));
    QTest::mouseMove(window()->button(1), QPoint(6, 6));
    QVERIFY(window()->statusBar()->currentMessage().isEmpty());
}

void StopAndPreviewTest::picturesAreCountedAsTheyArrive()
{
    control<QTimer>(*window(), "Timer1")->stop();
    TestPage page;
    for (int slot = 1; slot <= 3; ++slot) {
        page.picture(slot, QStringLiteral("p%1.png").arg(slot));
        // Slot N is served as an N by N PNG, so each picture differs in size.
        fixture.serve(QStringLiteral("/p%1.png").arg(slot), pngOfSize({slot, slot}));
    }
    // Three pictures plus the background make the total of 4 in every count.
    fixture.serve("/index.qvif", page.background("back.png").bytes());
    fixture.serve("/back.png", pngOfSize({8, 8}));
    QVERIFY(progress().isEmpty());
    fixture.goTo(fixture.url("/"));
    // The count appears as soon as the page is shown, before any picture arrives.
    QCOMPARE(progress(), QStringLiteral("Pictures: 0 of 4"));
    QStringList seen;
    for (int tick = 0; tick < 4; ++tick) {
        QVERIFY(tickWhenHeadIsDone(*window()));
        seen << progress();
    }
    // Each tick adds one arrival; after the fourth the label is hidden, so progress() returns an
    // empty string.
    QCOMPARE(seen, QStringList({"Pictures: 1 of 4", "Pictures: 2 of 4", "Pictures: 3 of 4", ""}));
    // A page's count starts afresh.
    fixture.goTo(fixture.url("/"));
    // Loading the same page again starts the count at 0 of 4, not at the earlier total.
    QCOMPARE(progress(), QStringLiteral("Pictures: 0 of 4"));
}

QTEST_MAIN(StopAndPreviewTest)
#include "tst_stop_and_preview.moc"
