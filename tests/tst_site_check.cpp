/*
 * Runs the program's site check, and in places its site export, as a separate process on sites
 * built in temporary folders, and compares the lines it prints, its exit status and its standard
 * error with what each case expects. Small helpers write page text as key=value lines (a header
 * from page(), entries from button() and label()), a tiny PNG, and files whose parent folders are
 * made on the way; checkSite() starts the binary with no display and a chosen LANG and gathers the
 * result into a Run. Most slots come in pairs: a _data slot fills named rows, and its partner
 * fetches one row, lays out the site and runs the check. pageFiles() calls sitePageFiles()
 * directly, and waitsForAMoveUnderWay() holds the lock named by SiteWriteLockName to show that a
 * run waits until that lock is released.
 */
#include "site/site_files.h"
#include "site/site_write_journal.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <sys/stat.h>

using SiteFiles = QMap<QString, QByteArray>;

namespace {

// A page's text from its lines, each kind's count given first.
QByteArray page(int buttons, int labels, int pictures, const QStringList &lines,
                const QString &title = QStringLiteral("Page"))
{
    // The header always comes first: the three counts exactly as passed, then the title and a
    // fixed colour line. The counts are not matched against the lines that follow, so rows can
    // hand in zero or -1 with entries after them, as several below do.
    QStringList all{QStringLiteral("ButtonNum=%1").arg(buttons),
                    QStringLiteral("LabelNum=%1").arg(labels),
                    QStringLiteral("PictureNum=%1").arg(pictures), "Title=" + title,
                    QStringLiteral("Color=16777215")};
    all += lines;
    // Entries are joined by CR LF and the text ends with one, while button() and label() separate
    // their own keys with bare LF, so every page mixes both line ends; a page with no entries
    // still yields its five header lines.
    return all.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// One button's keys, each prefixed by its slot number: slot 2 at 10, 60 gives "2bx=10", "2by=60"
// and so on, joined by LF. With no link the blink key is still written, with an empty value.
QByteArray button(int slot, int x, int y, int width, int height, const QString &caption,
                  const QString &link = QString())
{
    // Each chained arg() fills the lowest marker still left, so the calls run in %1 to %5 order;
    // caption and link go into one two-argument arg(), which fills %6 and %7 in a single pass, so
    // markers inside a caption are not filled again.
    return QStringLiteral("%1bx=%2\n%1by=%3\n%1bwidth=%4\n%1bheight=%5\n%1bcap=%6\n%1blink=%7")
        .arg(slot)
        .arg(x)
        .arg(y)
        .arg(width)
        .arg(height)
        .arg(caption, link)
        .toUtf8();
}

// A label's lines, in the colours given (RGB, red lowest) or the defaults.
QByteArray label(int slot, int x, int y, const QString &caption, qint64 fore = -2147483640,
                 qint64 back = -2147483633, bool opaque = true)
{
    // Width and height are fixed at 300 by 30, the colours go out as plain decimal numbers, and
    // opaque becomes 1 or 0; a label with opaque false is judged against whatever lies under it,
    // as the "transparent labels" row shows.
    return QStringLiteral("%1lx=%2\n%1ly=%3\n%1lwidth=300\n%1lheight=30\n%1lcap=%4\n"
                          "%1lfcolor=%5\n%1lbcolor=%6\n%1lopaque=%7")
        .arg(slot)
        .arg(x)
        .arg(y)
        .arg(caption)
        .arg(fore)
        .arg(back)
        .arg(opaque ? 1 : 0)
        .toUtf8();
}

// An encoded 4 by 4 PNG for wherever a picture must be readable; the bytes are filled through a
// QBuffer, so no file is involved.
QByteArray pngPicture()
{
    QImage image(4, 4, QImage::Format_RGB32);
    // Every pixel is set because a new QImage holds undefined data, which would make the encoded
    // bytes differ from run to run.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes bytes to a path, making missing parent folders first so keys such as "sub/index.qvif" or
// "a/c/page.qvif" work. It is true only if the file opened and every byte was written; the
// mkpath() result is not checked, and a failure there shows up as open() failing.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What one run of the binary produced. exitStatus stays -1 when the run did not finish in time or
// ended by a crash, so no real exit code can be mistaken for it; output holds standard output
// split into lines with empty ones dropped; errors holds standard error whole.
struct Run
{
    int exitStatus = -1;
    QStringList output;
    QString errors;
};

// The real program, with no display at all, in the locale given, whose language is the one
// spelling is judged in unless --lang says otherwise.
Run checkSite(const QStringList &arguments, const QString &locale = QStringLiteral("C"))
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With the display variables gone, the program has no graphical session to reach, as from a
    // bare terminal; any line it then printed to standard error would fail the checks that require
    // errors to be empty.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Variables that outrank LANG for messages and numbers, and the one that can point dictionary
    // lookups elsewhere, are removed, so the locale passed in alone decides the spelling language
    // and the dictionaries found are the usual ones.
    for (const char *overriding : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE", "DICPATH"})
        environment.remove(QString::fromLatin1(overriding));
    // C by default; spellingLanguageByDefault() shows that this judges spelling as en-US.
    environment.insert(QStringLiteral("LANG"), locale);
    process.setProcessEnvironment(environment);
    // QUORVANE_BINARY is a build-time path to the program; --check-site always comes first, and
    // the caller's folder and options follow in whichever order the caller gives them.
    process.start(QStringLiteral(QUORVANE_BINARY), QStringList{"--check-site"} + arguments);
    Run run;
    // A run still going after 60 seconds returns a Run with -1 and no lines, so the caller's
    // comparisons fail instead of hanging.
    if (!process.waitForFinished(60000))
        return run;
    // exitCode() means nothing after a crash, hence -1 for anything but a normal exit.
    run.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Splitting on LF with empty parts skipped drops the empty piece after the last newline; a CR,
    // if printed, would stay at the end of its line.
    run.output = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

// One slot per behaviour; each slot named X_data feeds rows to the slot X, which QtTest then runs
// once per row.
class SiteCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void pageFiles();
    void problems_data();
    void problems();
    void pageThatIsNoFile();
    void referencesOutsideTheFolderChecked();
    void leftoversOfInterruptedWrites();
    void symbolicLinksOutOfTheSiteLeadOutside();
    void waitsForAMoveUnderWay_data();
    void waitsForAMoveUnderWay();
    void cannotCheck_data();
    void cannotCheck();
    void readers_data();
    void readers();
    void spellingLanguageByDefault_data();
    void spellingLanguageByDefault();
    void nearestDictionary_data();
    void nearestDictionary();
    void siteWordLists_data();
    void siteWordLists();
    void demoSiteHasNoProblem();
    void printsOnlyItsOwnLines_data();
    void printsOnlyItsOwnLines();
};

// sitePageFiles() must give every page file under the folder as a path relative to it, sorted, as
// the expected list shows with ".hidden.qvif" first: the suffix is matched regardless of case
// ("Deep.QVIF", "z.Qvif"), hidden names count, and "notes.txt" and "page.qvif.bak" do not.
void SiteCheckTest::pageFiles()
{
    QTemporaryDir site;
    QVERIFY(site.isValid());
    for (const char *name : {"index.qvif", "b/Deep.QVIF", "a/c/page.qvif", ".hidden.qvif",
                             "notes.txt", "page.qvif.bak", "z.Qvif"})
        QVERIFY(writeFile(site.filePath(QString::fromLatin1(name)), "Title=x\n"));
    // far.qvif lies in a second temporary folder; reachable only through the "linked" link, it
    // must be absent from the result.
    QTemporaryDir outside;
    QVERIFY(writeFile(outside.filePath(QStringLiteral("far.qvif")), "Title=x\n"));
    // A link to a folder is not walked into, not even one that leads back up the tree.
    QVERIFY(QFile::link(outside.path(), site.filePath(QStringLiteral("linked"))));
    // a/loop points at the site itself; walking into it would list every page again beneath
    // a/loop, and again beneath that.
    QVERIFY(QFile::link(site.path(), site.filePath(QStringLiteral("a/loop"))));
    // A page file become a link to nothing is a page still, one that cannot be read.
    QVERIFY(QFile::link(site.filePath(QStringLiteral("nowhere")),
                        site.filePath(QStringLiteral("dangling.qvif"))));

    // dangling.qvif is listed although its target does not exist, while nothing from inside
    // linked/ or a/loop/ is.
    QCOMPARE(sitePageFiles(site.path()),
             (QStringList{".hidden.qvif", "a/c/page.qvif", "b/Deep.QVIF", "dangling.qvif",
                          "index.qvif", "z.Qvif"}));
}

// Rows of site files, keyed by path relative to the site, with the lines the check must print and
// its exit status: 0 when the count line reports no problem, 1 otherwise. Two values are not
// written as file bodies: one starting "LINK TO " and the exact text "FIFO", both handled in
// problems().
void SiteCheckTest::problems_data()
{
    QTest::addColumn<SiteFiles>("files");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("exitStatus");

    // Encoded once and shared by the rows that need a readable picture.
    const QByteArray picture = pngPicture();
    // Three pages, all reached from index.qvif: about.qvif by the button, and sub/index.qvif by
    // the picture's link, since a link ending in a slash means that folder's index.qvif. A picture
    // with width and height 0 is not reported, and images/a.png is no page, hence "3 pages".
    QTest::newRow("no problem")
        << SiteFiles{{"index.qvif", page(1, 0, 1,
                                         {button(1, 10, 10, 120, 40, "About", "about.qvif"),
                                          "1px=0\n1py=60\n1pwidth=0\n1pheight=0\n"
                                          "1ppicture=images/a.png\n1plink=sub/"})},
                     {"about.qvif",
                      page(1, 0, 0, {button(1, 10, 10, 120, 40, "Home", "index.qvif")})},
                     {"sub/index.qvif", page(1, 0, 0, {button(1, 10, 10, 120, 40, "Up", "../")})},
                     {"images/a.png", picture}}
        << QStringList{"0 problems in 3 pages"} << 0;
    // The count line is singular for one: "1 problem in 1 page".
    QTest::newRow("one problem in one page")
        << SiteFiles{{"index.qvif",
                      page(1, 0, 0, {button(1, 10, 10, 120, 40, "Gone", "gone.qvif")})}}
        << QStringList{"index.qvif:Button 1: broken-link: \"gone.qvif\" leads to gone.qvif, which "
                       "does not exist",
                       "1 problem in 1 page"}
        << 1;
    // "nowhere/" is reported by the file it resolves to, nowhere/index.qvif.
    QTest::newRow("broken-link")
        << SiteFiles{{"index.qvif", page(2, 0, 0,
                                         {button(1, 10, 10, 120, 40, "Gone", "gone.qvif"),
                                          button(2, 10, 60, 120, 40, "Folder", "nowhere/")})}}
        << QStringList{"index.qvif:Button 1: broken-link: \"gone.qvif\" leads to gone.qvif, which "
                       "does not exist",
                       "index.qvif:Button 2: broken-link: \"nowhere/\" leads to "
                       "nowhere/index.qvif, which does not exist",
                       "2 problems in 1 page"}
        << 1;
    // A full path leads from the site's folder, the root of the server the site is published on.
    QTest::newRow("site-root links")
        << SiteFiles{{"index.qvif", page(1, 0, 1,
                                         {button(1, 10, 10, 120, 40, "About", "/about.qvif"),
                                          button(2, 10, 60, 120, 40, "Sub", "/sub/"),
                                          "1px=0\n1py=120\n1pwidth=0\n1pheight=0\n"
                                          "1ppicture=/images/a.png"})},
                     {"about.qvif", page(0, 0, 0, {})},
                     {"sub/index.qvif",
                      page(0, 0, 0, {button(1, 10, 10, 120, 40, "Gone", "/gone.qvif")})},
                     {"images/a.png", picture}}
        << QStringList{"sub/index.qvif:Button 1: broken-link: \"/gone.qvif\" leads to gone.qvif, "
                       "which does not exist",
                       "1 problem in 3 pages"}
        << 1;
    // A place in a page or a query is no part of its file; a link to a file that is no page says
    // so, as does one to a file outside the site's folder.
    QTest::newRow("places, queries and files that are no pages")
        << SiteFiles{{"index.qvif",
                      page(6, 0, 0,
                           {button(1, 10, 10, 120, 40, "Top", "#top"),
                            button(2, 10, 60, 120, 40, "There", "about.qvif#top"),
                            button(3, 10, 110, 120, 40, "Again", "index.qvif?x=1"),
                            button(4, 10, 160, 120, 40, "Text", "doc.txt"),
                            button(5, 10, 210, 120, 40, "Gone", "gone.qvif#top"),
                            button(6, 10, 260, 120, 40, "System", "file:///etc/passwd")})},
                     {"about.qvif",
                      page(1, 0, 0, {button(1, 10, 10, 120, 40, "Home", "/index.qvif#x")})},
                     {"doc.txt", "words"}}
        << QStringList{"index.qvif:Button 4: broken-link: \"doc.txt\" leads to doc.txt, which is "
                       "not a page file",
                       "index.qvif:Button 5: broken-link: \"gone.qvif#top\" leads to gone.qvif, "
                       "which does not exist",
                       "index.qvif:Button 6: broken-link: \"file:///etc/passwd\" leads to "
                       "/etc/passwd, which is outside the site folder",
                       "3 problems in 2 pages"}
        << 1;
    // "//host/x": a path of another computer, which no export keeps, not a folder of the site.
    QTest::newRow("another computer's paths")
        << SiteFiles{{"index.qvif", page(1, 0, 1,
                                         {button(1, 10, 10, 120, 40, "Away", "//other.host/p.qvif"),
                                          "1px=0\n1py=120\n1pwidth=10\n1pheight=10\n"
                                          "1ppicture=//server/a.png"})},
                     {"other.host/p.qvif", page(0, 0, 0, {})},
                     {"server/a.png", picture}}
        << QStringList{"index.qvif:Button 1: broken-link: \"//other.host/p.qvif\" is a path of "
                       "another computer, which an export leaves out",
                       "index.qvif:Picture 1: missing-picture: \"//server/a.png\": a path of "
                       "another computer",
                       "other.host/p.qvif:Page: orphan: no link path from index.qvif reaches it",
                       "3 problems in 2 pages"}
        << 1;
    // A Background line is reported against the page itself, a picture entry against its slot.
    // words.png exists but cannot be decoded, and that is told apart from none.png, which does not
    // exist.
    QTest::newRow("missing-picture")
        << SiteFiles{{"a.qvif", page(0, 0, 1,
                                     {"Background=words.png", "1px=0\n1py=0\n1pwidth=10\n"
                                                              "1pheight=10\n1ppicture=none.png"})},
                     {"words.png", "not a picture"}}
        << QStringList{"a.qvif:Page: missing-picture: \"words.png\": not a picture in a format "
                       "this program reads",
                       "a.qvif:Picture 1: missing-picture: \"none.png\": no such file",
                       "2 problems in 1 page"}
        << 1;
    // Reachability follows links only outward from index.qvif: old/index.qvif links to the home
    // page, but nothing links to it, so it is an orphan like lonely.qvif, while b.qvif is reached.
    QTest::newRow("orphan")
        << SiteFiles{{"index.qvif", page(1, 0, 0, {button(1, 10, 10, 120, 40, "Next", "b.qvif")})},
                     {"b.qvif", page(0, 0, 0, {})},
                     {"lonely.qvif", page(0, 0, 0, {})},
                     {"old/index.qvif", page(1, 0, 0, {button(1, 10, 10, 120, 40, "Home", "../")})}}
        << QStringList{"lonely.qvif:Page: orphan: no link path from index.qvif reaches it",
                       "old/index.qvif:Page: orphan: no link path from index.qvif reaches it",
                       "2 problems in 4 pages"}
        << 1;
    // A caption over 40 characters is cut to 40 and followed by "..." in the report: Label 1's is
    // cut to "Many words that wrap onto lines the labe", exactly 40, while Button 1's 37-character
    // caption is shown whole. Labels name the point size they were measured at; buttons do not.
    QTest::newRow("clipped")
        << SiteFiles{{"a.qvif",
                      page(2, 3, 0,
                           {button(1, 10, 10, 30, 30, "A caption far too long for its button"),
                            button(2, 10, 50, 200, 40, "Fits"),
                            "1lx=10\n1ly=100\n1lwidth=60\n1lheight=14\n1lcap=Many words that "
                            "wrap onto lines the label has no room for\n1lfontsize=12",
                            "2lx=10\n2ly=150\n2lwidth=300\n2lheight=60\n2lcap=Fits well",
                            // No size of its own: drawn at the page font's.
                            "3lx=10\n3ly=220\n3lwidth=20\n3lheight=10\n3lcap=No size given"})}}
        << QStringList{"a.qvif:Button 1: clipped: \"A caption far too long for its button\" does "
                       "not fit its box of 30 x 30",
                       "a.qvif:Label 1: clipped: \"Many words that wrap onto lines the labe...\" "
                       "does not fit its box of 60 x 14 at 12 pt",
                       "a.qvif:Label 3: clipped: \"No size given\" does not fit its box of 20 x 10 "
                       "at 9 pt",
                       "3 problems in 1 page"}
        << 1;
    // A box is reported by the side it crosses: Button 1 spans x from -10 to 40, so only part lies
    // left of the canvas, while Button 2 spans y from -30 to -10 and lies wholly above. A box past
    // both the left and top edges, like Button 3, names both.
    QTest::newRow("off-page")
        << SiteFiles{{"a.qvif",
                      page(3, 0, 0,
                           {button(1, -10, 5, 50, 20, "A"), button(2, 5, -30, 50, 20, "B"),
                            button(3, -60, -1, 50, 20, "C")})}}
        << QStringList{"a.qvif:Button 1: off-page: at -10, 5, partly left of the canvas",
                       "a.qvif:Button 2: off-page: at 5, -30, wholly above the canvas",
                       "a.qvif:Button 3: off-page: at -60, -1, wholly left of and above the canvas",
                       "3 problems in 1 page"}
        << 1;
    // Buttons lie above labels and pictures, whatever their slots.
    QTest::newRow("covered")
        << SiteFiles{{"a.qvif", page(2, 0, 0,
                                     {button(1, 10, 10, 50, 20, "Hidden", "a.qvif"),
                                      button(2, 0, 0, 300, 300, "Over"),
                                      "1lx=20\n1ly=20\n1lwidth=40\n1lheight=20\n1lcap=Under\n"
                                      "1llink=a.qvif"})}}
        << QStringList{"a.qvif:Button 1: covered: Button 2 covers it wholly",
                       "a.qvif:Label 1: covered: Button 2 covers it wholly", "2 problems in 1 page"}
        << 1;
    // The label's 200 by 200 box holds the button's, yet nothing is reported, because labels lie
    // beneath buttons; the page has a button and a label although page() is given zero counts.
    QTest::newRow("a label never covers a button")
        << SiteFiles{{"a.qvif", page(0, 0, 0,
                                     {button(1, 10, 10, 50, 20, "Seen", "a.qvif"),
                                      "1lx=0\n1ly=0\n1lwidth=200\n1lheight=200\n1lcap=Under"})}}
        << QStringList{"0 problems in 1 page"} << 0;
    // Three ways a page fails to read, each with its own reason: a value that is not a number is
    // reported with the line it stops at, counted from 1, and its key; a button count of 150 is
    // refused because slots stop at 100; and text with no key=value lines is no page. Each still
    // counts as a page.
    QTest::newRow("unreadable")
        << SiteFiles{{"bad.qvif", "ButtonNum=1\r\n1bx=ten\r\n"},
                     {"full.qvif", "ButtonNum=150\r\nLabelNum=0\r\nPictureNum=0\r\n"},
                     {"words.qvif", "Dear reader,\nthis is no page.\n"}}
        << QStringList{"bad.qvif:Page: unreadable: reading stops at line 2 (1bx): not a number",
                       "full.qvif:Page: unreadable: reading stops at line 1 (101bcap): the count "
                       "passes slot 100",
                       "words.qvif:Page: unreadable: holds no page lines", "3 problems in 3 pages"}
        << 1;
    // A page file become a symbolic link to nothing, or a FIFO in its place: still a page of the
    // site, one that cannot be read (and the FIFO never opened, which would wait for a writer).
    QTest::newRow("a page file that is no file to read")
        << SiteFiles{{"index.qvif",
                      page(1, 0, 0, {button(1, 10, 10, 120, 40, "Gone", "gone.qvif")})},
                     {"gone.qvif", "LINK TO missing.qvif"},
                     {"pipe.qvif", "FIFO"}}
        << QStringList{"gone.qvif:Page: unreadable: cannot be read: it is a symbolic link to a "
                       "file that is not there",
                       "index.qvif:Button 1: broken-link: \"gone.qvif\" leads to gone.qvif, which "
                       "does not exist",
                       "pipe.qvif:Page: orphan: no link path from index.qvif reaches it",
                       "pipe.qvif:Page: unreadable: cannot be read: it is not an ordinary file",
                       "4 problems in 3 pages"}
        << 1;
}

// Lays out one row's files and checks them with no options.
void SiteCheckTest::problems()
{
    QFETCH(SiteFiles, files);
    QFETCH(QStringList, expected);
    QFETCH(int, exitStatus);
    QTemporaryDir site;
    QVERIFY(site.isValid());
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString path = site.filePath(file.key());
        // "LINK TO " is eight characters, so mid(8) leaves the link's target, made a path in the
        // site; the target need not exist, and in the row that uses this, it does not.
        if (file.value().startsWith("LINK TO "))
            QVERIFY(QFile::link(site.filePath(QString::fromUtf8(file.value().mid(8))), path));
        else if (file.value() == "FIFO")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(writeFile(path, file.value()));
    }

    // LANG is C here, so any spelling problem would be judged in en-US; the rows expect none.
    const Run run = checkSite({site.path()});
    QCOMPARE(run.output, expected);
    QCOMPARE(run.exitStatus, exitStatus);
    // Nothing may reach standard error: problems belong on standard output alone.
    QCOMPARE(run.errors, QString());
}

// A page's name on a device, which would never end, is not read, and the line says why.
void SiteCheckTest::pageThatIsNoFile()
{
    QTemporaryDir site;
    QVERIFY(site.isValid());
    // /dev/zero never runs out of bytes, so the page must be refused by its kind rather than read;
    // the symbolic link makes the device appear under a page name.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), site.filePath(QStringLiteral("index.qvif"))));
    const Run run = checkSite({site.path()});
    QCOMPARE(run.output,
             (QStringList{"index.qvif:Page: unreadable: cannot be read: it is not an ordinary file",
                          "1 problem in 1 page"}));
    QCOMPARE(run.exitStatus, 1);
}

// A subfolder of a site checked on its own, or a copy of a site: a reference to a file that is
// there, outside the folder checked, is said to lead outside it, not to be missing.
void SiteCheckTest::referencesOutsideTheFolderChecked()
{
    QTemporaryDir place;
    const QString site = place.filePath("site");
    // The site folder is made by writing into it; the checks below start once from its subfolder
    // sub and once from the site itself.
    QVERIFY(writeFile(site + "/images/sun.png", pngPicture()));
    QVERIFY(writeFile(site + "/index.qvif", page(0, 0, 0, {})));
    QVERIFY(writeFile(
        site + "/sub/index.qvif",
        page(3, 0, 4,
             {button(1, 10, 10, 120, 40, "Home", "../index.qvif"),
              button(2, 10, 60, 120, 40, "Gone", "../gone.qvif"),
              button(3, 10, 110, 120, 40, "Full", site + "/index.qvif"),
              "1px=200\n1py=0\n1pwidth=10\n1pheight=10\n1ppicture=../images/sun.png",
              "2px=200\n2py=20\n2pwidth=10\n2pheight=10\n2ppicture=" + site + "/images/sun.png",
              "3px=200\n3py=40\n3pwidth=10\n3pheight=10\n3ppicture=../none.png",
              "4px=200\n4py=60\n4pwidth=10\n4pheight=10\n4ppicture=/images/"
              "sun.png"})));
    // Checked from sub, paths inside it are printed relative to sub and paths beyond it in full.
    // "/images/sun.png" leads from the folder checked, sub here, so it finds no file, and
    // ../gone.qvif stays "does not exist" because that file really is missing, not merely outside.
    const Run run = checkSite({site + "/sub"});
    QCOMPARE(
        run.output,
        QStringList({"index.qvif:Button 1: broken-link: \"../index.qvif\" leads to " + site +
                         "/index.qvif, which is outside the site folder",
                     "index.qvif:Button 2: broken-link: \"../gone.qvif\" leads to " + site +
                         "/gone.qvif, which does not exist",
                     "index.qvif:Button 3: broken-link: \"" + site + "/index.qvif\" leads to " +
                         site + "/index.qvif, which is outside the site folder",
                     "index.qvif:Picture 1: missing-picture: \"../images/sun.png\": outside "
                     "the site folder",
                     "index.qvif:Picture 2: missing-picture: \"" + site +
                         "/images/sun.png\": outside the site folder",
                     "index.qvif:Picture 3: missing-picture: \"../none.png\": no such file",
                     "index.qvif:Picture 4: missing-picture: \"/images/sun.png\": no such "
                     "file",
                     "7 problems in 1 page"}));
    QCOMPARE(run.exitStatus, 1);
    // From the site's own folder, nothing is wrong with them but the page that is not there.
    const Run whole = checkSite({site});
    // From the site itself, the full path to index.qvif and /images/sun.png both resolve inside;
    // sub/index.qvif turns orphan because index.qvif has no buttons, and its page-level line comes
    // before its item lines.
    QCOMPARE(whole.output,
             QStringList({"sub/index.qvif:Page: orphan: no link path from index.qvif reaches it",
                          "sub/index.qvif:Button 2: broken-link: \"../gone.qvif\" leads to "
                          "gone.qvif, which does not exist",
                          "sub/index.qvif:Picture 3: missing-picture: \"../none.png\": no such "
                          "file",
                          "3 problems in 2 pages"}));
}

// Each row names something in a folder holding page.qvif and notes/list.txt, and a part of the
// error the check must print when it cannot start.
void SiteCheckTest::cannotCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such folder") << "missing"
                                    << "no such folder";
    QTest::newRow("a file") << "page.qvif"
                            << "not a folder";
    // notes holds only a .txt file, so it is a folder with no page to check.
    QTest::newRow("no page files") << "notes"
                                   << "holds no page files";
}

void SiteCheckTest::cannotCheck()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir place;
    QVERIFY(writeFile(place.filePath(QStringLiteral("page.qvif")), page(0, 0, 0, {})));
    QVERIFY(writeFile(place.filePath(QStringLiteral("notes/list.txt")), "bread, milk"));
    const Run run = checkSite({place.filePath(name)});
    // Exit status 2 marks a check that could not run, apart from 1 for problems found; nothing
    // goes to standard output then.
    QCOMPARE(run.exitStatus, 2);
    QCOMPARE(run.output, QStringList());
    // contains() rather than an exact match: only the reason is pinned, not the rest of the
    // message; on failure the whole text is shown.
    QVERIFY2(run.errors.contains(reason), qPrintable(run.errors));
}

