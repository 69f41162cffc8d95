#include "app/elements.h"
#include "app/page_window.h"
#include "document/file_watch.h"
#include "document/page_document.h"
#include "support/page_fixtures.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The page's file changed by another program while the window has it open: the window notices,
// offers to reload it, and never overwrites the other program's work without asking.
class FileChangesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stampsTellVersionsApart();
    void watchTellsEachChangeOnce_data();
    void watchTellsEachChangeOnce();
    void changedFileIsOfferedForReload();
    void ownSaveIsNoChange();
    void saveAsksBeforeOverwritingAChange_data();
    void saveAsksBeforeOverwritingAChange();
    void pageOfARemovedFileIsKeptUntilSaved();
    void cancelledReloadKeepsTheBar();

private:
    QString path(const QString &name) const { return directory->filePath(name); }
    void openPage();
    // Another program writes the page: in place, or by putting a new file in its place.
    void writeElsewhere(const QByteArray &bytes, bool replace);

    std::unique_ptr<QTemporaryDir> directory;
    std::unique_ptr<PageWindow> window;
    ScriptedDialogs *dialogs = nullptr;
};

void FileChangesTest::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    QVERIFY(writeBytes(path("page.qvif"), TestPage().title("First").button(1, "One").bytes()));
    window = createPageWindow();
    dialogs = scriptDialogs(*window);
    control<QTimer>(*window, "Timer1")->stop();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void FileChangesTest::cleanup()
{
    window.reset();
    directory.reset();
}

void FileChangesTest::openPage()
{
    window->openPageFile(path("page.qvif"));
    QCOMPARE(window->document().page().title, QStringLiteral("First"));
}

void FileChangesTest::writeElsewhere(const QByteArray &bytes, bool replace)
{
    const QString target = path("page.qvif");
    if (replace) {
        QVERIFY(writeBytes(path("new.tmp"), bytes));
        QVERIFY(::rename(QFile::encodeName(path("new.tmp")).constData(),
                         QFile::encodeName(target).constData()) == 0);
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
}

void FileChangesTest::stampsTellVersionsApart()
{
    QVERIFY(!stampOf(path("none")).exists);
    QVERIFY(!stampOf(QString()).exists);
    const FileStamp first = stampOf(path("page.qvif"));
    QVERIFY(first.exists);
    QCOMPARE(stampOf(path("page.qvif")), first);

    // Touched: the same bytes, a new time.
    QFile file(path("page.qvif"));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime));
    file.close();
    const FileStamp touched = stampOf(path("page.qvif"));
    QCOMPARE(touched.inode, first.inode);
    QCOMPARE(touched.size, first.size);
    QVERIFY(touched != first);

    // Replaced by another file of the same size and time: a new identity.
    writeElsewhere(readBytes(path("page.qvif")), true);
    QVERIFY(stampOf(path("page.qvif")).inode != first.inode);
}

void FileChangesTest::watchTellsEachChangeOnce_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("remove");
    QTest::newRow("rewritten in place") << false << false;
    QTest::newRow("replaced by another file") << true << false;
    QTest::newRow("removed") << false << true;
}

void FileChangesTest::watchTellsEachChangeOnce()
{
    QFETCH(bool, replace);
    QFETCH(bool, remove);
    FileWatch watch;
    QSignalSpy changes(&watch, &FileWatch::changed);
    watch.watch(path("page.qvif"));
    QVERIFY(!watch.changedOnDisk());
    if (remove)
        QVERIFY(QFile::remove(path("page.qvif")));
    else
        writeElsewhere("Title=Second\r\n", replace);
    QTRY_COMPARE(changes.size(), 1);
    QVERIFY(watch.changedOnDisk());

    // Accepted as it is now, the next change is told again.
    watch.acceptCurrent();
    QVERIFY(!watch.changedOnDisk());
    writeElsewhere("Title=Third, and longer\r\n", replace);
    QTRY_COMPARE(changes.size(), 2);

    // Watching nothing tells nothing.
    watch.watch(QString());
    QVERIFY(!watch.changedOnDisk());
}

void FileChangesTest::changedFileIsOfferedForReload()
{
    openPage();
    auto *fileChangedBar = control<QFrame>(*window, "fileChangedBar");
    QVERIFY(fileChangedBar->isHidden());
    writeElsewhere(TestPage().title("Second").button(1, "Two").bytes(), true);
    QTRY_VERIFY(fileChangedBar->isVisible());
    QCOMPARE(control<QLabel>(*window, "lblFileChanged")->text(),
             QStringLiteral("page.qvif was changed by another program."));
    // The page stays as it was until the user asks.
    QCOMPARE(window->document().page().title, QStringLiteral("First"));

    QTest::mouseClick(control<QPushButton>(*window, "cmdReloadChanged"), Qt::LeftButton);
    QCOMPARE(window->document().page().title, QStringLiteral("Second"));
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Two"));
    QVERIFY(fileChangedBar->isHidden());
    QVERIFY(!window->hasUnsavedChanges());
    QCOMPARE(window->pageFilePath(), path("page.qvif"));

    // Watched still: the next change is told again.
    writeElsewhere(TestPage().title("Third").bytes(), false);
    QTRY_VERIFY(fileChangedBar->isVisible());

    // Kept as it is, the page is told of the change after that, and of the file going away.
    window->findChild<QPushButton *>(QStringLiteral("cmdKeepChanged"))->click();
    QVERIFY(fileChangedBar->isHidden());
    writeElsewhere(TestPage().title("Fourth, and longer").bytes(), true);
    QTRY_VERIFY(fileChangedBar->isVisible());
    window->findChild<QPushButton *>(QStringLiteral("cmdKeepChanged"))->click();
    QVERIFY(QFile::remove(path("page.qvif")));
    QTRY_VERIFY(fileChangedBar->isVisible());
    QCOMPARE(control<QLabel>(*window, "lblFileChanged")->text(),
             QStringLiteral("page.qvif was removed by another program."));
    QVERIFY(control<QPushButton>(*window, "cmdReloadChanged")->isHidden());
    QCOMPARE(window->document().page().title, QStringLiteral("Second"));
}

