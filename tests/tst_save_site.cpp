/*
 * Drives Save Site As through a page window, and the program's --save-site command, against a
 * local test server, then checks the folder each save leaves. init serves a small site whose pages
 * link in a loop and share a picture. saveSite browses that site's index and answers the scripted
 * folder dialog, so most tests start from the same five files. The helpers for references, saved
 * paths and relative links are tested on their own first. Later tests edit saved files, change
 * server pages, plant symbolic links or kill the program midway, then read the status bar, the
 * Site Problems list, the saved-files record or the program's output.
 */
#include "app/canvas.h"
#include "browser/save_site_command.h"
#include "browser/saved_files_record.h"
#include "page/page_text.h"
#include "site/site_pages.h"
#include "site/site_write_journal.h"
#include "support/browsing_fixture.h"
#include "support/page_fixtures.h"
#include "support/program_run.h"
#include "support/test_pages.h"
#include "support/window_controls.h"

#include <QDirIterator>
#include <QListWidget>
#include <QProgressDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using namespace std::chrono_literals;

// File > Save Site As... saves a page, the pages it links to on its server and their pictures,
// with the links between them made relative, so that the site is browsed from the folder.
class SaveSiteTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void referencesAreFoundAndReplaced();
    void savedPaths_data();
    void savedPaths();
    void relativeReferences_data();
    void relativeReferences();
    void siteWithALoopAndASharedPicture();
    void depthLimitsThePagesSaved();
    void cancelKeepsWhatIsComplete();
    void largeSiteStopsAtTheFileLimit();
    void savingAgainKeepsAnEditedFileAndTakesAChangedServerPage();
    void followsOnlyWhatThePageReaderReads();
    void saveSiteAsRemembersTheFolder();
    void symbolicLinksInTheFolderAreLeftAsTheyAre();
    void saveSiteCommand();
    void saveKilledMidwayIsFinishedOrUndoneByTheNext();
    void saveSiteCommandRefusals_data();
    void saveSiteCommandRefusals();

private:
    PageWindow *window() const { return fixture.window.get(); }
    // Every save in these tests goes into the site subfolder of the one temporary folder the test
    // object keeps.
    QString saved(const QString &name) const { return folder.filePath("site/" + name); }
    // Parses a saved page file and keeps its text, so checks can look up single keys such as
    // 1blink.
    PageText savedPage(const QString &name) const { return readPageFile(saved(name)).text; }
    void saveSite(int depth);
    // b.qvif as its server has it later: another title, the same elements.
    QByteArray changedB() const
    {
        // These are the same buttons, picture and background as the b.qvif that init serves; only
        // the title differs. A save after serving this page therefore finds only b changed, with
        // its links rewritten as before.
        return TestPage()
            .title("B again")
            .background("img/bg.png")
            .button(1, "Round", fixture.url("/"))
            .button(2, "Away", "http://elsewhere.invalid/x.qvif")
            .picture(1, "/shared.png")
            .bytes();
    }

    BrowsingFixture fixture;
    // Lives as long as the test object, so one test's folders stay on disk until the next test's
    // init removes them.
    QTemporaryDir folder;
};

void SaveSiteTest::init()
{
    fixture.start();
    // The folder outlives each test, so the folders these tests save into are removed first to
    // start each test empty.
    for (const QString &site : {"site", "other", "deep", "none"})
        QDir(folder.filePath(site)).removeRecursively();
    // index -> a -> b -> index: a loop; index and b share a picture.
    fixture.serve(
        "/index.qvif",
        TestPage().title("Index").button(1, "To A", "a.qvif").picture(1, "shared.png").bytes());
    fixture.serve(
        "/a.qvif",
        TestPage().title("A").label(1, "To B", "/b.qvif").button(1, "Home", "index.qvif").bytes());
    // b.qvif holds every kind of reference: a background in a subfolder, a link to the server's
    // root, a link to another server and a picture given by an absolute path.
    fixture.serve("/b.qvif", TestPage()
                                 .title("B")
                                 .background("img/bg.png")
                                 .button(1, "Round", fixture.url("/"))
                                 .button(2, "Away", "http://elsewhere.invalid/x.qvif")
                                 .picture(1, "/shared.png")
                                 .bytes());
    fixture.serve("/shared.png", pngOfSize({4, 4}));
    fixture.serve("/img/bg.png", pngOfSize({6, 6}));
}

