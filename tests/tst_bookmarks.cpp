#include "browser/bookmarks.h"
#include "browser/xbel.h"
#include "support/browsing_fixture.h"
#include "support/test_pages.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QtTest>

// Bookmarks are kept in XBEL, written whole or not at all, and reached from the Bookmarks menu.
class BookmarksTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void xbelReadsBackWhatWasWritten_data();
    void xbelReadsBackWhatWasWritten();
    void xbelOfOtherProgramsIsRead();
    void notXbelIsRefused_data();
    void notXbelIsRefused();
    void ctrlDBookmarksThePageAndTheMenuOpensIt();
    void ctrlDInTheEditorDuplicates();
    void unwritableFileIsReportedAndNothingChanges();
    void unreadableFileIsLeftAsItIs();
    void manageRenamesAndDeletes();
    void cancelledManagingChangesNothing();

private:
    Form1 *window() const { return fixture.window.get(); }
    BookmarksMenu *menu() const { return window()->bookmarks; }
    QList<Bookmark> onDisk() const { return BookmarkFile(file).read().bookmarks; }
    void browseHome();
    BookmarksDialog *openManager();

    BrowsingFixture fixture;
    QTemporaryDir folder;
    QString file;
};

void BookmarksTest::init()
{
    fixture.start();
    file = folder.filePath(QStringLiteral("bookmarks-%1.xbel").arg(QTest::currentTestFunction()));
    QFile::remove(file);
    menu()->setFile(file);
    fixture.serve("/index.qvif", TestPage().title("Home & Garden").button(1, "Hello").bytes());
    fixture.serve("/other.qvif", TestPage().title("Other").button(1, "Elsewhere").bytes());
}

void BookmarksTest::cleanup()
{
    fixture.stop();
}

void BookmarksTest::browseHome()
{
    fixture.goTo(fixture.url("/index.qvif"));
    QTRY_COMPARE(window()->PageTitle, QString("Home & Garden"));
}

BookmarksDialog *BookmarksTest::openManager()
{
    menu()->manageAction()->trigger();
    auto *dialog = window()->findChild<BookmarksDialog *>(QStringLiteral("bookmarksDialog"));
    // Shown window-modal, without an event loop of its own.
    return dialog && QTest::qWaitFor([dialog] { return dialog->isVisible(); }) ? dialog : nullptr;
}

void BookmarksTest::xbelReadsBackWhatWasWritten_data()
{
    QTest::addColumn<QList<Bookmark>>("bookmarks");
    QTest::newRow("none") << QList<Bookmark>();
    QTest::newRow("one") << QList<Bookmark>{{"Home", "http://127.0.0.1:8080/"}};
    QTest::newRow("markup characters")
        << QList<Bookmark>{{"<b>Fish & \"Chips\"</b> 'n' more", "http://h/?a=1&b=<2>"},
                           {"Second", "file:///tmp/a b.qvif"}};
    QTest::newRow("beyond ASCII") << QList<Bookmark>{{"Grüße – 日本 🙂", "http://h/ü"}};
    QTest::newRow("same address twice") << QList<Bookmark>{{"A", "http://h/"}, {"B", "http://h/"}};
}

void BookmarksTest::xbelReadsBackWhatWasWritten()
{
    QFETCH(QList<Bookmark>, bookmarks);
    const XbelReading reading = readXbel(writeXbel(bookmarks));
    QCOMPARE(reading.error, QString());
    QCOMPARE(reading.bookmarks, bookmarks);
    QVERIFY(BookmarkFile(file).write(bookmarks).isEmpty());
    QCOMPARE(onDisk(), bookmarks);
}

void BookmarksTest::xbelOfOtherProgramsIsRead()
{
    const QByteArray document = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xbel PUBLIC "+//IDN python.org//DTD XML Bookmark Exchange Language 1.0//EN//XML" "http://pyxml.sourceforge.net/topics/dtds/xbel.dtd">
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks">
  <info><metadata owner="http://freedesktop.org"/></info>
  <bookmark href="http://a/" added="2020-01-01T00:00:00Z"><title>A</title><desc>first</desc></bookmark>
  <folder><title>Folder</title>
    <bookmark href="http://b/"><title>  B
      two </title></bookmark>
    <separator/>
    <folder><title>Inner</title><bookmark href="http://c/"/></folder>
  </folder>
  <bookmark><title>No address</title></bookmark>
</xbel>)";
    const XbelReading reading = readXbel(document);
    QCOMPARE(reading.error, QString());
    const QList<Bookmark> expected{{"A", "http://a/"}, {"B two", "http://b/"}, {"", "http://c/"}};
    QCOMPARE(reading.bookmarks, expected);
}

void BookmarksTest::notXbelIsRefused_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another format") << QByteArray("<html><body/></html>");
    QTest::newRow("cut short") << QByteArray("<xbel><bookmark href=\"http://a/\"><title>A");
    QTest::newRow("not XML") << QByteArray("ButtonNum=0\r\n");
}

