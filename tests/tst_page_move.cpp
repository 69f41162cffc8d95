#include "app/elements.h"
#include "app/list_question_dialog.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "page/page_text.h"
#include "site/page_move.h"
#include "site/site_check.h"
#include "site/site_pages.h"
#include "site/site_panel.h"
#include "site/site_write_journal.h"
#include "support/page_fixtures.h"
#include "support/program_run.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>

using SiteFiles = QMap<QString, QByteArray>;

namespace {

// Every file of a folder with its bytes, and every folder.
SiteFiles filesOf(const QString &folder)
{
    SiteFiles files;
    QDirIterator each(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (each.hasNext()) {
        const QString file = each.next();
        files.insert(QDir(folder).relativeFilePath(file),
                     QFileInfo(file).isDir() ? QByteArray("<folder>") : readBytes(file));
    }
    return files;
}

// Dialogs whose list question lets the test act while it is open, as a user might meanwhile in
// another program.
class DialogsOpenAWhile : public ScriptedDialogs
{
public:
    std::function<void()> whileAsked;
    QStringList listed;

    bool askYesNoAboutList(QWidget *, const QString &, const QString &question,
                           const QStringList &items) override
    {
        questions << question;
        listed = items;
        if (whileAsked)
            whileAsked();
        return !yesNoAnswers.isEmpty() && yesNoAnswers.dequeue();
    }
};

// A site of `pages` pages that all link to t.qvif and to the home page, which links to t.qvif and
// to the first hundred of them.
void makeLinkedSite(const QString &folder, int pages)
{
    TestPage index;
    index.title("Home").button(1, "Target", "t.qvif");
    QDir().mkpath(folder + "/pages");
    for (int n = 1; n <= pages; ++n) {
        const QString name = QStringLiteral("pages/p%1.qvif").arg(n, 3, 10, QLatin1Char('0'));
        if (n <= 100)
            index.label(n, "Page", name);
        writeBytes(folder + "/" + name, TestPage()
                                            .title(QStringLiteral("Page %1").arg(n))
                                            .button(1, "Target", "../t.qvif")
                                            .label(1, "Home", "../index.qvif")
                                            .bytes());
    }
    writeBytes(folder + "/index.qvif", index.bytes());
    writeBytes(folder + "/t.qvif",
               TestPage().title("Target").button(1, "Home", "index.qvif").bytes());
}

// The files the move leaves beside the pages, or its journal, should a run leave any.
QStringList leftovers(const SiteFiles &files)
{
    QStringList found;
    for (const QString &name : files.keys()) {
        if (name.contains(".quorvane-"))
            found << name;
    }
    return found;
}

// Plans the move of a page of the site and carries it out until it stops before step `step`, as a
// crash there would; nothing when it could not be planned or ended before that step.
std::optional<SiteWriteFailure> moveStoppedAt(const QString &site, const QString &from,
                                              const QString &to, int step)
{
    const auto planned = planPageMove(site, from, to);
    if (!std::holds_alternative<PageMove>(planned))
        return std::nullopt;
    return carryOut(std::get<PageMove>(planned),
                    [step](int at) { return at == step ? StepFault::Stop : StepFault::None; });
}

} // namespace

// Moving a page keeps every link to it: the links of three pages are rewritten, relative ones
// staying relative, and the moved page's own references follow it to its new folder. The move is
// made whole or not at all, even when it fails or is stopped at any step, and a page changed
// while the user was asked is never put back.
class PageMoveTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void linksFromThreePagesFollowThePage();
    void aRewrittenPageKeepsItsLineEndsAndEncoding_data();
    void aRewrittenPageKeepsItsLineEndsAndEncoding();
    void aReadOnlyPageChangesNothing();
    void cannotMoveOntoAPage();
    void symbolicLinksToPagesStayLinks();
    void aPageChangedDuringTheQuestionIsNotPutBack();
    void aMoveFailingOrStoppedAtAnyStepIsWholeOrUndone();
    void aPageEditedAfterACrashOnceRewrittenIsKept_data();
    void aPageEditedAfterACrashOnceRewrittenIsKept();
    void theWindowSaysWhichPageChangedDuringTheQuestion();
    void theQuestionShowsAScreenfulAndScrollsTheRest();
    void movePageCommand();
    void movePageCommandFinishesTheMoveItsPageWasIn();
    void movePageCommandWaitsForAnotherRunsMove();
    void movePageCommandRefusals_data();
    void movePageCommandRefusals();
    void killedMovesOfThreeHundredPagesLeaveNoBrokenLink();

private:
    QString path(const QString &name) const { return m_site->filePath(name); }
    void write(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QVERIFY(writeBytes(path(name), bytes));
    }
    QStringList linksOf(const QString &name) const
    {
        return referencesOf(PageText::decode(readBytes(path(name)))).links;
    }
    SiteFiles snapshot() const { return filesOf(m_site->path()); }
    PageMove plan() const
    {
        const auto plan =
            planPageMove(m_site->path(), path("news/a.qvif"), path("archive/a2.qvif"));
        return std::holds_alternative<PageMove>(plan) ? std::get<PageMove>(plan) : PageMove{};
    }

