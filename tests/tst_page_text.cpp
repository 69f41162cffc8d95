/*
 * Checks how page text is read and written: splitting lines at any line end, choosing between
 * UTF-8 and Windows-1252 for raw bytes, telling page text from other text, looking keys up,
 * composing a page from a PageDescription and reading page files from disk. Most checks are data
 * driven: each *_data slot adds rows that its namesake fetches with QFETCH and compares against
 * what PageText returns. The written-text checks compose a page with composePageText and encode it
 * with encodePageText. They then read it back with PageText::fromBytes or fromText, so a change on
 * either side shows up. readWithoutPrivileges keeps the permission check meaningful when the tests
 * run as root.
 */
#include "page/page_fields.h"
#include "page/page_text.h"
#include "page/page_writer.h"
#include "support/example_page.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds the page that ExamplePageLines spells out: the counts name one button and one label, yet
// two button slots and two label slots are filled. The written text holds the second slots too,
// and the line counts below rely on that. The second label's colours have the top bit set, which
// the read-back test sees as negative numbers.
PageDescription examplePage()
{
    PageDescription page;
    page.buttonCount = 1;
    page.labelCount = 1;
    page.pictureCount = 1;
    page.background = "images/sky.bmp";
    page.title = "Welcome";
    page.colour = 16777215;
    page.buttons << ButtonBlock{1, 40, 160, 81, 33, "Next page", "page2.qvif"}
                 << ButtonBlock{2, 8, 0, 81, 33, "UYdgDHbfbHCBJFVskglsl11122@", ""};
    page.labels << LabelBlock{.slot = 1,
                              .left = 40,
                              .top = 24,
                              .caption = "Hello and welcome",
                              .width = 193,
                              .height = 25,
                              .backColour = 16777215,
                              .foreColour = 255,
                              .backStyle = 0,
                              .alignment = 2,
                              .borderStyle = 0,
                              .link = "",
                              .fontSize = 12}
                << LabelBlock{.slot = 2,
                              .left = 32,
                              .top = 88,
                              .caption = "UYdgDHbfbHCBJFVskglsl11122@",
                              .width = 69,
                              .height = 13,
                              .backColour = 0x8000000F,
                              .foreColour = 0x80000008,
                              .backStyle = 1,
                              .alignment = 0,
                              .borderStyle = 0,
                              .link = "",
                              .fontSize = 8.25f};
    page.pictures << PictureBlock{1, 240, 80, 128, 96, "images/logo.bmp", "page3.qvif", 1};
    return page;
}

} // namespace

namespace {

// Holds only the status and whether the error text was empty, since that is all a child's exit
// code can carry back.
struct ReadingOutcome
{
    PageFileReading::Status status;
    bool errorIsEmpty;
};

// Reads a page file as an account without privileges: in this process when it has none, in a child
// process that drops them when it is root.
std::optional<ReadingOutcome> readWithoutPrivileges(const QString &path)
{
    // Without root the permission bits already apply to this process, so it reads the file
    // directly.
    if (::geteuid() != 0) {
        const PageFileReading reading = readPageFile(path);
        return ReadingOutcome{reading.status, reading.error.isEmpty()};
    }
    // The test process stays root; only the forked child gives its privileges up.
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    // Groups are cleared first and the user id is changed last, since after setuid the process may
    // no longer change its groups or group id. Exit code 100 marks a failure to drop privileges,
    // so a reading made as root is never reported as an outcome.
    if (child == 0) {
        constexpr gid_t Nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(100);
        // The outcome is packed as status times two, plus one when the error is empty: a status of
        // value 2 with an error text exits with 4. Every status value must stay below 50 to keep
        // clear of 100. _exit ends the child without running exit handlers or flushing the buffers
        // it shares with the test process.
        const PageFileReading reading = readPageFile(path);
        ::_exit(int(reading.status) * 2 + (reading.error.isEmpty() ? 1 : 0));
    }
    int status = 0;
    // A wrong pid, an end by signal or a code of 100 or more gives no outcome, which the caller's
    // QVERIFY turns into a failure.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) >= 100)
        return std::nullopt;
    // Unpacks the code: 4 gives status 4 / 2 = 2, and errorIsEmpty false because 4 % 2 is 0.
    return ReadingOutcome{PageFileReading::Status(WEXITSTATUS(status) / 2),
                          WEXITSTATUS(status) % 2 == 1};
}

} // namespace

