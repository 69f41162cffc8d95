/*
 * Tests how bookmarks are kept in XBEL files and reached through the window's Bookmarks menu and
 * manager dialog. Each test function and data row gets its own file in a temporary folder, set on
 * the menu in init, while a browsing fixture serves two pages. Helpers write raw bytes or whole
 * documents to that file and read it back either as bytes or as parsed bookmarks, so a test can
 * check both what is understood and exactly what was written. Document tests drive XbelDocument
 * and BookmarkFile directly. Window tests press Ctrl+D, trigger menu entries or use the dialog,
 * then check the disk, the menu, the status text and the error dialogs the fixture records.
 */
#include "app/elements.h"
#include "browser/address.h"
#include "browser/bookmark_address.h"
#include "browser/bookmarks.h"
#include "browser/bookmarks_dialog.h"
#include "browser/xbel.h"
#include "document/page_document.h"
#include "support/browsing_fixture.h"
#include "support/test_pages.h"
#include "support/window_controls.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A bookmarks file kept by hand and by other programs: every part of XBEL the program does not
// use, which every write must keep where it is.
const QByteArray RichDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark Exchange Language 1.0//EN//XML\" "
    "\"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">\n"
    "<xbel version=\"1.0\" "
    "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
    "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <!-- kept by hand -->\n"
    "  <info><metadata "
    "owner=\"http://freedesktop.org\"><bookmark:applications><bookmark:application name=\"Other\" "
    "exec=\"other %u\" count=\"2\"/></bookmark:applications></metadata></info>\n"
    "  <bookmark href=\"http://a/\" added=\"2020-01-01T00:00:00Z\" "
    "id=\"b1\"><title>A</title><desc>first</desc></bookmark>\n"
    "  <folder folded=\"no\" id=\"f1\"><title>Folder</title>\n"
    "    <desc>things &amp; more</desc>\n"
    "    <bookmark href='http://b/' visited=\"2021-02-03T04:05:06Z\"><title>  B\n"
    "      two </title><info><metadata owner=\"x\"><mime:mime-type "
    "type=\"text/plain\"/></metadata></info></bookmark>\n"
    "    <separator/>\n"
    "    <alias ref=\"b1\"/>\n"
    "    <folder><title>Inner</title><bookmark href=\"http://c/\"/></folder>\n"
    "  </folder>\n"
    "  <bookmark><title>No address</title></bookmark>\n"
    "</xbel>\n";

// The rich document with each of the texts given replaced.
QByteArray richWith(const QList<std::pair<QByteArray, QByteArray>> &replacements)
{
    // Replacements apply in order to the text already changed, so a later search text has to match
    // the document as earlier replacements left it.
    QByteArray document = RichDocument;
    for (const auto &replacement : replacements) {
        const QByteArray &before = replacement.first;
        // QVERIFY2 returns from its enclosing function when it fails, which only compiles in a
        // void function; the lambda gives it one, and the failure is still recorded with the
        // missing text as its message.
        [&] { QVERIFY2(document.contains(before), before.constData()); }();
        document.replace(before, replacement.second);
    }
    return document;
}

QByteArray hrefsIn(const QByteArray &document)
{
    QByteArray hrefs;
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("bookmark"))
            hrefs += xml.attributes().value("href").toLatin1() + ' ';
    }
    // Drops the space after the last href, together with any empty entries at the end, such as the
    // one for the bookmark without an address.
    return hrefs.trimmed();
}

} // namespace

// Bookmarks are kept in XBEL, in the file as written, written whole or not at all, and reached
// from the Bookmarks menu.
class BookmarksTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void xbelReadsBackWhatWasWritten_data();
    void xbelReadsBackWhatWasWritten();
    void xbelOfOtherProgramsIsRead();
    void changesKeepEverythingElseAsWritten_data();
    void changesKeepEverythingElseAsWritten();
    void otherEncodingsAreWrittenBackInTheirOwn_data();
    void otherEncodingsAreWrittenBackInTheirOwn();
    void notXbelIsRefused_data();
    void notXbelIsRefused();
    void hrefsOfEarlierVersionsAreWrittenInTheNewForm();
    void deepFoldersAreReadAndKept();
    void ctrlDBookmarksThePageAndTheMenuOpensIt();
    void ctrlDKeepsAHandEditedFile();
    void manyBookmarksAreListedAHundredToAMenu();
    void bookmarksAreUrisThatLeadBack_data();
    void bookmarksAreUrisThatLeadBack();
    void bookmarkOfAnEarlierVersionLeadsBackAndIsRewritten();
    void fileBeyondTheLimitsIsSetAside_data();
    void fileBeyondTheLimitsIsSetAside();
    void ctrlDInTheEditorDuplicates();
    void unwritableFileIsReportedAndNothingChanges();
    void unreadableFileIsLeftAsItIs_data();
    void unreadableFileIsLeftAsItIs();
    void manageRenamesAndDeletes();
    void manageKeepsWhatAnotherRunAddedMeanwhile();
    void cancelledManagingChangesNothing();

