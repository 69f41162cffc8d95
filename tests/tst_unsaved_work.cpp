#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "app/tag.h"
#include "document/page_document.h"
#include "document/recovery_copy.h"
#include "document/unsaved_changes.h"
#include "support/http_server.h"
#include "support/page_fixtures.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <sys/stat.h>

using Answer = CommonDialog::SaveChangesAnswer;

// What the window does with work not yet saved: it knows it has some, names it in its title, asks
// before a command throws it away, and keeps a copy that the next start offers when the program
// ends any other way.
class UnsavedWorkTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void changesFollowEditsSavesAndUndo();
    void titleSaysWhatIsOpen();
    void guardedCommandsAsk_data();
    void guardedCommandsAsk();
    void nothingIsAskedWithoutChanges();
    void discardedChangesLeaveNoCopy();
    void copyOfAnEndedRunIsOfferedAndRestored();
    void discardedOfferIsGoneForGood();
    void copyThatCannotBeWrittenIsTold_data();
    void copyThatCannotBeWrittenIsTold();
    void unusableCopiesAreSetAside_data();
    void unusableCopiesAreSetAside();

private:
    QString path(const QString &name) const { return directory->filePath(name); }
    QString recoveryFolder() const { return ::recoveryFolder(); }
    void makeWindow();
    // Opens the test page, which links to the server's next page, and places a label on it.
    void editPage();
    void placeLabel(QPoint at);

    std::unique_ptr<QTemporaryDir> directory;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<PageWindow> window;
    ScriptedDialogs *dialogs = nullptr;
};

void UnsavedWorkTest::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    // Each test keeps its recovery copies apart from every other's.
    qputenv("XDG_DATA_HOME", path("data").toUtf8());
    server = std::make_unique<HttpServer>();
    server->setRoot(path("site"));
    QVERIFY(server->listen());
    QVERIFY(QDir().mkpath(path("site")));
    QVERIFY(writeBytes(path("site/next.qvif"), TestPage().title("Next").bytes()));
    QVERIFY(writeBytes(
        path("page.qvif"),
        TestPage().title("Mine").button(1, "Onward", server->url("/next.qvif")).bytes()));
    makeWindow();
}

void UnsavedWorkTest::cleanup()
{
    window.reset();
    server.reset();
    directory.reset();
}

void UnsavedWorkTest::makeWindow()
{
    window = createPageWindow();
    dialogs = scriptDialogs(*window);
    control<QTimer>(*window, "Timer1")->stop();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void UnsavedWorkTest::placeLabel(QPoint at)
{
    action(*window, "mnuInsertLabel")->trigger();
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, at);
}

void UnsavedWorkTest::editPage()
{
    window->openPageFile(path("page.qvif"));
    QVERIFY(!window->hasUnsavedChanges());
    placeLabel({250, 200});
    QVERIFY(window->label(1)->isVisible());
    QVERIFY(window->hasUnsavedChanges());
}

void UnsavedWorkTest::changesFollowEditsSavesAndUndo()
{
    editPage();
    dialogs->saveAnswers.enqueue(path("saved.qvif"));
    action(*window, "mnuSaveAs")->trigger();
    QVERIFY(!window->hasUnsavedChanges());

    window->button(1)->click();
    control<QLineEdit>(*window, "txtcmdCaption")->setText(QStringLiteral("Renamed"));
    control<QPushButton>(*window, "cmdApply")->click();
    QVERIFY(window->hasUnsavedChanges());
    // Undoing back to what the file holds leaves nothing unsaved; redoing brings the change back.
    action(*window, "mnuUndo")->trigger();
    QVERIFY(!window->hasUnsavedChanges());
    action(*window, "mnuRedo")->trigger();
    QVERIFY(window->hasUnsavedChanges());

    // A save that fails keeps the changes unsaved.
    dialogs->saveAnswers.enqueue(path("missing/saved.qvif"));
    action(*window, "mnuSaveAs")->trigger();
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY(window->hasUnsavedChanges());
    action(*window, "mnuUndo")->trigger();
    QVERIFY(!window->hasUnsavedChanges());
}