// Contrast and spelling, in the same form as every other problem.
void SiteCheckTest::readers_data()
{
    // Rows for the readers' side of a page, contrast and spelling. arguments follow the site
    // folder on the command line, and an exit status of 2 also expects a message about the missing
    // dictionary on standard error.
    QTest::addColumn<SiteFiles>("files");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("exitStatus");

    // Two greys written in hex; label() prints them as decimal numbers, and against each other
    // they reach only 1.2:1, under the 4.5:1 the check asks for.
    const qint64 grey77 = 0x777777;
    const qint64 grey88 = 0x888888;
    // Misspelt words are reported one line each, in the order they appear in the caption.
    QTest::newRow("grey on grey, and words misspelt")
        << SiteFiles{{"index.qvif", page(0, 2, 0,
                                         {label(1, 10, 10, "Quiet words", grey77, grey88),
                                          label(2, 10, 50, "Welcom to our galery")})}}
        << QStringList{"--lang", "en-GB"}
        << QStringList{"index.qvif:Label 1: contrast: 1.2:1, at least 4.5:1",
                       "index.qvif:Label 2: spelling: \"Welcom\" is not in the en-GB dictionary",
                       "index.qvif:Label 2: spelling: \"galery\" is not in the en-GB dictionary",
                       "3 problems in 1 page"}
        << 1;
    // One site for both variants, with words in the title, a button and a label, so the two
    // dictionaries disagree on different words.
    const SiteFiles spellings{{"index.qvif", page(1, 1, 0,
                                                  {button(1, 10, 10, 200, 40, "Color"),
                                                   label(1, 10, 60, "A grey or gray tone")},
                                                  "The colour of the center")}};
    // en-US takes "Color", "gray" and "center" but flags "colour" and "grey".
    QTest::newRow("en-US") << spellings << QStringList{"--lang", "en-US"}
                           << QStringList{"index.qvif:Page: spelling: \"colour\" is not in the "
                                          "en-US dictionary",
                                          "index.qvif:Label 1: spelling: \"grey\" is not in the "
                                          "en-US dictionary",
                                          "2 problems in 1 page"}
                           << 1;
    // The language given as en_gb is printed as en-GB, and that dictionary takes both "grey" and
    // "gray", flagging only the American spellings.
    QTest::newRow("en_gb") << spellings << QStringList{"--lang", "en_gb"}
                           << QStringList{"index.qvif:Page: spelling: \"center\" is not in the "
                                          "en-GB dictionary",
                                          "index.qvif:Button 1: spelling: \"Color\" is not in "
                                          "the en-GB dictionary",
                                          "2 problems in 1 page"}
                           << 1;
    // A site-words.txt beside the pages adds its words to the dictionary: "Quorvane" also covers
    // the possessive and the upper-case form, while "Quorvan", absent from the list, is still
    // reported. The list itself is no page, so the count stays at one.
    QTest::newRow("the site's words")
        << SiteFiles{{"index.qvif", page(0, 1, 0, {label(1, 10, 10, "Quorvane's qvif files")},
                                         "QUORVANE and Quorvan")},
                     {"site-words.txt", "Quorvane\nqvif\n"}}
        << QStringList{"--lang", "en-US"}
        << QStringList{"index.qvif:Page: spelling: \"Quorvan\" is not in the en-US dictionary",
                       "1 problem in 1 page"}
        << 1;
    // Words inside an e-mail address, a web address or a file name are not checked, nor are
    // numbers, ordinals such as "3rd" or codes such as "B12", so misspellings there are no
    // problem.
    QTest::newRow("addresses and numbers")
        << SiteFiles{{"index.qvif",
                      page(0, 2, 0,
                           {label(1, 10, 10, "Mail me@exampel.com or see www.exampel.com/pgae"),
                            label(2, 10, 50, "Open index.qvif: 24 pages on the 3rd floor, B12")})}}
        << QStringList{"--lang", "en-US"} << QStringList{"0 problems in 1 page"} << 0;
    // A transparent label on the page's white, on an opaque label beneath it, and over the
    // background picture (4 by 4 pixels, from the top-left corner) or beside it.
    QTest::newRow("transparent labels")
        << SiteFiles{{"a.qvif", page(0, 2, 0,
                                     {label(1, 10, 10, "Faint", 0xcccccc, 0, false),
                                      label(2, 10, 50, "Faint but opaque", 0xcccccc, 0xffffff)})},
                     {"b.qvif", page(0, 2, 0,
                                     {"Background=back.png",
                                      label(1, 0, 0, "Faint, on the picture", 0xcccccc, 0, false),
                                      label(2, 10, 10, "Faint, beside it", 0xcccccc, 0, false)})},
                     {"c.qvif", page(0, 1, 0,
                                     {"Background=missing.png",
                                      label(1, 0, 0, "Faint", 0xcccccc, 0, false)})},
                     {"d.qvif", page(0, 4, 0,
                                     {label(1, 0, 0, "", 0, 0x000000),
                                      label(2, 10, 10, "Black on black", 0x000000, 0, false),
                                      label(3, 10, 40, "", 0, 0x000000),
                                      label(4, 10, 40, "White on black", 0xffffff, 0, false)})},
                     {"back.png", pngPicture()}}
        << QStringList{"--lang", "en-US"}
        << QStringList{"a.qvif:Label 1: contrast: 1.6:1, at least 4.5:1",
                       "a.qvif:Label 2: contrast: 1.6:1, at least 4.5:1",
                       "b.qvif:Label 2: contrast: 1.6:1, at least 4.5:1",
                       "c.qvif:Page: missing-picture: \"missing.png\": no such file",
                       "c.qvif:Label 1: contrast: 1.6:1, at least 4.5:1",
                       "d.qvif:Label 2: contrast: 1.0:1, at least 4.5:1",
                       "6 problems in 4 pages"}
        << 1;
    // Common abbreviations with their dots are taken, and words in Greek, Cyrillic or Chinese
    // script are passed over, leaving only "galery" to report.
    QTest::newRow("abbreviations, and words of other scripts")
        << SiteFiles{{"index.qvif",
                      page(
                          0, 1, 0,
                          {label(1, 10, 10, "Tea, cakes etc. from Acme Inc. (cf. viz. i.e. e.g.)")},
                          QString::fromUtf8("Ελλάδα, Привет, 欢迎光临 and galery"))}}
        << QStringList{"--lang", "en-GB"}
        << QStringList{"index.qvif:Page: spelling: \"galery\" is not in the en-GB dictionary",
                       "1 problem in 1 page"}
        << 1;
    // A language with no near dictionary stops the check: exit status 2 and no lines on standard
    // output.
    QTest::newRow("no dictionary for the language")
        << SiteFiles{{"index.qvif", page(0, 0, 0, {})}} << QStringList{"--lang", "xx-YY"}
        << QStringList{} << 2;
}

