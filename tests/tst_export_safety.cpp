#include "site/export_files.h"
#include "site/export_record.h"
#include "site/page_html.h"
#include "site/site_export.h"
#include "support/file_bytes.h"
#include "support/process_memory.h"
#include "support/test_pages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <malloc.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// Every file under a folder, hidden ones too, by its relative path, with its bytes; a folder with
// nothing in it as "PATH/".
QMap<QString, QByteArray> treeOf(const QString &folder)
{
    QMap<QString, QByteArray> tree;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString path = root.relativeFilePath(entry.filePath());
        if (entry.isDir() && !entry.isSymLink()) {
            if (QDir(entry.filePath())
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                tree.insert(path + '/', {});
        } else {
            tree.insert(path, entry.isSymLink() ? "-> " + entry.symLinkTarget().toUtf8()
                                                : readBytes(entry.filePath()));
        }
    }
    return tree;
}

// What is beside an output folder that an export left there: its staging folders and its lock.
QStringList besideTheOutput(const QString &output)
{
    const QFileInfo info(output);
    return info.dir().entryList({"." + info.fileName() + ".export-*"},
                                QDir::AllEntries | QDir::Hidden | QDir::System);
}

SiteExportResult exportInto(const QString &site, const QString &out,
                            const ExportProgress &progress = {}, const PlacementStep &step = {})
{
    return exportSite(site, out, ExportLook(), nullptr, progress, step);
}

// A symbolic link at `link` to `target` as given, relative or not.
bool symlink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) ==
           0;
}

} // namespace

// An export into a folder keeps every file there that no export wrote, or that was changed since
// an export wrote it, even across a crash; it exports nothing from outside the site.
class ExportSafetyTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void reexportKeepsTheUsersFiles();
    void filesNotAsTheExportWroteThemAreKept_data();
    void filesNotAsTheExportWroteThemAreKept();
    void editedFileIsExportedAgainOnceItsBytesAreBack_data();
    void editedFileIsExportedAgainOnceItsBytesAreBack();
    void fileWrittenDuringTheExportIsKept();
    void keptFileIsNoSuccess_data();
    void keptFileIsNoSuccess();
    void nothingIsRemovedThroughALinkOfTheUsers();
    void symbolicLinks();
    void nameCollisionLeavesOnlyThatPageOut();
    void exportStoppedAtAnyStepIsFinishedByTheNext();
    void fileEditedAfterAStoppedExportIsKept_data();
    void fileEditedAfterAStoppedExportIsKept();
    void killedExportsStagingIsRemovedByTheNext();
    void errorWordsAreTheSystems();
    void fullDiskSaysSo();
    void memoryDoesNotGrowWithTheSite();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }
    // A site of a home page linking to two pages, one in a folder, and a picture (red by its
    // name, though a test may have it otherwise).
    void writeSite(const QString &site, Qt::GlobalColor picture = Qt::red,
                   const QString &homeTitle = "Home");

    std::unique_ptr<QTemporaryDir> m_folder;
};

void ExportSafetyTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void ExportSafetyTest::writeSite(const QString &site, Qt::GlobalColor picture,
                                 const QString &homeTitle)
{
    QVERIFY(writeText(site + "/index.qvif", TestPage()
                                                .title(homeTitle)
                                                .button(1, "A", "a.qvif")
                                                .button(2, "Old", "docs/old.qvif")
                                                .picture(1, "images/red.png")
                                                .bytes()));
    QVERIFY(
        writeText(site + "/a.qvif", TestPage().title("A").button(1, "Home", "index.qvif").bytes()));
    QVERIFY(writeText(site + "/docs/old.qvif",
                      TestPage().title("Old").button(1, "Home", "../index.qvif").bytes()));
    QVERIFY(writeText(site + "/images/red.png", pngOfSize({4, 4}, picture)));
}

