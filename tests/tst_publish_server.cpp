// Publishing to a real Apache 2 with mod_dav on 127.0.0.1, with locks, without, and with
// DirectoryIndex in the same folder as Dav: a first publish, an incremental one, two publishes at
// once, a file changed on the server before and during a publish or written again with the same
// bytes (a page kept so keeping the pages it links to), a manifest without tags, a publish broken
// off midway or by a crash and then completed, collections made with their parents, refusals, the
// real program with credentials from ~/.netrc and the environment, given a folder of no pages, and
// killed or asked to stop midway, also while the server has stopped answering.

#include "site/publish_folder.h"
#include "site/publish_manifest.h"
#include "site/site_publisher.h"
#include "site/webdav_client.h"
#include "support/apache_server.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// The user name the server is started with in initTestCase; publish() and run() pass it unless a
// data row gives another.
const QString User = QStringLiteral("publisher");
// The password holds a space and a backslash, so it is quoted and escaped correctly or not at all:
// programWithNetrcAndEnvironment doubles the backslash when it writes it into ~/.netrc.
const QString Password = QStringLiteral("pass word \\1");

// Makes the parent folders first, so callers can write nested paths such as "café/über uns.html"
// in one call. The result is true only when the open succeeded and every byte was written. Empty
// content gives true (0 written equals size 0), which lostManifestTakesTheSameBytes relies on to
// empty the manifest to 0 bytes.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A file that cannot be opened reads as the marker "(missing)" rather than as empty bytes, so a
// comparison with expected content fails and shows why, even where the expected content is empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The relative paths of the files of a folder, dot-files left out, sorted.
QStringList filesIn(const QString &folder)
{
    QStringList files;
    // QDir::Hidden is not in the filter, which is what leaves dot-files out. The manifest is
    // therefore never among the files listed, and listings of the server and of the local site can
    // be compared directly.
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << QDir(folder).relativeFilePath(walk.next());
    // Sorted so that comparisons with literal lists do not depend on the order the directory walk
    // yields; the sort is by code point, so "café/…" comes before "images/…" and "images/a.png"
    // before "index.html".
    files.sort();
    return files;
}

// Every file a page on the server refers to is on the server.
QStringList brokenReferences(const QString &root)
{
    static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
    QStringList broken;
    // Only .html files are scanned; pictures are targets, not sources.
    for (const QString &page : filesIn(root)) {
        if (!page.endsWith(QLatin1String(".html")))
            continue;
        const QString text = QString::fromUtf8(readFile(QDir(root).filePath(page)));
        for (const QRegularExpressionMatch &match : reference.globalMatch(text)) {
            // The target is resolved against the page's own folder, percent-decoded, and then
            // cleaned. For "café/über uns.html" with href "../index.html" this gives "café" +
            // "/../index.html", which becomes "index.html". For a page at the root,
            // QFileInfo::path() is ".", so "my%20page.html" becomes "./my page.html" and then "my
            // page.html".
            const QString target =
                QDir::cleanPath(QFileInfo(page).path() + QLatin1Char('/') +
                                QUrl::fromPercentEncoding(match.captured(1).toUtf8()));
            // Each missing target is added as "page -> target"; an empty result means every
            // captured link resolves to an existing file under root.
            if (!QFileInfo::exists(QDir(root).filePath(target)))
                broken << page + QStringLiteral(" -> ") + target;
        }
    }
    return broken;
}

// 600 pages, each linking to the next: each goes up after the one it links to.
constexpr int Pages = 600;

// Writes page0.qvif … page599.qvif in the key=value, CRLF-terminated form the other tests also
// write. The function returns false at the first write that fails, so the caller's QVERIFY fails.
bool writeChainOfPages(const QString &site)
{
    for (int i = 0; i < Pages; ++i) {
        QByteArray page = "ButtonNum=0\r\nLabelNum=-1\r\nPictureNum=-1\r\nTitle=Page " +
                          QByteArray::number(i) + "\r\n";
        // Every page but the last gets a button linking to the next page file. The pages form one
        // chain, page0 → page1 → … → page599, so an order that sends a page only after its target
        // must send them from the end backwards.
        if (i + 1 < Pages)
            page += "1bx=10\r\n1by=10\r\n1bwidth=80\r\n1bheight=30\r\n1bcap=Next\r\n"
                    "1blink=page" +
                    QByteArray::number(i + 1) + ".qvif\r\n";
        if (!writeFile(site + QStringLiteral("/page%1.qvif").arg(i), page))
            return false;
    }
    return true;
}

} // namespace

// Each private slot is a Qt Test case, fed rows by its _data slot where it has one. All cases
// share one Apache server, which init resets before each case, while each case gets its own local
// site folder.
class PublishServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstThenIncrementalPublish_data();
    void firstThenIncrementalPublish();
    void overlappingPublishesKeepEveryRecord_data();
    void overlappingPublishesKeepEveryRecord();
    void fileChangedOnTheServerIsKept();
    void lostManifestTakesTheSameBytes_data();
    void lostManifestTakesTheSameBytes();
    void sameBytesAreNotAChange_data();
    void sameBytesAreNotAChange();
    void changeDuringThePublishIsCaught();
    void brokenOffMidwayThenCompleted();
    void cancelledWhileTheServerKeepsSilent();
    void failedPageDeletionLeavesNoBrokenLink();
    void pageKeptOnTheServerKeepsWhatItLinksTo_data();
    void pageKeptOnTheServerKeepsWhatItLinksTo();
    void crashBetweenUploadsLeavesAManifest();
    void missingCollectionsAreMadeWithTheirParents();
    void refusals_data();
    void refusals();
    void credentialsInAnyScript_data();
    void credentialsInAnyScript();
    void dryRunAndTooManyDeletionsChangeNothing();
    void programWithNetrcAndEnvironment();
    void programAddressesAndUsers_data();
    void programAddressesAndUsers();
    void programReportsWhatItCannotPublish_data();
    void programReportsWhatItCannotPublish();
    void programRefusesAFolderOfNoPages_data();
    void programRefusesAFolderOfNoPages();
    void programKilledMidwayIsCompletedNextRun();
    void programAskedToStopEndsInOrder_data();
    void programAskedToStopEndsInOrder();
    void programAskedToStopWhileExporting();

private:
    // Runs a SitePublisher in-process on the local site in m_local. The defaults give the "site/"
    // collection on the test server with the standard credentials.
    PublishReport publish(const PublishOptions &options = {}, const QString &password = Password,
                          const QUrl &site = {}, const QString &user = User);
    // Restarts the server with the given setup only when it differs from the current one.
    void useSetup(const ApacheSetup &setup);
    // The real program run with `arguments`, the password in the environment: its exit status,
    // standard output and error.
    std::tuple<int, QString, QString> run(const QStringList &arguments, const QString &home = {});
    // The served file's path on disk under the document root's "site/" folder, the collection
    // publish() targets by default; with no argument it is that folder itself.
    QString served(const QString &path = {}) const
    {
        return QDir(m_apache.documentRoot()).filePath(QStringLiteral("site/") + path);
    }
    // Replaces the local site in m_local with exactly the given files.
    void writeSite(const QMap<QString, QByteArray> &files);

    // Started once in initTestCase and reset to the default setup and an empty document root by
    // init before every case.
    ApacheServer m_apache;
    // Recreated by init and destroyed by cleanup, so no case sees another's local site.
    std::unique_ptr<QTemporaryDir> m_local;
};

// Skips the whole test run when ApacheServer::missing() names something lacking. Otherwise it
// starts the server with User and Password, and a failed start reports the server's error text.
void PublishServerTest::initTestCase()
{
    if (const QString missing = ApacheServer::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral("; scripts/test.sh installs it")));
    QVERIFY2(m_apache.start(User, Password), qPrintable(m_apache.error()));
}

// The order matters. The setup is restored first, because a case may have changed it through
// useSetup. Then a stopped server is started again, which covers brokenOffMidwayThenCompleted
// stopping it. Last, the document root is wiped and made again as an empty folder, so no file or
// manifest of an earlier case stays.
void PublishServerTest::init()
{
    m_local = std::make_unique<QTemporaryDir>();
    if (m_apache.setup() != ApacheSetup{})
        QVERIFY2(m_apache.restart(ApacheSetup{}), qPrintable(m_apache.error()));
    QVERIFY(m_apache.running() || m_apache.restart());
    QDir(m_apache.documentRoot()).removeRecursively();
    QVERIFY(m_apache.makeFolder(QString()));
}

void PublishServerTest::cleanup()
{
    // Resumes a server a case may have paused. Qt Test calls cleanup even after a failed check has
    // ended the case early, so the next case never finds a silent server.
    m_apache.resume();
    // Destroying the QTemporaryDir removes the local site from disk.
    m_local.reset();
}

