/*
 * Drives File > Edit This Page through the real main window on top of a BrowsingFixture, which
 * serves page and picture bytes, browses to them and scripts the file dialogs. Each test serves a
 * page and browses to it by web address, file url or path. It then switches to the editor with
 * Ctrl+E or mnuEditPage and checks that the editor holds the same page, and that Save either
 * writes where the page came from or asks where to put it. Tests that count picture fetches stop
 * Timer1 first and call tickWhenHeadIsDone once per queued picture. init starts the fixture and
 * cleanup stops it around each test.
 */
#include "app/canvas.h"
#include "app/main_window.h"
#include "support/browsing_fixture.h"
#include "support/file_bytes.h"
#include "support/page_fixtures.h"
#include "support/picture_ticks.h"
#include "support/test_pages.h"
#include "support/window_controls.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// File > Edit This Page: the page browsed goes to the editor as it is, and Save offers its own
// file.
class EditThisPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editKeepsThePage_data();
    void editKeepsThePage();
    void pageFromDiskIsSavedBackIntoItsFile();
    void typeWorkspaceStillClears();
    void onlyWhileBrowsing();
    void ctrlEEditsFromTheAddressBox();
    void pictureChosenFromDiskShowsOnAWebPage();
    void webPageKeepsItsPicturesThroughEditAndSave();
    void pictureWithNoFolderToGoToIsLeftOut();

private:
    // The window is owned by the fixture; this only hands out its pointer.
    Form1 *window() const { return fixture.window.get(); }
    // Sent to the window itself, as a user's Ctrl+E would be.
    void pressCtrlE() const { QTest::keyClick(window(), Qt::Key_E, Qt::ControlModifier); }

    BrowsingFixture fixture;
};

void EditThisPageTest::init()
{
    fixture.start();
}

void EditThisPageTest::cleanup()
{
    fixture.stop();
}

void EditThisPageTest::editKeepsThePage_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("page from the web") << "web";
    QTest::newRow("file:// page") << "file url";
    QTest::newRow("page typed as a path") << "path";
}

void EditThisPageTest::editKeepsThePage()
{
    QFETCH(QString, how);
    // Stopped so that the page's picture is fetched only when the test ticks.
    control<QTimer>(*window(), "Timer1")->stop();
    fixture.serve(
        "/dir/page.qvif",
        TestPage().title("Mine").button(1, "Kept", "other.qvif").picture(1, "p.png").bytes());
    fixture.serve("/dir/p.png", pngOfSize({6, 6}));
    // The served page can also be read at this path, which the file url and path rows browse to.
    const QString file = fixture.site->filePath("dir/page.qvif");
    if (how == "web")
        fixture.goTo(fixture.url("/dir/page.qvif"));
    else if (how == "file url")
        fixture.goTo(QUrl::fromLocalFile(file).toString());
    else
        fixture.goTo(file);
    QCOMPARE(window()->document().page().title, QStringLiteral("Mine"));
    QVERIFY(action(*window(), "mnuEditPage")->isEnabled());

    // After Ctrl+E the window is in the editor: the workspace item is checked, Picture1 is shown
    // and pctInternet is hidden.
    pressCtrlE();
    QVERIFY(!window()->BrowserMode);
    QVERIFY(action(*window(), "mnuWorkspace")->isChecked());
    QVERIFY(control<QFrame>(*window(), "Picture1")->isVisible());
    QVERIFY(!control<QFrame>(*window(), "pctInternet")->isVisible());
    QCOMPARE(window()->document().page().title, QStringLiteral("Mine"));
    QVERIFY(window()->button(1)->isVisible());
    // The button keeps its caption, and its link is held as its tag.
    QCOMPARE(window()->button(1)->caption(), QStringLiteral("Kept"));
    QCOMPARE(window()->button(1)->tag(), QStringLiteral("other.qvif"));
    // Its pictures go on arriving.
    QVERIFY(tickWhenHeadIsDone(*window()));
    QCOMPARE(window()->picture(1)->image().size(), QSize(6, 6));

    // A page of this computer is saved into its file at once; one from the web has no file of its
    // own, and Save asks where, offering its name in the documents folder.
    fixture.dialogs->saveAnswers.enqueue(std::nullopt);
    action(*window(), "mnuSave")->trigger();
    if (how == "web") {
        QCOMPARE(fixture.dialogs->saveCount, 1);
        QCOMPARE(fixture.dialogs->lastSuggestedSave,
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                     "/page.qvif");
    } else {
        QCOMPARE(fixture.dialogs->saveCount, 0);
        // Saved at once with no dialog, the file now holds button 1's caption line.
        QVERIFY(readBytes(file).contains("1bcap=Kept"));
        // Save As then suggests the page's own file.
        action(*window(), "mnuSaveAs")->trigger();
        QCOMPARE(fixture.dialogs->lastSuggestedSave, file);
    }
}