void ExportSafetyTest::reexportKeepsTheUsersFiles()
{
    const QString site = path("site");
    const QString out = path("out");
    writeSite(site);
    QCOMPARE(int(exportInto(site, out).status), int(SiteExportResult::Status::Exported));
    QMap<QString, QByteArray> users{{"robots.txt", "User-agent: *\n"},
                                    {"docs/readme.txt", "beside a page that goes"},
                                    {"notes/plan.txt", "a folder of the user's"},
                                    {".htaccess", "hidden"}};
    for (auto [file, bytes] : users.asKeyValueRange())
        QVERIFY(writeText(out + '/' + file, bytes));
    QVERIFY(QDir().mkpath(out + "/empty"));

    // The site changes: a page goes, one comes, one changes.
    QVERIFY(QFile::remove(site + "/docs/old.qvif"));
    QVERIFY(writeText(site + "/b.qvif", TestPage().title("B").bytes()));
    QVERIFY(writeText(site + "/a.qvif", TestPage().title("A again").bytes()));
    const SiteExportResult result = exportInto(site, out);
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Exported));
    QCOMPARE(result.pages, 3);

    // The export is as a fresh one would be, with every file of the user's as it was.
    const QString fresh = path("fresh");
    QCOMPARE(int(exportInto(site, fresh).status), int(SiteExportResult::Status::Exported));
    QMap<QString, QByteArray> expected = treeOf(fresh);
    expected.insert(users);
    expected.insert("empty/", {});
    QMap<QString, QByteArray> actual = treeOf(out);
    QCOMPARE(ExportRecord::fromBytes(actual.take(ExportMarkerName)),
             ExportRecord::fromBytes(expected.take(ExportMarkerName)));
    QCOMPARE(actual.keys(), expected.keys());
    QVERIFY(actual == expected);
    QVERIFY2(!QFileInfo::exists(out + "/docs/old.html"), "the page that went");

    // The record names each file the export wrote, as it wrote it, and the folders it made.
    const ExportRecord record = readExportRecord(out);
    QCOMPARE(record.files.keys(), QStringList({"a.html", "b.html", "images/red.png", "index.html",
                                               SiteFontName, SiteStylesheetName}));
    for (auto [file, written] : record.files.asKeyValueRange())
        QVERIFY2(isStillAsWritten(out + '/' + file, written), qPrintable(file));
    QCOMPARE(record.folders, QSet<QString>({"images"}));
    QCOMPARE(besideTheOutput(out), QStringList());
}

void ExportSafetyTest::filesNotAsTheExportWroteThemAreKept_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("warning");
    // Pages whose web page the kept file keeps out: they are not counted as exported.
    QTest::addColumn<int>("keptPages");
    QTest::newRow("an exported page edited")
        << "edit a.html"
        << "a.html"
        << "kept as it is: changed since an export wrote it, so the exported one is not put here"
        << 1;
    QTest::newRow("an exported page edited, a page it links to gone from the site")
        << "edit index.html, remove docs/old.qvif"
        << "index.html"
        << "kept as it is: changed since an export wrote it, so the exported one is not put here "
           "(it links to docs/old.html, which this export removed)"
        << 1;
    QTest::newRow("an exported page edited, its page gone from the site")
        << "edit docs/old.html, remove docs/old.qvif"
        << "docs/old.html"
        << "kept as it is: changed since an export wrote it, though the site no longer has it" << 0;
    QTest::newRow("a file of the user's where a new page goes")
        << "write b.html, add b.qvif"
        << "b.html"
        << "kept as it is: no export wrote this file, so the exported one is not put here" << 1;
    QTest::newRow("a folder of the user's where a new page goes")
        << "make b.html/, add b.qvif"
        << "b.html"
        << "kept as it is: no export made this folder, so the exported file is not put here" << 1;
    QTest::newRow("a file of the user's where the export needs a folder")
        << "write new, add new/c.qvif"
        << "new"
        << "kept as it is: the export has a folder of this name, whose files are not put in "
           "place"
        << 1;
    QTest::newRow("a symbolic link of the user's where the export needs a folder")
        << "link new, add new/c.qvif"
        << "new"
        << "kept as it is: the export has a folder of this name, whose files are not put in "
           "place"
        << 1;
}

