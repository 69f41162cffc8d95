/*
 * Tests what happens to the page, the panels, the unsaved mark and the recovery files when the
 * window's page is replaced by New, Open, browsing, recovery or Save As. A BrowsingFixture owns
 * the window, the scripted dialogs and the temporary site. Each test starts with an emptied
 * recovery directory and Timer1 stopped. It writes or serves page files, then drives menu actions
 * and clicks. Dialog answers are queued beforehand, in the order the window will take them. The
 * helpers open files through the scripted Open dialog, place elements, apply a page title through
 * the page panel, and plant a recovery copy. Checks cover the questions asked, the page and panel
 * contents, the undo stack and what is left on disk.
 */
#include "app/canvas.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/save_target.h"
#include "app/tag.h"
#include "document/recovery_copy.h"
#include "editor/colour_swatch.h"
#include "support/browsing_fixture.h"
#include "support/edit_fixtures.h"
#include "support/page_fixtures.h"
#include "support/window_controls.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

namespace {

// Returns the encoded bytes of a page with the given title and background colour, listing buttons
// One and Two with no links.
QByteArray pageWithTitle(const QString &title, quint32 colour)
{
    PageDescription page;
    page.buttonCount = 1;
    page.labelCount = 0;
    page.pictureCount = 0;
    page.title = title;
    page.colour = colour;
    page.buttons << ButtonBlock{1, 20, 20, 81, 33, QStringLiteral("One"), QString()}
                 << ButtonBlock{2, 20, 80, 81, 33, QStringLiteral("Two"), QString()};
    return encodePageText(composePageText(page));
}

} // namespace

// What happens to the page, the panels and the unsaved work when the canvas gets another page:
// New, Open, browsing, recovering, and saving the page over its own file.
class PageChangesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newAsksOnceWhenWorkWouldBeLost_data();
    void newAsksOnceWhenWorkWouldBeLost();
    void newFromBrowserModeEntersEditorMode();
    void panelsFollowThePageChange_data();
    void panelsFollowThePageChange();
    void applyWaitsForThePageBeingBuilt();
    void replaceQuestion_data();
    void replaceQuestion();
    void savingOverFiles_data();
    void savingOverFiles();
    void discardedRecoveryStaysGone_data();
    void discardedRecoveryStaysGone();
    void pageFileAtStartWithRecoveryPending_data();
    void pageFileAtStartWithRecoveryPending();
    void unsavedMarkShowsInBothModes();

private:
    Form1 *window() const { return fixture.window.get(); }
    ScriptedDialogs *dialogs() const { return fixture.dialogs; }
    QString file(const QString &name) const { return fixture.site->filePath(name); }
    void openFile(const QString &path);
    void placeAt(QAction *insert, QPoint at);
    void applyTitle(const QString &title);
    // Leaves a recovery copy of a page titled as given, as an ended run would.
    void leaveRecoveryCopy(const QString &title);
    QStringList recoveryFiles() const;

    BrowsingFixture fixture;
};

void PageChangesTest::init()
{
    // Emptied before the fixture starts, so each test sees only the recovery copies it leaves
    // itself.
    QDir(Form1::recoveryDirectory()).removeRecursively();
    fixture.start();
    control<QTimer>(*window(), "Timer1")->stop();
}

void PageChangesTest::cleanup()
{
    fixture.stop();
    QDir(Form1::recoveryDirectory()).removeRecursively();
}

void PageChangesTest::openFile(const QString &path)
{
    // The path is queued before the action fires, because the scripted Open dialog takes its
    // answer from this queue.
    dialogs()->openAnswers.enqueue(path);
    action(*window(), "mnuOpen")->trigger();
}

void PageChangesTest::placeAt(QAction *insert, QPoint at)
{
    // Triggers the insert action first, then left-clicks the canvas at the given point.
    insert->trigger();
    QTest::mouseClick(window()->canvas(), Qt::LeftButton, {}, at);
}

void PageChangesTest::applyTitle(const QString &title)
{
    QTest::mouseClick(window()->canvas(), Qt::RightButton, {}, QPoint(300, 300));
    control<QLineEdit>(*window(), "txtTitle")->setText(title);
    QTest::mouseClick(control<QPushButton>(*window(), "cmdApply"), Qt::LeftButton);
}