// Writes each file as given, with no links or FIFOs here, and runs the check with the row's
// arguments after the folder.
void SiteCheckTest::readers()
{
    QFETCH(SiteFiles, files);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QFETCH(int, exitStatus);
    QTemporaryDir site;
    QVERIFY(site.isValid());
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        QVERIFY(writeFile(site.filePath(file.key()), file.value()));

    const Run run = checkSite(QStringList{site.path()} + arguments);
    QCOMPARE(run.output, expected);
    QCOMPARE(run.exitStatus, exitStatus);
    // Only the row with status 2 has a message to look for; every other row must leave standard
    // error empty.
    if (exitStatus == 2)
        QVERIFY2(run.errors.contains("no spelling dictionary for xx-YY"), qPrintable(run.errors));
    else
        QCOMPARE(run.errors, QString());
}

// LANG values, and the dictionary each must choose when --lang is not given.
void SiteCheckTest::spellingLanguageByDefault_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("a British locale") << "en_GB.UTF-8"
                                      << "en-GB";
    QTest::newRow("an American locale") << "en_US.UTF-8"
                                        << "en-US";
    QTest::newRow("the C locale") << "C"
                                  << "en-US";
    // No dictionary is found for the French locale, so en-US is used, as for C.
    QTest::newRow("a locale without a dictionary") << "fr_FR.UTF-8"
                                                   << "en-US";
}