void ExportSafetyTest::filesNotAsTheExportWroteThemAreKept()
{
    QFETCH(QString, change);
    QFETCH(QString, kept);
    QFETCH(QString, warning);
    QFETCH(int, keptPages);
    const QString site = path("site");
    const QString out = path("out");
    writeSite(site);
    const SiteExportResult first = exportInto(site, out);
    QVERIFY(first.status == SiteExportResult::Status::Exported);
    const ExportRecord firstRecord = readExportRecord(out);
    const QByteArray mine = "<a href=\"docs/old.html\">the user's own</a>";
    if (change.startsWith("edit "))
        QVERIFY(writeText(out + '/' + kept, mine));
    else if (change.startsWith("write "))
        QVERIFY(writeText(out + '/' + kept, mine));
    else if (change.startsWith("make "))
        QVERIFY(writeText(out + '/' + kept + "/inside.txt", mine));
    QVERIFY(QDir().mkpath(path("elsewhere")));
    if (change.startsWith("link "))
        QVERIFY(symlink(path("elsewhere"), out + '/' + kept));
    if (change.contains("remove "))
        QVERIFY(QFile::remove(site + "/docs/old.qvif"));
    if (change.contains("add b.qvif"))
        QVERIFY(writeText(site + "/b.qvif", TestPage().title("B").bytes()));
    if (change.contains("add new/c.qvif"))
        QVERIFY(writeText(site + "/new/c.qvif", TestPage().title("C").bytes()));
    const QMap<QString, QByteArray> before = treeOf(out);

    // Kept with the same warning on every export: an edited file stays recorded as the first
    // export wrote it, and one of the user's is never taken for the exports'.
    const bool edited = change.startsWith("edit ");
    for (int time = 0; time < 3; ++time) {
        const SiteExportResult result = exportInto(site, out);
        // Anything kept makes the export partly done, and a page kept out is not counted.
        QCOMPARE(int(result.status), int(SiteExportResult::Status::Partly));
        QCOMPARE(result.keptPages, keptPages);
        QCOMPARE(result.pages + result.keptPages, first.pages + (change.contains(" add ") ? 1 : 0) -
                                                      (change.contains("remove ") ? 1 : 0));
        // Only the export that removed a page says that a kept page links to it.
        const QString said = time == 0 ? warning : warning.section(" (it links to ", 0, 0);
        QCOMPARE(result.messages.filter("warning: kept"),
                 QStringList(out + '/' + kept + ": warning: " + said));
        QCOMPARE(result.problems.last().file, out + '/' + kept);
        const ExportRecord record = readExportRecord(out);
        QCOMPARE(record.files.contains(kept), edited);
        if (edited)
            QVERIFY(record.files.value(kept) == firstRecord.files.value(kept));
        const QMap<QString, QByteArray> after = treeOf(out);
        for (auto [file, bytes] : before.asKeyValueRange()) {
            if (file == kept || file.startsWith(kept + '/'))
                QCOMPARE(after.value(file), bytes);
        }
        QVERIFY(treeOf(path("elsewhere")).isEmpty());
    }
}

void ExportSafetyTest::editedFileIsExportedAgainOnceItsBytesAreBack_data()
{
    QTest::addColumn<QString>("edited");
    // The site's file it is exported from.
    QTest::addColumn<QString>("source");
    // After how many exports since the edit the page goes from the site; -1 when it stays.
    QTest::addColumn<int>("goesAfter");
    QTest::addColumn<QStringList>("warnings");
    const QString notPut =
        "kept as it is: changed since an export wrote it, so the exported one is not put here";
    const QString gone =
        "kept as it is: changed since an export wrote it, though the site no longer has it";
    QTest::newRow("an edited web page")
        << "index.html"
        << "index.qvif" << -1 << QStringList{notPut, notPut, notPut};
    QTest::newRow("an edited picture")
        << "images/red.png"
        << "images/red.png" << -1 << QStringList{notPut, notPut, notPut};
    QTest::newRow("the edited web page of a page gone from the site")
        << "docs/old.html"
        << "docs/old.qvif" << 0 << QStringList{gone, gone, gone};
    QTest::newRow("the edited web page of a page that goes after the next export")
        << "docs/old.html"
        << "docs/old.qvif" << 1 << QStringList{notPut, gone, gone};
}