    // Makes the site afresh in its folder.
    void makeSite();

    std::unique_ptr<QTemporaryDir> m_site;
};

void PageMoveTest::init()
{
    m_site = std::make_unique<QTemporaryDir>();
    QVERIFY(m_site->isValid());
    makeSite();
}

void PageMoveTest::makeSite()
{
    QVERIFY(QDir(m_site->path()).removeRecursively());
    QVERIFY(QDir().mkpath(m_site->path()));
    write("index.qvif", TestPage()
                            .title("Home")
                            .button(1, "News", "news/a.qvif")
                            .button(2, "C", "other/c.qvif")
                            .bytes());
    write("news/b.qvif",
          TestPage().title("B").label(1, "To A", "a.qvif").button(1, "Home", "../").bytes());
    write("other/c.qvif", TestPage()
                              .title("C")
                              .picture(1, "../news/pic.png", "../news/a.qvif")
                              .button(1, "Home", QUrl::fromLocalFile(path("index.qvif")).toString())
                              .bytes());
    write("news/a.qvif", TestPage()
                             .title("A")
                             .button(1, "B", "b.qvif")
                             .button(2, "Web", "http://127.0.0.1:1/x.qvif")
                             .button(3, "Top", "#top")
                             .picture(1, "pic.png", "a.qvif")
                             .bytes());
    write("news/pic.png", pngOfSize({8, 8}));
}

void PageMoveTest::linksFromThreePagesFollowThePage()
{
    // A link from the site's folder, as the site is published at its server's root, stays one.
    write("news/b.qvif", TestPage()
                             .title("B")
                             .label(1, "To A", "a.qvif")
                             .button(1, "Home", "../")
                             .button(2, "Root", "/news/a.qvif")
                             .button(3, "Place", "a.qvif#team")
                             .button(4, "Query", "/news/a.qvif?x=1#y")
                             .bytes());
    const auto planned = planPageMove(m_site->path(), path("news/a.qvif"), path("archive/a2.qvif"));
    QVERIFY(std::holds_alternative<PageMove>(planned));
    const PageMove &move = std::get<PageMove>(planned);
    QCOMPARE(move.rewrites.size(), 3);
    const std::optional<SiteWriteFailure> failure = carryOut(move);
    QVERIFY2(!failure, qPrintable(failure ? failure->reason : QString()));

    QVERIFY(!QFileInfo::exists(path("news/a.qvif")));
    QCOMPARE(linksOf("index.qvif"), (QStringList{"archive/a2.qvif", "other/c.qvif"}));
    QCOMPARE(linksOf("news/b.qvif"),
             (QStringList{"../", "/archive/a2.qvif", "../archive/a2.qvif#team",
                          "/archive/a2.qvif?x=1#y", "../archive/a2.qvif"}));
    QCOMPARE(
        linksOf("other/c.qvif"),
        (QStringList{QUrl::fromLocalFile(path("index.qvif")).toString(), "../archive/a2.qvif"}));
    QCOMPARE(linksOf("archive/a2.qvif"),
             (QStringList{"../news/b.qvif", "http://127.0.0.1:1/x.qvif", "#top", "a2.qvif"}));
    QCOMPARE(referencesOf(PageText::decode(readBytes(path("archive/a2.qvif")))).pictures,
             QStringList{"../news/pic.png"});
    // Nothing of the site is broken by the move, and no file was left beside the pages.
    const SiteCheck check = checkSiteFiles(m_site->path());
    QCOMPARE(check.problems.size(), 0);
    QCOMPARE(snapshot().keys(),
             (QStringList{"archive", "archive/a2.qvif", "index.qvif", "news", "news/b.qvif",
                          "news/pic.png", "other", "other/c.qvif"}));
}

