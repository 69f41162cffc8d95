/*
 * Drives back, forward and reload through a real PageWindow against pages on a local server run by
 * BrowsingFixture. Each test serves pages and navigates, then checks the document's title, whether
 * the Command1 (back) and Command2 (forward) buttons are enabled, the server's request log and the
 * window's history. init builds a fresh fixture before every test and cleanup stops it, so no
 * history, page or request count carries over. The cases cover each way of giving the commands,
 * failed and new navigations, editor mode, the View menu and the save question asked before
 * leaving an edited page.
 */
#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/history.h"
#include "document/page_document.h"
#include "support/browsing_fixture.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QAction>
#include <QMenu>
#include <QUndoCommand>
#include <QUndoStack>
#include <QtTest>

// Back, forward and reload through the real window, against pages on the test's own server.
class BackForwardTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row, and cleanup after each.
    void init();
    void cleanup();

    void backTwiceAndForwardOnce();
    void eachWay_data();
    void eachWay();
    void failedNavigationAddsNoEntry();
    void goingSomewhereNewDropsTheForwardPages_data();
    void goingSomewhereNewDropsTheForwardPages();
    void failedBackStaysWhereItWas();
    void aPageOfTheEditorIsAPlaceInTheHistory();
    void reloadKeys_data();
    void reloadKeys();
    void editorModeLeavesTheKeysAndButtonsAlone();
    void viewMenuHoldsTheBrowserCommands();
    void unsavedChangesAreOfferedFirst_data();
    void unsavedChangesAreOfferedFirst();

private:
    // Pages a, b and c, each linking to the next with its button 1.
    void serveChain();
    // Clicks button 1 of the page shown; serveChain's pages link to the next page with it.
    void follow() { QTest::mouseClick(window()->button(1), Qt::LeftButton); }
    PageWindow *window() const { return fixture.window.get(); }
    // Reads the title from the document model, so it changes only when a page actually arrives.
    QString title() const { return window()->document().page().title; }
    // Command1 goes back and Command2 goes forward; a disabled button means there is nowhere to go
    // that way.
    bool canGoBack() const { return control<QPushButton>(*window(), "Command1")->isEnabled(); }
    bool canGoForward() const { return control<QPushButton>(*window(), "Command2")->isEnabled(); }

    // Holds the window, the server, the site folder and the scripted dialogs.
    BrowsingFixture fixture;
};

void BackForwardTest::init()
{
    fixture.start();
}

void BackForwardTest::cleanup()
{
    fixture.stop();
}

void BackForwardTest::serveChain()
{
    // C's button 1 is given no target, so the chain ends there.
    fixture.serve("/a.qvif", TestPage().title("A").button(1, "To B", "b.qvif").bytes());
    fixture.serve("/b.qvif", TestPage().title("B").button(1, "To C", "c.qvif").bytes());
    fixture.serve("/c.qvif", TestPage().title("C").button(1, "Nowhere").bytes());
}

void BackForwardTest::backTwiceAndForwardOnce()
{
    serveChain();
    QVERIFY(!canGoBack());
    QVERIFY(!canGoForward());
    fixture.goTo(fixture.url("/a.qvif"));
    QVERIFY(!canGoBack());
    follow();
    follow();
    QCOMPARE(title(), QStringLiteral("C"));
    QVERIFY(canGoBack());
    QVERIFY(!canGoForward());

    // After A, B and C the history holds three places; back from C shows B.
    QTest::mouseClick(control<QPushButton>(*window(), "Command1"), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("B"));
    QCOMPARE(fixture.addressShown(), fixture.url("/b.qvif"));
    // Going back downloads the page again.
    QCOMPARE(fixture.server->requestCount("/b.qvif"), 2);
    QVERIFY(canGoBack());
    QVERIFY(canGoForward());

    QTest::mouseClick(control<QPushButton>(*window(), "Command1"), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("A"));
    QCOMPARE(fixture.addressShown(), fixture.url("/a.qvif"));
    QVERIFY(!canGoBack());
    QVERIFY(canGoForward());

    QTest::mouseClick(control<QPushButton>(*window(), "Command2"), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("B"));
    QCOMPARE(fixture.addressShown(), fixture.url("/b.qvif"));
    QVERIFY(canGoBack());
    QVERIFY(canGoForward());
    // Six pages shown, six requests: every move, back and forward included, fetched its page anew.
    QCOMPARE(fixture.server->requests(),
             QStringList({"/a.qvif", "/b.qvif", "/c.qvif", "/b.qvif", "/a.qvif", "/b.qvif"}));
}