void SaveSiteTest::cleanup()
{
    fixture.stop();
}

void SaveSiteTest::saveSite(int depth)
{
    // The save starts from the page shown in the window, so the index is browsed first.
    fixture.goTo(fixture.url("/index.qvif"));
    QTRY_COMPARE(window()->document().page().title, QString("Index"));
    // Its picture has arrived, and is in the cache.
    QTRY_VERIFY(pictureRequests(*window()).isEmpty());
    // The dialog is scripted: its answer, the site folder and the depth, must be queued before the
    // menu item opens it.
    fixture.dialogs->siteAnswers.enqueue(CommonDialog::SiteChoice{folder.filePath("site"), depth});
    action(*window(), "mnuSaveSite")->trigger();
}

void SaveSiteTest::referencesAreFoundAndReplaced()
{
    // ButtonNum is 0, yet 1blink is still found, because this helper reads keys by their names. A
    // key with an empty value (1llink) or a longer name (10blinks) is no reference, and a value
    // that holds '=' (1bcap) is left alone.
    const QString text = "ButtonNum=0\r\nBackground=bg.png\r\n1bcap=x=y\r\n1blink=a.qvif\r\n"
                         "1llink=\r\n2ppicture=p.png\r\n2plink=b.qvif\r\n10blinks=no\r\n";
    const PageReferences references = referencesOf(text);
    QCOMPARE(references.links, QStringList({"a.qvif", "b.qvif"}));
    QCOMPARE(references.pictures, QStringList({"bg.png", "p.png"}));
    // The replacement adds a line break and a key of its own. The expected text shows the break
    // removed, so a replaced value cannot start a new key.
    const QString replaced = replaceReferences(text, [](const QString &value, bool picture) {
        return (picture ? "P:" : "L:") + value + "\r\nInjected=1";
    });
    QCOMPARE(replaced, QString("ButtonNum=0\r\nBackground=P:bg.pngInjected=1\r\n1bcap=x=y\r\n"
                               "1blink=L:a.qvifInjected=1\r\n1llink=\r\n"
                               "2ppicture=P:p.pngInjected=1\r\n2plink=L:b.qvifInjected=1\r\n"
                               "10blinks=no\r\n"));
}

void SaveSiteTest::savedPaths_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("page");
    QTest::addColumn<QString>("path");

    QTest::newRow("page") << "http://h:8/a.qvif" << true << "a.qvif";
    QTest::newRow("in a folder") << "http://h:8/d/e/a.qvif" << true << "d/e/a.qvif";
    QTest::newRow("root") << "http://h:8/" << true << "index.qvif";
    // The query becomes part of the name: ?x=1 gives p_x_1.qvif, so pages that differ only by
    // query get separate files.
    QTest::newRow("query") << "http://h:8/p.qvif?x=1" << true << "p_x_1.qvif";
    QTest::newRow("no suffix") << "http://h:8/page" << true << "page.qvif";
    // Steps above the server's root are dropped, which keeps the file inside the folder.
    QTest::newRow("climbing") << "http://h:8/../../etc/passwd" << false << "etc/passwd";
    QTest::newRow("odd characters") << "http://h:8/a%20b/c:d.png" << false << "a_b/c_d.png";
    // An address on another host, or on another port of the same host, goes under other-hosts,
    // into a folder named host_port.
    QTest::newRow("other server") << "http://pics.example:81/x/y.png" << false
                                  << "other-hosts/pics.example_81/x/y.png";
    QTest::newRow("other port") << "http://h:9/y.png" << false << "other-hosts/h_9/y.png";
}

void SaveSiteTest::savedPaths()
{
    QFETCH(QString, address);
    QFETCH(bool, page);
    QFETCH(QString, path);
    QCOMPARE(savedPathOf(QUrl(address), QUrl("http://h:8/index.qvif"), page), path);
}

void SaveSiteTest::relativeReferences_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("reference");
    // Both from and to are saved paths. The reference climbs with ../ out of from's folder: from
    // d/a.qvif, p.png is ../p.png.
    QTest::newRow("beside") << "a.qvif"
                            << "b.qvif"
                            << "b.qvif";
    QTest::newRow("down") << "a.qvif"
                          << "img/p.png"
                          << "img/p.png";
    QTest::newRow("up") << "d/a.qvif"
                        << "p.png"
                        << "../p.png";
    QTest::newRow("across") << "d/a.qvif"
                            << "e/b.qvif"
                            << "../e/b.qvif";
}