// An edited file stays in the record as the export wrote it, so that every later export keeps it
// with the same warning, and once the user puts its exported bytes back, the next export updates
// or removes it as any other of its files.
void ExportSafetyTest::editedFileIsExportedAgainOnceItsBytesAreBack()
{
    QFETCH(QString, edited);
    QFETCH(QString, source);
    QFETCH(int, goesAfter);
    QFETCH(QStringList, warnings);
    const QString site = path("site");
    const QString out = path("out");
    writeSite(site);
    QVERIFY(exportInto(site, out).status == SiteExportResult::Status::Exported);
    const QByteArray exported = readBytes(out + '/' + edited);
    const WrittenFile written = readExportRecord(out).files.value(edited);
    QVERIFY(writeText(out + '/' + edited, exported + "<!-- mine -->"));
    // The file it came from changes, so that the next export would write it otherwise.
    if (goesAfter < 0)
        writeSite(site, source.endsWith(".png") ? Qt::blue : Qt::red, "Home again");

    for (int time = 0; time < warnings.size(); ++time) {
        if (time == goesAfter)
            QVERIFY(QFile::remove(site + '/' + source));
        const SiteExportResult result = exportInto(site, out);
        QCOMPARE(int(result.status), int(SiteExportResult::Status::Partly));
        QCOMPARE(result.messages.filter("warning: kept"),
                 QStringList(out + '/' + edited + ": warning: " + warnings.at(time)));
        QCOMPARE(readBytes(out + '/' + edited), exported + "<!-- mine -->");
        // The marker stays a record as its own format writes one, naming the file as exported.
        const QByteArray marker = readBytes(out + '/' + ExportMarkerName);
        QJsonParseError error;
        QVERIFY(QJsonDocument::fromJson(marker, &error).isObject());
        QCOMPARE(error.error, QJsonParseError::NoError);
        const ExportRecord record = ExportRecord::fromBytes(marker);
        QCOMPARE(record.toBytes(), marker);
        QVERIFY(record.files.value(edited) == written);
        if (goesAfter >= 0)
            QVERIFY(record.folders.contains("docs"));
    }

    QVERIFY(writeText(out + '/' + edited, exported));
    const SiteExportResult result = exportInto(site, out);
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Exported));
    QCOMPARE(result.messages.filter("warning: kept"), QStringList());
    const ExportRecord record = readExportRecord(out);
    if (goesAfter < 0) {
        QVERIFY(readBytes(out + '/' + edited) != exported);
        QVERIFY(isStillAsWritten(out + '/' + edited, record.files.value(edited)));
    } else {
        QVERIFY(!QFileInfo::exists(out + "/docs"));
        QVERIFY(!record.files.contains(edited));
        QVERIFY(!record.folders.contains("docs"));
    }
    QCOMPARE(besideTheOutput(out), QStringList());
}

// The command line says which files of the output were kept, counts nothing kept as exported,
// and exits 1, as for a page that could not be exported.
void ExportSafetyTest::keptFileIsNoSuccess_data()
{
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QString>("summary");
    QTest::newRow("a web page") << QStringList{"a.html"}
                                << "Exported 2 pages and 1 picture to OUT; 1 web page kept as the "
                                   "folder had it; 1 warning";
    QTest::newRow("two web pages") << QStringList{"a.html", "index.html"}
                                   << "Exported 1 page and 1 picture to OUT; 2 web pages kept as "
                                      "the folder had them; 2 warnings";
    QTest::newRow("a picture") << QStringList{"images/red.png"}
                               << "Exported 3 pages and 0 pictures to OUT; 1 warning";
}

void ExportSafetyTest::keptFileIsNoSuccess()
{
    QFETCH(QStringList, changed);
    QFETCH(QString, summary);
    const QString site = path("site");
    const QString out = path("out");
    writeSite(site);
    const QStringList arguments{"--export-site", site, out};
    QProcess program;
    program.start(QStringLiteral(QUORVANE_BINARY), arguments);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QStringList expected;
    for (const QString &file : changed) {
        QVERIFY(writeText(out + "/" + file, "mine"));
        expected << out + "/" + file +
                        ": warning: kept as it is: changed since an export wrote it, so the "
                        "exported one is not put here";
    }
    expected << summary.replace("OUT", out) << "";
    program.start(QStringLiteral(QUORVANE_BINARY), arguments);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).split('\n'), expected);
}

void ExportSafetyTest::fileWrittenDuringTheExportIsKept()
{
    const QString site = path("site");
    const QString out = path("out");
    writeSite(site);
    for (int i = 0; i < 30; ++i)
        QVERIFY(writeText(site + QString("/many/p%1.qvif").arg(i), TestPage().title("P").bytes()));
    QVERIFY(exportInto(site, out).status == SiteExportResult::Status::Exported);
    QVERIFY(writeText(site + "/late.qvif", TestPage().title("Late").bytes()));

    // Halfway through, the user writes a file of their own, another over an exported page, and
    // one where a new page goes; a second export into the folder is refused meanwhile.
    bool written = false;
    SiteExportResult meanwhile;
    const SiteExportResult result = exportInto(site, out, [&](int done, int total) {
        if (written || done < total / 2)
            return;
        written = true;
        QVERIFY(writeText(out + "/written-meanwhile.txt", "mine"));
        QVERIFY(writeText(out + "/many/p3.html", "mine too"));
        QVERIFY(writeText(out + "/late.html", "and mine"));
        meanwhile = exportInto(site, out);
    });
    QVERIFY(written);
    QCOMPARE(int(meanwhile.status), int(SiteExportResult::Status::Refused));
    QCOMPARE(meanwhile.reason, "another export into " + out + " is running");
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Partly));
    QCOMPARE(result.messages,
             QStringList({out + "/late.html: warning: kept as it is: no export wrote this file, "
                                "so the exported one is not put here",
                          out + "/many/p3.html: warning: kept as it is: changed since an export "
                                "wrote it, so the exported one is not put here"}));
    QCOMPARE(readBytes(out + "/written-meanwhile.txt"), "mine");
    QCOMPARE(readBytes(out + "/many/p3.html"), "mine too");
    QCOMPARE(readBytes(out + "/late.html"), "and mine");
    QVERIFY(readBytes(out + "/many/p4.html").contains("<html"));
    QCOMPARE(besideTheOutput(out), QStringList());
}