void UnsavedWorkTest::titleSaysWhatIsOpen()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane"));
    control<QLineEdit>(*window, "txtAddress")->setText(server->url("/next.qvif"));
    control<QPushButton>(*window, "cmdGo")->click();
    QCOMPARE(window->windowTitle(), QStringLiteral("Next[*] - Quorvane"));

    action(*window, "mnuWorkspace")->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*] - Quorvane"));
    QVERIFY(!window->isWindowModified());
    placeLabel({200, 200});
    QVERIFY(window->isWindowModified());
    dialogs->saveAnswers.enqueue(path("first.qvif"));
    action(*window, "mnuSave")->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("first.qvif[*] - Quorvane"));
    QVERIFY(!window->isWindowModified());

    // A browsed page without a title is named by its address.
    QVERIFY(writeBytes(path("site/plain.qvif"), "ButtonNum=-1\r\n"));
    action(*window, "mnuInternet")->trigger();
    control<QLineEdit>(*window, "txtAddress")->setText(server->url("/plain.qvif"));
    control<QPushButton>(*window, "cmdGo")->click();
    QCOMPARE(window->windowTitle(), server->url("/plain.qvif") + "[*] - Quorvane");
}

void UnsavedWorkTest::guardedCommandsAsk_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    const QStringList commands{"close", "Quit", "Open", "Type > Workspace", "Go", "Reload", "link"};
    const QStringList answers{"Save", "Save, overwrite refused", "Save, failing", "Discard",
                              "Cancel"};
    for (const QString &command : commands) {
        for (const QString &answer : answers)
            QTest::addRow("%s, %s", qPrintable(command), qPrintable(answer)) << command << answer;
    }
}

void UnsavedWorkTest::guardedCommandsAsk()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    editPage();
    const bool browsing = command == "Type > Workspace" || command == "Go" || command == "Reload" ||
                          command == "link";
    if (browsing) {
        // Entering browser mode keeps the page being edited, changes and all.
        action(*window, "mnuInternet")->trigger();
        QVERIFY(window->browserMode());
        QVERIFY(window->hasUnsavedChanges());
        setTag(control<QLineEdit>(*window, "txtAddress"), server->url("/next.qvif"));
        control<QLineEdit>(*window, "txtAddress")->setText(server->url("/next.qvif"));
    }
    dialogs->saveChangesAnswers.enqueue(answer == "Discard"  ? Answer::Discard
                                        : answer == "Cancel" ? Answer::Cancel
                                                             : Answer::Save);
    // Save writes the page's own file at once: another program's change to it is overwritten only
    // when the user says so, and a file that cannot be written keeps the page as it is.
    const QString changedQuestion =
        QStringLiteral("page.qvif was changed by another program. Overwrite it?");
    if (answer == "Save, overwrite refused") {
        QVERIFY(writeBytes(path("page.qvif"), TestPage().title("Theirs").bytes()));
        dialogs->overwriteAnswers.enqueue(false);
    } else if (answer == "Save, failing") {
        QVERIFY(QFile::remove(path("page.qvif")) && QDir().mkdir(path("page.qvif")));
        dialogs->overwriteAnswers.enqueue(true);
    }
    QVERIFY(writeBytes(path("other.qvif"), TestPage().title("Other").bytes()));
    dialogs->openAnswers.enqueue(path("other.qvif"));

    if (command == "close")
        window->close();
    else if (command == "Quit")
        action(*window, "mnuQuit")->trigger();
    else if (command == "Open")
        action(*window, "mnuOpen")->trigger();
    else if (command == "Type > Workspace")
        action(*window, "mnuWorkspace")->trigger();
    else if (command == "Go")
        control<QPushButton>(*window, "cmdGo")->click();
    else if (command == "Reload")
        control<QPushButton>(*window, "Command3")->click();
    else
        QTest::mouseClick(window->button(1), Qt::LeftButton);

    QStringList asked{"Save changes to page.qvif?"};
    if (answer == "Save, overwrite refused" || answer == "Save, failing")
        asked << changedQuestion;
    QCOMPARE(dialogs->questions, asked);
    QCOMPARE(dialogs->saveCount, 0);
    QCOMPARE(dialogs->errors.size(), answer == "Save, failing" ? 1 : 0);
    const bool goesOn = answer == "Save" || answer == "Discard";
    if (answer == "Save")
        QVERIFY(readBytes(path("page.qvif")).contains("\r\n1lcap=Label 1\r\n"));
    if (answer == "Save, overwrite refused")
        QVERIFY(readBytes(path("page.qvif")).contains("\r\nTitle=Theirs\r\n"));
    if (!goesOn) {
        // Nothing at all changed: the page, its changes, the mode, the window.
        QVERIFY(window->isVisible());
        QCOMPARE(window->browserMode(), browsing);
        QVERIFY(window->label(1)->isVisible());
        QCOMPARE(window->document().page().title, QStringLiteral("Mine"));
        QVERIFY(window->hasUnsavedChanges());
        QCOMPARE(dialogs->openCount, 0);
        return;
    }
    if (command == "close" || command == "Quit") {
        QVERIFY(!window->isVisible());
        return;
    }
    QVERIFY(window->label(1)->isHidden());
    QVERIFY(!window->hasUnsavedChanges());
    if (command == "Open")
        QCOMPARE(window->document().page().title, QStringLiteral("Other"));
    else if (command != "Type > Workspace")
        QCOMPARE(window->document().page().title, QStringLiteral("Next"));
}