void SaveSiteTest::relativeReferences()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, reference);
    QCOMPARE(relativeReference(from, to), reference);
}

void SaveSiteTest::siteWithALoopAndASharedPicture()
{
    // With validators the server can answer a repeated request with Not Modified, and the counts
    // below depend on that.
    fixture.server->setValidators(true);
    saveSite(2);
    // Five files: three pages at depths 0, 1 and 2, plus shared.png and img/bg.png.
    QTRY_VERIFY2(window()->statusText().startsWith("Saved 5 files to "),
                 qPrintable(window()->statusText()));
    // Each address was fetched once; the copies of the ones just browsed were only asked about.
    for (const QString &path : {"/a.qvif", "/b.qvif", "/img/bg.png"})
        QVERIFY2(fixture.server->requestCount(path) == 1, qPrintable(path));
    for (const QString &path : {"/index.qvif", "/shared.png"})
        QVERIFY2(fixture.server->requestCount(path) == 2, qPrintable(path));
    // One Not Modified each, for index.qvif and shared.png, the two addresses requested twice.
    QCOMPARE(fixture.server->notModifiedCount(), 2);
    QCOMPARE(savedPage("index.qvif").value(u"1blink"), QString("a.qvif"));
    QCOMPARE(savedPage("index.qvif").value(u"1ppicture"), QString("shared.png"));
    QCOMPARE(savedPage("a.qvif").value(u"1llink"), QString("b.qvif"));
    QCOMPARE(savedPage("a.qvif").value(u"1blink"), QString("index.qvif"));
    // b's link to the server's root becomes index.qvif, the name the root is saved under. The link
    // to another server stays absolute.
    QCOMPARE(savedPage("b.qvif").value(u"1blink"), QString("index.qvif"));
    QCOMPARE(savedPage("b.qvif").value(u"2blink"), QString("http://elsewhere.invalid/x.qvif"));
    QCOMPARE(savedPage("b.qvif").value(u"Background"), QString("img/bg.png"));
    QCOMPARE(savedPage("b.qvif").value(u"1ppicture"), QString("shared.png"));
    QCOMPARE(savedPage("b.qvif").value(u"Title"), QString("B"));
    QVERIFY(QFileInfo(saved("img/bg.png")).isFile());

    // The saved site is browsed from the folder, its pictures and all, without the server.
    fixture.server.reset();
    fixture.goTo(saved("index.qvif"));
    QTRY_COMPARE(window()->document().page().title, QString("Index"));
    QTRY_COMPARE(window()->picture(1)->image().size(), QSize(4, 4));
    // Clicking button 1 and then label 1 follows the rewritten relative links inside the folder.
    QTest::mouseClick(window()->button(1), Qt::LeftButton);
    QTRY_COMPARE(window()->document().page().title, QString("A"));
    QTest::mouseClick(window()->label(1), Qt::LeftButton);
    QTRY_COMPARE(window()->document().page().title, QString("B"));
    QTRY_COMPARE(window()->canvas()->picture().size(), QSize(6, 6));
}

void SaveSiteTest::depthLimitsThePagesSaved()
{
    // Depth 1 saves index.qvif, a.qvif and shared.png. b.qvif and its background lie one level too
    // deep.
    saveSite(1);
    QTRY_VERIFY2(window()->statusText().startsWith("Saved 3 files to "),
                 qPrintable(window()->statusText()));
    QVERIFY(!QFile::exists(saved("b.qvif")));
    // A link to a page not saved leads to the server.
    QCOMPARE(savedPage("a.qvif").value(u"1llink"), fixture.url("/b.qvif"));
    QCOMPARE(savedPage("a.qvif").value(u"1blink"), QString("index.qvif"));
}