// A page opened in the editor and then browsed from is a place in the history, as a page browsed
// to is: Back comes to it, and a page that does not arrive leaves it on the canvas.
void BackForwardTest::aPageOfTheEditorIsAPlaceInTheHistory()
{
    serveChain();
    fixture.goTo(fixture.url("/a.qvif"));
    QCOMPARE(title(), QStringLiteral("A"));
    // The local page's button 1 names B on the server by its full address.
    const QString local = fixture.site->filePath("mine.qvif");
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(TestPage().title("Mine").button(1, "To B", fixture.url("/b.qvif")).bytes()) >
            0);
    file.close();
    // The file is opened in editor mode, then the window returns to browsing with that page shown.
    action(*window(), "mnuWorkspace")->trigger();
    window()->openPageFile(local);
    action(*window(), "mnuInternet")->trigger();
    QVERIFY(window()->browserMode());
    QCOMPARE(title(), QStringLiteral("Mine"));

    // The load from port 1 must fail. QTRY_VERIFY polls because the failure is reported later, not
    // at once; the local page and its file URL stay shown.
    fixture.goTo(QStringLiteral("http://127.0.0.1:1/gone.qvif"));
    QTRY_VERIFY(window()->statusText().startsWith("Could not load"));
    QCOMPARE(title(), QStringLiteral("Mine"));
    QCOMPARE(fixture.addressShown(), QUrl::fromLocalFile(local).toString());

    // From Mine, two backs show Mine and then A, so the editor's page sits in the history between
    // A and B.
    follow();
    QCOMPARE(title(), QStringLiteral("B"));
    QTest::mouseClick(control<QPushButton>(*window(), "Command1"), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("Mine"));
    QTest::mouseClick(control<QPushButton>(*window(), "Command1"), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("A"));
}

void BackForwardTest::eachWay_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Alt+Left and Alt+Right") << "keys";
    QTest::newRow("mouse buttons over the canvas") << "mouse on the canvas";
    QTest::newRow("mouse buttons over an element") << "mouse on an element";
    QTest::newRow("mouse buttons over the address box") << "mouse on the address box";
    QTest::newRow("View > Back and View > Forward") << "menu";
}

void BackForwardTest::eachWay()
{
    QFETCH(QString, way);
    serveChain();
    fixture.goTo(fixture.url("/a.qvif"));
    follow();
    QCOMPARE(title(), QStringLiteral("B"));

    auto go = [&](bool back) {
        if (way == "keys") {
            QTest::keyClick(window(), back ? Qt::Key_Left : Qt::Key_Right, Qt::AltModifier);
        } else if (way == "menu") {
            (back ? action(*window(), "mnuBack") : action(*window(), "mnuForward"))->trigger();
        } else {
            // Mouse back and forward clicks land at (2, 2) on the chosen widget; the address box
            // is the default target.
            QWidget *target = control<QLineEdit>(*window(), "txtAddress");
            if (way == "mouse on the canvas")
                target = window()->canvas();
            else if (way == "mouse on an element")
                target = window()->button(1);
            QTest::mouseClick(target, back ? Qt::BackButton : Qt::ForwardButton, {}, QPoint(2, 2));
        }
    };
    go(true);
    QCOMPARE(title(), QStringLiteral("A"));
    // Nowhere further back: nothing happens.
    go(true);
    QCOMPARE(title(), QStringLiteral("A"));
    go(false);
    QCOMPARE(title(), QStringLiteral("B"));
    // Forward from the last page does nothing, as back from the first did.
    go(false);
    QCOMPARE(title(), QStringLiteral("B"));
    // Only four requests: the clicks at either end of the history fetched nothing.
    QCOMPARE(fixture.server->requests(), QStringList({"/a.qvif", "/b.qvif", "/a.qvif", "/b.qvif"}));
}