void UnsavedWorkTest::nothingIsAskedWithoutChanges()
{
    window->openPageFile(path("page.qvif"));
    dialogs->openAnswers.enqueue(path("page.qvif"));
    action(*window, "mnuOpen")->trigger();
    action(*window, "mnuInternet")->trigger();
    control<QPushButton>(*window, "cmdGo")->click();
    action(*window, "mnuWorkspace")->trigger();
    action(*window, "mnuQuit")->trigger();
    QVERIFY(dialogs->questions.isEmpty());
    QVERIFY(!window->isVisible());
}

void UnsavedWorkTest::discardedChangesLeaveNoCopy()
{
    editPage();
    // The copy and the lock that says its run goes on.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(recoveryFolder()).entryList(QDir::Files).size(), 2, 3000);
    dialogs->saveChangesAnswers.enqueue(Answer::Discard);
    QVERIFY(window->close());
    window.reset();
    QVERIFY(QDir(recoveryFolder()).entryList(QDir::Files).isEmpty());
}

void UnsavedWorkTest::copyOfAnEndedRunIsOfferedAndRestored()
{
    editPage();
    // The run ends without a question, as a termination signal ends it: the copy stays.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(recoveryFolder()).entryList(QDir::Files).size(), 2, 3000);
    window.reset();
    QCOMPARE(QDir(recoveryFolder()).entryList(QDir::Files).size(), 1);

    makeWindow();
    dialogs->recoverAnswers.enqueue(true);
    // The loader lets events run while it builds the page: by then the copy is out of the way of
    // any later start, should this one end while building it.
    QStringList copiesWhileLoading{QStringLiteral("not looked")};
    QTimer::singleShot(0, this, [&] {
        copiesWhileLoading = QDir(recoveryFolder()).entryList({"*.qvrecovery"}, QDir::Files);
    });
    QVERIFY(window->offerRecovery());
    QCOMPARE(copiesWhileLoading, QStringList());
    QCOMPARE(dialogs->questions.size(), 1);
    QVERIFY(dialogs->questions.first().startsWith("Recover unsaved changes to page.qvif from "));
    QVERIFY(!window->browserMode());
    QVERIFY(window->label(1)->isVisible());
    QCOMPARE(window->label(1)->caption(), QStringLiteral("Label 1"));
    QVERIFY(window->hasUnsavedChanges());
    QCOMPARE(window->windowTitle(), QStringLiteral("page.qvif[*] - Quorvane"));

    // Save writes the page's own file; once saved, no copy is left to offer.
    action(*window, "mnuSave")->trigger();
    QCOMPARE(dialogs->saveCount, 0);
    QVERIFY(readBytes(path("page.qvif")).contains("\r\n1lcap=Label 1\r\n"));
    QVERIFY(!window->hasUnsavedChanges());
    window.reset();
    QVERIFY(OrphanedCopy::findIn(recoveryFolder()).empty());
}

void UnsavedWorkTest::discardedOfferIsGoneForGood()
{
    editPage();
    QTRY_COMPARE_WITH_TIMEOUT(QDir(recoveryFolder()).entryList(QDir::Files).size(), 2, 3000);
    window.reset();
    makeWindow();
    QVERIFY(!window->offerRecovery());
    QCOMPARE(dialogs->questions.size(), 1);
    QVERIFY(window->browserMode());
    QVERIFY(QDir(recoveryFolder()).entryList(QDir::Files).isEmpty());
    QVERIFY(!window->offerRecovery());
    QCOMPARE(dialogs->questions.size(), 1);
}