void PageMoveTest::aRewrittenPageKeepsItsLineEndsAndEncoding_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("newPlace");
    QTest::addColumn<QByteArray>("rewritten");
    const QByteArray lines = "ButtonNum=1\nTitle=Caf\xC3\xA9\n1bcap=Go\n1blink=t.qvif\n1bleft=4\n";
    QTest::newRow("LF") << lines << "sub/moved.qvif"
                        << QByteArray(lines).replace("=t.qvif", "=sub/moved.qvif");
    QTest::newRow("CR LF, the last line without")
        << QByteArray("Title=A\r\n1blink=t.qvif#x\r\n1bcap=B") << "sub/moved.qvif"
        << QByteArray("Title=A\r\n1blink=sub/moved.qvif#x\r\n1bcap=B");
    QTest::newRow("mixed, lone CR")
        << QByteArray("Title=A\r1blink=t.qvif\n1llink=t.qvif\r\n") << "sub/moved.qvif"
        << QByteArray("Title=A\r1blink=sub/moved.qvif\n1llink=sub/moved.qvif\r\n");
    QTest::newRow("byte-order mark")
        << "\xEF\xBB\xBF" + lines << "sub/moved.qvif"
        << "\xEF\xBB\xBF" + QByteArray(lines).replace("=t.qvif", "=sub/moved.qvif");
    const QByteArray eightBit = "Title=Caf\xE9\n1blink=t.qvif\n";
    QTest::newRow("Windows-1252") << eightBit << "sub/d\u00e9j\u00e0.qvif"
                                  << QByteArray("Title=Caf\xE9\n1blink=sub/d\xE9j\xE0.qvif\n");
    // A name Windows-1252 has no letter for turns the page to UTF-8, which reads back the same.
    QTest::newRow("Windows-1252, a name it cannot hold")
        << eightBit << "sub/\u0436.qvif"
        << QByteArray("Title=Caf\xC3\xA9\n1blink=sub/\xD0\xB6.qvif\n");
}

// A move changes only the lines of the links it rewrites: each page keeps its own line ends and
// encoding, so that a page under version control shows a change of one line.
void PageMoveTest::aRewrittenPageKeepsItsLineEndsAndEncoding()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, newPlace);
    QFETCH(QByteArray, rewritten);
    write("t.qvif", "Title=T\n");
    write("page.qvif", page);
    const auto planned = planPageMove(m_site->path(), path("t.qvif"), path(newPlace));
    QVERIFY(std::holds_alternative<PageMove>(planned));
    const std::optional<SiteWriteFailure> failure = carryOut(std::get<PageMove>(planned));
    QVERIFY2(!failure, qPrintable(failure ? failure->reason : QString()));
    QCOMPARE(readBytes(path("page.qvif")), rewritten);
    QCOMPARE(readBytes(path(newPlace)), QByteArray("Title=T\n"));
    QVERIFY(PageText::decode(rewritten).contains("1blink=" + newPlace));
}

void PageMoveTest::aReadOnlyPageChangesNothing()
{
    QVERIFY(QFile::setPermissions(path("other/c.qvif"), QFile::ReadOwner | QFile::ReadGroup));
    const SiteFiles before = snapshot();
    const std::optional<SiteWriteFailure> failure = carryOut(plan());
    QVERIFY(failure);
    QVERIFY2(failure->reason.contains("other/c.qvif"), qPrintable(failure->reason));
    QCOMPARE(snapshot(), before);
    QVERIFY(!QFile::permissions(path("other/c.qvif")).testFlag(QFile::WriteOwner));
}

void PageMoveTest::cannotMoveOntoAPage()
{
    const auto planned = planPageMove(m_site->path(), path("news/a.qvif"), path("news/b.qvif"));
    QVERIFY(std::holds_alternative<QString>(planned));
    QVERIFY(std::get<QString>(planned).contains("already exists"));
}

// A page file that is a symbolic link is the user's: it stays a link, the page it leads to being
// rewritten where it is, and one that leads to nothing (a page moved before) stops no move. A page
// that cannot be read does.
void PageMoveTest::symbolicLinksToPagesStayLinks()
{
    QVERIFY(QFile::link(path("gone.qvif"), path("dangling.qvif")));
    QVERIFY(QFile::link("b.qvif", path("news/alias.qvif")));
    const auto planned = planPageMove(m_site->path(), path("news/a.qvif"), path("archive/a2.qvif"));
    QVERIFY(std::holds_alternative<PageMove>(planned));
    QCOMPARE(std::get<PageMove>(planned).rewrites.size(), 3);
    QCOMPARE(carryOut(std::get<PageMove>(planned)), std::nullopt);
    QCOMPARE(QFile::symLinkTarget(path("news/alias.qvif")), path("news/b.qvif"));
    QCOMPARE(linksOf("news/alias.qvif"), linksOf("news/b.qvif"));
    QVERIFY(linksOf("news/b.qvif").contains("../archive/a2.qvif"));

    const auto aLink = planPageMove(m_site->path(), path("news/alias.qvif"), path("x.qvif"));
    QVERIFY(std::holds_alternative<QString>(aLink));
    QVERIFY(std::get<QString>(aLink).contains("is a symbolic link"));
    const auto ontoALink = planPageMove(m_site->path(), path("index.qvif"), path("dangling.qvif"));
    QVERIFY(std::holds_alternative<QString>(ontoALink));
    QVERIFY(std::get<QString>(ontoALink).contains("already exists"));

    // A pipe in a page's place is no page that can be read, for any user.
    QCOMPARE(mkfifo(QFile::encodeName(path("pipe.qvif")).constData(), 0600), 0);
    const auto stopped = planPageMove(m_site->path(), path("index.qvif"), path("home.qvif"));
    QVERIFY(std::holds_alternative<QString>(stopped));
    QVERIFY2(std::get<QString>(stopped).startsWith("pipe.qvif cannot be read"),
             qPrintable(std::get<QString>(stopped)));
}

