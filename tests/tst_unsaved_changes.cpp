/*
 * Tests the keeping of unsaved work for recovery and the window title. RecoveryContents are
 * encoded to bytes and decoded back. A RecoveryCopy writes such bytes to a copy file beside a lock
 * file. OrphanedCopy::findIn offers only copies whose run has ended, and holds each offered copy
 * until it is removed or destroyed. UnsavedChanges watches a QUndoStack's clean index, asks its
 * callback for the current page, and writes or removes the copy through a RecoveryCopy. Each test
 * gets a fresh temporary directory from init.
 */
#include "app/window_title.h"
#include "document/recovery_copy.h"
#include "document/unsaved_changes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace {

// An edit that changes nothing but the stack: enough to move it away from its clean index.
class Edit : public QUndoCommand
{
public:
    Edit() : QUndoCommand(QStringLiteral("Edit")) {}
    void undo() override {}
    void redo() override {}
};

// Returns an empty string both when the file cannot be opened and when decodeRecoveryContents
// rejects its bytes, so a QTRY comparison simply keeps retrying until a complete copy is on disk.
QString pageTextIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<RecoveryContents> contents = decodeRecoveryContents(file.readAll());
    return contents ? contents->pageText : QString();
}

// Stamps the contents with the current time; the file path defaults to empty, as for a page with
// no file of its own.
RecoveryContents contentsOf(const QString &page, const QString &file = {})
{
    return {page, file, QDateTime::currentDateTime()};
}

// A lock file as a program leaves it when it is killed: naming a process that no longer runs.
void leaveLockOfEndedProcess(const QString &lockPath)
{
    // The process must run to its end before its id is written, so the lock names a process that
    // is surely gone.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForStarted());
    // Read before waitForFinished: once the process has ended, QProcess::processId returns 0.
    const qint64 pid = ended.processId();
    QVERIFY(ended.waitForFinished());
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // The lock holds three newline-ended lines: the process id, a fixed program name and this
    // machine's host name.
    lock.write(QByteArray::number(pid) + "\nquorvane\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
}

} // namespace

class UnsavedChangesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void contentsRoundTrip_data();
    void contentsRoundTrip();
    void copyOfARunningProgramIsNeverOffered();
    void copyOfAKilledProgramIsOffered();
    void offeredCopyIsHeldWhileOffered();
    void orphansComeNewestFirst();
    void locksGoWithTheirCopies();

    void changesFollowTheCleanIndex();
    void copyIsWrittenSoonAfterAChangeAndGoesWhenClean();
    void recoveredPageHasUnsavedChanges();
    void endingWithoutAQuestionKeepsTheLatestPage();
    void forgottenRecoveredPageIsNotKeptAgain();

    void windowTitle_data();
    void windowTitle();

private:
    // Held by pointer so init can replace it before each test; destroying a QTemporaryDir deletes
    // its folder, so no test sees another's files.
    std::unique_ptr<QTemporaryDir> directory;
};

void UnsavedChangesTest::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
}

void UnsavedChangesTest::contentsRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    // The page text carries CRLF line ends, non-ASCII letters, an equals sign and quotes, all of
    // which a round trip must keep byte for byte.
    const RecoveryContents page{QStringLiteral("ButtonNum=0\r\nTitle=Grüße = \"x\"\r\n"),
                                QStringLiteral("/home/me/site/index.qvif"),
                                QDateTime(QDate(2026, 12, 10), QTime(15, 4, 5, 6))};
    QTest::newRow("written copy") << encodeRecoveryContents(page) << true;
    QTest::newRow("page without file")
        << encodeRecoveryContents({QStringLiteral("Title=x"), QString(), page.written}) << true;
    // Dropping the last five bytes leaves the JSON unfinished, which must be rejected rather than
    // partly read.
    QTest::newRow("cut short") << encodeRecoveryContents(page).chopped(5) << false;
    QTest::newRow("not JSON") << QByteArray("ButtonNum=1\r\n") << false;
    // Well-formed JSON that lacks the page key still counts as unreadable.
    QTest::newRow("no page") << QByteArray(R"({"file":"","written":"2026-01-01T00:00:00"})")
                             << false;
    QTest::newRow("bad time") << QByteArray(R"({"file":"","written":"soon","page":""})") << false;
}