private:
    PageWindow *window() const { return fixture.window.get(); }
    BookmarksMenu *menu() const { return control<BookmarksMenu>(*window(), "bookmarks"); }
    // Parses the file afresh on each call, apart from whatever the menu holds, so it shows what
    // another reader of the file would see.
    QList<Bookmark> onDisk() const { return BookmarkFile(file).read().bookmarks(); }
    QByteArray bytesOnDisk() const;
    void writeFile(const QByteArray &bytes) const;
    void writeBookmarks(const QList<Bookmark> &bookmarks) const;
    void browseHome();
    BookmarksDialog *openManager();

    BrowsingFixture fixture;
    QTemporaryDir folder;
    QString file;
};

void BookmarksTest::init()
{
    fixture.start();
    // The temporary folder lives as long as the test object, so files from earlier functions stay
    // in it; naming the file after the function and data tag keeps every row apart, and the remove
    // makes each one start with no file.
    file = folder.filePath(QStringLiteral("bookmarks-%1-%2.xbel")
                               .arg(QTest::currentTestFunction())
                               .arg(QTest::currentDataTag()));
    QFile::remove(file);
    // Set before any step that reads or writes bookmarks through the window, so the window uses
    // this row's file.
    menu()->setFile(file);
    // The ampersand in the title exercises escaping in the XML and doubling in menu text.
    fixture.serve("/index.qvif", TestPage().title("Home & Garden").button(1, "Hello").bytes());
    fixture.serve("/other.qvif", TestPage().title("Other").button(1, "Elsewhere").bytes());
}

void BookmarksTest::cleanup()
{
    fixture.stop();
}