void PageChangesTest::leaveRecoveryCopy(const QString &title)
{
    RecoveryCopy copy(Form1::recoveryDirectory());
    QVERIFY(copy.write(
        {QString::fromUtf8(pageWithTitle(title, 255)), QString(), QDateTime::currentDateTime()}));
    // The copy outlives this object, as it outlives a killed program.
}

QStringList PageChangesTest::recoveryFiles() const
{
    // Hidden is included so that files whose names mark them hidden also count.
    return QDir(Form1::recoveryDirectory()).entryList(QDir::Files | QDir::Hidden);
}

void PageChangesTest::newAsksOnceWhenWorkWouldBeLost_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("question");
    // The question New is expected to ask for each kind of work. An empty value means New must not
    // ask. A new page is named Untitled, and an opened one by its file name.
    const QString saveQuestion = QStringLiteral("Save changes to Untitled?");
    QTest::newRow("nothing on a new page") << "new" << QString();
    QTest::newRow("pictures only") << "pictures" << saveQuestion;
    QTest::newRow("title only") << "title" << saveQuestion;
    QTest::newRow("a delete") << "delete" << QStringLiteral("Save changes to editable.qvif?");
    // Nothing can be lost: the page is as its file or its server holds it.
    QTest::newRow("nothing changed after a save") << "saved" << QString();
    QTest::newRow("a browsed page") << "browsed" << QString();
}

void PageChangesTest::newAsksOnceWhenWorkWouldBeLost()
{
    QFETCH(QString, work);
    QFETCH(QString, question);
    // Delete and saved start from an opened editable file, browsed from a served page, and every
    // other kind from New.
    if (work == "delete" || work == "saved") {
        QVERIFY(writeBytes(file("editable.qvif"), editablePage()));
        openFile(file("editable.qvif"));
    } else if (work == "browsed") {
        fixture.serve("/page.qvif", pageWithTitle("Browsed", 255));
        fixture.goTo(fixture.url("/page.qvif"));
        // Retried until it matches, since the served page arrives after goTo returns.
        QTRY_COMPARE(window()->document().page().title, QStringLiteral("Browsed"));
    } else {
        action(*window(), "mnuNew")->trigger();
    }
    if (work == "pictures") {
        placeAt(action(*window(), "mnuInsertPicture"), {100, 100});
    } else if (work == "title") {
        applyTitle("Only a title");
    } else if (work == "delete") {
        clickElement(window()->button(1));
        action(*window(), "mnuDelete")->trigger();
        QVERIFY(window()->button(1)->isHidden());
    } else if (work == "saved") {
        placeAt(action(*window(), "mnuInsertLabel"), {300, 200});
        action(*window(), "mnuSave")->trigger();
    }
    // The unsaved state must agree with the table. For example, "pictures" expects the Untitled
    // question, so placing a picture must mark the page unsaved.
    QCOMPARE(window()->hasUnsavedChanges(), question.startsWith("Save changes to"));
    // Questions asked while the work was set up are dropped, so only those from the New below are
    // counted.
    dialogs()->questions.clear();

    // Cancel keeps everything.
    const QStringList before = pageState(*window());
    action(*window(), "mnuNew")->trigger();
    QCOMPARE(dialogs()->questions, question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty()) {
        QCOMPARE(pageState(*window()), before);
        dialogs()->questions.clear();
        // Discard starts the new page, after one question.
        dialogs()->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Discard);
        action(*window(), "mnuNew")->trigger();
        QCOMPARE(dialogs()->questions, QStringList{question});
    }
    // Whichever path was taken, New ends on an empty, untitled page in editor mode with nothing
    // unsaved.
    QCOMPARE(window()->document().page().buttonCount, qint16(0));
    QCOMPARE(window()->document().page().labelCount, qint16(0));
    QCOMPARE(window()->document().page().pictureCount, qint16(0));
    QVERIFY(window()->picture(1)->isHidden());
    QCOMPARE(window()->document().page().title, QString());
    QVERIFY(!window()->hasUnsavedChanges());
    QVERIFY(!window()->BrowserMode);
    // Retries until the recovery directory holds no files or the timeout passes.
    QTRY_VERIFY(recoveryFiles().isEmpty());
}