class PageTextTest : public QObject
{
    Q_OBJECT

private slots:
    void lineEnds_data();
    void lineEnds();
    void encodings_data();
    void encodings();
    void pageLines_data();
    void pageLines();
    void keyLookup_data();
    void keyLookup();
    void lastLineOfAKey_data();
    void lastLineOfAKey();
    void patternsWithoutTheirEquals();
    void examplePageIsWrittenLineForLine();
    void writtenTextReadsBack();
    void lineBreaksInValuesCannotSplitALine();
    void filesOnDisk();
};

// CR LF, a lone CR and a lone LF each end one line. LF followed by CR is two ends with an empty
// line between them. A final line end adds no empty line after it, blank lines at the start are
// kept, and empty text gives no lines at all.
void PageTextTest::lineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF") << "a=1\r\nb=2\r\n" << QStringList{"a=1", "b=2"};
    QTest::newRow("lone CR") << "a=1\rb=2\r" << QStringList{"a=1", "b=2"};
    QTest::newRow("lone LF") << "a=1\nb=2\n" << QStringList{"a=1", "b=2"};
    QTest::newRow("mixed") << "a=1\r\nb=2\nc=3\rd=4" << QStringList{"a=1", "b=2", "c=3", "d=4"};
    QTest::newRow("last line unended") << "a=1\r\nb=2" << QStringList{"a=1", "b=2"};
    QTest::newRow("LF CR is two ends") << "a=1\n\rb=2" << QStringList{"a=1", "", "b=2"};
    QTest::newRow("blank lines kept") << "\r\n\r\na=1" << QStringList{"", "", "a=1"};
    QTest::newRow("empty") << "" << QStringList{};
}

void PageTextTest::lineEnds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(PageText::splitLines(text), lines);
}

// Bytes that are valid UTF-8 decode as UTF-8, and anything else as Windows-1252; a leading
// byte-order mark is dropped in both cases. A lone lead byte at the end is not valid UTF-8, so the
// whole text falls back to 8-bit. A byte that Windows-1252 leaves unassigned keeps its own code
// point.
void PageTextTest::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("Title=Home") << "Title=Home";
    QTest::newRow("UTF-8") << QByteArray("Title=Caf\xC3\xA9 \xE2\x82\xAC") << "Title=Café €";
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBFTitle=\xC3\xA9") << "Title=é";
    QTest::newRow("Windows-1252") << QByteArray("Title=Caf\xE9 \x80 \x96") << "Title=Café € –";
    // An editor may put the mark before 8-bit text too; the first key must not lose it.
    QTest::newRow("Windows-1252 with byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                                     "ButtonNum=2\r\nTitle=Caf\xE9")
                                                       << "ButtonNum=2\r\nTitle=Café";
    QTest::newRow("Windows-1252 unused byte") << QByteArray("Title=\x81") << "Title=\u0081";
    QTest::newRow("truncated UTF-8 is 8-bit text") << QByteArray("Title=\xC3") << "Title=Ã";
}

void PageTextTest::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(PageText::decode(bytes), text);
    // The first key is the text before the first '='. Finding it through fromBytes shows that no
    // byte-order mark stays stuck to it, as with ButtonNum in the row that has the mark before
    // 8-bit text.
    const QString firstKey = text.section(QLatin1Char('='), 0, 0);
    QVERIFY(PageText::fromBytes(bytes).find(firstKey).has_value());
}

// Text counts as a page when a line holds a known key in its exact letter case. That is either a
// page key, or a slot number without a leading zero directly followed by a known field name. Empty
// text, a web page and the near misses below do not count.
void PageTextTest::pageLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasPageLines");
    QTest::newRow("page key") << "ButtonNum=1" << true;
    QTest::newRow("element key") << "<p>\n12bcap=Next" << true;
    QTest::newRow("every field name") << "100lfontsize=8" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("web page") << "<!DOCTYPE html>\n<title>Not found</title>" << false;
    QTest::newRow("key in other letter case") << "title=Home" << false;
    QTest::newRow("slot with a leading zero") << "01bcap=x" << false;
    QTest::newRow("field without slot") << "bcap=x" << false;
    QTest::newRow("unknown field") << "1bcolor=3" << false;
}

void PageTextTest::pageLines()
{
    QFETCH(QString, text);
    QFETCH(bool, hasPageLines);
    QCOMPARE(PageText::fromText(text).hasPageLines(), hasPageLines);
}