void ExportSafetyTest::nothingIsRemovedThroughALinkOfTheUsers()
{
    // The user moves a folder of the export elsewhere and leaves a link to it; then its page goes.
    const QString site = path("site");
    const QString out = path("out");
    writeSite(site);
    QVERIFY(exportInto(site, out).status == SiteExportResult::Status::Exported);
    QVERIFY(QDir().rename(out + "/docs", path("moved")));
    QVERIFY(symlink(path("moved"), out + "/docs"));
    const QMap<QString, QByteArray> moved = treeOf(path("moved"));
    QVERIFY(moved.contains("old.html"));
    QVERIFY(QFile::remove(site + "/docs/old.qvif"));

    const SiteExportResult result = exportInto(site, out);
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Partly));
    QCOMPARE(result.messages.filter("warning: kept"),
             QStringList(out + "/docs/old.html: warning: kept as it is: a symbolic link leads to "
                               "it, though the site no longer has it"));
    QCOMPARE(treeOf(path("moved")), moved);
    QVERIFY(QFileInfo(out + "/docs").isSymLink());
}

void ExportSafetyTest::symbolicLinks()
{
    // Outside the site: a folder like /etc, with a file of secrets and a page.
    const QString outside = path("outside");
    QVERIFY(writeText(outside + "/passwd", "root:x:0:0"));
    QVERIFY(writeText(outside + "/secret.png", pngOfSize({4, 4}, Qt::black)));
    QVERIFY(writeText(outside + "/page.qvif", TestPage().title("Secret").bytes()));
    const QString site = path("site");
    QVERIFY(writeText(site + "/images/red.png", pngOfSize({4, 4}, Qt::red)));
    QVERIFY(symlink(outside, site + "/d"));
    QVERIFY(symlink(outside + "/secret.png", site + "/secret.png"));
    QVERIFY(symlink(outside + "/page.qvif", site + "/stolen.qvif"));
    // Inside the site, links are followed: to a folder, to a file, up the tree.
    QVERIFY(symlink(site + "/images", site + "/pictures"));
    QVERIFY(symlink("images/red.png", site + "/red-link.png"));
    QVERIFY(symlink("..", site + "/images/up"));
    // And loops lead nowhere, without end.
    QVERIFY(symlink("loop.png", site + "/loop.png"));
    QVERIFY(symlink("round", site + "/round"));
    QVERIFY(writeText(site + "/index.qvif", TestPage()
                                                .title("Home")
                                                .picture(1, "d/passwd")
                                                .picture(2, "secret.png")
                                                .picture(3, "pictures/red.png")
                                                .picture(4, "red-link.png")
                                                .picture(5, "images/up/images/up/images/red.png")
                                                .picture(6, "loop.png")
                                                .picture(7, "round/x.png")
                                                .button(1, "Stolen", "stolen.qvif")
                                                .button(2, "Outside", "d/page.qvif")
                                                .bytes()));
    const QString out = path("out");
    const SiteExportResult result = exportInto(site, out);
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Exported));
    QCOMPARE(result.pages, 1);
    QCOMPARE(result.pictures, 3);
    const QString outsideWarning = ": warning: left out: a symbolic link leads from it outside the "
                                   "site";
    QVERIFY2(result.messages.contains(site + "/stolen.qvif" + outsideWarning),
             qPrintable(result.messages.join('\n')));
    // And so are the pages of a folder that a link brings in from outside, said once.
    QVERIFY2(result.messages.contains(site + "/d" + outsideWarning),
             qPrintable(result.messages.join('\n')));
    QVERIFY(!result.messages.contains(site + "/pictures" + outsideWarning));
    // A picture that leads outside is an empty box on its page, and never read.
    for (const QString &picture : {"1ppicture: warning: picture d/passwd", "2ppicture: warning: "
                                                                           "picture secret.png"})
        QVERIFY2(result.messages.contains(site + "/index.qvif:" + picture +
                                          " left out: a symbolic link leads from it outside the "
                                          "site"),
                 qPrintable(picture));
    // So is a link to a page there, which would lead nowhere on the web.
    QVERIFY(result.messages.contains(site + "/index.qvif:2blink: warning: link d/page.qvif left "
                                            "out: a symbolic link leads from it outside the site"));
    QVERIFY(result.messages.contains(site + "/index.qvif:6ppicture: warning: picture loop.png "
                                            "cannot be shown: no such file"));
    QVERIFY(result.messages.contains(site + "/index.qvif:7ppicture: warning: picture round/x.png "
                                            "cannot be shown: no such file"));

    // Nothing from outside is in the export; what the links inside lead to is, as real files.
    const QMap<QString, QByteArray> tree = treeOf(out);
    for (auto [file, bytes] : tree.asKeyValueRange()) {
        QVERIFY2(!bytes.contains("root:x") && bytes != pngOfSize({4, 4}, Qt::black),
                 qPrintable(file));
        QVERIFY2(!QFileInfo(out + '/' + file).isSymLink(), qPrintable(file));
    }
    QVERIFY(!tree.contains("stolen.html") && !tree.contains("d/passwd"));
    QVERIFY(!tree.value("index.html").contains("d/page.html"));
    for (const QString &file :
         {"pictures/red.png", "red-link.png", "images/up/images/up/images/red.png"})
        QVERIFY2(tree.value(file) == pngOfSize({4, 4}, Qt::red), qPrintable(file));
}