void PageChangesTest::newFromBrowserModeEntersEditorMode()
{
    // The fixture starts in browser mode, which this test needs before triggering New.
    QVERIFY(window()->BrowserMode);
    action(*window(), "mnuNew")->trigger();
    QVERIFY(!window()->BrowserMode);
    QVERIFY(action(*window(), "mnuWorkspace")->isChecked());
    QVERIFY(!action(*window(), "mnuInternet")->isChecked());
    QVERIFY(!control<QFrame>(*window(), "pctInternet")->isVisible());
    QVERIFY(control<QFrame>(*window(), "Picture1")->isVisible());
    QVERIFY(control<QFrame>(*window(), "Picture2")->isVisible());
    QVERIFY(!action(*window(), "mnuReload")->isEnabled());
    // The address bar and Go are out of reach: nothing is browsed into the editor.
    QVERIFY(!control<QPushButton>(*window(), "cmdGo")->isVisible());
}

void PageChangesTest::panelsFollowThePageChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("open") << "open";
    QTest::newRow("new") << "new";
    QTest::newRow("browse") << "browse";
    QTest::newRow("recover") << "recover";
}

void PageChangesTest::panelsFollowThePageChange()
{
    QFETCH(QString, change);
    // Button 2 of a page before is selected, and the page panel was filled from that page.
    QVERIFY(writeBytes(file("before.qvif"), pageWithTitle("Before", 65280)));
    openFile(file("before.qvif"));
    applyTitle("Before");
    clickElement(window()->button(2));
    // The tag reads Button while button 2 is selected. After the change it must read WorkSpace.
    QCOMPARE(tagOf(control<QFrame>(*window(), "Picture2")), QStringLiteral("Button"));

    QString title;
    // The new-page row keeps these defaults: an empty title and colour 0.
    quint32 colour = 0;
    if (change == "open") {
        QVERIFY(writeBytes(file("after.qvif"), pageWithTitle("After", 255)));
        openFile(file("after.qvif"));
        title = "After";
        colour = 255;
    } else if (change == "new") {
        action(*window(), "mnuNew")->trigger();
    } else if (change == "browse") {
        action(*window(), "mnuInternet")->trigger();
        fixture.serve("/after.qvif", pageWithTitle("Browsed", 16711680));
        fixture.goTo(fixture.url("/after.qvif"));
        QTRY_COMPARE(window()->document().page().title, QStringLiteral("Browsed"));
        // Edit Page returns to editor mode, where the panels are checked.
        action(*window(), "mnuEditPage")->trigger();
        title = "Browsed";
        colour = 16711680;
    } else {
        leaveRecoveryCopy("Recovered");
        // The yes answer is queued before offerRecovery, so the copy is taken.
        dialogs()->recoverAnswers.enqueue(true);
        QVERIFY(window()->offerRecovery());
        title = "Recovered";
        colour = 255;
    }
    QVERIFY(!window()->BrowserMode);
    QCOMPARE(window()->document().page().title, title);
    QCOMPARE(tagOf(control<QFrame>(*window(), "Picture2")), QStringLiteral("WorkSpace"));
    QCOMPARE(control<QLineEdit>(*window(), "txtTitle")->text(), title);
    QCOMPARE(swatchColour(control<QFrame>(*window(), "pctWorkColor")), colour);

    // Apply writes back only what the panel was filled from: nothing changes.
    const bool unsavedBefore = window()->hasUnsavedChanges();
    // Apply with an unchanged panel must add no undo step and leave the unsaved state as it was.
    const int steps = window()->undoStack().count();
    QTest::mouseClick(control<QPushButton>(*window(), "cmdApply"), Qt::LeftButton);
    QCOMPARE(window()->document().page().title, title);
    QCOMPARE(window()->canvas()->backColour(), colour);
    QCOMPARE(window()->undoStack().count(), steps);
    QCOMPARE(window()->hasUnsavedChanges(), unsavedBefore);
}