// Removing the folder first makes a second call within one case, as in refusals and
// dryRunAndTooManyDeletionsChangeNothing, leave only the new files. A failing QVERIFY here returns
// from this helper only; the case goes on but is already marked failed.
void PublishServerTest::writeSite(const QMap<QString, QByteArray> &files)
{
    QDir(m_local->path()).removeRecursively();
    QDir().mkpath(m_local->path());
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        QVERIFY(writeFile(m_local->filePath(file.key()), file.value()));
}

// Rows that keep the current setup skip a server restart.
void PublishServerTest::useSetup(const ApacheSetup &setup)
{
    if (m_apache.setup() != setup)
        QVERIFY2(m_apache.restart(setup), qPrintable(m_apache.error()));
}

// Runs the real binary named by QUORVANE_BINARY and waits for it to end.
std::tuple<int, QString, QString> PublishServerTest::run(const QStringList &arguments,
                                                         const QString &home)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment. HOME is replaced only when a home is given, which
    // lets a case choose which ~/.netrc the program can find.
    environment.insert(QStringLiteral("QUORVANE_PASSWORD"), Password);
    if (!home.isEmpty())
        environment.insert(QStringLiteral("HOME"), home);
    // Removed so that a NETRC set in the tester's own environment does not reach the child.
    environment.remove(QStringLiteral("NETRC"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_BINARY), arguments);
    // The child sees end of file on standard input at once, so anything it reads there cannot
    // block the test.
    program.closeWriteChannel();
    // After 120 s there is only a warning. The case goes on, and its comparisons of the exit
    // status and output report the failure.
    if (!program.waitForFinished(120000))
        qWarning("the program did not end");
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

// Collects the local files with filesToPublish. If that fails, it warns with the error text and
// returns a default PublishReport, which the caller's status check then rejects.
PublishReport PublishServerTest::publish(const PublishOptions &options, const QString &password,
                                         const QUrl &site, const QString &user)
{
    QString error;
    const std::optional<QList<LocalFile>> files = filesToPublish(m_local->path(), error);
    if (!files) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    SitePublisher publisher(m_local->path(), *files,
                            site.isEmpty() ? m_apache.url(QStringLiteral("site/")) : site, options);
    publisher.setCredentials(user, password);
    // The spy is attached before start(), so a finished signal emitted during start() or in a
    // nested event loop is still counted.
    QSignalSpy finished(&publisher, &SitePublisher::finished);
    publisher.start();
    // It may have ended already, within the event loop of another publish run meanwhile.
    if (finished.isEmpty() && !finished.wait(60000))
        qWarning("the publish did not end");
    // Logs the failure reason so a case that expected success shows why it did not get it.
    if (publisher.report().status == PublishReport::Status::Failed)
        qInfo("The publish failed: %s", qPrintable(publisher.report().reason));
    return publisher.report();
}

void PublishServerTest::firstThenIncrementalPublish_data()
{
    // Each row runs the whole case under one server setup; the ApacheSetup braces give
    // directoryIndex first and locking second, as the uses below read them.
    QTest::addColumn<ApacheSetup>("setup");
    QTest::newRow("WebDAV with locks") << ApacheSetup{};
    // Debian's default: Apache answers PROPFIND of a folder holding index.html with 405.
    QTest::newRow("DirectoryIndex in the same folder as Dav") << ApacheSetup{true, true};
    QTest::newRow("no locks") << ApacheSetup{false, false};
}

// The site mixes names with spaces and non-ASCII letters, and its links are percent-encoded. Both
// the publish and brokenReferences must therefore decode names to find the files.
void PublishServerTest::firstThenIncrementalPublish()
{
    QFETCH(ApacheSetup, setup);
    useSetup(setup);
    // Someone else's file in the collection, which no publish may touch.
    QVERIFY(writeFile(served(QStringLiteral("theirs.html")), "theirs"));
    m_apache.giveToServer(QString());
    // Six files, so the first publish uploads and records six; theirs.html exists only on the
    // server and is never part of the site.
    writeSite({{"index.html", "<a href=\"my%20page.html\"><img src=\"images/a.png\"></a>"
                              "<a href=\"caf%C3%A9/%C3%BCber%20uns.html\">x</a>"},
               {"my page.html", "<img src=\"images/a.png\">"},
               {"café/über uns.html", "<a href=\"../index.html\">home</a>"},
               {"café/index.html", "<a href=\"%C3%BCber%20uns.html\">more</a>"},
               {"images/a.png", "PNG a"},
               {"old.html", "old"}});

    PublishReport report = publish();
    QCOMPARE(report.status, PublishReport::Status::Published);
    QCOMPARE(report.uploaded, 6);
    QCOMPARE(report.published, 6);
    // Pictures first, and a page after the pages it links to.
    QCOMPARE(report.lines.first(), QStringLiteral("upload images/a.png"));
    QVERIFY(report.lines.indexOf(QStringLiteral("upload my page.html")) <
            report.lines.indexOf(QStringLiteral("upload index.html")));
    // theirs.html stays beside the six uploaded files, and old.html is still there because it is
    // still local at this point.
    QCOMPARE(filesIn(served()),
             (QStringList{"café/index.html", "café/über uns.html", "images/a.png", "index.html",
                          "my page.html", "old.html", "theirs.html"}));
    QCOMPARE(readFile(served(QStringLiteral("café/über uns.html"))),
             QByteArray("<a href=\"../index.html\">home</a>"));
    // Only in the DirectoryIndex row does the server answer a listing of the collection with 405.
    // list() answers through a callback, so QTRY polls until status, still 0 before the answer,
    // becomes 405.
    if (setup.directoryIndex) {
        // The server does not list the site's collection now that it holds its index.html.
        WebDavClient client(m_apache.url(QStringLiteral("site/")));
        client.setCredentials(User, Password);
        int status = 0;
        client.list({}, [&status](const DavAnswer &answer) { status = answer.status; });
        QTRY_COMPARE_WITH_TIMEOUT(status, 405, 10000);
    }
    // Every file is recorded with the tag the server gave it, also where it cannot list a folder.
    const std::optional<PublishManifest> manifest =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    // Exactly the six site files are recorded; theirs.html is not, as the publish did not put it
    // there.
    QCOMPARE(manifest->files.size(), 6);
    for (auto file = manifest->files.cbegin(); file != manifest->files.cend(); ++file)
        QVERIFY2(!file->etag.isEmpty(), qPrintable(file.key()));
    // An empty pending list means the publish left no upload whose arrival still needs checking.
    QVERIFY(manifest->pending.isEmpty());

    // Nothing changed: nothing sent but the reading.
    report = publish();
    QCOMPARE(report.status, PublishReport::Status::Published);
    // An unchanged site produces no upload or delete line at all.
    QCOMPARE(report.lines, QStringList{});

    // One page changed, one removed, one new with the name of someone else's file.
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("my page.html")), "changed"));
    QVERIFY(QFile::remove(m_local->filePath(QStringLiteral("old.html"))));
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("theirs.html")), "mine"));
    report = publish();
    // The status is Partly only because theirs.html was kept. The compared list also fixes the
    // order of lines: the kept file first, then the upload, then the delete.
    QCOMPARE(report.status, PublishReport::Status::Partly);
    QCOMPARE(report.lines,
             (QStringList{"theirs.html: kept: on the server already and not published by "
                          "Quorvane; left as it is (move it away on the server, or publish with "
                          "--force, to replace it)",
                          "upload my page.html", "delete old.html"}));
    QCOMPARE(readFile(served(QStringLiteral("my page.html"))), QByteArray("changed"));
    QVERIFY(!QFileInfo::exists(served(QStringLiteral("old.html"))));
    // The local "mine" did not replace the foreign file's content.
    QCOMPARE(readFile(served(QStringLiteral("theirs.html"))), QByteArray("theirs"));
}

void PublishServerTest::overlappingPublishesKeepEveryRecord_data()
{
    // Each row gives the locking field of the server setup; the same 80-file site is published in
    // both.
    QTest::addColumn<bool>("locking");
    // The second, the real program, is refused while the first holds the site's lock.
    QTest::newRow("locks: the second publish is refused") << true;
    // Both publish the same site at once, each upload of one catching the other's, and each
    // manifest written on the condition that it is as last read, merged when it is not.
    QTest::newRow("no locks: both publish, the manifest merged") << false;
}