void FileChangesTest::ownSaveIsNoChange()
{
    openPage();
    QSignalSpy changed(window->findChild<FileWatch *>(), &FileWatch::changed);
    window->document().setTitle(QStringLiteral("Mine"));
    QVERIFY(window->savePage());
    QVERIFY(readBytes(path("page.qvif")).contains("Title=Mine"));
    QVERIFY(dialogs->questions.isEmpty());
    // The system has queued its news of the save by the time the write returns; the window takes
    // it in with the next round of events and finds it to be its own.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(changed.isEmpty());
    QVERIFY(control<QFrame>(*window, "fileChangedBar")->isHidden());

    // Another program's change after it is told as ever.
    writeElsewhere(TestPage().title("Theirs").bytes(), false);
    QTRY_COMPARE(changed.size(), 1);
    QVERIFY(control<QFrame>(*window, "fileChangedBar")->isVisible());
}

void FileChangesTest::saveAsksBeforeOverwritingAChange_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Overwrite") << true;
}

void FileChangesTest::saveAsksBeforeOverwritingAChange()
{
    QFETCH(bool, overwrite);
    openPage();
    action(*window, "mnuInsertLabel")->trigger();
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, {250, 200});
    QVERIFY(window->hasUnsavedChanges());
    QSignalSpy changed(window->findChild<FileWatch *>(), &FileWatch::changed);
    const QByteArray theirs = TestPage().title("Theirs").bytes();
    writeElsewhere(theirs, false);
    QTRY_COMPARE(changed.size(), 1);
    // With changes of its own the page is not offered to be reloaded.
    QVERIFY(control<QFrame>(*window, "fileChangedBar")->isHidden());

    // Save writes the page's own file at once, but not over another program's change unasked.
    dialogs->overwriteAnswers.enqueue(overwrite);
    QCOMPARE(window->savePage(), overwrite);
    QCOMPARE(dialogs->saveCount, 0);
    QCOMPARE(dialogs->questions,
             QStringList({"page.qvif was changed by another program. Overwrite it?"}));
    if (overwrite) {
        QVERIFY(readBytes(path("page.qvif")).contains("1lcap=Label 1"));
        QVERIFY(!window->hasUnsavedChanges());
    } else {
        QCOMPARE(readBytes(path("page.qvif")), theirs);
        QVERIFY(window->hasUnsavedChanges());
        QVERIFY(window->label(1)->isVisible());
    }

    // Saved elsewhere, nothing is asked: that file was not changed by anyone.
    dialogs->questions.clear();
    dialogs->saveAnswers.enqueue(path("other.qvif"));
    action(*window, "mnuSaveAs")->trigger();
    QVERIFY(readBytes(path("other.qvif")).contains("1lcap=Label 1"));
    QVERIFY(!window->hasUnsavedChanges());
    QVERIFY(dialogs->questions.isEmpty());
}

// Once another program removes the page's file, the window holds the only copy of the page: New
// asks before it throws the page away, and Save writes the file again without calling it changed.
void FileChangesTest::pageOfARemovedFileIsKeptUntilSaved()
{
    openPage();
    QVERIFY(!window->hasUnsavedChanges());
    QVERIFY(QFile::remove(path("page.qvif")));
    QTRY_VERIFY(control<QFrame>(*window, "fileChangedBar")->isVisible());
    QVERIFY(window->hasUnsavedChanges());
    QVERIFY(window->isWindowModified());
    window->findChild<QPushButton *>(QStringLiteral("cmdKeepChanged"))->click();
    QVERIFY(window->hasUnsavedChanges());

    dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Cancel);
    action(*window, "mnuNew")->trigger();
    QCOMPARE(dialogs->questions, QStringList({"Save changes to page.qvif?"}));
    QCOMPARE(window->document().page().title, QStringLiteral("First"));

    dialogs->questions.clear();
    QVERIFY(window->savePage());
    QVERIFY(dialogs->questions.isEmpty());
    QVERIFY(readBytes(path("page.qvif")).contains("Title=First"));
    QVERIFY(!window->hasUnsavedChanges());
}

// Reload with changes made since the bar showed asks first; cancelled, the bar and its Reload
// stay for later.
void FileChangesTest::cancelledReloadKeepsTheBar()
{
    openPage();
    writeElsewhere(TestPage().title("Theirs").bytes(), false);
    auto *fileChangedBar = control<QFrame>(*window, "fileChangedBar");
    QTRY_VERIFY(fileChangedBar->isVisible());
    action(*window, "mnuInsertLabel")->trigger();
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, {250, 200});
    QVERIFY(window->hasUnsavedChanges());

    dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Cancel);
    QTest::mouseClick(control<QPushButton>(*window, "cmdReloadChanged"), Qt::LeftButton);
    QCOMPARE(dialogs->questions, QStringList({"Save changes to page.qvif?"}));
    QVERIFY(fileChangedBar->isVisible());
    QCOMPARE(window->document().page().title, QStringLiteral("First"));
    QVERIFY(window->label(1)->isVisible());
}

QTEST_MAIN(FileChangesTest)
#include "tst_file_changes.moc"