void PageChangesTest::applyWaitsForThePageBeingBuilt()
{
    action(*window(), "mnuNew")->trigger();
    QVERIFY(writeBytes(file("built.qvif"), pageWithTitle("Built", 255)));
    // Runs in the loader's first pause, once the page's title is set and its panel not yet filled.
    QString titleMeanwhile;
    // The zero-delay timer fires in the loader's first pause. Apply is both clicked and called
    // directly, so it runs whether or not the button takes clicks at that moment.
    QTimer::singleShot(0, window(), [&] {
        titleMeanwhile = window()->document().page().title;
        QTest::mouseClick(control<QPushButton>(*window(), "cmdApply"), Qt::LeftButton);
        window()->editor().cmdApply_Click();
    });
    openFile(file("built.qvif"));
    // The title seen by the lambda shows it ran mid-load, after the title was set.
    QCOMPARE(titleMeanwhile, QStringLiteral("Built"));
    QVERIFY(control<QPushButton>(*window(), "cmdApply")->isEnabled());
    QCOMPARE(window()->document().page().title, QStringLiteral("Built"));
    QCOMPARE(window()->canvas()->backColour(), 255u);
    // After the load, nothing is on the undo stack and the page keeps the file's title and colour,
    // so the Apply made during loading changed nothing.
    QCOMPARE(window()->undoStack().count(), 0);
    QCOMPARE(control<QLineEdit>(*window(), "txtTitle")->text(), QStringLiteral("Built"));
}

void PageChangesTest::replaceQuestion_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("pageFile");
    QTest::addColumn<bool>("asks");
    // Only an existing file other than the page's own asks, whether or not the page has a file
    // yet. sub/../own.qvif resolves to the own file, so it does not ask, and neither does a
    // folder.
    QTest::newRow("a new file") << "new.qvif"
                                << "" << false;
    QTest::newRow("another file of a page without one") << "other.qvif"
                                                        << "" << true;
    QTest::newRow("another file") << "other.qvif"
                                  << "own.qvif" << true;
    QTest::newRow("the page's own file") << "own.qvif"
                                         << "own.qvif" << false;
    QTest::newRow("its own file by another name") << "sub/../own.qvif"
                                                  << "own.qvif" << false;
    QTest::newRow("a folder") << "sub"
                              << "own.qvif" << false;
}

void PageChangesTest::replaceQuestion()
{
    QFETCH(QString, chosen);
    QFETCH(QString, pageFile);
    QFETCH(bool, asks);
    QVERIFY(QDir(fixture.site->path()).mkpath("sub"));
    QVERIFY(writeBytes(file("own.qvif"), "Title=Own\r\n"));
    QVERIFY(writeBytes(file("other.qvif"), "Title=Other\r\n"));
    // An empty pageFile is passed as an empty QString, for a page that has no file.
    QCOMPARE(needsReplaceQuestion(file(chosen), pageFile.isEmpty() ? QString() : file(pageFile)),
             asks);
}

void PageChangesTest::savingOverFiles_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    // Only other.qvif is asked about. The file is written when nobody asks or when the answer is
    // Yes.
    QTest::newRow("own file") << "editable.qvif" << false << false << true;
    QTest::newRow("another file, No") << "other.qvif" << false << true << false;
    QTest::newRow("another file, Yes") << "other.qvif" << true << true << true;
    QTest::newRow("a new file") << "new.qvif" << false << false << true;
}

void PageChangesTest::savingOverFiles()
{
    QFETCH(QString, chosen);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, written);
    QVERIFY(writeBytes(file("editable.qvif"), editablePage()));
    QVERIFY(writeBytes(file("other.qvif"), "Title=Other\r\n"));
    openFile(file("editable.qvif"));
    applyTitle("Changed");
    QVERIFY(window()->hasUnsavedChanges());

    dialogs()->questions.clear();
    // The yes/no answer goes to the replace question and the path to the Save dialog. When no
    // question is asked, the yes/no answer stays unused in its queue.
    dialogs()->yesNoAnswers.enqueue(answer);
    dialogs()->saveAnswers.enqueue(file(chosen));
    action(*window(), "mnuSaveAs")->trigger();
    QCOMPARE(dialogs()->questions.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(dialogs()->questions.first(),
                 QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(chosen));
    QCOMPARE(readBytes(file(chosen)).contains("Title=Changed"), written);
    // Changes stay unsaved exactly when the file was not written, which is the No row.
    QCOMPARE(window()->hasUnsavedChanges(), !written);
}

void PageChangesTest::discardedRecoveryStaysGone_data()
{
    QTest::addColumn<bool>("browseFirst");
    QTest::newRow("closed right after recovering") << false;
    QTest::newRow("closed after browsing") << true;
}