void BookmarksTest::notXbelIsRefused()
{
    QFETCH(QByteArray, document);
    const XbelReading reading = readXbel(document);
    QVERIFY(!reading.error.isEmpty());
    QVERIFY(reading.bookmarks.isEmpty());
}

void BookmarksTest::ctrlDBookmarksThePageAndTheMenuOpensIt()
{
    browseHome();
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    const QList<Bookmark> expected{{"Home & Garden", fixture.url("/index.qvif")}};
    QCOMPARE(onDisk(), expected);
    QCOMPARE(window()->statusText(), QString("Bookmarked Home & Garden"));
    // A page is kept once.
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(onDisk(), expected);
    QCOMPARE(window()->statusText(), QString("Already bookmarked as Home & Garden"));

    fixture.goTo(fixture.url("/other.qvif"));
    QTRY_COMPARE(window()->PageTitle, QString("Other"));
    auto *entry = window()->findChild<QAction *>(QStringLiteral("bookmark1"));
    QVERIFY(entry);
    QCOMPARE(entry->text(), QString("Home && Garden"));
    QVERIFY(entry->isEnabled());
    entry->trigger();
    QTRY_COMPARE(window()->PageTitle, QString("Home & Garden"));
    QCOMPARE(fixture.addressShown(), fixture.url("/index.qvif"));
}

void BookmarksTest::ctrlDInTheEditorDuplicates()
{
    window()->mnuWorkspace->trigger();
    QTRY_VERIFY(!window()->BrowserMode);
    QVERIFY(!menu()->bookmarkPageAction()->isEnabled());
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(!QFile::exists(file));
}

void BookmarksTest::unwritableFileIsReportedAndNothingChanges()
{
    // A folder cannot be made inside a file, whoever runs the test.
    QFile blocker(folder.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    menu()->setFile(folder.filePath("blocker/bookmarks.xbel"));
    browseHome();
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(fixture.dialogs->errors.size(), 1);
    QVERIFY(fixture.dialogs->errors.first().startsWith("The bookmarks cannot be saved to "));
    QVERIFY(menu()->bookmarks().isEmpty());
    QVERIFY(!window()->findChild<QAction *>(QStringLiteral("bookmark1")));

    // A file that is a folder cannot be replaced either.
    const QString directory = folder.filePath("directory.xbel");
    QVERIFY(QDir().mkpath(directory));
    menu()->setFile(directory);
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(fixture.dialogs->errors.size(), 2);
    QVERIFY(QFileInfo(directory).isDir());
}

void BookmarksTest::unreadableFileIsLeftAsItIs()
{
    const QByteArray broken = "<xbel><bookmark href=\"http://a/\"><title>Mine";
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(broken);
    out.close();
    browseHome();
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(fixture.dialogs->errors.size(), 1);
    QVERIFY(fixture.dialogs->errors.first().contains("cannot be read"));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), broken);
}

void BookmarksTest::manageRenamesAndDeletes()
{
    QVERIFY(BookmarkFile(file)
                .write({{"One", "http://one/"}, {"Two", "http://two/"}, {"Three", "http://3/"}})
                .isEmpty());
    BookmarksDialog *dialog = openManager();
    QVERIFY(dialog);
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("bookmarkList"));
    QCOMPARE(list->count(), 3);
    list->setCurrentRow(0);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("renameBookmark")),
                      Qt::LeftButton);
    QTRY_VERIFY(list->findChild<QLineEdit *>());
    QLineEdit *editor = list->findChild<QLineEdit *>();
    editor->selectAll();
    QTest::keyClicks(editor, "First");
    QTest::keyClick(editor, Qt::Key_Return);
    list->setCurrentRow(1);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("deleteBookmark")),
                      Qt::LeftButton);
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("bookmarkButtons"));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);

    const QList<Bookmark> expected{{"First", "http://one/"}, {"Three", "http://3/"}};
    QCOMPARE(onDisk(), expected);
    QCOMPARE(menu()->bookmarks(), expected);
    QCOMPARE(window()->findChild<QAction *>(QStringLiteral("bookmark1"))->text(), QString("First"));
    QVERIFY(!window()->findChild<QAction *>(QStringLiteral("bookmark3")));
}

void BookmarksTest::cancelledManagingChangesNothing()
{
    const QList<Bookmark> kept{{"One", "http://one/"}};
    QVERIFY(BookmarkFile(file).write(kept).isEmpty());
    BookmarksDialog *dialog = openManager();
    QVERIFY(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("deleteBookmark")),
                      Qt::LeftButton);
    dialog->reject();
    QCOMPARE(onDisk(), kept);
}

QTEST_MAIN(BookmarksTest)
#include "tst_bookmarks.moc"