void ExportSafetyTest::nameCollisionLeavesOnlyThatPageOut()
{
    const QString site = path("site");
    QVERIFY(writeText(site + "/a.qvif", TestPage().title("A").bytes()));
    QVERIFY(writeText(site + "/a.html/b.qvif", TestPage().title("B").bytes()));
    QVERIFY(writeText(site + "/c.qvif", TestPage().title("C").button(1, "A", "a.qvif").bytes()));
    QVERIFY(writeText(site + "/quorvane-site.css/d.qvif", TestPage().title("D").bytes()));
    QProcess program;
    program.start(QStringLiteral(QUORVANE_BINARY), {"--export-site", site, path("out")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).split('\n'),
             QStringList({site + "/a.qvif: error: its web page a.html cannot be written: the "
                                 "export already has a folder a.html",
                          site + "/quorvane-site.css/d.qvif: error: its web page "
                                 "quorvane-site.css/d.html cannot be written: the export already "
                                 "has a file quorvane-site.css where it needs a folder",
                          site + "/c.qvif:1blink: warning: link a.qvif leads to a.qvif, which "
                                 "could not be exported: its web page a.html cannot be written: "
                                 "the export already has a folder a.html",
                          "Exported 2 pages and 0 pictures to " + path("out") +
                              "; 2 pages could not be exported; 1 warning",
                          ""}));
    QVERIFY(QFileInfo(path("out/a.html/b.html")).isFile());
    QVERIFY(QFileInfo(path("out/c.html")).isFile());
    QVERIFY(QFileInfo(path("out/quorvane-site.css")).isFile());
}