void PageMoveTest::aPageChangedDuringTheQuestionIsNotPutBack()
{
    const PageMove move = plan();
    QCOMPARE(move.rewrites.size(), 3);
    // The user edits a page that links to the one moved while asked whether to move it.
    const QByteArray edited = TestPage().title("B edited").label(1, "To A", "a.qvif").bytes();
    write("news/b.qvif", edited);
    const SiteFiles before = snapshot();
    const std::optional<SiteWriteFailure> failure = carryOut(move);
    QVERIFY(failure);
    QCOMPARE(failure->kind, SiteWriteFailure::Kind::Changed);
    QCOMPARE(failure->reason, QString("news/b.qvif was changed since the move was planned"));
    QCOMPARE(snapshot(), before);
    QCOMPARE(readBytes(path("news/b.qvif")), edited);
}

void PageMoveTest::aMoveFailingOrStoppedAtAnyStepIsWholeOrUndone()
{
    const SiteFiles before = snapshot();
    int steps = 0;
    QVERIFY(!carryOut(plan(), [&steps](int step) {
        steps = step;
        return StepFault::None;
    }));
    const SiteFiles after = snapshot();
    QVERIFY(steps > 10);
    for (const StepFault fault : {StepFault::Fail, StepFault::Stop}) {
        for (int at = 1; at <= steps; ++at) {
            makeSite();
            const std::optional<SiteWriteFailure> failure =
                carryOut(plan(), [&](int step) { return step == at ? fault : StepFault::None; });
            const QString context = QStringLiteral("%1 at step %2 of %3: %4")
                                        .arg(fault == StepFault::Fail ? "failed" : "stopped")
                                        .arg(at)
                                        .arg(steps)
                                        .arg(failure ? failure->reason : "moved");
            // A failure puts every page back and removes the folder made for the page.
            if (fault == StepFault::Fail && failure)
                QVERIFY2(snapshot() == before, qPrintable(context));
            // The next run on the site, here a check of it, completes or undoes the move first.
            const SiteCheck check = checkSiteFiles(m_site->path());
            QVERIFY2(
                check.problems.isEmpty(),
                qPrintable(context + ": " +
                           (check.problems.isEmpty() ? QString() : check.problems.first().line())));
            const SiteFiles recovered = snapshot();
            QVERIFY2(recovered == before || recovered == after,
                     qPrintable(context + ": " + recovered.keys().join(' ')));
        }
    }
}

void PageMoveTest::aPageEditedAfterACrashOnceRewrittenIsKept_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("leadingNowhere");
    QTest::newRow("the new link kept") << "archive/a2.qvif" << QString();
    // The move is completed all the same, but the old link the user put back is named.
    QTest::newRow("the old link put back")
        << "news/a.qvif"
        << "index.qvif links to news/a.qvif, which is not there: the link leads nowhere until it "
           "is changed";
}

// Stopped once index.qvif has its new links, and that page edited before the next run: the page
// counts as moved, the move is completed with the edit kept, and a link of it that leads nowhere
// is named.
void PageMoveTest::aPageEditedAfterACrashOnceRewrittenIsKept()
{
    QFETCH(QString, link);
    QFETCH(QString, leadingNowhere);
    const QByteArray before = readBytes(path("index.qvif"));
    const std::optional<SiteWriteFailure> stopped = carryOut(plan(), [&](int) {
        return linksOf("index.qvif").contains("archive/a2.qvif") ? StepFault::Stop
                                                                 : StepFault::None;
    });
    QVERIFY(stopped && stopped->kind == SiteWriteFailure::Kind::Stopped);
    const QByteArray edited = TestPage().title("Home edited").button(1, "News", link).bytes();
    write("index.qvif", edited);
    const QString site = QDir::toNativeSeparators(m_site->path());
    QStringList expected{site + ": moving news/a.qvif to archive/a2.qvif was interrupted and "
                                "completed",
                         site + ": index.qvif was changed after it received its new version and "
                                "was kept as it is; as it was before, it is index.qvif.as-it-was"};
    if (!leadingNowhere.isEmpty())
        expected << site + ": " + leadingNowhere;
    QCOMPARE(recoverInterruptedSiteWrites(m_site->path()), expected);
    QCOMPARE(readBytes(path("index.qvif")), edited);
    QCOMPARE(readBytes(path("index.qvif.as-it-was")), before);
    QVERIFY(!QFileInfo::exists(path("news/a.qvif")));
    QCOMPARE(linksOf("news/b.qvif"), (QStringList{"../", "../archive/a2.qvif"}));
}