void BackForwardTest::failedNavigationAddsNoEntry()
{
    serveChain();
    fixture.goTo(fixture.url("/a.qvif"));
    // missing.qvif is not served, so the load fails, A stays shown and back stays disabled: no
    // entry was added.
    fixture.goTo(fixture.url("/missing.qvif"));
    QCOMPARE(title(), QStringLiteral("A"));
    QVERIFY(!canGoBack());
    fixture.goTo(fixture.url("/b.qvif"));
    // Back from B lands on A with nothing before it; the history holds exactly A and B.
    QTest::mouseClick(control<QPushButton>(*window(), "Command1"), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("A"));
    QVERIFY(!canGoBack());
    QCOMPARE(testHooks(*window()).browsingHistory().addresses(),
             QStringList({fixture.url("/a.qvif"), fixture.url("/b.qvif")}));
}

void BackForwardTest::goingSomewhereNewDropsTheForwardPages_data()
{
    QTest::addColumn<bool>("byLink");
    QTest::newRow("following a link") << true;
    QTest::newRow("Go") << false;
}

void BackForwardTest::goingSomewhereNewDropsTheForwardPages()
{
    QFETCH(bool, byLink);
    serveChain();
    fixture.serve("/d.qvif", TestPage().title("D").bytes());
    fixture.goTo(fixture.url("/a.qvif"));
    follow();
    follow();
    // Two backs from C leave B and C ahead of A.
    auto *Command1 = control<QPushButton>(*window(), "Command1");
    QTest::mouseClick(Command1, Qt::LeftButton);
    QTest::mouseClick(Command1, Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("A"));
    QVERIFY(canGoForward());

    // A link or Go from A drops B and C ahead, so the history becomes A plus the new page and
    // forward turns off.
    if (byLink)
        follow();
    else
        fixture.goTo(fixture.url("/d.qvif"));
    QCOMPARE(title(), byLink ? QStringLiteral("B") : QStringLiteral("D"));
    QVERIFY(!canGoForward());
    QCOMPARE(testHooks(*window()).browsingHistory().addresses(),
             QStringList({fixture.url("/a.qvif"), fixture.url(byLink ? "/b.qvif" : "/d.qvif")}));
    QTest::mouseClick(Command1, Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("A"));
}

void BackForwardTest::failedBackStaysWhereItWas()
{
    serveChain();
    fixture.goTo(fixture.url("/a.qvif"));
    follow();
    // With a.qvif gone from the site folder, going back to it fails with a not-found status.
    QVERIFY(QFile::remove(fixture.site->filePath("a.qvif")));
    QTest::mouseClick(control<QPushButton>(*window(), "Command1"), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("B"));
    QCOMPARE(window()->statusText(),
             QStringLiteral("Could not load %1: not found (404)").arg(fixture.url("/a.qvif")));
    // The failed back leaves the current entry at B, so back is still possible and forward stays
    // off.
    QCOMPARE(testHooks(*window()).browsingHistory().current(), fixture.url("/b.qvif"));
    QVERIFY(canGoBack());
    QVERIFY(!canGoForward());
}

void BackForwardTest::reloadKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("F5") << QKeySequence(Qt::Key_F5);
    QTest::newRow("Ctrl+R") << QKeySequence(Qt::CTRL | Qt::Key_R);
}

void BackForwardTest::reloadKeys()
{
    QFETCH(QKeySequence, keys);
    fixture.serve("/a.qvif", TestPage().title("A").bytes());
    fixture.goTo(fixture.url("/a.qvif"));
    // New bytes under the same path show that reload fetched the page again rather than reusing
    // it.
    fixture.serve("/a.qvif", TestPage().title("A again").bytes());
    QTest::keySequence(window(), keys);
    QCOMPARE(title(), QStringLiteral("A again"));
    QCOMPARE(fixture.server->requestCount("/a.qvif"), 2);
    // A reload is no new place in the history.
    QCOMPARE(testHooks(*window()).browsingHistory().addresses(),
             QStringList({fixture.url("/a.qvif")}));
}