// Forty pages, each showing its own picture, make 80 files, enough for a second publish to start
// while the first is midway.
void PublishServerTest::overlappingPublishesKeepEveryRecord()
{
    QFETCH(bool, locking);
    useSetup(ApacheSetup{false, locking});
    QMap<QString, QByteArray> site;
    for (int i = 0; i < 40; ++i) {
        site.insert(QStringLiteral("pics/p%1.png").arg(i), "picture " + QByteArray::number(i));
        site.insert(QStringLiteral("page%1.html").arg(i),
                    QStringLiteral("<img src=\"pics/p%1.png\">").arg(i).toUtf8());
    }
    writeSite(site);

    // The second publish starts once the first has sent a few files.
    PublishReport second;
    QString refusal;
    PublishOptions options;
    // Two connections let uploads overlap, so the callback's count of ended actions grows while
    // others are still in flight.
    options.connections = 2;
    // The callback gets the number of actions ended so far and returns whether to go on; returning
    // false is what crashBetweenUploadsLeavesAManifest uses to stop. At the sixth ended action the
    // second publish starts from inside the first.
    options.betweenActions = [&](int ended) {
        if (ended != 6)
            return true;
        if (locking) {
            QTemporaryDir other;
            // A one-page site for the second run; the result is not checked, as the lock refuses
            // that run before anything of it is sent.
            writeFile(other.filePath(QStringLiteral("index.qvif")),
                      "ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=-1\r\nTitle=Other\r\n");
            // run() blocks until the program ends, so the first publish makes no progress until
            // then and still holds its lock.
            const auto [status, out, err] = run({QStringLiteral("--publish"), other.path(),
                                                 m_apache.url(QStringLiteral("site/")).toString(),
                                                 QStringLiteral("--user"), User});
            // Kept as exit status, a space and standard error, so one prefix comparison checks
            // both.
            refusal = QString::number(status) + QLatin1Char(' ') + err;
        } else {
            // A nested publish(). Its QSignalSpy::wait runs a local event loop, in which the first
            // publish's transfers go on as well.
            second = publish();
        }
        return true;
    };
    const PublishReport first = publish(options);
    QCOMPARE(first.status, PublishReport::Status::Published);
    // All 80 files are published by the first publish, whether or not a second one ran beside it.
    QCOMPARE(first.published, 80);
    if (locking) {
        QVERIFY2(
            refusal.startsWith(QStringLiteral("2 quorvane: another publish to %1 is under way (")
                                   .arg(m_apache.url(QStringLiteral("site/")).toString())),
            qPrintable(refusal));
    } else {
        QCOMPARE(second.status, PublishReport::Status::Published);
        QCOMPARE(second.published, 80);
        // Nothing the other publish put there is said to be changed on the server.
        for (const QString &line : first.lines + second.lines)
            QVERIFY2(!line.contains(QLatin1String("kept")), qPrintable(line));
    }

    // Every file is recorded: the next publish finds nothing to do.
    const std::optional<PublishManifest> manifest =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    // Every file is recorded exactly once, even after two publishes wrote the manifest.
    QCOMPARE(manifest->files.size(), 80);
    QVERIFY(manifest->pending.isEmpty());
    const PublishReport third = publish();
    QCOMPARE(third.status, PublishReport::Status::Published);
    QCOMPARE(third.lines, QStringList{});
    QCOMPARE(third.published, 80);
    // The server's files equal the local site; filesIn leaves the manifest out of both lists.
    QCOMPARE(filesIn(served()), filesIn(m_local->path()));
}

void PublishServerTest::fileChangedOnTheServerIsKept()
{
    writeSite({{"a.html", "a1"}, {"b.html", "b1"}, {"c.html", "c1"}, {"gone.html", "g1"}});
    QCOMPARE(publish().status, PublishReport::Status::Published);

    // Someone changes three files on the server; here two of them change too, one is removed.
    QVERIFY(writeFile(served(QStringLiteral("a.html")), "a by someone else"));
    QVERIFY(writeFile(served(QStringLiteral("c.html")), "c by someone else"));
    QVERIFY(writeFile(served(QStringLiteral("gone.html")), "g by someone else"));
    m_apache.giveToServer(QString());
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("a.html")), "a2"));
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("b.html")), "b2"));
    QVERIFY(QFile::remove(m_local->filePath(QStringLiteral("gone.html"))));

    PublishReport report = publish();
    QCOMPARE(report.status, PublishReport::Status::Partly);
    QVERIFY(report.lines.contains(
        QStringLiteral("a.html: kept: changed on the server since the last publish")));
    QVERIFY(report.lines.contains(
        QStringLiteral("c.html: kept: changed on the server since the last publish")));
    // The files published are those the server holds as they are here: b.html alone.
    QCOMPARE(report.kept, 3);
    QCOMPARE(report.published, 1);
    QVERIFY(report.lines.contains(
        QStringLiteral("gone.html: kept: changed on the server since the last publish; not "
                       "deleted")));
    QVERIFY(report.lines.contains(QStringLiteral("upload b.html")));
    QCOMPARE(readFile(served(QStringLiteral("a.html"))), QByteArray("a by someone else"));
    QCOMPARE(readFile(served(QStringLiteral("gone.html"))), QByteArray("g by someone else"));

    // Still kept on the next publish; forced, overwritten and deleted.
    QCOMPARE(publish().status, PublishReport::Status::Partly);
    PublishOptions forced;
    forced.plan.force = true;
    report = publish(forced);
    QCOMPARE(report.status, PublishReport::Status::Published);
    // Forced, a.html and c.html are overwritten and gone.html is deleted. published counts the
    // three local files the server now holds as they are here: a, b and c.
    QCOMPARE(report.published, 3);
    QCOMPARE(readFile(served(QStringLiteral("a.html"))), QByteArray("a2"));
    QVERIFY(!QFileInfo::exists(served(QStringLiteral("gone.html"))));
}

void PublishServerTest::lostManifestTakesTheSameBytes_data()
{
    // Each row loses the manifest differently: deleted outright, or left in place at 0 bytes.
    QTest::addColumn<bool>("emptied");
    QTest::newRow("the manifest deleted, as after a move to another host") << false;
    QTest::newRow("the manifest emptied to 0 bytes") << true;
}

// Without a manifest, b.html and pic.png match the server's bytes and are taken as published,
// while a.html, changed locally, is kept. theirs.html produces no line, since no record ties it to
// the site.
void PublishServerTest::lostManifestTakesTheSameBytes()
{
    QFETCH(bool, emptied);
    writeSite({{"a.html", "a1"}, {"b.html", "b1"}, {"pic.png", "p1"}});
    QCOMPARE(publish().status, PublishReport::Status::Published);
    QVERIFY(writeFile(served(QStringLiteral("theirs.html")), "theirs"));
    if (emptied)
        QVERIFY(writeFile(served(PublishManifestName), QByteArray()));
    else
        QVERIFY(QFile::remove(served(PublishManifestName)));
    m_apache.giveToServer(QString());
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("a.html")), "a2"));

    // The files holding the site's bytes are taken as published; the one that differs is kept,
    // and the message says how to go on.
    PublishReport report = publish();
    QCOMPARE(report.status, PublishReport::Status::Partly);
    QCOMPARE(report.lines,
             QStringList{"a.html: kept: on the server already and not published by Quorvane; "
                         "left as it is (move it away on the server, or publish with --force, "
                         "to replace it)"});
    // Two files published, b.html and pic.png, and the rebuilt manifest records exactly those two.
    QCOMPARE(report.published, 2);
    std::optional<PublishManifest> manifest =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    QCOMPARE(manifest->files.keys().size(), 2);
    QVERIFY(manifest->files.contains(QStringLiteral("b.html")));
    QVERIFY(manifest->files.contains(QStringLiteral("pic.png")));

    // Forced, it is replaced; a file not of the site is left as it is still.
    PublishOptions forced;
    forced.plan.force = true;
    report = publish(forced);
    QCOMPARE(report.status, PublishReport::Status::Published);
    // Forced, only a.html is uploaded. theirs.html is not deleted, because nothing recorded it as
    // part of the site.
    QCOMPARE(report.lines, QStringList{"upload a.html"});
    QCOMPARE(report.published, 3);
    QCOMPARE(readFile(served(QStringLiteral("a.html"))), QByteArray("a2"));
    QCOMPARE(readFile(served(QStringLiteral("theirs.html"))), QByteArray("theirs"));
    manifest = manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    QCOMPARE(manifest->files.size(), 3);
    // After the forced publish, the next one has nothing to do.
    QCOMPARE(publish().lines, QStringList{});
}

void PublishServerTest::sameBytesAreNotAChange_data()
{
    // Both rows leave the server with the published bytes but without the tags the manifest
    // recorded.
    QTest::addColumn<bool>("tagsLost");
    // As a publish whose listing failed left its manifest.
    QTest::newRow("the manifest without entity tags") << true;
    // As a copy of the site put back with another program: new tags, the same bytes.
    QTest::newRow("a file written again with the same bytes") << false;
}