void UnsavedChangesTest::contentsRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    const std::optional<RecoveryContents> read = decodeRecoveryContents(bytes);
    QCOMPARE(read.has_value(), valid);
    // Comparing the re-encoded bytes with the input requires encoding to be deterministic: the
    // same contents must always give the same bytes, key order and time format included.
    if (valid)
        QCOMPARE(encodeRecoveryContents(*read), bytes);
}

// While the RecoveryCopy object lives, its lock marks the run as going on, so findIn offers
// nothing even though the copy file exists.
void UnsavedChangesTest::copyOfARunningProgramIsNeverOffered()
{
    auto copy = std::make_unique<RecoveryCopy>(directory->path());
    QVERIFY(copy->write(contentsOf("Title=Mine")));
    QVERIFY(copy->exists());
    QVERIFY(OrphanedCopy::findIn(directory->path()).empty());

    // The program ends without removing its copy: a signal, or power lost after the write.
    const QString path = copy->path();
    // Destroying the RecoveryCopy without remove leaves the copy file in place, and findIn then
    // offers it.
    copy.reset();
    QVERIFY(QFile::exists(path));
    const std::vector<OrphanedCopy> found = OrphanedCopy::findIn(directory->path());
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(found.front().contents().pageText, QStringLiteral("Title=Mine"));
}

void UnsavedChangesTest::copyOfAKilledProgramIsOffered()
{
    // The copy takes the .qvrecovery suffix and its lock sits at the same path with .lock
    // appended.
    const QString path = directory->filePath("killed.qvrecovery");
    QFile copy(path);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(encodeRecoveryContents(contentsOf("Title=Killed", "/pages/a.qvif")));
    copy.close();
    leaveLockOfEndedProcess(path + ".lock");

    std::vector<OrphanedCopy> found = OrphanedCopy::findIn(directory->path());
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(found.front().contents().filePath, QStringLiteral("/pages/a.qvif"));
    // remove deletes the lock at once; the copy file is checked only after clear has destroyed the
    // OrphanedCopy.
    found.front().remove();
    QVERIFY(!QFile::exists(path + ".lock"));
    found.clear();
    QVERIFY(!QFile::exists(path));
    QVERIFY(OrphanedCopy::findIn(directory->path()).empty());
}

void UnsavedChangesTest::offeredCopyIsHeldWhileOffered()
{
    // The temporary RecoveryCopy is destroyed at the end of this statement, which leaves its copy
    // for findIn to offer.
    RecoveryCopy(directory->path()).write(contentsOf("Title=Left"));
    {
        // While this vector lives, every copy in it stays held, so a second findIn returns
        // nothing.
        const std::vector<OrphanedCopy> offered = OrphanedCopy::findIn(directory->path());
        QCOMPARE(offered.size(), std::size_t(1));
        // A second start at the same moment does not offer it too.
        QVERIFY(OrphanedCopy::findIn(directory->path()).empty());
    }
    // Neither recovered nor thrown away: the next start offers it again.
    QCOMPARE(OrphanedCopy::findIn(directory->path()).size(), std::size_t(1));
}

void UnsavedChangesTest::orphansComeNewestFirst()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Written out of time order, each by its own temporary RecoveryCopy, so three separate files
    // are left; findIn sorts them by their written time, newest first, not by the order they were
    // written.
    RecoveryCopy(directory->path()).write({QStringLiteral("Title=Old"), {}, now.addSecs(-60)});
    RecoveryCopy(directory->path()).write({QStringLiteral("Title=New"), {}, now});
    RecoveryCopy(directory->path()).write({QStringLiteral("Title=Mid"), {}, now.addSecs(-30)});
    const std::vector<OrphanedCopy> found = OrphanedCopy::findIn(directory->path());
    QCOMPARE(found.size(), std::size_t(3));
    QCOMPARE(found.at(0).contents().pageText, QStringLiteral("Title=New"));
    QCOMPARE(found.at(2).contents().pageText, QStringLiteral("Title=Old"));
}