void SaveSiteTest::cancelKeepsWhatIsComplete()
{
    // The server never answers for b.qvif, which holds the save open so it can be cancelled before
    // b is finished.
    fixture.server->setAnswer("/b.qvif", HttpServer::Answer::silent());
    saveSite(2);
    // Once b.qvif has been requested, index.qvif, a.qvif and shared.png are the files complete.
    QTRY_COMPARE(fixture.server->requestCount("/b.qvif"), 1);
    QProgressDialog *progress = control<SaveSiteCommand>(*window(), "saveSite")->progress();
    QVERIFY(progress && progress->isVisible());
    auto *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The three complete files are kept. img/bg.png is reached only through b, which never
    // arrived.
    QTRY_VERIFY2(window()->statusText().startsWith("Cancelled: the 3 files complete were saved"),
                 qPrintable(window()->statusText()));
    QVERIFY(!QFile::exists(saved("b.qvif")));
    QCOMPARE(savedPage("a.qvif").value(u"1llink"), fixture.url("/b.qvif"));
    QVERIFY(QFileInfo(saved("shared.png")).isFile());
    // The command drops its progress dialog once it finishes.
    QTRY_VERIFY(!control<SaveSiteCommand>(*window(), "saveSite")->progress());
}

void SaveSiteTest::largeSiteStopsAtTheFileLimit()
{
    // 200 pages of five pictures each: far more than the files a site may have.
    TestPage index;
    index.title("Index");
    for (int slot = 1; slot <= 100; ++slot) {
        index.button(slot, "B", QStringLiteral("b%1.qvif").arg(slot));
        index.label(slot, "L", QStringLiteral("l%1.qvif").arg(slot));
    }
    // With the index, 1201 files are linked, all within depth 1: 1 index, 200 pages and 1000
    // pictures.
    fixture.serve("/index.qvif", index.bytes());
    for (int n = 1; n <= 100; ++n) {
        for (const QString &kind : {QStringLiteral("b"), QStringLiteral("l")}) {
            TestPage page;
            for (int slot = 1; slot <= 5; ++slot) {
                const QString picture = QStringLiteral("%1%2-%3.png").arg(kind).arg(n).arg(slot);
                page.picture(slot, picture);
                fixture.serve("/" + picture, "not really a picture");
            }
            fixture.serve(QStringLiteral("/%1%2.qvif").arg(kind).arg(n), page.bytes());
        }
    }
    // The index has no pictures, so unlike saveSite there is nothing to wait for before saving.
    fixture.goTo(fixture.url("/index.qvif"));
    QTRY_COMPARE(window()->document().page().title, QString("Index"));
    fixture.dialogs->siteAnswers.enqueue(CommonDialog::SiteChoice{folder.filePath("site"), 1});
    action(*window(), "mnuSaveSite")->trigger();
    // While the save works, the status bar shows addresses starting with http. The wait ends at
    // the first other message and allows up to a minute.
    QTRY_VERIFY_WITH_TIMEOUT(
        !window()->statusText().isEmpty() && !window()->statusText().startsWith("http"), 60000);
    QVERIFY2(window()->statusText().startsWith(
                 QStringLiteral("Saved %1 files to ").arg(SiteSaver::MaximumFiles)),
             qPrintable(window()->statusText()));
    QVERIFY(window()->statusText().contains("the site is larger than 500 files or 100 MiB"));
    // Counting the files on disk checks that the limit stopped the writing, not just that the
    // message names it.
    int files = 0;
    QDirIterator all(folder.filePath("site"), QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        all.next();
        ++files;
    }
    QCOMPARE(files, SiteSaver::MaximumFiles);
}