QByteArray BookmarksTest::bytesOnDisk() const
{
    QFile in(file);
    // A missing or unopenable file reads as empty bytes.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void BookmarksTest::writeFile(const QByteArray &bytes) const
{
    QFile out(file);
    // A failure returns only from this helper; the calling test goes on with the failure already
    // recorded.
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
}

void BookmarksTest::writeBookmarks(const QList<Bookmark> &bookmarks) const
{
    XbelDocument document;
    for (const Bookmark &bookmark : bookmarks)
        document.append(bookmark);
    // The write gives back an empty text on success and an error text otherwise, so comparing with
    // an empty string shows the error when it fails.
    QCOMPARE(BookmarkFile(file).write(document), QString());
}

void BookmarksTest::browseHome()
{
    fixture.goTo(fixture.url("/index.qvif"));
    // Pages load asynchronously, so this waits until the title has arrived.
    QTRY_COMPARE(window()->document().page().title, QString("Home & Garden"));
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
    // Two bookmarks with one address stay two entries here, unlike a second Ctrl+D on the same
    // page.
    QTest::newRow("same address twice") << QList<Bookmark>{{"A", "http://h/"}, {"B", "http://h/"}};
}

void BookmarksTest::xbelReadsBackWhatWasWritten()
{
    QFETCH(QList<Bookmark>, bookmarks);
    writeBookmarks(bookmarks);
    const QList<Bookmark> read = onDisk();
    QCOMPARE(read.size(), bookmarks.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        QCOMPARE(read.at(i).title, bookmarks.at(i).title);
        // The same page, though the address may now be written otherwise.
        QCOMPARE(urlOfAddress(read.at(i).address), urlOfAddress(bookmarks.at(i).address));
    }
    // In the "none" row hrefsIn returns empty bytes, which split into a single empty entry, hence
    // the check for empty entries.
    for (const QByteArray &href : hrefsIn(bytesOnDisk()).split(' ')) {
        if (!href.isEmpty())
            QVERIFY2(isAbsoluteUri(QString::fromLatin1(href)), href.constData());
    }
}

void BookmarksTest::xbelOfOtherProgramsIsRead()
{
    const XbelDocument document = XbelDocument::read(RichDocument);
    QCOMPARE(document.error(), QString());
    // Titles are trimmed and their inner whitespace collapsed, so "  B\n      two " reads as "B
    // two"; a bookmark without a title reads with an empty one. The alias, the separator and the
    // bookmark without href are not listed, and the nested folder's bookmark follows in document
    // order.
    const QList<Bookmark> expected{{"A", "http://a/"}, {"B two", "http://b/"}, {"", "http://c/"}};
    QCOMPARE(document.bookmarks(), expected);
}

void BookmarksTest::changesKeepEverythingElseAsWritten_data()
{
    QTest::addColumn<QList<qsizetype>>("removed");
    QTest::addColumn<QStringList>("renamed"); // one title per bookmark, empty for no change
    QTest::addColumn<QList<Bookmark>>("added");
    QTest::addColumn<QByteArray>("expected");

    // With no change the output must be byte for byte the document that was read.
    QTest::newRow("none") << QList<qsizetype>() << QStringList() << QList<Bookmark>()
                          << RichDocument;
    // An appended bookmark goes just before the closing tag with the document's two-space indent;
    // its title is escaped and the space in its address becomes %20.
    QTest::newRow("added") << QList<qsizetype>() << QStringList()
                           << QList<Bookmark>{{"New & <improved>", "http://n/a b"}}
                           << richWith({{"</xbel>", "  <bookmark href=\"http://n/a%20b\"><title>"
                                                    "New &amp; &lt;improved&gt;</title>"
                                                    "</bookmark>\n</xbel>"}});
    // Index 1 is B: its title, spread over two lines, becomes one line, and its info and visited
    // date stay as they were.
    QTest::newRow("renamed") << QList<qsizetype>() << QStringList{"", "Bee", ""}
                             << QList<Bookmark>()
                             << richWith(
                                    {{"<title>  B\n      two </title>", "<title>Bee</title>"}});
    // The bookmark for c had no title element; renaming it gives one, so its self-closing element
    // is opened up.
    QTest::newRow("renamed, without a title")
        << QList<qsizetype>() << QStringList{"", "", "Sea & Sky"} << QList<Bookmark>()
        << richWith({{"<bookmark href=\"http://c/\"/>",
                      "<bookmark href=\"http://c/\"><title>Sea &amp; Sky</title></bookmark>"}});
    // A bookmark alone on its line goes with its indent and newline.
    QTest::newRow("deleted, alone on its line")
        << QList<qsizetype>{0} << QStringList() << QList<Bookmark>()
        << richWith({{"  <bookmark href=\"http://a/\" added=\"2020-01-01T00:00:00Z\" id=\"b1\">"
                      "<title>A</title><desc>first</desc></bookmark>\n",
                      ""}});
    // This bookmark shares its line with folder tags, so only the element goes and the text around
    // it stays.
    QTest::newRow("deleted, among other elements")
        << QList<qsizetype>{2} << QStringList() << QList<Bookmark>()
        << richWith({{"<bookmark href=\"http://c/\"/>", ""}});
    // The indices name bookmarks as first read: once 1 (B) is removed, 2 still names c, which this
    // row expects to be renamed See.
    QTest::newRow("all at once")
        << QList<qsizetype>{1} << QStringList{"Ay", "", "See"}
        << QList<Bookmark>{{"D", "http://d/"}, {"E", "http://e/"}}
        << richWith({{"<title>A</title>", "<title>Ay</title>"},
                     {"    <bookmark href='http://b/' visited=\"2021-02-03T04:05:06Z\"><title>  "
                      "B\n      two </title><info><metadata owner=\"x\"><mime:mime-type "
                      "type=\"text/plain\"/></metadata></info></bookmark>\n",
                      ""},
                     {"<bookmark href=\"http://c/\"/>",
                      "<bookmark href=\"http://c/\"><title>See</title></bookmark>"},
                     {"</xbel>", "  <bookmark href=\"http://d/\"><title>D</title></bookmark>\n"
                                 "  <bookmark href=\"http://e/\"><title>E</title></bookmark>\n"
                                 "</xbel>"}});
}

void BookmarksTest::changesKeepEverythingElseAsWritten()
{
    QFETCH(QList<qsizetype>, removed);
    QFETCH(QStringList, renamed);
    QFETCH(QList<Bookmark>, added);
    QFETCH(QByteArray, expected);

    XbelDocument document = XbelDocument::read(RichDocument);
    // Removals, then renames, then appends: the row data is written for this order.
    for (qsizetype index : removed)
        document.remove(index);
    for (qsizetype index = 0; index < renamed.size(); ++index) {
        if (!renamed.at(index).isEmpty())
            document.rename(index, renamed.at(index));
    }
    for (const Bookmark &bookmark : added)
        document.append(bookmark);
    QString error;
    // The error text stays empty when the document is written.
    QCOMPARE(document.toXbel(&error), expected);
    QCOMPARE(error, QString());
    // And the file is what the document says.
    QCOMPARE(BookmarkFile(file).write(document), QString());
    QCOMPARE(bytesOnDisk(), expected);
}

void BookmarksTest::otherEncodingsAreWrittenBackInTheirOwn_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("readTitle");
    QTest::addColumn<QByteArray>("expected");

    const QString rainbow = QStringLiteral("Regenbogen 🌈");
    // The declared encoding is kept. The appended emoji has no Latin-1 form, so it is written as a
    // character reference, while the title read from the file keeps its raw bytes.
    QTest::newRow("Latin-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                           "<xbel>\n <bookmark href=\"http://g/\"><title>Gr\xFC\xDF"
                                           "e</title></bookmark>\n</xbel>\n")
                             << QStringLiteral("Grüße")
                             << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                           "<xbel>\n <bookmark href=\"http://g/\"><title>Gr\xFC\xDF"
                                           "e</title></bookmark>\n <bookmark href=\"http://r/\">"
                                           "<title>Regenbogen &#x1f308;</title></bookmark>\n"
                                           "</xbel>\n");
    // A byte-order mark, followed by the text's UTF-16 code units copied as bytes, two per unit;
    // the document has no XML declaration.
    QByteArray utf16("\xFF\xFE");
    const QString utf16Text = QStringLiteral("<xbel><bookmark href=\"http://g/\"><title>Grüße"
                                             "</title></bookmark></xbel>");
    utf16 += QByteArray(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
    QString utf16Expected = utf16Text;
    utf16Expected.replace(QStringLiteral("</xbel>"),
                          QStringLiteral("<bookmark href=\"http://r/\"><title>") + rainbow +
                              QStringLiteral("</title></bookmark></xbel>"));
    // In UTF-16 the emoji is written as the character itself, with no reference, and the document
    // stays without a declaration.
    QTest::newRow("UTF-16 with its mark")
        << utf16 << QStringLiteral("Grüße")
        << QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char *>(utf16Expected.utf16()),
                          utf16Expected.size() * 2);
}