void PageChangesTest::discardedRecoveryStaysGone()
{
    QFETCH(bool, browseFirst);
    leaveRecoveryCopy("Recovered");
    dialogs()->recoverAnswers.enqueue(true);
    QVERIFY(window()->offerRecovery());
    QCOMPARE(window()->document().page().title, QStringLiteral("Recovered"));
    // The recovered page counts as unsaved work, so leaving it asks the save-changes question.
    QVERIFY(window()->hasUnsavedChanges());

    if (browseFirst) {
        action(*window(), "mnuInternet")->trigger();
        QVERIFY(window()->BrowserMode);
        fixture.serve("/page.qvif", pageWithTitle("Browsed", 255));
        // Queued before goTo, because browsing away from the recovered work asks whether to save
        // it.
        dialogs()->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Discard);
        fixture.goTo(fixture.url("/page.qvif"));
        QTRY_COMPARE(window()->document().page().title, QStringLiteral("Browsed"));
        QVERIFY(!window()->hasUnsavedChanges());
    }
    // Answers the question close asks. After browsing, nothing is unsaved, so this answer may go
    // unused.
    dialogs()->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Discard);
    window()->close();
    // Nothing is left that the end of the program would keep for recovery.
    QVERIFY(!window()->hasUnsavedChanges());
    // Destroying the window runs its shutdown before the recovery directory is checked. On
    // failure, the message lists the files left.
    fixture.window.reset();
    QVERIFY2(recoveryFiles().isEmpty(), qPrintable(recoveryFiles().join(' ')));
    // No orphaned copy may be found either, not only no files.
    QVERIFY(OrphanedCopy::findIn(Form1::recoveryDirectory()).empty());
}

void PageChangesTest::pageFileAtStartWithRecoveryPending_data()
{
    QTest::addColumn<bool>("recover");
    QTest::newRow("recovered") << true;
    QTest::newRow("declined") << false;
}

void PageChangesTest::pageFileAtStartWithRecoveryPending()
{
    QFETCH(bool, recover);
    // The page asked for at start, with colour 0, distinguishes it from the recovered page.
    QVERIFY(writeBytes(file("asked.qvif"), pageWithTitle("Asked for", 0)));
    leaveRecoveryCopy("Recovered");
    dialogs()->recoverAnswers.enqueue(recover);
    StartRequest request;
    request.kind = StartRequest::Kind::PageFile;
    request.value = file("asked.qvif");
    window()->startWith(request);

    // Exactly one question, about recovery, is asked before the requested file is handled.
    QCOMPARE(dialogs()->questions.size(), 1);
    QVERIFY(dialogs()->questions.first().startsWith("Recover unsaved changes"));
    QVERIFY(!window()->BrowserMode);
    if (recover) {
        QCOMPARE(window()->document().page().title, QStringLiteral("Recovered"));
        // When recovery is accepted, the requested file is not opened and the status line names
        // it.
        QCOMPARE(window()->statusText(),
                 QStringLiteral("asked.qvif was not opened: the recovered changes are shown "
                                "instead."));
    } else {
        QCOMPARE(window()->document().page().title, QStringLiteral("Asked for"));
        // When recovery is declined, the requested file opens and becomes the page's file.
        QCOMPARE(window()->pageFilePath(), file("asked.qvif"));
    }
}

void PageChangesTest::unsavedMarkShowsInBothModes()
{
    QVERIFY(writeBytes(file("editable.qvif"), editablePage()));
    openFile(file("editable.qvif"));
    // The modified mark follows the unsaved state: it is off after opening, and Apply sets it.
    QVERIFY(!window()->isWindowModified());
    applyTitle("Changed");
    QVERIFY(window()->isWindowModified());

    action(*window(), "mnuInternet")->trigger();
    QVERIFY(window()->BrowserMode);
    QVERIFY(window()->isWindowModified());
    // "[*]" is Qt's title placeholder for the modified mark. It shows that the applied title is
    // still in the title bar in browser mode.
    QCOMPARE(window()->windowTitle(), QStringLiteral("Changed[*] - Quorvane"));

    // Undoing the only change brings the page back to its saved state, which clears the mark.
    window()->undoStack().undo();
    QVERIFY(!window()->isWindowModified());
}

QTEST_MAIN(PageChangesTest)
#include "tst_page_changes.moc"