void SaveSiteTest::savingAgainKeepsAnEditedFileAndTakesAChangedServerPage()
{
    saveSite(2);
    QTRY_VERIFY2(window()->statusText().startsWith("Saved 5 files to "),
                 qPrintable(window()->statusText()));
    // The user edits a saved page; the server changes another.
    const QByteArray edited = TestPage().title("A of mine").button(1, "Home", "index.qvif").bytes();
    QVERIFY(writeBytes(saved("a.qvif"), edited));
    fixture.serve("/b.qvif", changedB());
    // The status is cleared so that the wait below matches only the message of the next save.
    window()->showStatus(QString());
    saveSite(2);
    // Only the page the server changed is written; the status bar names the page kept, and the
    // Site Problems dock says why.
    const QString site = QDir::toNativeSeparators(folder.filePath("site"));
    // 1 file is written (b.qvif); index.qvif, shared.png and img/bg.png are up to date; a.qvif is
    // kept.
    QTRY_COMPARE(window()->statusText(),
                 "Saved 1 file to " + site +
                     "; 3 were up to date (1 file kept: a.qvif; see Site Problems)");
    auto *problems = window()->findChild<QListWidget *>(QStringLiteral("lstProblems"));
    QVERIFY(problems && problems->isVisible());
    QCOMPARE(problems->count(), 1);
    QCOMPARE(problems->item(0)->text(), saved("a.qvif") + ": kept: changed since it was saved");
    QCOMPARE(readBytes(saved("a.qvif")), edited);
    QCOMPARE(savedPage("b.qvif").value(u"Title"), QString("B again"));
    QCOMPARE(savedPage("b.qvif").value(u"1blink"), QString("index.qvif"));
    // The record names what was written, and the edited page as it was saved first.
    const SavedFilesRecord record = SavedFilesRecord::read(folder.filePath("site"));
    // The recorded hash of a.qvif still differs from the edited bytes, so the third save below
    // keeps it again.
    QCOMPARE(record.hashOf("b.qvif"), contentHash(readBytes(saved("b.qvif"))));
    QVERIFY(record.hashOf("a.qvif") && *record.hashOf("a.qvif") != contentHash(edited));
    // Nothing is left beside the files.
    QCOMPARE(
        QDir(folder.filePath("site")).entryList(QDir::Files | QDir::Hidden).filter(".quorvane-"),
        QStringList(SavedFilesRecord::FileName));

    // Saved again with nothing changed, nothing is written, and the status bar says so.
    window()->showStatus(QString());
    saveSite(2);
    // The 4 files up to date now include b.qvif as well, and a.qvif is still kept.
    QTRY_COMPARE(window()->statusText(),
                 "Nothing to save: the 4 files in " + site +
                     " are up to date (1 file kept: a.qvif; see Site Problems)");
}

// A symbolic link in the folder saved into is the user's: neither the link nor what it leads to
// outside the folder is replaced.
void SaveSiteTest::symbolicLinksInTheFolderAreLeftAsTheyAre()
{
    // a.qvif is made a link to a file outside, and img a link to the whole outside folder, so
    // img/bg.png would land outside.
    const QString site = folder.filePath("site");
    const QString outside = folder.filePath("outside");
    QVERIFY(QDir().mkpath(site) && QDir().mkpath(outside));
    QVERIFY(writeBytes(outside + "/victim.qvif", "mine"));
    QVERIFY(QFile::link(outside + "/victim.qvif", site + "/a.qvif"));
    QVERIFY(QFile::link(outside, site + "/img"));
    saveSite(2);
    // 3 saved: index.qvif, b.qvif and shared.png.
    QTRY_COMPARE(window()->statusText(),
                 "Saved 3 files to " + QDir::toNativeSeparators(site) +
                     " (2 files kept: a.qvif, img/bg.png; see Site Problems)");
    auto *problems = window()->findChild<QListWidget *>(QStringLiteral("lstProblems"));
    QVERIFY(problems);
    QStringList lines;
    for (int row = 0; row < problems->count(); ++row)
        lines << problems->item(row)->text();
    QCOMPARE(lines, QStringList({saved("a.qvif") + ": kept: a symbolic link is there",
                                 saved("img/bg.png") +
                                     ": kept: a symbolic link leads from it out of the folder"}));
    QVERIFY(QFileInfo(site + "/a.qvif").isSymLink());
    // The linked file keeps its bytes, and nothing was added beside it through the img link.
    QCOMPARE(readBytes(outside + "/victim.qvif"), QByteArray("mine"));
    QCOMPARE(QDir(outside).entryList(QDir::Files | QDir::NoDotAndDotDot),
             QStringList("victim.qvif"));
    QCOMPARE(savedPage("b.qvif").value(u"Title"), QString("B"));
}

