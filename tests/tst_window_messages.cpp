#include "app/canvas.h"
#include "app/main_window.h"
#include "support/browsing_fixture.h"
#include "support/page_fixtures.h"
#include "support/picture_ticks.h"
#include "support/test_pages.h"
#include "support/window_controls.h"

#include <QAction>
#include <QStatusBar>
#include <QUndoStack>
#include <QtTest>

// What the window says stays true: a link's address shows only while the pointer is on the link,
// a note about a picture goes with its cause, and the address box names the page shown.
class WindowMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linkAddressGoesWhenThePointerLeaves_data();
    void linkAddressGoesWhenThePointerLeaves();
    void pictureNoteGoesWithItsCause_data();
    void pictureNoteGoesWithItsCause();
    void pictureNoteThatSomethingReplacedIsLeftAlone();
    void relativePictureOfAPageWithNoFolderYet();
    void addressBoxNamesThePageShown();

private:
    Form1 *window() const { return fixture.window.get(); }
    QString hover() const { return window()->statusBar()->currentMessage(); }
    QString file(const QString &name) const { return fixture.site->filePath(name); }
    // Opens a page of this computer in the editor and shows its pictures' outcome.
    void openWithPictures(const QString &name, const QByteArray &page, int pictures);

    BrowsingFixture fixture;
};

void WindowMessagesTest::init()
{
    fixture.start();
    control<QTimer>(*window(), "Timer1")->stop();
}

void WindowMessagesTest::cleanup()
{
    fixture.stop();
}

void WindowMessagesTest::openWithPictures(const QString &name, const QByteArray &page, int pictures)
{
    fixture.serve("/" + name, page);
    window()->openPageFile(file(name));
    for (int picture = 0; picture < pictures; ++picture)
        QVERIFY(tickWhenHeadIsDone(*window()));
}

void WindowMessagesTest::linkAddressGoesWhenThePointerLeaves_data()
{
    QTest::addColumn<QString>("to");
    QTest::newRow("onto the canvas") << "canvas";
    QTest::newRow("onto an element without a link") << "plain element";
    QTest::newRow("onto another link and off it") << "other link";
    QTest::newRow("onto the browser strip") << "strip";
    QTest::newRow("onto the status bar") << "status bar";
    QTest::newRow("the page zoomed away under it") << "zoom";
    QTest::newRow("a new page under it") << "reload";
    QTest::newRow("the element moved away under it") << "moved";
}

void WindowMessagesTest::linkAddressGoesWhenThePointerLeaves()
{
    QFETCH(QString, to);
    fixture.serve("/index.qvif", TestPage()
                                     .title("Links")
                                     .button(1, "Next", "next.qvif")
                                     .button(2, "Plain")
                                     .label(1, "Other", "other.qvif")
                                     .bytes());
    fixture.goTo(fixture.url("/"));
    window()->showStatus(QStringLiteral("Earlier message"));

    QTest::mouseMove(window()->button(1), QPoint(5, 5));
    QTRY_COMPARE(hover(), fixture.url("/next.qvif"));
    if (to == "canvas") {
        QTest::mouseMove(window()->canvas(), QPoint(window()->canvas()->width() - 5, 5));
    } else if (to == "plain element") {
        QTest::mouseMove(window()->button(2), QPoint(5, 5));
    } else if (to == "other link") {
        QTest::mouseMove(window()->label(1), QPoint(5, 5));
        QTRY_COMPARE(hover(), fixture.url("/other.qvif"));
        QTest::mouseMove(window()->canvas(), QPoint(window()->canvas()->width() - 5, 5));
    } else if (to == "strip") {
        QTest::mouseMove(control<QFrame>(*window(), "pctInternet"), QPoint(5, 5));
    } else if (to == "status bar") {
        QTest::mouseMove(window()->statusBar(), window()->statusBar()->rect().center());
    } else if (to == "zoom") {
        for (int step = 0; step < 4; ++step)
            action(*window(), "mnuZoomIn")->trigger();
        QTest::mouseMove(window()->canvas(), QPoint(6, 6));
        QVERIFY(!window()->button(1)->geometry().contains(QPoint(6, 6)));
    } else if (to == "moved") {
        const QPoint at = window()->button(1)->mapTo(window()->canvas(), QPoint(5, 5));
        window()->button(1)->setExactLeft(300);
        QTest::mouseMove(window()->canvas(), at + QPoint(1, 0));
    } else {
        action(*window(), "mnuReload")->trigger();
        QTest::mouseMove(window()->canvas(), QPoint(window()->canvas()->width() - 5, 5));
    }
    QTRY_VERIFY(hover().isEmpty());
    // The message below the link comes back untouched.
    if (to != "reload")
        QCOMPARE(window()->statusText(), QStringLiteral("Earlier message"));
}

void WindowMessagesTest::pictureNoteGoesWithItsCause_data()
{
    QTest::addColumn<QString>("undoing");
    QTest::newRow("another picture applied") << "apply";
    QTest::newRow("the picture deleted") << "delete";
    QTest::newRow("the picture's source emptied") << "empty";
    QTest::newRow("the background changed") << "background";
    QTest::newRow("the picture's source undone") << "undo";
}