void SiteCheckTest::spellingLanguageByDefault()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QTemporaryDir site;
    // "Zzyzxq" as the only word, in the title, so the first line reported names the dictionary in
    // use.
    QVERIFY(writeFile(site.filePath("index.qvif"), page(0, 0, 0, {}, "Zzyzxq")));
    const Run run = checkSite({site.path()}, locale);
    // value(0) gives an empty string when there are no lines, so an empty output fails the
    // comparison instead of reading past the list.
    QCOMPARE(run.output.value(0),
             "index.qvif:Page: spelling: \"Zzyzxq\" is not in the " + language + " dictionary");
    QCOMPARE(run.exitStatus, 1);
}

// A language without a dictionary of its own is judged by the nearest, and the check says so on
// its standard error, its output staying the problems alone. The folder may follow the options.
void SiteCheckTest::nearestDictionary_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("note");
    // A regional variant without its own dictionary falls to the nearest one, and the note says
    // which.
    QTest::newRow("en-AU") << QStringList{"--lang", "en-AU"} << "C"
                           << "en-GB"
                           << "no spelling dictionary for en-AU: spelling is judged by the en-GB "
                              "dictionary";
    // A bare language takes en-US.
    QTest::newRow("en") << QStringList{"--lang", "en"} << "C"
                        << "en-US"
                        << "no spelling dictionary for en: spelling is judged by the en-US "
                           "dictionary";
    // A script subtag, a private-use part and, below, an extension written in mixed case are
    // dropped silently: the dictionary named is the plain language and region, and no note is
    // printed.
    QTest::newRow("en-Latn-GB") << QStringList{"--lang", "en-Latn-GB"} << "C"
                                << "en-GB"
                                << "";
    QTest::newRow("en-GB-x-foo") << QStringList{"--lang", "en-GB-x-foo"} << "C"
                                 << "en-GB"
                                 << "";
    // Another option, --online, may stand before --lang.
    QTest::newRow("en-US-u-ca-gregory")
        << QStringList{"--online", "--lang", "en-US-u-CA-gregory"} << "C"
        << "en-US"
        << "";
    // With no --lang, the locale's language is the one looked up, and the note adds that it is the
    // system's.
    QTest::newRow("an Australian locale") << QStringList() << "en_AU.UTF-8"
                                          << "en-GB"
                                          << "no spelling dictionary for en-AU, the system's "
                                             "language: spelling is judged by the en-GB dictionary";
    QTest::newRow("a German locale") << QStringList() << "de_DE.UTF-8"
                                     << "en-US"
                                     << "no spelling dictionary for de-DE, the system's "
                                        "language: spelling is judged by the en-US dictionary";
    // An explicit --lang wins over the locale, and no note is printed because en-GB has its own
    // dictionary.
    QTest::newRow("a German locale, --lang en-GB")
        << QStringList{"--lang", "en-GB"} << "de_DE.UTF-8"
        << "en-GB"
        << "";
}