void BookmarksTest::otherEncodingsAreWrittenBackInTheirOwn()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, readTitle);
    QFETCH(QByteArray, expected);
    XbelDocument read = XbelDocument::read(document);
    QCOMPARE(read.error(), QString());
    // value(0) gives a default bookmark when none was read, so a failed read shows up as a wrong
    // title, not a crash.
    QCOMPARE(read.bookmarks().value(0).title, readTitle);
    read.append({QStringLiteral("Regenbogen 🌈"), "http://r/"});
    QCOMPARE(read.toXbel(), expected);
    // Reading the written bytes back gives the emoji title, so the reference or raw form
    // round-trips.
    QCOMPARE(XbelDocument::read(expected).bookmarks().value(1).title,
             QStringLiteral("Regenbogen 🌈"));
}

void BookmarksTest::notXbelIsRefused_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another format") << QByteArray("<html><body/></html>");
    QTest::newRow("cut short") << QByteArray("<xbel><bookmark href=\"http://a/\"><title>A");
    QTest::newRow("not XML") << QByteArray("ButtonNum=0\r\n");
    // Without a declaration or a mark XML is read as UTF-8, and these two bytes are not valid
    // UTF-8.
    QTest::newRow("not its encoding") << QByteArray("<xbel><bookmark href=\"http://a/\">"
                                                    "<title>\xFF\xFE</title></bookmark></xbel>");
}