void PublishServerTest::sameBytesAreNotAChange()
{
    QFETCH(bool, tagsLost);
    writeSite({{"a.html", "a1"}, {"b.html", "b1"}, {"pic.png", "p1"}});
    QCOMPARE(publish().status, PublishReport::Status::Published);
    // Rewrites the manifest with every etag and lastModified cleared, through manifestBytes, so
    // the files are listed by name only.
    if (tagsLost) {
        std::optional<PublishManifest> manifest =
            manifestFromBytes(readFile(served(PublishManifestName)));
        QVERIFY(manifest);
        for (PublishedFile &file : manifest->files)
            file.etag = file.lastModified = {};
        QVERIFY(writeFile(served(PublishManifestName), manifestBytes(*manifest)));
    } else {
        // A short wait, then a.html and pic.png are written again with the bytes they already
        // hold; b.html is left as it is.
        QTest::qWait(20);
        QVERIFY(writeFile(served(QStringLiteral("a.html")), "a1"));
        QVERIFY(writeFile(served(QStringLiteral("pic.png")), "p1"));
    }
    m_apache.giveToServer(QString());

    // Unchanged here: nothing to do, nothing kept.
    PublishReport report = publish();
    // Equal bytes count as no change: no line, nothing kept, and all three files still published.
    QCOMPARE(report.status, PublishReport::Status::Published);
    QCOMPARE(report.lines, QStringList{});
    QCOMPARE(report.published, 3);

    // Changed here: uploaded, on the condition of the tag the server gives now.
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("a.html")), "a2"));
    report = publish();
    QCOMPARE(report.status, PublishReport::Status::Published);
    QCOMPARE(report.lines, QStringList{"upload a.html"});
    QCOMPARE(readFile(served(QStringLiteral("a.html"))), QByteArray("a2"));
    const std::optional<PublishManifest> manifest =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    // After the upload every record, the two not uploaded included, carries a tag again.
    for (auto file = manifest->files.cbegin(); file != manifest->files.cend(); ++file)
        QVERIFY2(!file->etag.isEmpty(), qPrintable(file.key()));
}

void PublishServerTest::changeDuringThePublishIsCaught()
{
    // page.html shows pic.png and links to old.html. The first publish leaves all three on the
    // server.
    writeSite({{"pic.png", "p1"},
               {"page.html", "<img src=\"pic.png\"><a href=\"old.html\">1</a>"},
               {"old.html", "old"}});
    QCOMPARE(publish().status, PublishReport::Status::Published);
    // Locally, the picture and the page change and old.html goes. The new page no longer links to
    // old.html.
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("pic.png")), "p2"));
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("page.html")), "<img src=\"pic.png\">2"));
    QVERIFY(QFile::remove(m_local->filePath(QStringLiteral("old.html"))));

    // The page is changed on the server after it was listed and before its upload, which waits
    // for the picture: its condition fails, whether it names a strong tag or, within the second of
    // the first publish, a weak one. The page it linked to, gone here, stays there, as the page
    // kept may still link to it.
    PublishOptions options;
    const QByteArray theirs = "<a href=\"old.html\">changed meanwhile</a>";
    // After the first ended action, the picture upload that page.html must wait for, the server's
    // page.html is replaced with a page linking to old.html. The page's conditional upload then
    // fails.
    options.betweenActions = [this, theirs](int ended) {
        if (ended == 1) {
            writeFile(served(QStringLiteral("page.html")), theirs);
            m_apache.giveToServer(QStringLiteral("site/page.html"));
        }
        return true;
    };
    const PublishReport report = publish(options);
    // The picture is uploaded, the page is kept, and old.html is not deleted, because the kept
    // page still links to it.
    QCOMPARE(report.status, PublishReport::Status::Partly);
    QCOMPARE(report.lines,
             (QStringList{"upload pic.png",
                          "page.html: kept: changed on the server since the last publish",
                          "old.html: error: not deleted; the next publish does it"}));
    // The server keeps the other writer's page, and brokenReferences finds old.html, which it
    // links to, still there.
    QCOMPARE(readFile(served(QStringLiteral("page.html"))), theirs);
    QVERIFY2(brokenReferences(served()).isEmpty(),
             qPrintable(brokenReferences(served()).join(", ")));
}

void PublishServerTest::brokenOffMidwayThenCompleted()
{
    QMap<QString, QByteArray> site;
    // Twelve pages, each with its own picture and linking to the next; page11 links back to page0,
    // so the pages form a ring of 24 files in all.
    for (int i = 0; i < 12; ++i) {
        site.insert(QStringLiteral("pics/p%1.png").arg(i),
                    QByteArray("picture ") + QByteArray::number(i));
        site.insert(QStringLiteral("page%1.html").arg(i),
                    QStringLiteral("<img src=\"pics/p%1.png\"><a href=\"page%2.html\">next</a>")
                        .arg(i)
                        .arg((i + 1) % 12)
                        .toUtf8());
    }
    writeSite(site);

    // The server goes away after three actions: the publish stops, says what was not done, and
    // leaves no page that refers to a file missing on the server.
    PublishOptions options;
    options.connections = 2;
    // The server is stopped after the third ended action, so most uploads fail with two
    // connections under way.
    options.betweenActions = [this](int ended) {
        if (ended == 3)
            m_apache.stop();
        return true;
    };
    PublishReport report = publish(options);
    QCOMPARE(report.status, PublishReport::Status::Partly);
    QVERIFY(report.failed > 0);
    // page0.html is expected among the files reported as not uploaded.
    QVERIFY(
        report.lines.contains(QStringLiteral("page0.html: error: not uploaded; the next publish "
                                             "does it")));
    QVERIFY(report.uploaded < 24);
    // Even broken off, no page on the server links to a file that did not arrive.
    QVERIFY2(brokenReferences(served()).isEmpty(),
             qPrintable(brokenReferences(served()).join(", ")));

    QVERIFY2(m_apache.restart(), qPrintable(m_apache.error()));
    // The files already on the server, counted before the second publish.
    const int before = int(filesIn(served()).size());
    report = publish();
    QCOMPARE(report.status, PublishReport::Status::Published);
    QCOMPARE(report.published, 24);
    // What arrived before is not uploaded again.
    QVERIFY2(report.uploaded <= 24 - before + 2, qPrintable(report.lines.join('\n')));
    QCOMPARE(filesIn(served()), filesIn(m_local->path()));
    QVERIFY(brokenReferences(served()).isEmpty());
}

void PublishServerTest::crashBetweenUploadsLeavesAManifest()
{
    writeSite(
        {{"a.png", "a"}, {"b.png", "b"}, {"c.png", "c"}, {"index.html", "<img src=\"a.png\">"}});
    // As a crash would: nothing more is sent after the second upload.
    PublishOptions options;
    // One connection makes the order strict: a.png, then b.png, then c.png, then index.html.
    options.connections = 1;
    // Called with 1 it returns true; called with 2 it returns false. The publish therefore stops
    // after the second upload without sending anything more, the manifest included.
    options.betweenActions = [](int ended) { return ended < 2; };
    PublishReport report = publish(options);
    QCOMPARE(report.status, PublishReport::Status::BrokenOff);
    // The pictures come first, so exactly a.png and b.png reached the server.
    QCOMPARE(filesIn(served()), (QStringList{"a.png", "b.png"}));

    // The manifest names what was about to be uploaded; the next publish finds what arrived.
    const std::optional<PublishManifest> manifest =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    // All four site files were named as pending before the first upload, and stay so, because the
    // publish never got to record them.
    QCOMPARE(manifest->pending.size(), 4);
    report = publish();
    QCOMPARE(report.status, PublishReport::Status::Published);
    // a.png and b.png are found already there and are not sent again; only the two missing files
    // are uploaded.
    QCOMPARE(report.lines, (QStringList{"upload c.png", "upload index.html"}));
    QVERIFY(manifestFromBytes(readFile(served(PublishManifestName)))->pending.isEmpty());
}

void PublishServerTest::missingCollectionsAreMadeWithTheirParents()
{
    // Publishes into "a/b c/d/", where no level exists yet. The publish must make each collection
    // from the top down, the one with a space in its name included.
    writeSite({{"index.html", "<img src=\"p/a.png\">"}, {"p/a.png", "a"}});
    // Neither a, b c nor d exists beforehand, so the upload needs every level made first.
    const PublishReport report = publish({}, Password, m_apache.url(QStringLiteral("a/b c/d/")));
    QCOMPARE(report.status, PublishReport::Status::Published);
    const QString made = QDir(m_apache.documentRoot()).filePath(QStringLiteral("a/b c/d"));
    QCOMPARE(filesIn(made), (QStringList{"index.html", "p/a.png"}));
}

void PublishServerTest::refusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("collection");
    QTest::addColumn<QString>("reason");
    // Each message names the request and the address it went to, ADDRESS being the site's and
    // SERVER the server's.
    QTest::newRow("wrong password")
        << User << "wrong"
        << "site/"
        << "127.0.0.1 refused the user name and password (LOCK ADDRESS.quorvane-publish.json: "
           "401 Unauthorized)";
    QTest::newRow("no user name")
        << ""
        << ""
        << "site/"
        << "127.0.0.1 asks for a user name and password (LOCK ADDRESS.quorvane-publish.json: "
           "401 Unauthorized)";
    QTest::newRow("no server") << User << Password << ""
                               << "cannot reach 127.0.0.1: ";
    QTest::newRow("a file where a folder goes")
        << User << Password << "file/site/"
        << "MKCOL SERVERfile/: 404 Not Found; a file is in the way, or a folder above it "
           "cannot be made";
    QTest::newRow("no page") << User << Password << "site/"
                             << "nothing to publish: the site holds no page";
}