// The folder dialog starts in the folder the server's site was saved into last, where saving
// brings it up to date, and remembers it for the next run of the program.
void SaveSiteTest::saveSiteAsRemembersTheFolder()
{
    // With the stored folder removed, the first suggestion is the Documents folder plus the
    // server's host name.
    QSettings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane")).remove("SaveSite");
    // Depth 0 saves index.qvif and its picture: 2 files.
    saveSite(0);
    const QUrl server(fixture.url("/"));
    QCOMPARE(fixture.dialogs->lastSuggestedSite,
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" +
                 server.host());
    QTRY_VERIFY2(window()->statusText().startsWith("Saved 2 files to "),
                 qPrintable(window()->statusText()));

    // A new window, as the program started again.
    fixture.window = createPageWindow();
    fixture.dialogs = scriptDialogs(*fixture.window);
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    saveSite(0);
    QCOMPARE(fixture.dialogs->lastSuggestedSite, folder.filePath("site"));
    // Same folder and nothing changed, so both files are found up to date.
    QTRY_VERIFY2(window()->statusText().startsWith("Nothing to save: the 2 files in "),
                 qPrintable(window()->statusText()));
}

void SaveSiteTest::followsOnlyWhatThePageReaderReads()
{
    // One label, and the keys of hundreds of elements the page does not have: beyond its counts,
    // or hidden.
    QByteArray page = TestPage().title("Index").label(1, "To A", "a.qvif").bytes();
    // Keys for slots 2 to 241 lie past the one label the page is built with, so none of them
    // stands for an element.
    for (int slot = 2; slot <= 241; ++slot)
        page +=
            QStringLiteral("%1llink=junk%1.qvif\r\n%1ppicture=junk%1.png\r\n").arg(slot).toUtf8();
    // These button keys come with no button built into the page; the caption is kept as given and
    // the link must not be fetched.
    page += "1bcap=UYdgDHbfbHCBJFVskglsl11122@\r\n1blink=hidden.qvif\r\n";
    fixture.serve("/index.qvif", page);
    saveSite(1);
    // 2 files: index.qvif and a.qvif, since the page has no pictures.
    QTRY_VERIFY2(window()->statusText().startsWith("Saved 2 files to "),
                 qPrintable(window()->statusText()));
    // No request made to the server names any of the ignored links or pictures.
    for (const QString &request : fixture.server->requests())
        QVERIFY2(!request.contains("junk") && !request.contains("hidden"), qPrintable(request));
    QVERIFY(QFileInfo(saved("a.qvif")).isFile());
    // The lines no element stands for stay as the server gave them.
    QCOMPARE(savedPage("index.qvif").value(u"100llink"), QString("junk100.qvif"));
    QCOMPARE(savedPage("index.qvif").value(u"1llink"), QString("a.qvif"));
}

void SaveSiteTest::saveSiteCommand()
{
    // Runs the program itself and checks its output lines, its error output and its exit code.
    const QString site = folder.filePath("site");
    const QString address = fixture.url("/index.qvif");
    ProgramRun run = runProgram(QUORVANE_BINARY, {"--save-site", address, site});
    QCOMPARE(run.errors, QByteArray());
    // Without --depth, the program saves the same 5 files as the depth-2 saves above.
    QCOMPARE(run.lines, QStringList("Saved 5 files to " + site));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(savedPage("a.qvif").value(u"1llink"), QString("b.qvif"));

    // An edited file is kept, the others brought up to date.
    QVERIFY(writeBytes(saved("a.qvif"), "Title=Mine\r\n"));
    fixture.serve("/b.qvif", changedB());
    run = runProgram(QUORVANE_BINARY, {"--save-site", address, site, "--depth", "2"});
    QCOMPARE(run.errors, QByteArray());
    // Each kept file gets one line before the summary, and keeping a file makes the exit code 1.
    QCOMPARE(run.lines, (QStringList{site + "/a.qvif: kept: changed since it was saved",
                                     "Saved 4 files to " + site}));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(readBytes(saved("a.qvif")), QByteArray("Title=Mine\r\n"));
    QCOMPARE(savedPage("b.qvif").value(u"Title"), QString("B again"));

    // A file of a folder that no save made is kept.
    const QString other = folder.filePath("other");
    QVERIFY(QDir().mkpath(other));
    QVERIFY(writeBytes(other + "/shared.png", "my own picture"));
    // other holds no record of an earlier save, so its shared.png counts as the user's; depth 0
    // writes only index.qvif.
    run = runProgram(QUORVANE_BINARY, {"--save-site", address, other, "--depth", "0"});
    QCOMPARE(run.lines, (QStringList{other + "/shared.png: kept: not made by Save Site As",
                                     "Saved 1 file to " + other}));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(readBytes(other + "/shared.png"), QByteArray("my own picture"));

    // Depth 0 of a page without pictures: one file.
    fixture.serve("/alone.qvif", TestPage().title("Alone").button(1, "A", "a.qvif").bytes());
    const QString deep = folder.filePath("deep");
    run = runProgram(QUORVANE_BINARY,
                     {"--save-site", fixture.url("/alone.qvif"), deep, "--depth", "0"});
    QCOMPARE(run.lines, QStringList("Saved 1 file to " + deep));
    QCOMPARE(run.exitCode, 0);

    // Nothing saved: nothing there.
    const QString none = folder.filePath("none");
    // When the start page cannot be fetched, the program prints an error line and a count of 0,
    // and exits with 2.
    run = runProgram(QUORVANE_BINARY, {"--save-site", fixture.url("/missing.qvif"), none});
    QCOMPARE(run.lines.size(), 2);
    QVERIFY2(
        run.lines.first().startsWith(fixture.url("/missing.qvif") + ": error: cannot be fetched: "),
        qPrintable(run.lines.first()));
    QCOMPARE(run.lines.last(), "Saved 0 files to " + none);
    QCOMPARE(run.exitCode, 2);
}