void ExportSafetyTest::exportStoppedAtAnyStepIsFinishedByTheNext()
{
    // The site changes between two exports: a page changes, one goes, one comes in a new folder.
    const QString before = path("before");
    const QString after = path("after");
    writeSite(before);
    writeSite(after);
    QVERIFY(writeText(after + "/a.qvif", TestPage().title("A changed").bytes()));
    QVERIFY(writeText(after + "/index.qvif",
                      TestPage().title("Home").button(1, "A", "a.qvif").bytes()));
    QVERIFY(QFile::remove(after + "/docs/old.qvif"));
    QVERIFY(writeText(after + "/new/b.qvif", TestPage().title("B").bytes()));
    QVERIFY(exportInto(after, path("fresh")).status == SiteExportResult::Status::Exported);
    QMap<QString, QByteArray> expected = treeOf(path("fresh"));
    const ExportRecord expectedRecord = ExportRecord::fromBytes(expected.take(ExportMarkerName));
    const QMap<QString, QByteArray> users{{"robots.txt", "mine"}, {"docs/readme.txt", "mine"}};
    expected.insert(users);

    const auto exportedBefore = [&](const QString &out) {
        QVERIFY(exportInto(before, out).status == SiteExportResult::Status::Exported);
        for (auto [file, bytes] : users.asKeyValueRange())
            QVERIFY(writeText(out + '/' + file, bytes));
    };
    int steps = 0;
    exportedBefore(path("counted/out"));
    QVERIFY(exportInto(after, path("counted/out"), {}, [&](int step) {
                steps = step;
                return true;
            }).status == SiteExportResult::Status::Exported);
    // Each file put in place or removed is a step, between the journal and the marker.
    QCOMPARE(steps, 8);

    for (int stop = 0; stop <= steps; ++stop) {
        const QString out = path(QString("stop%1/out").arg(stop));
        exportedBefore(out);
        const SiteExportResult stopped =
            exportInto(after, out, {}, [&](int step) { return step != stop; });
        QCOMPARE(int(stopped.status), int(SiteExportResult::Status::Failed));
        QVERIFY2(stopped.reason.contains("stopped"), qPrintable(stopped.reason));
        QCOMPARE(besideTheOutput(out).size(), 1);
        for (auto [file, bytes] : users.asKeyValueRange())
            QCOMPARE(readBytes(out + '/' + file), bytes);

        // The next export finishes what the stopped one began, then does its own.
        const SiteExportResult next = exportInto(after, out);
        QCOMPARE(int(next.status), int(SiteExportResult::Status::Exported));
        QCOMPARE(next.messages, QStringList());
        QMap<QString, QByteArray> tree = treeOf(out);
        QCOMPARE(ExportRecord::fromBytes(tree.take(ExportMarkerName)), expectedRecord);
        QCOMPARE(tree, expected);
        QCOMPARE(besideTheOutput(out), QStringList());
    }
}

void ExportSafetyTest::fileEditedAfterAStoppedExportIsKept_data()
{
    // The export is stopped after this many files were put in place: a.html, docs/old.html,
    // images/red.png in turn.
    QTest::addColumn<int>("stop");
    QTest::newRow("before the edited file was put in place") << 2;
    QTest::newRow("after the edited file was put in place") << 3;
}

// A file edited between an export stopped halfway and the next one is kept by the next with one
// warning, and stays recorded, so that the export after it says the same.
void ExportSafetyTest::fileEditedAfterAStoppedExportIsKept()
{
    QFETCH(int, stop);
    const QString site = path("site");
    const QString out = path("out");
    writeSite(site);
    QVERIFY(exportInto(site, out).status == SiteExportResult::Status::Exported);
    writeSite(site, Qt::blue, "Home again");
    QCOMPARE(int(exportInto(site, out, {}, [&](int step) { return step != stop; }).status),
             int(SiteExportResult::Status::Failed));
    QVERIFY(writeText(out + "/images/red.png", "mine"));

    const QStringList said{out + "/images/red.png: warning: kept as it is: changed since an "
                                 "export wrote it, so the exported one is not put here"};
    for (int time = 0; time < 2; ++time) {
        const SiteExportResult result = exportInto(site, out);
        QCOMPARE(int(result.status), int(SiteExportResult::Status::Partly));
        QCOMPARE(result.messages.filter("warning: kept"), said);
        QVERIFY(readExportRecord(out).files.contains("images/red.png"));
        QCOMPARE(readBytes(out + "/images/red.png"), "mine");
        QCOMPARE(besideTheOutput(out), QStringList());
    }
}