void PageMoveTest::theWindowSaysWhichPageChangedDuringTheQuestion()
{
    const std::unique_ptr<PageWindow> ownWindow = createPageWindow();
    PageWindow &window = *ownWindow;
    auto dialogs = std::make_unique<DialogsOpenAWhile>();
    DialogsOpenAWhile *asked = dialogs.get();
    window.setCommonDialog(std::move(dialogs));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    control<QTimer>(window, "Timer1")->stop();
    window.openPageFile(path("index.qvif"));
    auto *sitePanel = control<SitePanel>(window, "sitePanel");
    sitePanel->action()->trigger();
    QTreeWidget *tree = sitePanel->tree();
    QTreeWidgetItem *page = nullptr;
    QTRY_VERIFY((page = [tree] {
        const auto found = tree->findItems("a.qvif", Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }()));

    const QByteArray edited = TestPage().title("B edited").label(1, "To A", "a.qvif").bytes();
    asked->textAnswers.enqueue(QString("archive/a2"));
    asked->yesNoAnswers.enqueue(true);
    asked->whileAsked = [&] { write("news/b.qvif", edited); };
    sitePanel->renameItem(page);
    QCOMPARE(asked->listed, (QStringList{"index.qvif", "news/b.qvif", "other/c.qvif"}));
    QCOMPARE(asked->errors,
             QStringList("Nothing was changed: news/b.qvif was changed since the move was "
                         "planned"));
    QVERIFY(QFileInfo::exists(path("news/a.qvif")));
    QVERIFY(!QFileInfo::exists(path("archive")));
    QCOMPARE(readBytes(path("news/b.qvif")), edited);
    QCOMPARE(linksOf("index.qvif"), (QStringList{"news/a.qvif", "other/c.qvif"}));

    // Asked again, it moves, showing meanwhile that it is under way, and the status bar says so.
    asked->textAnswers.enqueue(QString("archive/a2"));
    asked->yesNoAnswers.enqueue(true);
    QString shownMeanwhile;
    asked->whileAsked = [&] {
        QTimer::singleShot(0, &window, [&] {
            const auto *progress = window.findChild<QProgressDialog *>("moveProgress");
            if (progress && progress->isVisible())
                shownMeanwhile = progress->labelText();
        });
    };
    control<SitePanel>(window, "sitePanel")->renameItem(page);
    QCOMPARE(shownMeanwhile, "Moving news/a.qvif to archive/a2.qvif...");
    QVERIFY(QFileInfo::exists(path("archive/a2.qvif")));
    QCOMPARE(window.statusText(), "Moved news/a.qvif to archive/a2.qvif; 3 pages rewritten");
}

void PageMoveTest::theQuestionShowsAScreenfulAndScrollsTheRest()
{
    QStringList pages;
    for (int n = 1; n <= 500; ++n)
        pages << QStringLiteral("pages/p%1.qvif").arg(n);
    ListQuestionDialog dialog(
        nullptr, "Rename or Move Page",
        "Move t.qvif to u.qvif?\nThe links of these pages will be rewritten:", pages);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY2(
        dialog.frameGeometry().height() <= screen.height(),
        qPrintable(
            QStringLiteral("%1 > %2").arg(dialog.frameGeometry().height()).arg(screen.height())));
    QCOMPARE(dialog.list()->count(), 500);
    QVERIFY(dialog.list()->verticalScrollBar()->isVisible());
    // A few pages take no more room than they need, and no scrolling.
    ListQuestionDialog few(nullptr, "Rename or Move Page", "Move?", pages.mid(0, 3));
    few.show();
    QVERIFY(QTest::qWaitForWindowExposed(&few));
    QVERIFY(!few.list()->verticalScrollBar()->isVisible());
    QVERIFY(few.height() < dialog.height());
    QTest::keyClick(&few, Qt::Key_Return);
    QCOMPARE(few.result(), int(QDialog::Accepted));
}

void PageMoveTest::movePageCommand()
{
    const QString site = m_site->path();
    const ProgramRun run =
        runProgram(QUORVANE_BINARY, {"--move-page", site, "news/a.qvif", "archive/a2"});
    QCOMPARE(run.errors, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines,
             (QStringList{site + "/index.qvif: rewritten", site + "/news/b.qvif: rewritten",
                          site + "/other/c.qvif: rewritten",
                          "Moved " + site + "/news/a.qvif to " + site + "/archive/a2.qvif"}));
    QCOMPARE(linksOf("news/b.qvif"), (QStringList{"../", "../archive/a2.qvif"}));

    // A page that cannot be written stops the move, and every page stays as it was.
    QVERIFY(QFile::setPermissions(path("other/c.qvif"), QFile::ReadOwner | QFile::ReadGroup));
    const SiteFiles before = snapshot();
    const ProgramRun refused =
        runProgram(QUORVANE_BINARY, {"--move-page", site, "archive/a2.qvif", "news/a.qvif"});
    QCOMPARE(refused.errors, QByteArray());
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.lines,
             (QStringList{site + "/other/c.qvif: error: cannot be written", "Nothing was moved"}));
    QCOMPARE(snapshot(), before);

    // A move that was interrupted is undone by the next run, which says so.
    QVERIFY(QFile::setPermissions(path("other/c.qvif"), QFile::ReadOwner | QFile::WriteOwner));
    const auto stopped = moveStoppedAt(site, path("archive/a2.qvif"), path("news/a.qvif"), 3);
    QVERIFY(stopped && stopped->kind == SiteWriteFailure::Kind::Stopped);
    const ProgramRun recovering =
        runProgram(QUORVANE_BINARY, {"--move-page", site, "index.qvif", "home.qvif"});
    QCOMPARE(recovering.errors, "quorvane: " + QDir::toNativeSeparators(site).toUtf8() +
                                    ": moving archive/a2.qvif to news/a.qvif was interrupted and "
                                    "undone\n");
    QCOMPARE(recovering.exitCode, 0);
    QVERIFY(QFileInfo::exists(path("archive/a2.qvif")));
}