// find, value and match(key + "=*") must agree on every row. A key matches only the whole text
// before a line's first '=', in its exact case, with no space before the key or before the '='.
// The value is everything after that first '=', with spaces and further equals signs kept. When
// several lines have the same key the last one wins, and an absent key gives an empty value.
void PageTextTest::keyLookup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << "Title=Home\r\n"
                           << "Title" << true << "Home";
    QTest::newRow("last line wins") << "Title=One\r\nTitle=Two\r\n"
                                    << "Title" << true << "Two";
    QTest::newRow("other letter case ignored") << "title=Lower\r\nTitle=Upper\r\nTITLE=Shout\r\n"
                                               << "Title" << true << "Upper";
    QTest::newRow("only other letter case") << "title=Lower\r\n"
                                            << "Title" << false << "";
    QTest::newRow("spaces and equals kept") << "1bcap=  a = b == c  \r\n"
                                            << "1bcap" << true << "  a = b == c  ";
    QTest::newRow("present but empty") << "Title=\r\n"
                                       << "Title" << true << "";
    QTest::newRow("absent") << "Color=0\r\n"
                            << "Title" << false << "";
    QTest::newRow("slot 11 is not slot 1") << "11bx=5\r\n"
                                           << "1bx" << false << "";
    QTest::newRow("slot 1 is not slot 11") << "1bx=5\r\n"
                                           << "11bx" << false << "";
    QTest::newRow("indented key ignored") << " Title=Home\r\n"
                                          << "Title" << false << "";
    QTest::newRow("space before equals ignored") << "Title =Home\r\n"
                                                 << "Title" << false << "";
    QTest::newRow("LF lines") << "ButtonNum=2\nTitle=Home\n"
                              << "Title" << true << "Home";
    QTest::newRow("line without equals ignored") << "Title\r\n"
                                                 << "Title" << false << "";
    // Keys that no page is read by are found as well, the last line again winning.
    QTest::newRow("other key") << "k=1\r\nButtonNum=2\r\nk=2\r\nkk=3\r\n"
                               << "k" << true << "2";
    // A slot past the last is looked up like any other key, keeping the trailing space of the
    // value and ending its line at a lone LF.
    QTest::newRow("slot past the last") << "101bx=5\r\n101bx=6 \n"
                                        << "101bx" << true << "6 ";
    QTest::newRow("other key in other letter case") << "K=1\n"
                                                    << "k" << false << "";
    // A longer key sharing the start of the wanted one does not match.
    QTest::newRow("other key, longer key present") << "key2=1\n"
                                                   << "key" << false << "";
    QTest::newRow("other key, at the end without line end") << "a=1\rkey=last"
                                                            << "key" << true << "last";
}

void PageTextTest::keyLookup()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, value);
    const PageText page = PageText::fromText(text);
    QCOMPARE(page.find(key).has_value(), present);
    QCOMPARE(page.value(key), value);
    QCOMPARE(page.match(key + "=*"), value);
}

void PageTextTest::lastLineOfAKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qsizetype>("line");
    const QString text = "ButtonNum=1\r\n1bx=a\n\rk=v\r1bx=b\r\nk=w=x\r\n";
    QTest::newRow("a page key") << text << "ButtonNum" << qsizetype(1);
    QTest::newRow("the last of two, lines of every ending") << text << "1bx" << qsizetype(5);
    QTest::newRow("other key") << text << "k" << qsizetype(6);
    QTest::newRow("absent") << text << "Title" << qsizetype(0);
    // A key stops at the first '=', so k=w never matches the line k=w=x.
    QTest::newRow("no key holds an equals sign") << text << "k=w" << qsizetype(0);
    QTest::newRow("no empty key") << "=v\n"
                                  << "" << qsizetype(0);
}

void PageTextTest::lastLineOfAKey()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(qsizetype, line);
    const std::optional<qsizetype> found = PageText::fromText(text).lastLineOf(key);
    QCOMPARE(found.value_or(0), line);
}

void PageTextTest::patternsWithoutTheirEquals()
{
    // Any other pattern is a plain prefix of the line, the last matching line winning.
    const PageText page = PageText::fromText("1bx=5\r\n11bx=7\r\n2by=9\r\n");
    // Both 1bx=5 and 11bx=7 begin with 1. The later line wins, and the text after the prefix,
    // 1bx=7, is returned.
    QCOMPARE(page.match(u"1*"), QStringLiteral("1bx=7"));
    QCOMPARE(page.match(u"2by*"), QStringLiteral("=9"));
    // No matching line gives a null QString.
    QCOMPARE(page.match(u"3*"), QString());
}