// A save killed while it writes is finished or undone by the next save into the folder, which
// says so and then finds every file as the save before left it: none is called changed since.
void SaveSiteTest::saveKilledMidwayIsFinishedOrUndoneByTheNext()
{
    const QString address = fixture.url("/index.qvif");
    fixture.serve("/b.qvif", changedB());
    QSet<QString> outcomes;
    // Each step gets its own folder, saved whole first so that it holds a record.
    for (const int step : {2, 4, 6, 8, 10}) {
        const QString site = folder.filePath(QStringLiteral("killed%1").arg(step));
        QCOMPARE(runProgram(QUORVANE_BINARY, {"--save-site", address, site}).exitCode, 0);
        // The server's page changes, and the save that would bring it is killed.
        fixture.serve("/b.qvif", step % 4 == 0 ? changedB() : TestPage().title("B3").bytes());
        QProcessEnvironment kill;
        // This variable has the program killed at that numbered step of writing the folder, so
        // each run stops at a different point.
        kill.insert("QUORVANE_KILL_AT_SITE_WRITE_STEP", QString::number(step));
        QVERIFY(runProgram(QUORVANE_BINARY, {"--save-site", address, site}, kill).killed);
        const ProgramRun next = runProgram(QUORVANE_BINARY, {"--save-site", address, site});
        // The report on the interrupted save comes on error output, and the file lines on standard
        // output.
        const QString said = QString::fromUtf8(next.errors);
        QVERIFY2(said.contains(" was interrupted and "), qPrintable(said));
        outcomes << (said.contains("interrupted and completed") ? "completed" : "undone");
        QVERIFY2(!next.lines.join('\n').contains("kept"), qPrintable(next.lines.join('\n')));
        QCOMPARE(next.exitCode, 0);
    }
    // Across the five steps both outcomes occur: some killed saves are completed and some are
    // undone.
    QCOMPARE(outcomes.size(), 2);
}

void SaveSiteTest::saveSiteCommandRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    // --depth accepts 0 to 10, so 11 is refused.
    QTest::newRow("too deep") << QStringList{"--save-site", "http://127.0.0.1:1/", "x", "--depth",
                                             "11"}
                              << "--depth takes a number from 0 to 10";
    QTest::newRow("depth alone") << QStringList{"--depth", "1"} << "--depth goes with --save-site";
    QTest::newRow("no folder") << QStringList{"--save-site", "http://127.0.0.1:1/"}
                               << "--save-site takes an address and a folder";
    // An address whose scheme is not http, https or file is refused.
    QTest::newRow("no address") << QStringList{"--save-site", "mailto:x@y", "x"}
                                << "mailto:x@y is no http, https or file address";
}

void SaveSiteTest::saveSiteCommandRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // Every refusal exits with 2, prints nothing on standard output and names the problem in its
    // error output.
    const ProgramRun run = runProgram(QUORVANE_BINARY, arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.lines, QStringList());
    QVERIFY2(run.errors.contains(error.toUtf8()), run.errors.constData());
}

QTEST_MAIN(SaveSiteTest)
#include "tst_save_site.moc"