void BackForwardTest::editorModeLeavesTheKeysAndButtonsAlone()
{
    serveChain();
    fixture.goTo(fixture.url("/a.qvif"));
    follow();
    // In editor mode the Back and Reload actions are disabled, and Alt+Left, F5 and the mouse back
    // button do nothing: still two requests, and the page shown has no title.
    action(*window(), "mnuWorkspace")->trigger();
    QVERIFY(!window()->browserMode());
    QVERIFY(!action(*window(), "mnuBack")->isEnabled());
    QVERIFY(!action(*window(), "mnuReload")->isEnabled());
    QTest::keyClick(window(), Qt::Key_Left, Qt::AltModifier);
    QTest::keySequence(window(), QKeySequence(Qt::Key_F5));
    QTest::mouseClick(window()->canvas(), Qt::BackButton, {}, QPoint(5, 5));
    QCOMPARE(fixture.server->requests().size(), 2);
    QVERIFY(title().isEmpty());

    // Back in browser mode, Back is enabled again and Alt+Left returns to A.
    action(*window(), "mnuInternet")->trigger();
    QVERIFY(action(*window(), "mnuBack")->isEnabled());
    QTest::keyClick(window(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(title(), QStringLiteral("A"));
}

void BackForwardTest::viewMenuHoldsTheBrowserCommands()
{
    QStringList items;
    // Separators are skipped, so only named actions are compared.
    for (QAction *action : control<QMenu>(*window(), "mnuView")->actions()) {
        if (!action->isSeparator())
            items << action->objectName();
    }
    // The browser commands come first; zoom and find follow them.
    QCOMPARE(items.mid(0, 5),
             QStringList({"mnuBack", "mnuForward", "mnuReload", "mnuReloadFromServer", "mnuStop"}));
    QCOMPARE(action(*window(), "mnuBack")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    QCOMPARE(action(*window(), "mnuForward")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Right));
    // Reload has two shortcuts, F5 first and then Ctrl+R.
    QCOMPARE(action(*window(), "mnuReload")->shortcuts(),
             QList<QKeySequence>({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}));
    QCOMPARE(action(*window(), "mnuStop")->shortcut(), QKeySequence(Qt::Key_Escape));
}

void BackForwardTest::unsavedChangesAreOfferedFirst_data()
{
    QTest::addColumn<QString>("command");
    // Each command's text serves as both the row name and the value.
    for (const char *command : {"<<", ">>", "Alt+Left", "Reload", "F5", "Go", "link"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void BackForwardTest::unsavedChangesAreOfferedFirst()
{
    QFETCH(QString, command);
    serveChain();
    fixture.goTo(fixture.url("/a.qvif"));
    follow();
    // Back to A leaves B ahead, so every command below has somewhere to go.
    QTest::mouseClick(control<QPushButton>(*window(), "Command1"), Qt::LeftButton);
    QCOMPARE(title(), QStringLiteral("A"));
    // Counted here, so any later request would show the page was left despite the question.
    const int requests = int(fixture.server->requests().size());
    // A change that no file has; the question is answered Cancel.
    window()->undoStack().push(new QUndoCommand(QStringLiteral("Edit")));
    QVERIFY(window()->hasUnsavedChanges());

    if (command == "<<") {
        // Back from B, reached first.
        fixture.dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Discard);
        // The first question is answered Discard, so forward reaches B. A new edit there makes
        // back ask again; that answer leaves B shown, and two questions have been asked.
        QTest::mouseClick(control<QPushButton>(*window(), "Command2"), Qt::LeftButton);
        QCOMPARE(title(), QStringLiteral("B"));
        window()->undoStack().push(new QUndoCommand(QStringLiteral("Edit")));
        QTest::mouseClick(control<QPushButton>(*window(), "Command1"), Qt::LeftButton);
        QCOMPARE(title(), QStringLiteral("B"));
        QCOMPARE(fixture.dialogs->questions.size(), 2);
        return;
    }
    if (command == ">>")
        QTest::mouseClick(control<QPushButton>(*window(), "Command2"), Qt::LeftButton);
    else if (command == "Alt+Left")
        QTest::keyClick(window(), Qt::Key_Right, Qt::AltModifier);
    else if (command == "Reload")
        QTest::mouseClick(control<QPushButton>(*window(), "Command3"), Qt::LeftButton);
    else if (command == "F5")
        QTest::keySequence(window(), QKeySequence(Qt::Key_F5));
    else if (command == "Go")
        fixture.goTo(fixture.url("/c.qvif"));
    else
        follow();
    // Every other command asks once. The answer keeps A shown, and no request reaches the server.
    QCOMPARE(fixture.dialogs->questions.size(), 1);
    QVERIFY(fixture.dialogs->questions.first().startsWith(QLatin1String("Save changes to ")));
    QCOMPARE(title(), QStringLiteral("A"));
    QCOMPARE(int(fixture.server->requests().size()), requests);
}

// QTEST_MAIN creates a full QApplication, which the window and its widgets need.
QTEST_MAIN(BackForwardTest)
#include "tst_back_forward.moc"