void EditThisPageTest::ctrlEEditsFromTheAddressBox()
{
    fixture.serve("/page.qvif", TestPage().title("Mine").bytes());
    fixture.goTo(fixture.url("/page.qvif"));
    // The line edit's own Ctrl+E would move the cursor to the end of the address.
    auto *txtAddress = control<QLineEdit>(*window(), "txtAddress");
    txtAddress->setFocus();
    txtAddress->setCursorPosition(0);
    QTest::keyClick(txtAddress, Qt::Key_E, Qt::ControlModifier);
    // The window, not the line edit, took the key: it is now in the editor with the page.
    QVERIFY(!window()->BrowserMode);
    QCOMPARE(window()->document().page().title, QStringLiteral("Mine"));
}

void EditThisPageTest::pictureChosenFromDiskShowsOnAWebPage()
{
    control<QTimer>(*window(), "Timer1")->stop();
    // The page's picture 1 has an empty source, so nothing is fetched for it when the page
    // arrives.
    fixture.serve("/page.qvif", TestPage().title("Mine").picture(1, "").bytes());
    fixture.serve("/disk/chosen.png", pngOfSize({7, 5}));
    fixture.goTo(fixture.url("/page.qvif"));
    action(*window(), "mnuEditPage")->trigger();
    // Selects picture 1 in the editor, so its panel is the one that Browse and Apply act on.
    window()->editor().Picturee_Click(1);
    // The page will live in a file of this computer, so the picture the user chose there shows.
    fixture.dialogs->pictureAnswers.enqueue(fixture.site->filePath("disk/chosen.png"));
    // Browse takes the queued path as the chosen file.
    QTest::mouseClick(control<QPushButton>(*window(), "cmdPicBrowse"), Qt::LeftButton);
    control<QPushButton>(*window(), "cmdApply")->click();
    QVERIFY(tickWhenHeadIsDone(*window()));
    QCOMPARE(window()->picture(1)->image().size(), QSize(7, 5));
    // The last request to the server is still the page itself, so the chosen picture came from
    // disk.
    QVERIFY(fixture.server->requests().endsWith(QStringLiteral("/page.qvif")));
}