// Every row has a one-page site except "no page", which replaces it with a picture alone before
// publishing.
void PublishServerTest::refusals()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, collection);
    QFETCH(QString, reason);
    writeSite({{"index.html", "home"}});
    // For the empty collection this is the server's root, replaced below.
    QUrl site = m_apache.url(collection);
    if (collection.isEmpty()) {
        // A port nothing listens on.
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost));
        site = QUrl(QStringLiteral("http://127.0.0.1:%1/site/").arg(taken.serverPort()));
        taken.close();
    }
    // A plain file named "file" at the document root, in every row, so that in the "a file where a
    // folder goes" row the MKCOL of "file/" gets 404.
    QVERIFY(writeFile(QDir(m_apache.documentRoot()).filePath(QStringLiteral("file")), "a file"));
    if (reason.startsWith(QLatin1String("nothing")))
        writeSite({{"picture.png", "p"}});
    const PublishReport report = publish({}, password, site, user);
    QCOMPARE(report.status, PublishReport::Status::Failed);
    // The placeholders are filled with the real addresses before the prefix comparison.
    reason.replace(QLatin1String("ADDRESS"), site.toString())
        .replace(QLatin1String("SERVER"), m_apache.url(QString()).toString());
    QVERIFY2(report.reason.startsWith(reason), qPrintable(report.reason));
    // Credentials are reported as wanted exactly when no user name was given, which is the "no
    // user name" row alone.
    QCOMPARE(report.credentialsWanted, user.isEmpty());
    // No row leaves anything under the site's collection.
    QCOMPARE(filesIn(served()), QStringList{});
}

void PublishServerTest::credentialsInAnyScript_data()
{
    // The rows cover a non-ASCII user name and a password with a colon, a space and a non-ASCII
    // sign, through both the in-process publisher and the real program.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("program");
    QTest::newRow("a user name with an accent") << "josé"
                                                << "secret" << false;
    QTest::newRow("a password with a colon, a space and a euro sign") << "writer"
                                                                      << "pässwörd:€ x" << false;
    QTest::newRow("the program, the password from the environment") << "josé"
                                                                    << "pässwörd:€ x" << true;
}

void PublishServerTest::credentialsInAnyScript()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, program);
    // Stored by htpasswd as UTF-8, as the server's password file has them.
    QVERIFY2(m_apache.addUser(user, password), qPrintable(m_apache.error()));
    if (!program) {
        writeSite({{"index.html", "home"}});
        const PublishReport report = publish({}, password, {}, user);
        QCOMPARE(report.status, PublishReport::Status::Published);
        QCOMPARE(readFile(served(QStringLiteral("index.html"))), QByteArray("home"));
        return;
    }
    // The program runs with HOME set to an empty temporary folder, so no ~/.netrc is there, and
    // with the password only in the environment.
    QTemporaryDir work;
    const QString site = work.filePath(QStringLiteral("site"));
    QVERIFY(writeFile(site + QStringLiteral("/index.qvif"),
                      "ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=-1\r\nTitle=Home\r\n"));
    QProcess quorvane;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), work.path());
    environment.remove(QStringLiteral("NETRC"));
    environment.insert(QStringLiteral("QUORVANE_PASSWORD"), password);
    quorvane.setProcessEnvironment(environment);
    quorvane.start(QStringLiteral(QUORVANE_BINARY),
                   {QStringLiteral("--publish"), site,
                    m_apache.url(QStringLiteral("site/")).toString(), QStringLiteral("--user"),
                    user});
    QVERIFY(quorvane.waitForFinished(120000));
    const QString out =
        QString::fromUtf8(quorvane.readAllStandardOutput() + quorvane.readAllStandardError());
    QVERIFY2(quorvane.exitCode() == 0, qPrintable(out));
    QVERIFY(QFileInfo::exists(served(QStringLiteral("index.html"))));
}

void PublishServerTest::dryRunAndTooManyDeletionsChangeNothing()
{
    // The dry run lists the three uploads but writes nothing, not even the manifest.
    writeSite({{"a.html", "a"}, {"b.html", "b"}, {"c.html", "c"}});
    PublishOptions dryRun;
    dryRun.dryRun = true;
    PublishReport report = publish(dryRun);
    QCOMPARE(report.lines, (QStringList{"upload a.html", "upload b.html", "upload c.html"}));
    QCOMPARE(filesIn(served()), QStringList{});
    QVERIFY(!QFileInfo::exists(served(PublishManifestName)));

    QCOMPARE(publish().status, PublishReport::Status::Published);
    // A wrong folder: every file would go.
    writeSite({{"other.html", "o"}});
    PublishOptions few;
    few.plan.maxDeletes = 2;
    // With a limit of 2 deletions and 3 needed, the publish fails before any change. Its reason
    // names the limit that would let it through, 3, and other.html is not uploaded either.
    report = publish(few);
    QCOMPARE(report.status, PublishReport::Status::Failed);
    QVERIFY(report.reason.contains(QLatin1String("--max-deletes 3")));
    QCOMPARE(filesIn(served()), (QStringList{"a.html", "b.html", "c.html"}));
}