void BookmarksTest::notXbelIsRefused()
{
    QFETCH(QByteArray, document);
    XbelDocument read = XbelDocument::read(document);
    QVERIFY(!read.error().isEmpty());
    QVERIFY(read.bookmarks().isEmpty());
    // Nor is it ever written back.
    read.append({"A", "http://a/"});
    QString error;
    // Even after an append, a refused document gives empty bytes and an error, so a file that
    // could not be read is not replaced by a write.
    QVERIFY(read.toXbel(&error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void BookmarksTest::hrefsOfEarlierVersionsAreWrittenInTheNewForm()
{
    const QByteArray earlier = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE xbel>\n"
                               "<xbel version=\"1.0\">\n"
                               "    <bookmark href=\"/tmp/a b/Grüße.qvif\">\n"
                               "        <title>Local</title>\n"
                               "    </bookmark>\n"
                               "    <bookmark href=\"http://h/ü x.qvif?q=1 2\">\n"
                               "        <title>Web</title>\n"
                               "    </bookmark>\n"
                               "    <bookmark href=\"file:///tmp/c d.qvif\">\n"
                               "        <title>Local URL</title>\n"
                               "    </bookmark>\n"
                               "    <bookmark href=\"mailto:someone@example.com\">\n"
                               "        <title>Other scheme</title>\n"
                               "    </bookmark>\n"
                               "</xbel>\n";
    const XbelDocument document = XbelDocument::read(earlier);
    QCOMPARE(document.error(), QString());
    QCOMPARE(document.bookmarks().size(), 4);
    // A plain path written by an earlier version reads as a local file.
    QCOMPARE(urlOfAddress(document.bookmarks().at(0).address)->toLocalFile(),
             QString("/tmp/a b/Grüße.qvif"));
    QCOMPARE(urlOfAddress(document.bookmarks().at(1).address),
             QUrl(QString("http://h/ü x.qvif?q=1 2")));
    QCOMPARE(urlOfAddress(document.bookmarks().at(2).address)->toLocalFile(),
             QString("/tmp/c d.qvif"));

    QByteArray expected = earlier;
    expected.replace("\"/tmp/a b/Grüße.qvif\"", "\"file:///tmp/a%20b/Gr%C3%BC%C3%9Fe.qvif\"");
    expected.replace("\"http://h/ü x.qvif?q=1 2\"", "\"http://h/%C3%BC%20x.qvif?q=1%202\"");
    expected.replace("\"file:///tmp/c d.qvif\"", "\"file:///tmp/c%20d.qvif\"");
    QCOMPARE(document.toXbel(), expected);
    // Read again, the new form leads to the same pages.
    QCOMPARE(XbelDocument::read(expected).bookmarks(), document.bookmarks());
}

void BookmarksTest::deepFoldersAreReadAndKept()
{
    // Far deeper than any stack of calls would take, one call a folder.
    constexpr int Depth = 50'000;
    // One folder per level, each closed only after the bookmark, so the bookmark sits 50000
    // folders deep.
    QByteArray deep = "<xbel version=\"1.0\">";
    for (int level = 0; level < Depth; ++level)
        deep += "<folder><title>F</title>";
    deep += "<bookmark href=\"http://deep/\"><title>Deep</title></bookmark>";
    for (int level = 0; level < Depth; ++level)
        deep += "</folder>";
    deep += "</xbel>";
    writeFile(deep);

    // Re-reads the file the test just wrote.
    menu()->refresh();
    QCOMPARE(menu()->bookmarks(), (QList<Bookmark>{{"Deep", "http://deep/"}}));
    browseHome();
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    // Adding to a file this deep must raise no error dialog.
    QCOMPARE(fixture.dialogs->errors, QStringList());
    QByteArray expected = deep;
    // The new bookmark goes at top level, just before the final closing tag, not into the
    // innermost folder; there is no indent because nothing precedes that tag in this file.
    expected.insert(expected.size() - int(strlen("</xbel>")),
                    "<bookmark href=\"" + fixture.url("/index.qvif").toLatin1() +
                        "\"><title>Home &amp; Garden</title></bookmark>");
    QCOMPARE(bytesOnDisk(), expected);
}

void BookmarksTest::ctrlDBookmarksThePageAndTheMenuOpensIt()
{
    browseHome();
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    const QList<Bookmark> expected{{"Home & Garden", fixture.url("/index.qvif")}};
    QCOMPARE(onDisk(), expected);
    // The status text names the page by its title.
    QCOMPARE(window()->statusText(), QString("Bookmarked Home & Garden"));
    // A page is kept once.
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(onDisk(), expected);
    QCOMPARE(window()->statusText(), QString("Already bookmarked as Home & Garden"));

    fixture.goTo(fixture.url("/other.qvif"));
    QTRY_COMPARE(window()->document().page().title, QString("Other"));
    // Menu entries are named bookmark1, bookmark2 and so on, by position.
    auto *entry = window()->findChild<QAction *>(QStringLiteral("bookmark1"));
    QVERIFY(entry);
    // In QAction text an ampersand marks a shortcut letter, so a literal one is doubled.
    QCOMPARE(entry->text(), QString("Home && Garden"));
    QVERIFY(entry->isEnabled());
    entry->trigger();
    QTRY_COMPARE(window()->document().page().title, QString("Home & Garden"));
    // Opening the entry leads back to the exact address that was bookmarked.
    QCOMPARE(fixture.addressShown(), fixture.url("/index.qvif"));
}

void BookmarksTest::ctrlDKeepsAHandEditedFile()
{
    writeFile(RichDocument);
    browseHome();
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(window()->statusText(), QString("Bookmarked Home & Garden"));
    QCOMPARE(bytesOnDisk(),
             richWith({{"</xbel>", "  <bookmark href=\"" + fixture.url("/index.qvif").toLatin1() +
                                       "\"><title>Home &amp; Garden</title></bookmark>\n"
                                       "</xbel>"}}));
    // A, B, c and the new bookmark; the bookmark without an address is not listed.
    QCOMPARE(menu()->bookmarks().size(), 4);
}

void BookmarksTest::manyBookmarksAreListedAHundredToAMenu()
{
    QList<Bookmark> many;
    for (int i = 1; i <= 250; ++i)
        many.append({QStringLiteral("Page %1").arg(i), QStringLiteral("http://h/%1").arg(i)});
    // The last entry points at a served page, so opening the 250th can be checked by its title.
    many.last() = {"Home", fixture.url("/index.qvif")};
    writeBookmarks(many);
    menu()->refresh();
    // The top menu holds entries 1 to 100 only.
    QVERIFY(window()->findChild<QAction *>(QStringLiteral("bookmark100")));
    QVERIFY(!window()->findChild<QAction *>(QStringLiteral("bookmark101")));

    // Each further hundred is listed once its menu opens.
    auto *more = window()->findChild<QMenu *>(QStringLiteral("moreBookmarks101"));
    QVERIFY(more);
    // Emitting the signal fills the submenu without showing it.
    emit more->aboutToShow();
    QCOMPARE(window()->findChild<QAction *>(QStringLiteral("bookmark101"))->text(),
             QString("Page 101"));
    // This submenu holds 101 to 200; 201 waits for its own.
    QVERIFY(!window()->findChild<QAction *>(QStringLiteral("bookmark201")));
    auto *last = window()->findChild<QMenu *>(QStringLiteral("moreBookmarks201"));
    QVERIFY(last);
    emit last->aboutToShow();
    // Entries 201 to 250 fit in that last submenu, so no further one is made.
    QVERIFY(!window()->findChild<QMenu *>(QStringLiteral("moreBookmarks301")));
    browseHome();
    fixture.goTo(fixture.url("/other.qvif"));
    QTRY_COMPARE(window()->document().page().title, QString("Other"));
    window()->findChild<QAction *>(QStringLiteral("bookmark250"))->trigger();
    QTRY_COMPARE(window()->document().page().title, QString("Home & Garden"));

    // Listed again, the menu starts from its first hundred.
    writeBookmarks(many.mid(0, 3));
    menu()->refresh();
    // A refresh with three bookmarks drops the earlier entries and submenus.
    QVERIFY(!window()->findChild<QAction *>(QStringLiteral("bookmark4")));
    QVERIFY(!window()->findChild<QMenu *>(QStringLiteral("moreBookmarks101")));
}

void BookmarksTest::bookmarksAreUrisThatLeadBack_data()
{
    QTest::addColumn<bool>("onTheWeb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("encodedPath");
    QTest::newRow("local, spaces")
        << false << "/a folder/the page.qvif" << QByteArray("/a%20folder/the%20page.qvif");
    QTest::newRow("local, accents")
        << false << "/Grüße/été.qvif" << QByteArray("/Gr%C3%BC%C3%9Fe/%C3%A9t%C3%A9.qvif");
    QTest::newRow("web, spaces") << true << "/a folder/the page.qvif"
                                 << QByteArray("/a%20folder/the%20page.qvif");
    QTest::newRow("web, accents") << true << "/Grüße/été.qvif"
                                  << QByteArray("/Gr%C3%BC%C3%9Fe/%C3%A9t%C3%A9.qvif");
}

void BookmarksTest::bookmarksAreUrisThatLeadBack()
{
    QFETCH(bool, onTheWeb);
    QFETCH(QString, path);
    QFETCH(QByteArray, encodedPath);
    fixture.serve(path, TestPage().title("Far Away").button(1, "There").bytes());
    // The site folder's absolute path, so the same page can also be opened as a local file.
    const QString local = QDir(fixture.site->path()).absolutePath();
    fixture.goTo(onTheWeb ? fixture.url(path) : local + path);
    QTRY_COMPARE(window()->document().page().title, QString("Far Away"));
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(window()->statusText(), QString("Bookmarked Far Away"));

    const QByteArray href = hrefsIn(bytesOnDisk());
    const QByteArray expected = onTheWeb
                                    ? fixture.url(QString()).toLatin1() + encodedPath
                                    : "file://" + QUrl::toPercentEncoding(local, "/") + encodedPath;
    QCOMPARE(href, expected);
    QVERIFY(isAbsoluteUri(QString::fromLatin1(href)));

    browseHome();
    // Leaving the page first, then opening the entry, shows the written URI leads back.
    window()->findChild<QAction *>(QStringLiteral("bookmark1"))->trigger();
    QTRY_COMPARE(window()->document().page().title, QString("Far Away"));
    QCOMPARE(fixture.dialogs->errors, QStringList());
}

void BookmarksTest::bookmarkOfAnEarlierVersionLeadsBackAndIsRewritten()
{
    fixture.serve("/old page.qvif", TestPage().title("Old Page").button(1, "Old").bytes());
    const QString local = QDir(fixture.site->path()).absolutePath() + "/old page.qvif";
    // As an earlier version wrote it: the page's plain path.
    const QByteArray earlier = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xbel>\n"
                               "<xbel version=\"1.0\">\n    <bookmark href=\"" +
                               local.toUtf8() +
                               "\">\n        <title>Old Page</title>\n    </bookmark>\n"
                               "</xbel>\n";
    writeFile(earlier);
    menu()->refresh();
    // The plain path as an earlier version wrote it still opens its page.
    window()->findChild<QAction *>(QStringLiteral("bookmark1"))->trigger();
    QTRY_COMPARE(window()->document().page().title, QString("Old Page"));

    browseHome();
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QByteArray expected = earlier;
    // The plain path is rewritten as a file URI with the space encoded, which the last check
    // confirms.
    expected.replace(local.toUtf8(), QUrl::fromLocalFile(local).toEncoded());
    // The new bookmark copies this file's four-space indent, as it copied two spaces in
    // RichDocument.
    expected.replace("</xbel>", "    <bookmark href=\"" + fixture.url("/index.qvif").toLatin1() +
                                    "\"><title>Home &amp; Garden</title></bookmark>\n</xbel>");
    QCOMPARE(bytesOnDisk(), expected);
    QVERIFY(bytesOnDisk().contains("/old%20page.qvif\""));
}

void BookmarksTest::fileBeyondTheLimitsIsSetAside_data()
{
    QTest::addColumn<QByteArray>("document");
    QByteArray tooManyBookmarks = "<xbel>";
    // The loop runs from 0 up to the maximum inclusive, writing one bookmark more than
    // MaximumBookmarks.
    for (qsizetype i = 0; i <= XbelDocument::MaximumBookmarks; ++i)
        tooManyBookmarks += "<bookmark href=\"http://h/" + QByteArray::number(i) + "\"/>";
    tooManyBookmarks += "</xbel>";
    QTest::newRow("too many bookmarks") << tooManyBookmarks;
    QByteArray tooLarge = "<xbel><bookmark href=\"http://h/\"/><!--";
    // The comment alone is MaximumSize bytes, so the whole document is larger than that.
    tooLarge += QByteArray(BookmarkFile::MaximumSize, ' ');
    tooLarge += "--></xbel>";
    QTest::newRow("too many bytes") << tooLarge;
}

void BookmarksTest::fileBeyondTheLimitsIsSetAside()
{
    QFETCH(QByteArray, document);
    writeFile(document);
    menu()->refresh();
    QVERIFY(menu()->bookmarks().isEmpty());
    QVERIFY(!window()->findChild<QAction *>(QStringLiteral("bookmark1")));
    // A file beyond the limits is renamed with this suffix, so the original path no longer exists.
    const QString setAside = file + ".set-aside";
    QVERIFY(window()->statusText().startsWith("The bookmarks in "));
    QVERIFY(window()->statusText().endsWith("the file was set aside as " + setAside));
    QVERIFY(!QFile::exists(file));
    QFile kept(setAside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The file set aside keeps the bytes exactly as they were.
    QVERIFY(kept.readAll() == document);
    kept.close();

    // Bookmarks start afresh; the file set aside is never written.
    browseHome();
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(onDisk(), (QList<Bookmark>{{"Home & Garden", fixture.url("/index.qvif")}}));
    // Its size is unchanged after the new bookmark, so the bookmark went to a new file at the
    // original path.
    QCOMPARE(QFileInfo(setAside).size(), document.size());
}

void BookmarksTest::ctrlDInTheEditorDuplicates()
{
    // Switches the window from browsing to the editor.
    action(*window(), "mnuWorkspace")->trigger();
    QTRY_VERIFY(!window()->browserMode());
    // There Ctrl+D duplicates, so the bookmark action is off and no bookmarks file is created.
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
    // The path runs through a regular file, so its folder cannot be made whatever the permissions
    // are.
    menu()->setFile(folder.filePath("blocker/bookmarks.xbel"));
    browseHome();
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    // One error dialog, and the menu lists nothing, because the bookmark that could not be saved
    // was not kept either.
    QCOMPARE(fixture.dialogs->errors.size(), 1);
    QVERIFY(fixture.dialogs->errors.first().startsWith("The bookmarks cannot be saved to "));
    QVERIFY(menu()->bookmarks().isEmpty());
    QVERIFY(!window()->findChild<QAction *>(QStringLiteral("bookmark1")));

    // A file that is a folder cannot be replaced either.
    const QString directory = folder.filePath("directory.xbel");
    // A folder at the file's own path.
    QVERIFY(QDir().mkpath(directory));
    menu()->setFile(directory);
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(fixture.dialogs->errors.size(), 2);
    QVERIFY(QFileInfo(directory).isDir());
}

void BookmarksTest::unreadableFileIsLeftAsItIs_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("broken XML") << false;
    // Reading a pipe would wait for a writer that never comes.
    QTest::newRow("a pipe") << true;
}

void BookmarksTest::unreadableFileIsLeftAsItIs()
{
    QFETCH(bool, pipe);
    const QByteArray broken = "<xbel><bookmark href=\"http://a/\"><title>Mine";
    // A named pipe with owner read and write permission, at the path of the bookmarks file.
    if (pipe)
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else
        writeFile(broken);
    // The refresh has to come back without reading the pipe.
    menu()->refresh();
    browseHome();
    QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier);
    // Ctrl+D reports that the file cannot be read and does not write over it.
    QCOMPARE(fixture.dialogs->errors.size(), 1);
    QVERIFY(fixture.dialogs->errors.first().contains("cannot be read"));
    if (pipe) {
        struct stat status;
        // lstat looks at the path itself, so the check sees the pipe, not anything it might lead
        // to.
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
    } else {
        QCOMPARE(bytesOnDisk(), broken);
    }
}

void BookmarksTest::manageRenamesAndDeletes()
{
    // A, B, c and Three are listed, four rows in the list.
    writeFile(richWith({{"</xbel>", "  <bookmark href=\"http://three/\"><title>Three</title>"
                                    "</bookmark>\n</xbel>"}}));
    BookmarksDialog *dialog = openManager();
    QVERIFY(dialog);
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("bookmarkList"));
    QCOMPARE(list->count(), 4);
    list->setCurrentRow(0);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("renameBookmark")),
                      Qt::LeftButton);
    // The rename button opens an editor in the list, which appears after the click is processed.
    QTRY_VERIFY(list->findChild<QLineEdit *>());
    QLineEdit *editor = list->findChild<QLineEdit *>();
    // Selecting all makes the typed text replace the old title.
    editor->selectAll();
    QTest::keyClicks(editor, "First");
    QTest::keyClick(editor, Qt::Key_Return);
    // Row 1 is B.
    list->setCurrentRow(1);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("deleteBookmark")),
                      Qt::LeftButton);
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("bookmarkButtons"));
    // Ok writes the changes to the file and refreshes the menu.
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);

    const QList<Bookmark> expected{
        {"First", "http://a/"}, {"", "http://c/"}, {"Three", "http://three/"}};
    QCOMPARE(onDisk(), expected);
    QCOMPARE(menu()->bookmarks(), expected);
    // Only B's line and the renamed title differ from the file as written; Three's line stays in
    // place.
    QCOMPARE(bytesOnDisk(),
             richWith({{"<title>A</title>", "<title>First</title>"},
                       {"    <bookmark href='http://b/' visited=\"2021-02-03T04:05:06Z\"><title>  "
                        "B\n      two </title><info><metadata owner=\"x\"><mime:mime-type "
                        "type=\"text/plain\"/></metadata></info></bookmark>\n",
                        ""},
                       {"</xbel>", "  <bookmark href=\"http://three/\"><title>Three</title>"
                                   "</bookmark>\n</xbel>"}}));
    QCOMPARE(window()->findChild<QAction *>(QStringLiteral("bookmark1"))->text(), QString("First"));
    // The menu is rebuilt with only three entries.
    QVERIFY(!window()->findChild<QAction *>(QStringLiteral("bookmark4")));
}