void ExportSafetyTest::killedExportsStagingIsRemovedByTheNext()
{
    // Enough pages that the export is still writing them when it is killed.
    const QString site = path("site");
    writeSite(site);
    const QString out = path("out");
    QVERIFY(exportInto(site, out).status == SiteExportResult::Status::Exported);
    QVERIFY(writeText(out + "/robots.txt", "mine"));
    const QMap<QString, QByteArray> exported = treeOf(out);
    for (int i = 0; i < 1500; ++i)
        QVERIFY(writeText(site + QString("/many/p%1.qvif").arg(i),
                          TestPage().title("P").button(1, "Home", "../index.qvif").bytes()));

    QProcess program;
    program.start(QStringLiteral(QUORVANE_BINARY), {"--export-site", site, out});
    QVERIFY(program.waitForStarted());
    const auto staging = [&] {
        return besideTheOutput(out).filter(QRegularExpression("export-\\w{6}$"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(!staging().isEmpty() || program.state() == QProcess::NotRunning,
                             60000);
    QVERIFY2(program.state() == QProcess::Running, "the export ended before it could be killed");
    program.kill();
    QVERIFY(program.waitForFinished());
    QCOMPARE(staging().size(), 1);
    QCOMPARE(treeOf(out), exported);

    // A folder of that name that holds anything else is not one of this program's staging folders
    // (an earlier version of it left the user's earlier output in one): it stays.
    QVERIFY(writeText(path(".out.export-Ab12Cd/thesis.txt"), "mine"));

    const SiteExportResult next = exportInto(site, out);
    QCOMPARE(int(next.status), int(SiteExportResult::Status::Exported));
    QCOMPARE(next.pages, 1503);
    QCOMPARE(besideTheOutput(out), QStringList(".out.export-Ab12Cd"));
    QCOMPARE(readBytes(path(".out.export-Ab12Cd/thesis.txt")), "mine");
    QCOMPARE(readBytes(out + "/robots.txt"), "mine");
}

void ExportSafetyTest::errorWordsAreTheSystems()
{
    QCOMPARE(systemErrorText(ENOSPC), "No space left on device");
    QCOMPARE(systemErrorText(EACCES), "Permission denied");
    QString error;
    QVERIFY(!writeNewFile("/dev/full/x", "x", error));
    QCOMPARE(error, "/dev/full/x: Not a directory");
}

void ExportSafetyTest::fullDiskSaysSo()
{
    // A disk of 2 MiB of memory of its own, which only root may make: room for one export with its
    // font of 740 KiB, not for the next one's much larger pages beside it.
    const QString disk = path("disk");
    QVERIFY(QDir().mkpath(disk));
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=2m") != 0)
        QSKIP("no small disk can be made here (making one needs root)");
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(disk).constData(), 0); });
    const QString site = path("site");
    writeSite(site);
    const QString out = disk + "/out";
    QVERIFY(exportInto(site, out).status == SiteExportResult::Status::Exported);
    const QMap<QString, QByteArray> exported = treeOf(out);

    for (int i = 0; i < 300; ++i)
        QVERIFY(writeText(site + QString("/many/p%1.qvif").arg(i),
                          TestPage().title("P").label(1, QString(4000, 'x')).bytes()));
    const SiteExportResult result = exportInto(site, out);
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Failed));
    QVERIFY2(result.reason.endsWith(": No space left on device"), qPrintable(result.reason));
    QCOMPARE(treeOf(out), exported);
    QCOMPARE(besideTheOutput(out), QStringList());
}

void ExportSafetyTest::memoryDoesNotGrowWithTheSite()
{
    // Pages whose one caption fills 12 MB, which an export holds several times over while it
    // writes the page. Two pages are enough for every thread of the export to take one.
    const QByteArray page = TestPage().title("Large").label(1, QString(12'000'000, 'x')).bytes();
    for (int i = 0; i < 6; ++i) {
        QVERIFY(writeText(path(QString("six/p%1.qvif").arg(i)), page));
        if (i < 2)
            QVERIFY(writeText(path(QString("two/p%1.qvif").arg(i)), page));
    }
    const auto peakOfExport = [&](const QString &site) {
        QDir(path("out")).removeRecursively();
        // What earlier exports let go of is given back first, so that it is not counted as taken.
        ::malloc_trim(0);
        // Large blocks come from the system and go back to it when freed, whichever thread held
        // them: otherwise each thread's arena keeps the pages it worked on, and the peak would
        // tell how many threads happened to take a page, not what the export holds.
        ::mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
        const double before = ProcessMemory::residentMiB();
        if (!ProcessMemory::resetPeak())
            return -1.0;
        const SiteExportResult result = exportInto(site, path("out"));
        return result.status == SiteExportResult::Status::Exported
                   ? ProcessMemory::peakMiB() - before
                   : -2.0;
    };
    const double two = peakOfExport(path("two"));
    if (two == -1)
        QSKIP("the system does not tell the peak memory of a process");
    const double six = peakOfExport(path("six"));
    QVERIFY(two > 0 && six > 0);
    qInfo("peak memory of the export: %.0f MiB for two pages, %.0f MiB for six", two, six);
#ifdef QUORVANE_ADDRESS_SANITIZER
    // AddressSanitizer holds freed memory back in its quarantine, 256 MiB of it at most.
    const double quarantineMiB = 256;
#else
    const double quarantineMiB = 0;
#endif
    QVERIFY2(six < two * 1.3 + quarantineMiB,
             qPrintable(QString("%1 MiB over %2").arg(six).arg(two)));
}

QTEST_GUILESS_MAIN(ExportSafetyTest)
#include "tst_export_safety.moc"