void PublishServerTest::programWithNetrcAndEnvironment()
{
    QTemporaryDir home;
    // The .netrc file in a temporary HOME holds the only copy of the password for the first run.
    QFile netrc(home.filePath(QStringLiteral(".netrc")));
    QVERIFY(netrc.open(QIODevice::WriteOnly));
    // Quoted, with its backslash escaped, as curl reads it.
    netrc.write(
        QStringLiteral("machine 127.0.0.1 login %1 password \"%2\"\n")
            .arg(User, QString(Password).replace(QLatin1String("\\"), QLatin1String("\\\\")))
            .toUtf8());
    netrc.close();
    QTemporaryDir work;
    // The example site from the source tree, which the run below reports as 11 files.
    QVERIFY(QProcess::execute(QStringLiteral("cp"),
                              {QStringLiteral("-r"),
                               QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site"),
                               work.filePath(QStringLiteral("site"))}) == 0);

    const QString address = m_apache.url(QStringLiteral("site/")).toString();
    // The password is removed from the environment unless this call gives one, so a run without it
    // must take the password from .netrc.
    const auto run = [&](const QStringList &arguments, const QByteArray &password = {}) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.remove(QStringLiteral("QUORVANE_PASSWORD"));
        environment.remove(QStringLiteral("NETRC"));
        if (!password.isEmpty())
            environment.insert(QStringLiteral("QUORVANE_PASSWORD"), QString::fromUtf8(password));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUORVANE_BINARY), arguments);
        program.closeWriteChannel();
        program.waitForFinished(120000);
        // The password is nowhere on the command line.
        for (const QString &argument : arguments)
            [&] { QVERIFY(!argument.contains(Password)); }();
        return std::tuple(program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                          QString::fromUtf8(program.readAllStandardError()));
    };
    const QString site = work.filePath(QStringLiteral("site"));
    // Neither --user nor a password is given: the name and password both come from .netrc.
    auto [status, out, err] = run({QStringLiteral("--publish"), site, address});
    QVERIFY2(status == 0, qPrintable(out + err));
    QVERIFY2(
        out.endsWith(
            QStringLiteral("Published 11 files to %1 (11 uploaded, 0 deleted)\n").arg(address)),
        qPrintable(out + err));
    QVERIFY(out.contains(QLatin1String("upload index.html\n")));
    QCOMPARE(readFile(served(QStringLiteral("index.html"))).left(15),
             QByteArray("<!DOCTYPE html>"));

    // One page changed: that page alone is uploaded, the user named and the password from the
    // environment.
    QFile page(site + QStringLiteral("/about.qvif"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    // One colour value in about.qvif is changed, so only about.html differs in the export. If the
    // text were not found, nothing would change and the comparison below would fail.
    const QByteArray text = page.readAll().replace("Color=15921906", "Color=255");
    page.close();
    QVERIFY(writeFile(page.fileName(), text));
    std::tie(status, out, err) =
        run({QStringLiteral("--publish"), site, address, QStringLiteral("--user"), User},
            Password.toUtf8());
    QCOMPARE(status, 0);
    QCOMPARE(out, QStringLiteral("upload about.html\nPublished 11 files to %1 (1 uploaded, 0 "
                                 "deleted)\n")
                      .arg(address));

    // .netrc still holds the right password, but "wrong" from the environment is refused, so the
    // environment's password is the one used.
    std::tie(status, out, err) =
        run({QStringLiteral("--publish"), site, address, QStringLiteral("--user"), User}, "wrong");
    QCOMPARE(status, 2);
    QVERIFY2(err.contains(QLatin1String("refused the user name and password")), qPrintable(err));

    // The password was written nowhere: not in the manifest, nor in the program's folders.
    QVERIFY(!readFile(served(PublishManifestName)).contains(Password.toUtf8()));
    QDirIterator walk(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        // .netrc itself is skipped, as it is where the password was put; every other file under
        // HOME, hidden ones included, must not hold it.
        if (!file.endsWith(QLatin1String(".netrc")))
            QVERIFY2(!readFile(file).contains(Password.toUtf8()), qPrintable(file));
    }
}

void PublishServerTest::programAddressesAndUsers_data()
{
    // Each row gives the collection typed after the server address, whether --user is given, the
    // exit status, and the last output line.
    QTest::addColumn<QString>("collection");
    QTest::addColumn<bool>("userGiven");
    QTest::addColumn<int>("status");
    // The last line of the output, ADDRESS being the site's.
    QTest::addColumn<QString>("expected");
    QTest::newRow("an address with spaces")
        << "my site/" << true << 0 << "Published 11 files to ADDRESS (11 uploaded, 0 deleted)";
    QTest::newRow("no user name, no ~/.netrc")
        << "site/" << false << 2
        << "quorvane: 127.0.0.1 asks for a user name and password (LOCK "
           "ADDRESS.quorvane-publish.json: 401 Unauthorized); give --user NAME, or a line for "
           "127.0.0.1 in ~/.netrc";
    QTest::newRow("an address with a query and a fragment")
        << "site/?x=1#top" << true << 2
        << "quorvane: ADDRESS has a query (?...) or a fragment (#...); give the address of the "
           "WebDAV collection without them";
}

// The address is built by hand, so "my site/" reaches the program with a literal space, as typed.
void PublishServerTest::programAddressesAndUsers()
{
    QFETCH(QString, collection);
    QFETCH(bool, userGiven);
    QFETCH(int, status);
    QFETCH(QString, expected);
    QTemporaryDir work;
    const QString site = work.filePath(QStringLiteral("site"));
    QCOMPARE(QProcess::execute(QStringLiteral("cp"),
                               {QStringLiteral("-r"),
                                QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site"), site}),
             0);
    // Typed as it is, as a folder's name copied from a file manager would be.
    const QString address =
        QStringLiteral("http://127.0.0.1:%1/").arg(m_apache.port()) + collection;
    QStringList arguments{QStringLiteral("--publish"), site, address};
    if (userGiven)
        arguments << QStringLiteral("--user") << User;
    // HOME is the work folder, which holds no .netrc, so the row without --user has no credentials
    // at all.
    const auto [exitStatus, out, err] = run(arguments, work.path());
    QCOMPARE(exitStatus, status);
    // The last line of standard output and error together, after trimming the final line end.
    const QString last = (out + err).trimmed().section(QLatin1Char('\n'), -1);
    QCOMPARE(last, expected.replace(QLatin1String("ADDRESS"), address));
    if (status == 0)
        QVERIFY(QFileInfo::exists(
            QDir(m_apache.documentRoot()).filePath(collection + QStringLiteral("index.html"))));
}

void PublishServerTest::programReportsWhatItCannotPublish_data()
{
    // Each row gives the fault arranged in the site and the error line expected, with SITE filled
    // in later.
    QTest::addColumn<QString>("fault");
    // The error line, SITE being the site's folder.
    QTest::addColumn<QString>("expected");
    QTest::newRow("a picture named as the manifest")
        << "manifest name"
        << "SITE/.quorvane-publish.json: error: has the name of the publish's record on the "
           "server, .quorvane-publish.json, so it cannot be published and the pages that show it "
           "show nothing there; rename it";
    // A page file that cannot be read is an error of the export, not a page removed: its web page
    // stays on the server.
    QTest::newRow("a page file become a symbolic link to nothing")
        << "link"
        << "SITE/about.qvif: error: cannot be read: it is a symbolic link to a file that is not "
           "there";
    QTest::newRow("a FIFO in a page file's place")
        << "fifo"
        << "SITE/about.qvif: error: cannot be read: it is not an ordinary file";
}

// index.qvif shows two pictures, .hidden.png and one named like the manifest. The picture with the
// dot name must be published; the other must be refused.
void PublishServerTest::programReportsWhatItCannotPublish()
{
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    QTemporaryDir work;
    const QString site = work.filePath(QStringLiteral("site"));
    const QByteArray picture =
        readFile(QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site/images/logo.png"));
    const QByteArray page = "ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=1\r\nTitle=Home\r\n"
                            "1px=0\r\n1py=0\r\n1pwidth=20\r\n1pheight=20\r\n"
                            "1ppicture=.hidden.png\r\n"
                            "2px=30\r\n2py=0\r\n2pwidth=20\r\n2pheight=20\r\n"
                            "2ppicture=.quorvane-publish.json\r\n";
    QVERIFY(writeFile(site + QStringLiteral("/index.qvif"), page));
    QVERIFY(writeFile(site + QStringLiteral("/about.qvif"), "ButtonNum=-1\r\nTitle=About\r\n"));
    QVERIFY(writeFile(site + QStringLiteral("/.hidden.png"), picture));
    const QStringList arguments{QStringLiteral("--publish"), site,
                                m_apache.url(QStringLiteral("site/")).toString(),
                                QStringLiteral("--user"), User};
    // In the manifest-name row the picture is added under that name. The other rows first publish
    // cleanly, then replace about.qvif with a dangling symbolic link or a FIFO.
    if (fault == QLatin1String("manifest name")) {
        QVERIFY(writeFile(site + QStringLiteral("/") + PublishManifestName, picture));
    } else {
        auto [status, out, err] = run(arguments, work.path());
        QVERIFY2(status == 0, qPrintable(out + err));
        const QString about = site + QStringLiteral("/about.qvif");
        QVERIFY(QFile::remove(about));
        if (fault == QLatin1String("link"))
            QVERIFY(QFile::link(site + QStringLiteral("/moved.qvif"), about));
        else
            QCOMPARE(mkfifo(QFile::encodeName(about).constData(), 0600), 0);
    }
    const auto [status, out, err] = run(arguments, work.path());
    // Exit status 1 is expected: the publish ran, but with an error.
    QCOMPARE(status, 1);
    QVERIFY2(out.split(QLatin1Char('\n'))
                 .contains(QString(expected).replace(QLatin1String("SITE"), site)),
             qPrintable(out + err));
    // Every warning printed, the export's too, is counted after the summary.
    const qsizetype warnings = out.count(QStringLiteral(": warning: "));
    QVERIFY(fault == QLatin1String("manifest name") || warnings > 0);
    QVERIFY2(out.trimmed().endsWith(warnings == 0 ? QStringLiteral("deleted)")
                                    : warnings == 1
                                        ? QStringLiteral("; 1 warning")
                                        : QStringLiteral("; %1 warnings").arg(warnings)),
             qPrintable(out));
    // The rest is published, a picture whose name starts with a dot too, and the manifest is
    // Quorvane's own.
    QCOMPARE(filesIn(served()), (QStringList{"about.html", "index.html", "quorvane-dejavu-sans.ttf",
                                             "quorvane-site.css"}));
    QCOMPARE(readFile(served(QStringLiteral(".hidden.png"))), picture);
    // The manifest on the server still parses, so it is the publish's own record, not the picture
    // with its name.
    QVERIFY(manifestFromBytes(readFile(served(PublishManifestName))));
}

void PublishServerTest::programRefusesAFolderOfNoPages_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::newRow("an empty folder") << QStringList{};
    QTest::newRow("pictures and notes, no page file")
        << QStringList{"backdrop.png", "notes/todo.txt"};
}

// A normal publish first, keeping the manifest's bytes, so the refused run can be shown to change
// neither files nor manifest.
void PublishServerTest::programRefusesAFolderOfNoPages()
{
    QFETCH(QStringList, files);
    writeSite({{"index.html", "home"}, {"about.html", "about"}});
    QCOMPARE(publish().status, PublishReport::Status::Published);
    const QByteArray manifest = readFile(served(PublishManifestName));

    // A wrong folder: nothing is changed on the live site.
    QTemporaryDir empty;
    for (const QString &file : files)
        QVERIFY(writeFile(empty.filePath(file), "not a page"));
    const auto [status, out, err] =
        run({QStringLiteral("--publish"), empty.path(),
             m_apache.url(QStringLiteral("site/")).toString(), QStringLiteral("--user"), User});
    QCOMPARE(status, 2);
    QCOMPARE(out, QString());
    // Status 2, nothing on standard output, and exactly one line on standard error naming the
    // folder.
    QCOMPARE(err, QStringLiteral("quorvane: %1 holds no page files\n").arg(empty.path()));
    QCOMPARE(filesIn(served()), (QStringList{"about.html", "index.html"}));
    QCOMPARE(readFile(served(PublishManifestName)), manifest);
}

void PublishServerTest::programKilledMidwayIsCompletedNextRun()
{
    QTemporaryDir work;
    const QString site = work.filePath(QStringLiteral("site"));
    // The 600-page chain makes the publish long enough to be killed with pages still to go.
    QVERIFY(writeChainOfPages(site));
    const QStringList arguments{QStringLiteral("--publish"), site,
                                m_apache.url(QStringLiteral("site/")).toString(),
                                QStringLiteral("--user"), User};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVANE_PASSWORD"), Password);

    // Killed once some pages are on the server, as a crash or a power cut would end it.
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_BINARY), arguments);
    QVERIFY(program.waitForStarted());
    const auto pagesServed = [this] {
        return QDir(served()).entryList({QStringLiteral("*.html")}, QDir::Files).size();
    };
    // Polls every 5 ms until 30 pages are served or the program has ended on its own.
    while (program.state() == QProcess::Running && pagesServed() < 30)
        program.waitForFinished(5);
    if (program.state() != QProcess::Running)
        QSKIP("the publish ended before it could be killed");
    const qint64 killedProcess = program.processId();
    // QProcess::kill sends SIGKILL, so the program cannot clean up or write its manifest again.
    program.kill();
    QVERIFY(program.waitForFinished());
    const qsizetype before = pagesServed();
    QVERIFY(before < Pages);
    // Pages go up after the pages they link to, so even cut off, no served page links to a missing
    // one.
    QVERIFY2(brokenReferences(served()).isEmpty(),
             qPrintable(brokenReferences(served()).join(", ")));
    const std::optional<PublishManifest> manifest =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    // The pending list names every file the run would send, all pages and two more, because it was
    // written before the first upload.
    QCOMPARE(manifest->pending.size(), Pages + 2);

    QProcess again;
    again.setProcessEnvironment(environment);
    again.start(QStringLiteral(QUORVANE_BINARY), arguments);
    QVERIFY(again.waitForFinished(120000));
    const QString out = QString::fromUtf8(again.readAllStandardOutput());
    QCOMPARE(again.exitCode(), 0);
    const QString last = out.trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(last.startsWith(QStringLiteral("Published %1 files to ").arg(Pages + 2)),
             qPrintable(last));
    // What arrived before the kill is not uploaded again (one upload may have been under way).
    QVERIFY2(out.count(QLatin1String("upload ")) <= Pages + 2 - before + 6, qPrintable(last));
    QCOMPARE(pagesServed(), Pages);
    QVERIFY(brokenReferences(served()).isEmpty());
    // The export the killed program left in memory or on disk was removed by the next run.
    for (const QString &parent : {QStringLiteral("/dev/shm"), QDir::tempPath()})
        QVERIFY(
            QDir(parent)
                .entryList({QStringLiteral("quorvane-publish-%1-*").arg(killedProcess)}, QDir::Dirs)
                .isEmpty());
    QVERIFY(manifestFromBytes(readFile(served(PublishManifestName)))->pending.isEmpty());
}

void PublishServerTest::programAskedToStopEndsInOrder_data()
{
    // Each row gives the signal sent, whether SIGINT is ignored from the start, and whether the
    // server is paused first.
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("ignoredAtStart");
    QTest::addColumn<bool>("silent");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false << false;
    // A shell starts its background jobs with SIGINT ignored; one sent to them is still a stop.
    QTest::newRow("SIGINT to a background job") << int(SIGINT) << true << false;
    // The transfers under way are ended at once, not waited for until their time runs out.
    QTest::newRow("SIGTERM while the server keeps silent") << int(SIGTERM) << false << true;
}

void PublishServerTest::programAskedToStopEndsInOrder()
{
    QFETCH(int, signal);
    QFETCH(bool, ignoredAtStart);
    QFETCH(bool, silent);
    QTemporaryDir work;
    const QString site = work.filePath(QStringLiteral("site"));
    QVERIFY(writeChainOfPages(site));
    const QStringList arguments{QStringLiteral("--publish"), site,
                                m_apache.url(QStringLiteral("site/")).toString(),
                                QStringLiteral("--user"), User};
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVANE_PASSWORD"), Password);
    program.setProcessEnvironment(environment);
    if (ignoredAtStart)
        program.setChildProcessModifier([] { ::signal(SIGINT, SIG_IGN); });
    program.start(QStringLiteral(QUORVANE_BINARY), arguments);
    QVERIFY(program.waitForStarted());
    while (program.state() == QProcess::Running &&
           QDir(served()).entryList({QStringLiteral("*.html")}, QDir::Files).size() < 30)
        program.waitForFinished(5);
    if (program.state() != QProcess::Running)
        QSKIP("the publish ended before it could be stopped");
    if (silent)
        QVERIFY(m_apache.pause());
    const qint64 process = program.processId();
    // ::kill is used because QProcess has no call that sends SIGINT.
    QCOMPARE(::kill(pid_t(process), signal), 0);
    const bool ended = program.waitForFinished(10000);
    // Resumed before the checks, so a failure below does not leave the server silent for the rest
    // of the case.
    m_apache.resume();
    QVERIFY2(ended, "the program did not end within 10 s of being asked to stop");

    // What was under way ended, the manifest names every file on the server as published or as
    // one whose arrival the next publish checks, and the export was removed.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(out.contains(QLatin1String("\nPublish stopped: ")), qPrintable(out.right(300)));
    // The raw text of the cancelled network operation must not reach the user.
    QVERIFY2(!out.contains(QLatin1String("Operation canceled")), qPrintable(out.right(600)));
    if (silent)
        QVERIFY2(out.contains(QStringLiteral("stopped before 127.0.0.1 answered")),
                 qPrintable(out.right(600)));
    const std::optional<PublishManifest> manifest =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    // Every served file appears in the manifest, either as published or as pending.
    for (const QString &file : filesIn(served()))
        QVERIFY2(manifest->files.contains(file) || manifest->pending.contains(file),
                 qPrintable(file));
    QVERIFY(brokenReferences(served()).isEmpty());
    for (const QString &parent : {QStringLiteral("/dev/shm"), QDir::tempPath()})
        QVERIFY(QDir(parent)
                    .entryList({QStringLiteral("quorvane-publish-%1-*").arg(process)}, QDir::Dirs)
                    .isEmpty());

    // The next run completes it.
    const auto [status, next, errors] = run(arguments);
    QVERIFY2(status == 0, qPrintable(next.right(300) + errors));
    // The second run completes all 600 pages, and every served file is then recorded.
    QCOMPARE(QDir(served()).entryList({QStringLiteral("*.html")}, QDir::Files).size(), Pages);
    const std::optional<PublishManifest> completed =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(completed);
    QCOMPARE(completed->files.size(), filesIn(served()).size());
    QVERIFY(completed->pending.isEmpty());
    QVERIFY(brokenReferences(served()).isEmpty());
}

void PublishServerTest::failedPageDeletionLeavesNoBrokenLink()
{
    // The third field names extra.html, whose DELETE this server setup refuses with 403.
    useSetup(ApacheSetup{false, true, QStringLiteral("extra.html")});
    // extra.html → deep/d1.html → deep/d2.html, where d1 links through "../deep/d2.html", which
    // resolves to deep/d2.html.
    writeSite({{"index.html", "<a href=\"a.html\">a</a>"},
               {"a.html", "<a href=\"index.html\">home</a>"},
               {"extra.html", "<a href=\"deep/d1.html\">d1</a>"},
               {"deep/d1.html", "<a href=\"../deep/d2.html\">d2</a>"},
               {"deep/d2.html", "<a href=\"../index.html\">home</a>"}});
    PublishReport report = publish();
    QCOMPARE(report.status, PublishReport::Status::Published);

    // The three pages go; the server refuses to delete the first of the chain, which links to
    // the others: they stay, for the next publish to delete.
    for (const char *page : {"extra.html", "deep/d1.html", "deep/d2.html"})
        QVERIFY(QFile::remove(m_local->filePath(QString::fromLatin1(page))));
    report = publish();
    QCOMPARE(report.status, PublishReport::Status::Partly);
    // extra.html cannot go and links to d1, which links to d2, so none of the three is deleted.
    QCOMPARE(report.deleted, 0);
    QVERIFY2(
        report.lines.contains(QStringLiteral("extra.html: error: DELETE %1: 403 Forbidden")
                                  .arg(m_apache.url(QStringLiteral("site/extra.html")).toString())),
        qPrintable(report.lines.join('\n')));
    QVERIFY(report.lines.contains(
        QStringLiteral("deep/d1.html: error: not deleted; the next publish does it")));
    QVERIFY(report.lines.contains(
        QStringLiteral("deep/d2.html: error: not deleted; the next publish does it")));
    QVERIFY2(brokenReferences(served()).isEmpty(),
             qPrintable(brokenReferences(served()).join(", ")));

    // Allowed again, the next publish deletes them.
    useSetup(ApacheSetup{});
    report = publish();
    QCOMPARE(report.status, PublishReport::Status::Published);
    // With deletion allowed again, the three pages left over are deleted by the next publish.
    QCOMPARE(report.deleted, 3);
    QCOMPARE(filesIn(served()), (QStringList{"a.html", "index.html"}));
}

void PublishServerTest::pageKeptOnTheServerKeepsWhatItLinksTo_data()
{
    // What someone else put in x.html on the server.
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<bool>("dryRun");
    // The pages and picture left on the server after the publish.
    QTest::addColumn<QStringList>("left");
    const QByteArray linking = "<a href=\"y.html\">y, changed</a>";
    QTest::newRow("still linking on")
        << linking << false << QStringList{"index.html", "x.html", "y.html", "z.html", "z.png"};
    QTest::newRow("still linking on, a dry run")
        << linking << true << QStringList{"index.html", "x.html", "y.html", "z.html", "z.png"};
    QTest::newRow("linking nowhere")
        << QByteArray("changed, no links") << false << QStringList{"index.html", "x.html"};
}

// index → x → y → z → index, and z shows z.png. Locally, everything but index goes. x.html changes
// on the server, so it is kept, and whether y, z and z.png may go depends on whether the kept x
// still links on.
void PublishServerTest::pageKeptOnTheServerKeepsWhatItLinksTo()
{
    QFETCH(QByteArray, theirs);
    QFETCH(bool, dryRun);
    QFETCH(QStringList, left);
    writeSite({{"index.html", "<a href=\"x.html\">x</a>"},
               {"x.html", "<a href=\"y.html\">y</a>"},
               {"y.html", "<a href=\"z.html\">z</a>"},
               {"z.html", "<img src=\"z.png\"><a href=\"index.html\">home</a>"},
               {"z.png", "picture"}});
    QCOMPARE(publish().status, PublishReport::Status::Published);

    // The chain goes here, home links nowhere; someone else changes x.html on the server.
    for (const char *file : {"x.html", "y.html", "z.html", "z.png"})
        QVERIFY(QFile::remove(m_local->filePath(QString::fromLatin1(file))));
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("index.html")), "home alone"));
    QVERIFY(writeFile(served(QStringLiteral("x.html")), theirs));
    m_apache.giveToServer(QStringLiteral("site/x.html"));

    PublishOptions options;
    options.dryRun = dryRun;
    const PublishReport report = publish(options);
    QCOMPARE(report.status, PublishReport::Status::Partly);
    QVERIFY(report.lines.contains(
        QStringLiteral("x.html: kept: changed on the server since the last publish; not deleted")));
    QVERIFY(report.lines.contains(QStringLiteral("upload index.html")));
    // y.html remains exactly when the kept x.html still links to it, and then z.html and z.png
    // remain through the chain too.
    const bool held = left.contains(QStringLiteral("y.html"));
    for (const char *file : {"y.html", "z.html", "z.png"}) {
        const QString path = QString::fromLatin1(file);
        QVERIFY2(report.lines.contains(
                     held ? path + QStringLiteral(": error: not deleted; the next publish does it")
                          : QStringLiteral("delete ") + path),
                 qPrintable(report.lines.join('\n')));
    }
    // The dry run reports deletions as a real run would, so held rows count 0 and the other row 3.
    QCOMPARE(report.deleted, held ? 0 : 3);
    // A dry run is not checked against the listing; broken links are still checked below.
    if (!dryRun)
        QCOMPARE(filesIn(served()), left);
    QVERIFY2(brokenReferences(served()).isEmpty(),
             qPrintable(brokenReferences(served()).join(", ")));
}