void PageMoveTest::movePageCommandRefusals_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("error");
    QTest::newRow("no such page") << QStringList{"news/z.qvif", "z2.qvif"}
                                  << "news/z.qvif is no page of the site";
    QTest::newRow("onto a page") << QStringList{"news/a.qvif", "news/b.qvif"}
                                 << "news/a.qvif cannot be moved: ";
    QTest::newRow("out of the site")
        << QStringList{"news/a.qvif", "../a.qvif"} << "is outside the site";
    QTest::newRow("out of the site through a symbolic link")
        << QStringList{"news/a.qvif", "away/a.qvif"}
        << "is outside the site: a symbolic link leads out of it";
    QTest::newRow("a line break in the name")
        << QStringList{"news/a.qvif", "a\nb.qvif"} << "cannot hold a line break";
    QTest::newRow("a picture") << QStringList{"news/pic.png", "pic2.png"}
                               << "news/pic.png is no page of the site";
    QTest::newRow("one place") << QStringList{"news/a.qvif"} << "--move-page takes";
}

void PageMoveTest::movePageCommandRefusals()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, error);
    // A folder of the site that is a symbolic link to one outside it.
    QTemporaryDir outside;
    QVERIFY(QFile::link(outside.path(), path("away")));
    const SiteFiles before = snapshot();
    const ProgramRun run =
        runProgram(QUORVANE_BINARY, QStringList{"--move-page", m_site->path()} + pages);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.startsWith("quorvane: ") && run.errors.contains(error.toUtf8()),
             run.errors.constData());
    QCOMPARE(run.lines, QStringList());
    QCOMPARE(snapshot(), before);
    QVERIFY(QDir(outside.path()).isEmpty());
}

// A crash interrupted the move of a page once its new version was on disk: the next move names
// the page at its new place, where the interrupted move, completed first, puts it.
void PageMoveTest::movePageCommandFinishesTheMoveItsPageWasIn()
{
    const QString site = m_site->path();
    bool interrupted = false;
    for (int step = 1; !interrupted; ++step) {
        makeSite();
        const auto stopped =
            moveStoppedAt(site, path("news/a.qvif"), path("archive/a2.qvif"), step);
        QVERIFY2(stopped, "the move ended before any step left it to be completed");
        QString problem;
        const std::optional<SiteWriteJournal> journal = loadJournal(site, &problem);
        interrupted = journal && journal->state == SiteWriteJournal::State::Replacing &&
                      !QFileInfo::exists(path("archive/a2.qvif"));
    }
    const ProgramRun run =
        runProgram(QUORVANE_BINARY, {"--move-page", site, "archive/a2.qvif", "news/a.qvif"});
    QCOMPARE(run.errors, "quorvane: " + QDir::toNativeSeparators(site).toUtf8() +
                             ": moving news/a.qvif to archive/a2.qvif was interrupted and "
                             "completed\n");
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.last(), "Moved " + site + "/archive/a2.qvif to " + site + "/news/a.qvif");
    QCOMPARE(linksOf("news/b.qvif"), (QStringList{"../", "a.qvif"}));
}