void SiteCheckTest::nearestDictionary()
{
    QFETCH(QStringList, options);
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, note);
    QTemporaryDir site;
    QVERIFY(writeFile(site.filePath("index.qvif"), page(0, 0, 0, {}, "Zzyzxq")));
    // The folder goes after the options here, unlike in the other slots.
    const Run run = checkSite(options + QStringList{site.path()}, locale);
    QCOMPARE(run.output, QStringList({"index.qvif:Page: spelling: \"Zzyzxq\" is not in the " +
                                          language + " dictionary",
                                      "1 problem in 1 page"}));
    QCOMPARE(run.exitStatus, 1);
    // The note is one line on standard error, prefixed with the program's name and a colon and
    // ending in a newline; an empty note means standard error must be empty.
    QCOMPARE(run.errors, note.isEmpty() ? QString() : "quorvane: " + note + "\n");
}

// A word list that the check cannot take whole is warned about in the check's own form, and
// never waited for; one with other line ends or in UTF-16 is read.
void SiteCheckTest::siteWordLists_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    // Every row has a page titled "Galery"; when the list is taken, its entry "galery" clears it,
    // and when the list is refused whole, the title is reported and the count line adds the
    // warning.
    const QString galery = "index.qvif:Page: spelling: \"Galery\" is not in the en-US dictionary";
    const QString count = "1 problem in 1 page; 1 warning";
    // Lines ended by CR alone are still split into words.
    QTest::newRow("CR line ends") << "file" << QByteArray("Quorvane\rgalery\r")
                                  << QStringList{"0 problems in 1 page"};
    // Little-endian UTF-16 with a byte order mark in front, encoded by Qt, and CR LF line ends.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("UTF-16") << "file" << QByteArray(utf16(u"Quorvane\r\ngalery\r\n"))
                            << QStringList{"0 problems in 1 page"};
    // A first line that is not valid UTF-8 is skipped alone: the rest, galery included, is taken,
    // so there is no problem, only a warning counted on the summary line.
    QTest::newRow("a line in Latin-1")
        << "file" << QByteArray("Zo\xEB\ngalery\n")
        << QStringList{"site-words.txt: warning: line 1 is not UTF-8 text: its words are not taken",
                       "0 problems in 1 page; 1 warning"};
    // A FIFO is not opened at all, since reading it would wait for a writer; the whole list is
    // left out.
    QTest::newRow("a FIFO")
        << "fifo" << QByteArray()
        << QStringList{"site-words.txt: warning: not an ordinary file: none of its words are taken",
                       galery, count};
    // One byte past 16 MiB is refused whole, whatever the content.
    QTest::newRow("too large")
        << "large" << QByteArray("galery\n")
        << QStringList{"site-words.txt: warning: too large to be a list of words (more than 16 "
                       "MiB): none of its words are taken",
                       galery, count};
}