void BookmarksTest::manageKeepsWhatAnotherRunAddedMeanwhile()
{
    writeBookmarks({{"One", "http://one/"}, {"Two", "http://two/"}});
    BookmarksDialog *dialog = openManager();
    QVERIFY(dialog);
    // Another run of the program adds a bookmark before this one while the dialog is open.
    XbelDocument other = BookmarkFile(file).read().document;
    // Removing One and appending it again puts it after Two, so the file now lists Two, One,
    // Three.
    other.remove(0);
    other.append({"One", "http://one/"});
    other.append({"Three", "http://three/"});
    QCOMPARE(BookmarkFile(file).write(other), QString());

    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("bookmarkList"));
    // Row 1 is Two, as read when the dialog opened.
    list->setCurrentRow(1);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("deleteBookmark")),
                      Qt::LeftButton);
    list->item(0)->setText("Uno");
    dialog->accept();
    // The changes apply to the file as it now is: Two goes and One is renamed wherever it now
    // sits, while Three, added meanwhile, stays.
    QCOMPARE(onDisk(), (QList<Bookmark>{{"Uno", "http://one/"}, {"Three", "http://three/"}}));
}

void BookmarksTest::cancelledManagingChangesNothing()
{
    writeFile(RichDocument);
    BookmarksDialog *dialog = openManager();
    QVERIFY(dialog);
    // Delete acts on whichever row is current, with no row chosen here.
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("deleteBookmark")),
                      Qt::LeftButton);
    dialog->reject();
    // After rejecting the dialog the file's bytes are unchanged.
    QCOMPARE(bytesOnDisk(), RichDocument);
}

QTEST_MAIN(BookmarksTest)
#include "tst_bookmarks.moc"