void UnsavedWorkTest::copyThatCannotBeWrittenIsTold_data()
{
    QTest::addColumn<bool>("wholeDataFolder");
    // A file stands where a folder must be made: no permission keeps root from writing, this does.
    QTest::newRow("data folder") << true;
    QTest::newRow("recovery folder") << false;
}

void UnsavedWorkTest::copyThatCannotBeWrittenIsTold()
{
    QFETCH(bool, wholeDataFolder);
    const QString fileInTheWay = wholeDataFolder ? path("data") : recoveryFolder();
    QVERIFY(QDir().mkpath(QFileInfo(fileInTheWay).path()));
    QVERIFY(writeBytes(fileInTheWay, "not a folder"));
    auto *changes = window->findChild<UnsavedChanges *>();
    QVERIFY(changes);
    QSignalSpy failures(changes, &UnsavedChanges::copyFailed);
    editPage();
    const QString told = QStringLiteral("Unsaved changes cannot be kept for recovery: ");
    QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 3000);
    QVERIFY2(window->statusText().startsWith(told), qPrintable(window->statusText()));
    QVERIFY2(window->statusText().contains(QDir::toNativeSeparators(fileInTheWay)),
             qPrintable(window->statusText()));

    // Told once: the next failed copy does not bring the message back, and the work stays.
    window->showStatus(QString());
    placeLabel({100, 300});
    changes->keepForRecovery();
    QCOMPARE(failures.size(), 1);
    QCOMPARE(window->statusText(), QString());
    QVERIFY(window->label(2)->isVisible());
    QVERIFY(window->hasUnsavedChanges());
}

void UnsavedWorkTest::unusableCopiesAreSetAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size");
    const RecoveryContents noPage{QStringLiteral("Just words"), QString(),
                                  QDateTime::currentDateTime()};
    const RecoveryContents page{QStringLiteral("Title=Elsewhere\r\nButtonNum=-1\r\n"), QString(),
                                QDateTime::currentDateTime()};
    QTest::newRow("damaged") << "file" << QByteArray("{\"page\": \"Title=Cut") << qint64(0);
    QTest::newRow("no page lines") << "file" << encodeRecoveryContents(noPage) << qint64(0);
    // A sparse file: its size costs no disk.
    QTest::newRow("larger than a page file")
        << "file" << QByteArray() << maximumRecoveryCopySize() + 1;
    // Opening a FIFO to read waits until something opens it to write: nothing ever will.
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << qint64(0);
    QTest::newRow("a link to a FIFO") << "link to fifo" << QByteArray() << qint64(0);
    // The program writes its copies itself: a link is not one, whatever it leads to.
    QTest::newRow("a link to a good copy")
        << "link to file" << encodeRecoveryContents(page) << qint64(0);
}

void UnsavedWorkTest::unusableCopiesAreSetAside()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QVERIFY(QDir().mkpath(recoveryFolder()));
    const QString copy = recoveryFolder() + QStringLiteral("/left.qvrecovery");
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    if (kind == "file")
        QVERIFY(writeBytes(copy, bytes));
    if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(copy).constData(), 0600), 0);
    if (kind == "link to fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(elsewhere).constData(), 0600), 0);
    if (kind == "link to file")
        QVERIFY(writeBytes(elsewhere, bytes));
    if (kind.startsWith("link"))
        QVERIFY(QFile::link(elsewhere, copy));
    if (size > 0)
        QVERIFY(QFile::resize(copy, size));

    QVERIFY(!window->offerRecovery());
    QVERIFY(dialogs->questions.isEmpty());
    QVERIFY(!QFileInfo::exists(copy) && !QFileInfo(copy).isSymLink());
    QVERIFY(QFileInfo::exists(copy + SetAsideSuffix));
    QCOMPARE(QFileInfo(copy + SetAsideSuffix).isSymLink(), kind.startsWith("link"));
    QCOMPARE(window->statusText(),
             QStringLiteral("A recovery copy that could not be read was set aside in %1")
                 .arg(QDir::toNativeSeparators(recoveryFolder())));

    // Never read or offered again.
    window->showStatus(QString());
    QVERIFY(!window->offerRecovery());
    QCOMPARE(window->statusText(), QString());
    QVERIFY(OrphanedCopy::findIn(recoveryFolder()).empty());
}

QTEST_MAIN(UnsavedWorkTest)
#include "tst_unsaved_work.moc"