void SiteCheckTest::siteWordLists()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QTemporaryDir site;
    QVERIFY(writeFile(site.filePath("index.qvif"), page(0, 0, 0, {}, "Galery")));
    const QString list = site.filePath("site-words.txt");
    // mkfifo() makes the named pipe in place of the list; mode 0600 lets only the owner use it.
    if (kind == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(list).constData(), 0600) == 0);
    } else {
        QVERIFY(writeFile(list, bytes));
        // resize() pads the file with zero bytes to 16 * 1024 * 1024 + 1 = 16777217 bytes, one
        // past the limit, without the test writing them.
        if (kind == "large")
            QVERIFY(QFile::resize(list, 16 * 1024 * 1024 + 1));
    }
    // Warnings are printed on standard output with the problems, in the check's own form, so
    // standard error must stay empty.
    const Run run = checkSite({site.path(), "--lang", "en-US"});
    QCOMPARE(run.output, expected);
    // A warning alone leaves the status as the problems make it.
    QCOMPARE(run.exitStatus, expected.last().startsWith("0 problems") ? 0 : 1);
    QCOMPARE(run.errors, QString());
}

// The example site in the source tree must pass in both English variants; only the first line is
// compared, which is the count line only when nothing is reported.
void SiteCheckTest::demoSiteHasNoProblem()
{
    for (const char *language : {"en-US", "en-GB"}) {
        const Run run = checkSite({QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site"), "--lang",
                                   QString::fromLatin1(language)});
        QCOMPARE(run.output.value(0), QStringLiteral("0 problems in 4 pages"));
        QCOMPARE(run.exitStatus, 0);
    }
}