void WindowMessagesTest::pictureNoteGoesWithItsCause()
{
    QFETCH(QString, undoing);
    fixture.serve("/good.png", pngOfSize({5, 3}));
    const bool background = undoing == "background";
    TestPage page;
    page.title("Notes").picture(1, background ? "good.png" : "missing.png");
    if (background)
        page.background("missing.png");
    openWithPictures("page.qvif", page.bytes(), 2 - (background ? 0 : 1));
    if (undoing == "undo") {
        // The note comes from a source the user applied, which Undo takes back.
        window()->editor().Picturee_Click(1);
        control<QLineEdit>(*window(), "txtPicPicture")->setText(QStringLiteral("also-missing.png"));
        control<QPushButton>(*window(), "cmdApply")->click();
        QVERIFY(tickWhenHeadIsDone(*window()));
    }
    const QString note = window()->statusText();
    QVERIFY2(note.contains("not shown"), qPrintable(note));

    if (undoing == "apply" || undoing == "empty") {
        window()->editor().Picturee_Click(1);
        control<QLineEdit>(*window(), "txtPicPicture")
            ->setText(undoing == "apply" ? QStringLiteral("good.png") : QString());
        control<QPushButton>(*window(), "cmdApply")->click();
    } else if (undoing == "delete") {
        window()->editor().Picturee_Click(1);
        action(*window(), "mnuDelete")->trigger();
    } else if (undoing == "background") {
        window()->selectCanvas();
        control<QLineEdit>(*window(), "txtBackPic")->setText(QStringLiteral("good.png"));
        control<QPushButton>(*window(), "cmdApply")->click();
    } else {
        action(*window(), "mnuUndo")->trigger();
    }
    QCOMPARE(window()->statusText(), QString());
    if (undoing == "apply") {
        QVERIFY(tickWhenHeadIsDone(*window()));
        QCOMPARE(window()->picture(1)->image().size(), QSize(5, 3));
        QCOMPARE(window()->statusText(), QString());
    }
}

void WindowMessagesTest::pictureNoteThatSomethingReplacedIsLeftAlone()
{
    openWithPictures("page.qvif", TestPage().title("Notes").picture(1, "missing.png").bytes(), 1);
    QVERIFY(window()->statusText().contains("not shown"));
    // An edit that keeps the picture asking for its source leaves the note standing.
    window()->editor().Picturee_Click(1);
    window()->editor().nudgeSelection(1, 0, false);
    QCOMPARE(window()->undoStack().count(), 1);
    QVERIFY(window()->statusText().contains("not shown"));
    // Replaced by another message, it is not the note's to take back.
    window()->showStatus(QStringLiteral("Something else"));
    window()->editor().Picturee_Click(1);
    action(*window(), "mnuDelete")->trigger();
    QCOMPARE(window()->statusText(), QStringLiteral("Something else"));
}

// A relative picture on a new page finds nothing until the page is saved into a folder, and the
// note says so rather than naming a failure of the network; saved beside the picture, it shows.
void WindowMessagesTest::relativePictureOfAPageWithNoFolderYet()
{
    fixture.serve("/images/logo.png", pngOfSize({5, 3}));
    action(*window(), "mnuNew")->trigger();
    action(*window(), "mnuInsertPicture")->trigger();
    QTest::mouseClick(window()->canvas(), Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(window()->document().page().pictureCount, 1);
    window()->editor().Picturee_Click(1);
    control<QLineEdit>(*window(), "txtPicPicture")->setText(QStringLiteral("images/logo.png"));
    control<QPushButton>(*window(), "cmdApply")->click();
    QVERIFY(tickWhenHeadIsDone(*window()));
    QCOMPARE(window()->statusText(),
             QStringLiteral("Picture images/logo.png not shown: the page has no folder yet; save "
                            "it first"));

    fixture.dialogs->saveAnswers.enqueue(file("new.qvif"));
    action(*window(), "mnuSave")->trigger();
    QVERIFY(tickWhenHeadIsDone(*window()));
    QCOMPARE(window()->picture(1)->image().size(), QSize(5, 3));
    QCOMPARE(window()->statusText(), QString());
}

void WindowMessagesTest::addressBoxNamesThePageShown()
{
    fixture.serve("/pages/a.qvif", TestPage().title("A").button(1, "B", "b.qvif").bytes());
    fixture.serve("/pages/b.qvif", TestPage().title("B").bytes());
    const QString a = QUrl::fromLocalFile(file("pages/a.qvif")).toString();
    // A page of this computer typed as a path, and one its link leads to, by their file://
    // addresses.
    fixture.goTo(file("pages/a.qvif"));
    QCOMPARE(window()->document().page().title, QStringLiteral("A"));
    QCOMPARE(fixture.addressShown(), a);
    QTest::mouseClick(window()->button(1), Qt::LeftButton);
    QCOMPARE(window()->document().page().title, QStringLiteral("B"));
    QCOMPARE(fixture.addressShown(), QUrl::fromLocalFile(file("pages/b.qvif")).toString());

    // A page that cannot be shown leaves the page before on the canvas, and its address.
    fixture.goTo(file("pages/missing.qvif"));
    QVERIFY(window()->statusText().startsWith("Could not load"));
    QCOMPARE(window()->document().page().title, QStringLiteral("B"));
    QCOMPARE(fixture.addressShown(), QUrl::fromLocalFile(file("pages/b.qvif")).toString());

    // A page opened in the editor and taken to browser mode is named by its file.
    window()->openPageFile(file("pages/a.qvif"));
    action(*window(), "mnuInternet")->trigger();
    QVERIFY(window()->BrowserMode);
    QCOMPARE(window()->document().page().title, QStringLiteral("A"));
    QCOMPARE(fixture.addressShown(), a);

    // A web page by its own address.
    fixture.serve("/web.qvif", TestPage().title("Web").bytes());
    fixture.goTo(fixture.url("/web.qvif"));
    QCOMPARE(fixture.addressShown(), fixture.url("/web.qvif"));
}

QTEST_MAIN(WindowMessagesTest)
#include "tst_window_messages.moc"