void PublishServerTest::cancelledWhileTheServerKeepsSilent()
{
    // Two hundred pages in a ring give a publish long enough to pause the server in the middle.
    QMap<QString, QByteArray> site;
    for (int i = 0; i < 200; ++i)
        site.insert(QStringLiteral("page%1.html").arg(i),
                    QStringLiteral("<a href=\"page%1.html\">next</a>").arg((i + 1) % 200).toUtf8());
    writeSite(site);
    QString error;
    const std::optional<QList<LocalFile>> files = filesToPublish(m_local->path(), error);
    QVERIFY2(files, qPrintable(error));

    // Midway the server stops answering; the user cancels a moment later.
    SitePublisher *running = nullptr;
    QElapsedTimer sinceCancel;
    bool paused = false;
    PublishOptions options;
    options.connections = 2;
    options.betweenActions = [&](int ended) {
        if (ended == 20) {
            paused = m_apache.pause();
            // The cancel comes 300 ms after the pause. The publisher is the timer's context
            // object, so the timer is dropped if the publisher is gone.
            QTimer::singleShot(300, running, [&] {
                sinceCancel.start();
                running->cancel();
            });
        }
        return true;
    };
    SitePublisher publisher(m_local->path(), *files, m_apache.url(QStringLiteral("site/")),
                            options);
    running = &publisher;
    publisher.setCredentials(User, Password);
    QSignalSpy finished(&publisher, &SitePublisher::finished);
    publisher.start();
    // Waits until the cancel has been issued, or until the publisher stopped running on its own.
    QTRY_VERIFY_WITH_TIMEOUT(sinceCancel.isValid() || !publisher.running(), 60000);
    QVERIFY(paused);
    const bool ended = !finished.isEmpty() || finished.wait(10000);
    const qint64 waited = sinceCancel.elapsed();
    m_apache.resume();
    // Measured from the cancel itself, so the 10 s limit covers only the time spent ending the
    // silent transfers.
    QVERIFY2(ended && waited < 10000, "the publish did not end within 10 s of the cancel");

    // Said as what it was: a stop, and a server that gave no answer.
    const PublishReport &report = publisher.report();
    QCOMPARE(report.status, PublishReport::Status::Cancelled);
    const QString said = report.lines.join(QLatin1Char('\n'));
    QVERIFY2(!said.contains(QLatin1String("Operation canceled")), qPrintable(said));
    QVERIFY2(
        said.contains(QLatin1String(": error: stopped before 127.0.0.1 answered (PUT http://")),
        qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("; the next publish checks whether it arrived")),
             qPrintable(said));
    // The manifest could not be written while the server kept silent, and the report says so.
    QVERIFY2(said.contains(QStringLiteral("%1: error: the manifest ").arg(PublishManifestName)),
             qPrintable(said));

    // Once the server answers again, the next publish completes it.
    const PublishReport next = publish();
    QCOMPARE(next.status, PublishReport::Status::Published);
    // Once the server answers again, all 200 pages are published and recorded with nothing
    // pending.
    QCOMPARE(next.published, 200);
    QCOMPARE(filesIn(served()), filesIn(m_local->path()));
    QVERIFY(brokenReferences(served()).isEmpty());
    const std::optional<PublishManifest> manifest =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    QCOMPARE(manifest->files.size(), 200);
    QVERIFY(manifest->pending.isEmpty());
}