void EditThisPageTest::webPageKeepsItsPicturesThroughEditAndSave()
{
    control<QTimer>(*window(), "Timer1")->stop();
    // Five references to keep through the save: the background and picture 1 in a folder below the
    // page, picture 2 in the folder above it, a relative link to another page, and a link into
    // this page.
    fixture.serve("/site/page.qvif", TestPage()
                                         .title("Pictured")
                                         .background("images/sky.png")
                                         .picture(1, "images/sun.png")
                                         .picture(2, "../outside.png")
                                         .button(1, "Next", "next.qvif")
                                         .button(2, "Here", "page.qvif#top")
                                         .bytes());
    fixture.serve("/site/images/sky.png", pngOfSize({40, 30}));
    fixture.serve("/site/images/sun.png", pngOfSize({7, 5}));
    fixture.serve("/outside.png", pngOfSize({3, 3}));
    fixture.goTo(fixture.url("/site/page.qvif"));
    // One tick each for the background and the two pictures.
    for (int picture = 0; picture < 3; ++picture)
        QVERIFY(tickWhenHeadIsDone(*window()));
    QCOMPARE(window()->picture(1)->image().size(), QSize(7, 5));

    // In the editor the page's relative pictures still come from the web.
    action(*window(), "mnuEditPage")->trigger();
    // Apply on picture 1, with its source unchanged, requests it again from the web.
    window()->editor().Picturee_Click(1);
    control<QPushButton>(*window(), "cmdApply")->click();
    QVERIFY(tickWhenHeadIsDone(*window()));
    QCOMPARE(window()->statusText(), QString());
    QCOMPARE(window()->picture(1)->image().size(), QSize(7, 5));
    QVERIFY(fixture.server->requests().endsWith(QStringLiteral("/site/images/sun.png")));

    // Saved into a new folder, the page takes its pictures along, none of them outside it.
    QTemporaryDir saved;
    // The page is saved into a new, empty folder.
    QVERIFY(QDir(saved.path()).mkpath("new"));
    const QString page = saved.filePath("new/page.qvif");
    fixture.dialogs->saveAnswers.enqueue(page);
    action(*window(), "mnuSave")->trigger();
    QVERIFY(fixture.dialogs->errors.isEmpty());
    QCOMPARE(QImage(saved.filePath("new/images/sun.png")).size(), QSize(7, 5));
    QCOMPARE(QImage(saved.filePath("new/images/sky.png")).size(), QSize(40, 30));
    // The picture from above the page's folder is not copied outside the new folder.
    QVERIFY(!QFileInfo::exists(saved.filePath("outside.png")));
    // Written together, all or nothing: nothing of the write is left beside them.
    QCOMPARE(QDir(saved.filePath("new"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             QStringList({"images", "page.qvif"}));
    // What the folder has is still named relative; what it has not, by its web address, so that
    // the saved page still shows and leads to it.
    const QByteArray bytes = readBytes(page);
    // Each line is framed by CRLF, so the check matches a whole line and not a prefix. The copied
    // pictures stay relative, the outside picture and the link to another page are written as full
    // server addresses, and the link into this page stays as it was.
    for (const QByteArray &line :
         {QByteArray("Background=images/sky.png"), QByteArray("1ppicture=images/sun.png"),
          "2ppicture=" + fixture.url("/outside.png").toUtf8(),
          "1blink=" + fixture.url("/site/next.qvif").toUtf8(), QByteArray("2blink=page.qvif#top")})
        QVERIFY2(bytes.contains("\r\n" + line + "\r\n"), line.constData());

    // Opened from there, the saved page shows them.
    action(*window(), "mnuInternet")->trigger();
    // Opened while browsing, the saved page asks for all three of its pictures again.
    window()->openPageFile(page);
    QCOMPARE(window()->pictureRequests().size(), 3);
    for (int picture = 0; picture < 3; ++picture)
        QVERIFY(tickWhenHeadIsDone(*window()));
    // The background comes back at its 40 by 30 size.
    QCOMPARE(window()->canvas()->picture().size(), QSize(40, 30));
    QCOMPARE(window()->picture(1)->image().size(), QSize(7, 5));
}

// A file of the user's where a picture's folder would go is left as it is; the page is saved
// without that picture and says so.
void EditThisPageTest::pictureWithNoFolderToGoToIsLeftOut()
{
    control<QTimer>(*window(), "Timer1")->stop();
    fixture.serve("/site/page.qvif",
                  TestPage().picture(1, "images/sun.png").picture(2, "moon.png").bytes());
    fixture.serve("/site/images/sun.png", pngOfSize({7, 5}));
    fixture.serve("/site/moon.png", pngOfSize({4, 4}));
    fixture.goTo(fixture.url("/site/page.qvif"));
    for (int picture = 0; picture < 2; ++picture)
        QVERIFY(tickWhenHeadIsDone(*window()));
    action(*window(), "mnuEditPage")->trigger();

    QTemporaryDir saved;
    // A file named images stands where the sun picture's folder would go.
    QVERIFY(writeBytes(saved.filePath("images"), "the user's own"));
    fixture.dialogs->saveAnswers.enqueue(saved.filePath("page.qvif"));
    action(*window(), "mnuSave")->trigger();
    QVERIFY(fixture.dialogs->errors.isEmpty());
    // The user's file is left untouched, while moon.png, which needs no folder, is saved beside
    // the page.
    QCOMPARE(readBytes(saved.filePath("images")), QByteArray("the user's own"));
    QCOMPARE(QImage(saved.filePath("moon.png")).size(), QSize(4, 4));
    QCOMPARE(window()->statusText(),
             QStringLiteral("Could not save these pictures beside the page: images/sun.png"));
    // The saved page still names the moon picture relative to itself.
    QVERIFY(readBytes(saved.filePath("page.qvif")).contains("\r\n2ppicture=moon.png\r\n"));
}

void EditThisPageTest::pageFromDiskIsSavedBackIntoItsFile()
{
    // The served file is opened by its path, so the page has a file of its own.
    const QString file = fixture.site->filePath("page.qvif");
    fixture.serve("/page.qvif", TestPage().title("Before").button(1, "Button").bytes());
    fixture.goTo(file);
    action(*window(), "mnuEditPage")->trigger();
    // An edit made straight on the document must reach the file.
    window()->document().setTitle(QStringLiteral("After"));
    action(*window(), "mnuSave")->trigger();
    // No dialog opened: the page is written back into the file it came from.
    QCOMPARE(fixture.dialogs->saveCount, 0);
    QVERIFY(fixture.dialogs->errors.isEmpty());
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(bytes.contains("Title=After\r\n"));
    QVERIFY(bytes.contains("1bcap=Button\r\n"));
}

void EditThisPageTest::typeWorkspaceStillClears()
{
    fixture.serve("/page.qvif", TestPage().title("Mine").button(1, "Gone").bytes());
    fixture.goTo(fixture.url("/page.qvif"));
    // Workspace, unlike Edit Page, empties the page.
    action(*window(), "mnuWorkspace")->trigger();
    QVERIFY(!window()->BrowserMode);
    QVERIFY(window()->document().page().title.isEmpty());
    QVERIFY(window()->button(1)->isHidden());
    // With no file of its own, the empty page is offered as Untitled.qvif in the documents folder.
    action(*window(), "mnuSave")->trigger();
    QCOMPARE(fixture.dialogs->lastSuggestedSave,
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                 "/Untitled.qvif");
}

void EditThisPageTest::onlyWhileBrowsing()
{
    fixture.serve("/page.qvif", TestPage().title("Mine").button(1, "Kept").bytes());
    fixture.goTo(fixture.url("/page.qvif"));
    pressCtrlE();
    QVERIFY(!window()->BrowserMode);
    auto *mnuEditPage = action(*window(), "mnuEditPage");
    // In the editor, Edit Page is disabled.
    QVERIFY(!mnuEditPage->isEnabled());
    // Again in the editor: nothing changes, and the page stays.
    pressCtrlE();
    QVERIFY(!window()->BrowserMode);
    QCOMPARE(window()->document().page().title, QStringLiteral("Mine"));
    // Back to browsing, Edit Page is enabled again, bound to Ctrl+E and listed in the File menu.
    action(*window(), "mnuInternet")->trigger();
    QVERIFY(mnuEditPage->isEnabled());
    QCOMPARE(mnuEditPage->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QVERIFY(control<QMenu>(*window(), "mnuFile")->actions().contains(mnuEditPage));
}

// QTEST_MAIN makes a full QApplication, which the real window needs.
QTEST_MAIN(EditThisPageTest)
#include "tst_edit_this_page.moc"