void PageTextTest::examplePageIsWrittenLineForLine()
{
    const QString text = composePageText(examplePage());
    // The written text must equal ExamplePageLines joined by CR LF, with a CR LF after the last
    // line as well.
    QCOMPARE(text, ExamplePageLines.join("\r\n") + "\r\n");
    // 6 page lines, 6 per button slot, 12 per label slot, 7 per visible picture.
    QCOMPARE(text.count("\r\n"), 6 + 6 * 2 + 12 * 2 + 7 * 1);
    // Every character of the example page is Latin-1, and for such text the encoding gives the
    // same bytes as toLatin1.
    QCOMPARE(encodePageText(text), text.toLatin1());
}

void PageTextTest::writtenTextReadsBack()
{
    // The title carries non-ASCII letters, an equals sign, quotes and trailing spaces, and the
    // caption has leading spaces. All of them must come back unchanged after the text is encoded
    // to bytes and read back.
    PageDescription page = examplePage();
    page.title = "Grüße = \"quoted\"  ";
    page.buttons[0].caption = "  leading spaces";
    page.buttons[0].left = 12.75f;
    const QByteArray bytes = encodePageText(composePageText(page));
    // No byte-order mark is written.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const PageText back = PageText::fromBytes(bytes);
    QCOMPARE(back.value(u"Title"), page.title);
    QCOMPARE(back.value(u"1bcap"), page.buttons[0].caption);
    // A fractional position is written as 12.75, not rounded.
    QCOMPARE(back.value(u"1bx"), QStringLiteral("12.75"));
    // 0x8000000F is 2147483663, beyond the signed 32-bit range, and it reads back as that value
    // less 2^32, -2147483633.
    QCOMPARE(back.value(u"2lbcolor"), QStringLiteral("-2147483633"));
    // The same 49 lines as the example page: changed values add no lines.
    QCOMPARE(back.lineCount(), 6 + 12 + 24 + 7);
}

void PageTextTest::lineBreaksInValuesCannotSplitALine()
{
    PageDescription page;
    // Each CR and each LF in a value becomes one space, so CR LF gives two spaces and the embedded
    // ButtonNum=50 stays inside the Title line. ButtonNum keeps the 0 of an empty page, whose text
    // has only its six page lines.
    page.title = "one\r\nButtonNum=50\rtwo\nthree";
    const PageText back = PageText::fromText(composePageText(page));
    QCOMPARE(back.value(u"Title"), QStringLiteral("one  ButtonNum=50 two three"));
    QCOMPARE(back.value(u"ButtonNum"), QStringLiteral("0"));
    QCOMPARE(back.lineCount(), 6);
}

// Every failure reads as Missing with a short error text; only an ordinary file is read.
void PageTextTest::filesOnDisk()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());

    const PageFileReading missing = readPageFile(directory.filePath("none.qvif"));
    QCOMPARE(missing.status, PageFileReading::Status::Missing);
    // A missing file gives an empty text.
    QCOMPARE(missing.text.lineCount(), 0);
    QCOMPARE(missing.error, QString("no such file"));

    // A directory is not a page file: it reads as missing, like the existence test says.
    QCOMPARE(readPageFile(directory.path()).status, PageFileReading::Status::Missing);
    QCOMPARE(readPageFile(directory.path()).error, QString("it is a folder"));
    // An empty path is missing as well.
    QCOMPARE(readPageFile(QString()).status, PageFileReading::Status::Missing);
    // A device has no end and no page: it is never read.
    QCOMPARE(readPageFile(QStringLiteral("/dev/zero")).status, PageFileReading::Status::Missing);
    QCOMPARE(readPageFile(QStringLiteral("/dev/zero")).error,
             QString("it is not an ordinary file"));

    QFile file(directory.filePath("page.qvif"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ButtonNum=3\nTitle=Hand made\n");
    file.close();
    const PageFileReading read = readPageFile(file.fileName());
    QCOMPARE(read.status, PageFileReading::Status::Read);
    QCOMPARE(read.text.value(u"Title"), QStringLiteral("Hand made"));

    // Root reads any file whatever its permissions; the reading is then made by a child process
    // that has given its privileges up, as any other account would make it.
    QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
    QVERIFY(
        QFile::setPermissions(directory.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ExeOther));
    const auto denied = readWithoutPrivileges(file.fileName());
    QVERIFY(denied);
    QCOMPARE(denied->status, PageFileReading::Status::Unreadable);
    // Unreadable comes with an error text.
    QVERIFY(!denied->errorIsEmpty);
}

QTEST_GUILESS_MAIN(PageTextTest)
#include "tst_page_text.moc"