// Another run holds the site while its move has a page set aside: a move waits for it, and so
// never plans without that page's links.
void PageMoveTest::movePageCommandWaitsForAnotherRunsMove()
{
    const QString site = m_site->path();
    QLockFile otherRun(site + '/' + SiteWriteLockName);
    QVERIFY(otherRun.tryLock(0));
    QVERIFY(QFile::rename(path("news/b.qvif"), path("news/b.qvif.set-aside")));
    QProcess process;
    process.start(QStringLiteral(QUORVANE_BINARY),
                  {"--move-page", site, "news/a.qvif", "archive/a2.qvif"});
    QVERIFY(process.waitForStarted());
    QVERIFY(!process.waitForFinished(1500));
    QVERIFY(QFile::rename(path("news/b.qvif.set-aside"), path("news/b.qvif")));
    otherRun.unlock();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(linksOf("news/b.qvif"), (QStringList{"../", "../archive/a2.qvif"}));
}

void PageMoveTest::killedMovesOfThreeHundredPagesLeaveNoBrokenLink()
{
    // The site as it is before the move and after it, and the changes on disk a move makes.
    m_site = std::make_unique<QTemporaryDir>();
    makeLinkedSite(m_site->path(), 300);
    const SiteFiles before = snapshot();
    int steps = 0;
    {
        QTemporaryDir copy;
        makeLinkedSite(copy.path(), 300);
        const auto planned =
            planPageMove(copy.path(), copy.filePath("t.qvif"), copy.filePath("moved/t2.qvif"));
        QVERIFY(std::holds_alternative<PageMove>(planned));
        QCOMPARE(std::get<PageMove>(planned).rewrites.size(), 301);
    }
    QElapsedTimer clock;
    clock.start();
    const ProgramRun whole =
        runProgram(QUORVANE_BINARY, {"--move-page", m_site->path(), "t.qvif", "moved/t2"});
    const qint64 duration = clock.elapsed();
    QCOMPARE(whole.exitCode, 0);
    QCOMPARE(whole.lines.size(), 302);
    const SiteFiles after = snapshot();
    {
        QTemporaryDir copy;
        makeLinkedSite(copy.path(), 300);
        const auto planned =
            planPageMove(copy.path(), copy.filePath("t.qvif"), copy.filePath("moved/t2.qvif"));
        QVERIFY(!carryOut(std::get<PageMove>(planned), [&steps](int step) {
            steps = step;
            return StepFault::None;
        }));
    }
    qInfo("A move of 301 pages makes %d changes on disk in %lld ms", steps, duration);

    // The points where the program is killed: at changes on disk chosen at random, each run of
    // the check that follows killed as well half of the time, and at moments chosen at random.
    QRandomGenerator random(20240611);
    struct Kill
    {
        int atStep = 0;
        int recoveryAtStep = 0;
        qint64 afterMilliseconds = -1;
        // The pages whose title the user edits after the kill, and whether the move is then
        // completed.
        QStringList edited = {};
        bool completed = false;
    };
    QList<Kill> kills;
    for (int n = 0; n < 6; ++n)
        kills.append({random.bounded(1, steps + 1),
                      random.bounded(2) ? random.bounded(1, steps + 1) : 0, -1});
    for (int n = 0; n < 2; ++n)
        kills.append({0, 0, random.bounded(qMax<qint64>(duration, 1))});
    // Killed once every new version is on disk and pages/p001.qvif has received its new links
    // (past the first 305 changes, each page takes two), the user then edits that page: it counts
    // as moved, and the move is completed with the edit kept.
    const QString first = "pages/p001.qvif";
    const QString last = "pages/p300.qvif";
    for (const int atStep : {450, 700, 905})
        kills.append({atStep, 0, -1, {first}, true});
    kills.append({450, 100, -1, {first}, true});
    // A page not yet rewritten edited as well stops the move: it is undone, the edited page that
    // had received its new links is kept, and the link of it that leads nowhere is named.
    kills.append({450, 0, -1, {first, last}, false});
    const auto edit = [](QByteArray page) {
        return page.replace(QRegularExpression("Title=[^\r\n]*").match(page).captured().toUtf8(),
                            "Title=EDITED by user");
    };
    QSet<bool> outcomes;
    for (const Kill &kill : std::as_const(kills)) {
        m_site = std::make_unique<QTemporaryDir>();
        makeLinkedSite(m_site->path(), 300);
        QProcessEnvironment stopping;
        if (kill.atStep > 0)
            stopping.insert("QUORVANE_KILL_AT_SITE_WRITE_STEP", QString::number(kill.atStep));
        const ProgramRun killed =
            runProgram(QUORVANE_BINARY, {"--move-page", m_site->path(), "t.qvif", "moved/t2"},
                       stopping, [&kill](QProcess &process) {
                           if (kill.afterMilliseconds >= 0) {
                               QThread::msleep(quint64(kill.afterMilliseconds));
                               process.kill();
                           }
                       });
        const QString context = QStringLiteral("killed at step %1 of %2 or after %3 ms, the next "
                                               "run at step %4")
                                    .arg(kill.atStep)
                                    .arg(steps)
                                    .arg(kill.afterMilliseconds)
                                    .arg(kill.recoveryAtStep);
        if (kill.atStep > 0)
            QVERIFY2(killed.killed, qPrintable(context));
        SiteFiles expected = kill.completed ? after : before;
        for (const QString &page : kill.edited) {
            const QByteArray now = readBytes(path(page));
            QVERIFY(writeBytes(path(page), edit(now)));
            expected.insert(page, edit(now));
            if (now == after.value(page))
                expected.insert(page + ".as-it-was", before.value(page));
        }
        if (!kill.edited.isEmpty())
            QVERIFY2(expected.contains(first + ".as-it-was"), qPrintable(context));

        if (kill.recoveryAtStep > 0) {
            QProcessEnvironment stoppingAgain;
            stoppingAgain.insert("QUORVANE_KILL_AT_SITE_WRITE_STEP",
                                 QString::number(kill.recoveryAtStep));
            runProgram(QUORVANE_BINARY, {"--check-site", m_site->path()}, stoppingAgain);
        }
        const ProgramRun check = runProgram(QUORVANE_BINARY, {"--check-site", m_site->path()});
        QVERIFY2(check.exitCode == 0 || check.exitCode == 1, qPrintable(context));
        const QString said = QString::fromUtf8(check.errors);
        if (!kill.edited.isEmpty()) {
            // The recovery says truthfully what became of the edited page.
            QVERIFY2(said.contains(first +
                                   " was changed after it received its new version and "
                                   "was kept as it is; as it was before, it is " +
                                   first + ".as-it-was"),
                     qPrintable(context + ": " + said));
            QVERIFY2(!said.contains("missing"), qPrintable(context + ": " + said));
        }
        // Kept as the user changed it, a page of a move undone links to where the page was to go:
        // the recovery names that link, and the check finds it.
        const bool leftBroken = !kill.completed && !kill.edited.isEmpty();
        if (leftBroken) {
            QVERIFY2(said.contains("was interrupted and undone: " + last +
                                   " was changed since it "
                                   "was read") &&
                         said.contains(first + " links to ../moved/t2.qvif, which is not there"),
                     qPrintable(context + ": " + said));
            QCOMPARE(check.lines.filter("broken-link").size(), 1);
            QVERIFY2(check.lines.filter("broken-link").first().startsWith(first + ":"),
                     qPrintable(check.lines.filter("broken-link").first()));
        } else {
            for (const QString &line : check.lines)
                QVERIFY2(!line.contains("broken-link"), qPrintable(context + ": " + line));
        }
        const SiteFiles recovered = snapshot();
        QVERIFY2(leftovers(recovered).isEmpty(),
                 qPrintable(context + ": " + leftovers(recovered).join(' ')));
        QStringList differing;
        for (const QString &name : recovered.keys() + before.keys()) {
            if (recovered.value(name) != before.value(name))
                differing << name;
        }
        if (kill.edited.isEmpty()) {
            QVERIFY2(recovered == before || recovered == after,
                     qPrintable(context + ": " + differing.join(' ')));
            outcomes.insert(recovered == after);
        } else {
            QStringList unexpected;
            for (const QString &name : recovered.keys() + expected.keys()) {
                if (recovered.value(name) != expected.value(name))
                    unexpected << name;
            }
            QVERIFY2(recovered == expected, qPrintable(context + ": " + unexpected.join(' ')));
        }
    }
    QCOMPARE(outcomes.size(), 2);
}

QTEST_MAIN(PageMoveTest)
#include "tst_page_move.moc"