void PublishServerTest::programAskedToStopWhileExporting()
{
    // Pages enough that their export takes a while.
    QTemporaryDir work;
    QByteArray labels;
    // One hundred labels in ten columns of ten. For label 23, x is 3 * 60 = 180 and y is 2 * 30 =
    // 60.
    for (int label = 1; label <= 100; ++label)
        labels += QStringLiteral("%1lx=%2\r\n%1ly=%3\r\n%1lwidth=58\r\n%1lheight=28\r\n"
                                 "%1lcap=Label %1\r\n")
                      .arg(label)
                      .arg(label % 10 * 60)
                      .arg(label / 10 * 30)
                      .toUtf8();
    // 1500 pages of 100 labels each make the export long enough to stop it in the middle.
    for (int page = 0; page < 1500; ++page)
        QVERIFY(writeFile(work.filePath(QStringLiteral("site/page%1.qvif").arg(page)),
                          "ButtonNum=-1\r\nLabelNum=100\r\nPictureNum=-1\r\nTitle=Page " +
                              QByteArray::number(page) + "\r\n" + labels));
    QTemporaryDir temporary;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVANE_PASSWORD"), Password);
    // TMPDIR points to a private folder, so the staging folder can be found either there or in
    // /dev/shm.
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_BINARY),
                  {QStringLiteral("--publish"), work.filePath(QStringLiteral("site")),
                   m_apache.url(QStringLiteral("site/")).toString(), QStringLiteral("--user"),
                   User});
    QVERIFY(program.waitForStarted());
    const QString staging = QStringLiteral("quorvane-publish-%1-*").arg(program.processId());
    const QStringList parents{QStringLiteral("/dev/shm"), temporary.path()};
    // True while a staging folder named with this process's id exists in either place.
    const auto exporting = [&] {
        for (const QString &parent : parents) {
            if (!QDir(parent).entryList({staging}, QDir::Dirs).isEmpty())
                return true;
        }
        return false;
    };
    // Polls every 2 ms until the staging folder appears; terminate() then sends SIGTERM.
    while (program.state() == QProcess::Running && !exporting())
        program.waitForFinished(2);
    program.terminate();
    QVERIFY(program.waitForFinished(60000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    // If the stop report of a publish appears, the export had already finished, so this case does
    // not apply.
    if (out.contains(QLatin1String("Publish stopped: ")))
        QSKIP("the export ended before the program could be stopped");

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // Stopped during the export, the program sends nothing, prints this one line, and removes its
    // staging folder.
    QCOMPARE(out, QStringLiteral("Publish stopped before anything was sent\n"));
    QVERIFY(!exporting());
    QCOMPARE(filesIn(served()), QStringList{});
    QVERIFY(!QFileInfo::exists(served(PublishManifestName)));
}

// A QCoreApplication without GUI is enough; its event loop serves QSignalSpy::wait and the QTRY
// checks.
QTEST_GUILESS_MAIN(PublishServerTest)
#include "tst_publish_server.moc"