// Both modes, each under three kinds of runtime folder: unset, present but open to others, and
// pointing at nothing.
void SiteCheckTest::printsOnlyItsOwnLines_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("runtimeFolder");
    for (const char *mode : {"--check-site", "--export-site"}) {
        QTest::addRow("%s, no XDG_RUNTIME_DIR", mode) << mode << "";
        QTest::addRow("%s, XDG_RUNTIME_DIR open to others", mode) << mode << "open";
        QTest::addRow("%s, XDG_RUNTIME_DIR missing", mode) << mode << "missing";
    }
}

void SiteCheckTest::printsOnlyItsOwnLines()
{
    QFETCH(QString, mode);
    QFETCH(QString, runtimeFolder);
    QTemporaryDir place;
    QVERIFY(place.isValid());
    QVERIFY(writeFile(place.filePath("site/index.qvif"),
                      page(1, 0, 0, {button(1, 10, 10, 120, 40, "Gone", "gone.qvif")})));
    // Run as from a terminal with no desktop session: no display and no runtime folder, or one
    // that Qt finds fault with.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Unlike checkSite(), LANG and the rest are left as the system has them; only the display
    // variables and the runtime folder are removed.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QLatin1String(name));
    if (runtimeFolder == "open") {
        QVERIFY(QDir().mkpath(place.filePath("runtime")));
        // Others may read and enter, so the folder is not private to its owner.
        QVERIFY(QFile::setPermissions(place.filePath("runtime"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), place.filePath("runtime"));
    } else if (runtimeFolder == "missing") {
        // A path inside the temporary folder that is never created.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), place.filePath("no-such-folder"));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    QStringList arguments{mode, place.filePath("site")};
    // An export also needs a folder to write into; out is not made beforehand.
    if (mode == "--export-site")
        arguments << place.filePath("out");
    process.start(QStringLiteral(QUORVANE_BINARY), arguments);
    QVERIFY(process.waitForFinished(60000));
    // Whatever the runtime folder, nothing may reach standard error, from the program or from Qt.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The check prints the same two lines as in the one-problem row of problems().
    if (mode == "--check-site") {
        QCOMPARE(lines, QStringList({"index.qvif:Button 1: broken-link: \"gone.qvif\" leads to "
                                     "gone.qvif, which does not exist",
                                     "1 problem in 1 page"}));
        return;
    }
    // The export's warnings and its count are its own lines, and nothing else.
    QVERIFY(!lines.isEmpty());
    // The export ends with its count line, starting "Exported ".
    QVERIFY2(lines.last().startsWith("Exported "), qPrintable(lines.last()));
    // first(size - 1) takes every line but the last, so with the count line alone the loop checks
    // nothing.
    for (const QString &line : lines.first(lines.size() - 1))
        QVERIFY2(line.contains(": warning: "), qPrintable(line));
}

// What a move or a save left beside a page, of this version of the program or an earlier one, is
// reported for the user to look at, and left where it is.
void SiteCheckTest::leftoversOfInterruptedWrites()
{
    QTemporaryDir place;
    const QString site = place.filePath("site");
    QVERIFY(writeFile(site + "/index.qvif",
                      page(1, 0, 0, {button(1, 10, 10, 120, 40, "Next", "p3.qvif")})));
    // Names a move or save may leave beside p3.qvif; each is written as a readable page too.
    const QStringList leftovers{"p3.qvif.as-it-was", "p3.qvif.k3x9.quorvane-new",
                                "p3.qvif.quorvane-old"};
    for (const QString &file : QStringList{"p3.qvif"} + leftovers)
        QVERIFY(writeFile(site + '/' + file, page(0, 0, 0, {})));
    // A name with a similar ending that is none of them, which must not be reported.
    QVERIFY(writeFile(site + "/notes.quorvane-older", "not one"));
    const Run run = checkSite({site});
    // Each leftover has its own wording, and none is counted as a page or reported as orphan,
    // their names not ending in .qvif: the two pages are index.qvif and p3.qvif.
    QCOMPARE(run.output,
             QStringList({"p3.qvif.as-it-was:Page: leftover: p3.qvif as it was before a move "
                          "that was interrupted, kept when p3.qvif was changed meanwhile; "
                          "compare the two, then remove it",
                          "p3.qvif.k3x9.quorvane-new:Page: leftover: the new version of p3.qvif "
                          "that a move or save that was interrupted never put in place; compare "
                          "the two, then remove it",
                          "p3.qvif.quorvane-old:Page: leftover: p3.qvif as it was before a move "
                          "or save that was interrupted; compare the two, then remove it",
                          "3 problems in 2 pages"}));
    QCOMPARE(run.exitStatus, 1);
    // The check only reports: every leftover is still there afterwards.
    for (const QString &file : leftovers)
        QVERIFY(QFileInfo::exists(site + '/' + file));
}

// A page or picture that a symbolic link leads to from outside the site is outside it, as the
// export, which leaves them out, reads it.
void SiteCheckTest::symbolicLinksOutOfTheSiteLeadOutside()
{
    QTemporaryDir place;
    const QString site = place.filePath("site");
    const QString outside = place.filePath("outside");
    // Counts of -1 in the header and no entries; the page is here only as the target of a link.
    QVERIFY(writeFile(outside + "/page.qvif", page(-1, -1, -1, {})));
    QVERIFY(writeFile(outside + "/a.png", pngPicture()));
    QVERIFY(writeFile(site + "/index.qvif",
                      page(1, 0, 1,
                           {button(1, 10, 10, 120, 40, "Outside", "d/page.qvif"),
                            "1px=0\n1py=120\n1pwidth=10\n1pheight=10\n1ppicture=d/a.png"})));
    // site/d is a link to the outside folder, so d/page.qvif and d/a.png exist as paths under the
    // site, yet both are reported as outside it, by the path as written.
    QVERIFY(QFile::link(outside, site + "/d"));
    const Run run = checkSite({site});
    QCOMPARE(run.output,
             (QStringList{"index.qvif:Button 1: broken-link: \"d/page.qvif\" leads to d/page.qvif, "
                          "which is outside the site folder",
                          "index.qvif:Picture 1: missing-picture: \"d/a.png\": outside the site "
                          "folder",
                          "2 problems in 1 page"}));
    QCOMPARE(run.exitStatus, 1);
}

// The same wait is expected of both modes.
void SiteCheckTest::waitsForAMoveUnderWay_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("check") << "--check-site";
    QTest::newRow("export") << "--export-site";
}

// A check or an export of a site that another run is moving a page in waits for the move to end,
// and so never reads the site half moved.
void SiteCheckTest::waitsForAMoveUnderWay()
{
    QFETCH(QString, mode);
    QTemporaryDir place;
    const QString site = place.filePath("site");
    QVERIFY(QDir().mkpath(site));
    QFile home(site + "/index.qvif");
    QVERIFY(home.open(QIODevice::WriteOnly));
    // Any page content is enough; the run must finish with status 0 once it may read.
    QVERIFY(home.write(page(-1, -1, -1, {})) > 0);
    home.close();
    // The lock file lives in the site folder under the name given by SiteWriteLockName.
    QLockFile move(site + '/' + SiteWriteLockName);
    // tryLock(0) takes the lock at once or fails without waiting, so the test never blocks here.
    QVERIFY(move.tryLock(0));
    QProcess process;
    QStringList arguments{mode, site};
    if (mode == "--export-site")
        arguments << place.filePath("out");
    process.start(QStringLiteral(QUORVANE_BINARY), arguments);
    QVERIFY(process.waitForStarted());
    // Still running after 1.5 seconds shows the run is waiting; waitForFinished() returns false on
    // timeout.
    QVERIFY(!process.waitForFinished(1500));
    // An export must not have begun making its output folder meanwhile.
    QVERIFY(!QFileInfo::exists(place.filePath("out")));
    // Releasing the lock lets the waiting run go on.
    move.unlock();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    // Status 0 in both modes once the site can be read.
    QCOMPARE(process.exitCode(), 0);
    // No lock file is left behind: unlock() removes the test's, and the run must not leave one of
    // its own.
    QVERIFY(!QFileInfo::exists(site + '/' + SiteWriteLockName));
}

// Builds main() without a GUI application object, so the tests need no display.
QTEST_GUILESS_MAIN(SiteCheckTest)
#include "tst_site_check.moc"