void UnsavedChangesTest::locksGoWithTheirCopies()
{
    const QDir folder(directory->path());
    RecoveryCopy copy(directory->path());
    QVERIFY(copy.write(contentsOf("Title=Mine")));
    // With hidden files counted, the folder holds exactly two files: the copy and its lock.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A run that holds no copy leaves nothing behind, even killed.
    copy.remove();
    QVERIFY(folder.entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(copy.write(contentsOf("Title=Again")));
    QVERIFY(copy.exists());

    // The lock of an ended run whose copy is gone is cleared away by the next start.
    leaveLockOfEndedProcess(directory->filePath("gone.qvrecovery.lock"));
    QVERIFY(QFile::exists(directory->filePath("gone.qvrecovery.lock")));
    // findIn offers nothing for a lock whose copy is missing, yet deletes that lock, while the
    // lock of the still-living RecoveryCopy is left alone.
    QVERIFY(OrphanedCopy::findIn(directory->path()).empty());
    QVERIFY(!QFile::exists(directory->filePath("gone.qvrecovery.lock")));
    // The lock of a running one stays.
    QVERIFY(QFile::exists(copy.path() + ".lock"));
}

void UnsavedChangesTest::changesFollowTheCleanIndex()
{
    QUndoStack stack;
    RecoveryCopy copy(directory->path());
    // The callback supplies the page to keep whenever a copy is written.
    UnsavedChanges changes(stack, copy, [] { return contentsOf("Title=x"); });
    QSignalSpy told(&changes, &UnsavedChanges::existChanged);
    QVERIFY(!changes.exist());

    stack.push(new Edit);
    QVERIFY(changes.exist());
    changes.markSaved();
    QVERIFY(!changes.exist());
    stack.push(new Edit);
    QVERIFY(changes.exist());
    // Undoing back to the saved state leaves nothing unsaved.
    stack.undo();
    QVERIFY(!changes.exist());
    // Undoing past the saved index counts as unsaved again, just as pushing past it does.
    stack.undo();
    QVERIFY(changes.exist());
    // existChanged fires only when exist flips: push (true), markSaved (false), push (true), undo
    // (false), undo (true) make five.
    QCOMPARE(told.size(), 5);
}

void UnsavedChangesTest::copyIsWrittenSoonAfterAChangeAndGoesWhenClean()
{
    QUndoStack stack;
    RecoveryCopy copy(directory->path());
    int page = 0;
    // page is captured by reference, so the copy holds whatever page is when it is written, not
    // what it was at the push.
    UnsavedChanges changes(stack, copy,
                           [&page] { return contentsOf(QStringLiteral("Title=%1").arg(page)); });
    page = 1;
    stack.push(new Edit);
    // Right after the push no copy exists yet: writing is put off, and the next line waits up to
    // two seconds for it.
    QVERIFY(!copy.exists());
    QTRY_VERIFY_WITH_TIMEOUT(copy.exists(), 2000);
    QCOMPARE(pageTextIn(copy.path()), QStringLiteral("Title=1"));
    page = 2;
    stack.push(new Edit);
    QTRY_COMPARE_WITH_TIMEOUT(pageTextIn(copy.path()), QStringLiteral("Title=2"), 2000);

    stack.undo();
    stack.undo();
    // Returning to the clean index removes the copy at once, without waiting.
    QVERIFY(!copy.exists());
}

void UnsavedChangesTest::recoveredPageHasUnsavedChanges()
{
    QUndoStack stack;
    RecoveryCopy copy(directory->path());
    UnsavedChanges changes(stack, copy, [] { return contentsOf("Title=Recovered"); });
    // markRecovered makes exist true on an empty stack and writes the copy at once, without the
    // usual delay.
    changes.markRecovered();
    QVERIFY(changes.exist());
    // Recovered changes are kept at once: another crash must not lose them.
    QVERIFY(copy.exists());
    changes.markSaved();
    QVERIFY(!copy.exists());
}

void UnsavedChangesTest::endingWithoutAQuestionKeepsTheLatestPage()
{
    QUndoStack stack;
    auto copy = std::make_unique<RecoveryCopy>(directory->path());
    QString page = QStringLiteral("Title=First");
    UnsavedChanges changes(stack, *copy, [&page] { return contentsOf(page); });
    stack.push(new Edit);
    page = QStringLiteral("Title=Latest");
    // keepForRecovery writes at once, so the copy holds the page as it is now, set after the push.
    changes.keepForRecovery();
    copy.reset();
    const std::vector<OrphanedCopy> found = OrphanedCopy::findIn(directory->path());
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(found.front().contents().pageText, QStringLiteral("Title=Latest"));
}

void UnsavedChangesTest::forgottenRecoveredPageIsNotKeptAgain()
{
    QUndoStack stack;
    auto copy = std::make_unique<RecoveryCopy>(directory->path());
    UnsavedChanges changes(stack, *copy, [] { return contentsOf("Title=Recovered"); });
    changes.markRecovered();
    QVERIFY(copy->exists());
    // Discarded and replaced with no step of its own taken: nothing is left unsaved.
    changes.discard();
    changes.forget();
    QVERIFY(!changes.exist());
    changes.keepForRecovery();
    QVERIFY(!copy->exists());
    copy.reset();
    QVERIFY(OrphanedCopy::findIn(directory->path()).empty());
    QVERIFY(QDir(directory->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void UnsavedChangesTest::windowTitle_data()
{
    QTest::addColumn<bool>("browserMode");
    QTest::addColumn<bool>("anyPage");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pageTitle");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    // Before any page is open, the title is the bare program name, with no modified mark.
    QTest::newRow("before any page") << true << false << ""
                                     << ""
                                     << ""
                                     << "Quorvane";
    // In browser mode the page's own title is used, followed by the [*] mark and the program name.
    QTest::newRow("browsed page") << true << true << ""
                                  << "Home"
                                  << "http://h/index.qvif"
                                  << "Home[*] - Quorvane";
    // A browsed page with an empty title is named by its address instead.
    QTest::newRow("browsed page without title") << true << true << ""
                                                << ""
                                                << "http://h/index.qvif"
                                                << "http://h/index.qvif[*] - Quorvane";
    // The expected title doubles the page title's own [*], while the mark appended after it stays
    // single.
    QTest::newRow("title with the mark's text") << true << true << ""
                                                << "Stars [*]"
                                                << ""
                                                << "Stars [*][*][*] - Quorvane";
    // Outside browser mode a page with no file is "Untitled", whatever its page title says.
    QTest::newRow("new page") << false << true << ""
                              << "Home"
                              << ""
                              << "Untitled[*] - Quorvane";
    // With a file, only the file name is used, not its folder or the page title.
    QTest::newRow("page file") << false << true << "/site/about.qvif"
                               << "About"
                               << ""
                               << "about.qvif[*] - Quorvane";
}

void UnsavedChangesTest::windowTitle()
{
    QFETCH(bool, browserMode);
    QFETCH(bool, anyPage);
    QFETCH(QString, file);
    QFETCH(QString, pageTitle);
    QFETCH(QString, address);
    QFETCH(QString, title);
    // The braced fields follow the column order, with title left out as the expected result.
    QCOMPARE(windowTitleFor({browserMode, anyPage, file, pageTitle, address}), title);
}

QTEST_GUILESS_MAIN(UnsavedChangesTest)
#include "tst_unsaved_changes.moc"
