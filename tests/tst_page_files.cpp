/*
 * Widget tests that drive the Form1 main window through its menu actions, shortcuts, canvas and
 * controls. ScriptedDialogs answers the file, question and error dialogs from queues and records
 * what was asked. init builds a fresh window for each test and stops Timer1, so its ticks run only
 * when a test calls them. cleanup destroys the window and empties the shared temporary folder. The
 * tests pin the saved file format, round trips through save and open, how failed saves and refused
 * opens are reported, the switch from browser mode to the editor, and byte-for-byte re-saving of
 * the corpus and demo-site pages.
 */
#include "app/canvas.h"
#include "app/debug_view.h"
#include "app/file_size_limit.h"
#include "app/main_window.h"
#include "document/system_colours.h"
#include "support/document_edits.h"
#include "support/http_server.h"
#include "support/page_fixtures.h"
#include "support/picture_ticks.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Splits saved bytes into lines on CR LF. If the text does not end in CR LF it returns a single
// explanatory line, so comparisons fail readably. For example, "A=1\r\nB=2\r\n" gives ["A=1",
// "B=2"], while a bare LF stays inside its line.
QStringList linesOf(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (!text.endsWith("\r\n"))
        return {"(last line not ended with CR LF)"};
    text.chop(2);
    return text.split("\r\n");
}

} // namespace

// Every test starts from a new Form1, and all the files it writes go into one temporary folder.
class PageFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void examplePageSavesBackByteForByte();
    void emptyPageIsTwentyFourLines();
    void emptyAndHiddenPicturesAreLeftOut();
    void savingTwiceGivesIdenticalFilesAndChangesNothing();
    void savedPageLoadsBackTheSame();
    void counterAtOneHundredSavesSlotsUpToOneHundred();
    void textsAreWrittenAsUtf8WithoutByteOrderMark();
    void cancelledSaveAsWritesNothing();
    void saveWritesTheOwnFileAtOnce();
    void saveOfAPageWithoutAFileAsksWhere();
    void saveFailureIsReported_data();
    void saveFailureIsReported();
    void interruptedWriteKeepsTheOldFile();
    void debugViewShowsTheLastSave_data();
    void debugViewShowsTheLastSave();

    void newOnAnUnchangedPageAsksNothing_data();
    void newOnAnUnchangedPageAsksNothing();
    void newWithUnsavedChangesAsksToSaveThem();
    void openInBrowserMode_data();
    void openInBrowserMode();
    void cancelledOpenKeepsThePage();
    void pageFileGivenAtStartOpensWithoutADialog();
    void handMadePageWithLineFeedsOpensAndShows();
    void dialogsStartWhereTheUserWorks();
    void openGivesTheCanvasTheKeyboard();
    void newPagesRelativePicturesShowOnceSaved();
    void fileThatGivesNoPageIsTold_data();
    void fileThatGivesNoPageIsTold();
    void fileNotReadWholeIsReplacedOnlyWhenAllowed_data();
    void fileNotReadWholeIsReplacedOnlyWhenAllowed();
    void openAcceptsOnlyRegularFiles_data();
    void openAcceptsOnlyRegularFiles();

    void newPageHoldsNothingOfThePageBefore_data();
    void newPageHoldsNothingOfThePageBefore();
    void savedPagesComeBackByteForByte_data();
    void savedPagesComeBackByteForByte();
    void demoSitePagesAreAsTheProgramSavesThem_data();
    void demoSitePagesAreAsTheProgramSavesThem();

private:
    // Resolves a name inside the temporary folder, so a test never writes outside it.
    QString path(const QString &name) const { return directory.filePath(name); }
    void open(const QString &file);
    QByteArray save(const QString &file);
    void place(QPushButton *tool, QPoint at);
    QString debugText();

    // Kept for the whole run; cleanup empties it and makes it again at the same path.
    QTemporaryDir directory;
    std::unique_ptr<Form1> window;
    // Set again in init for each new window; answers queued before an action are taken while that
    // action runs.
    ScriptedDialogs *dialogs = nullptr;
};

void PageFilesTest::init()
{
    QVERIFY(directory.isValid());
    window = std::make_unique<Form1>();
    dialogs = scriptDialogs(*window);
    // With the timer stopped, picture loading moves on only through the explicit ticks some tests
    // make.
    control<QTimer>(*window, "Timer1")->stop();
    window->show();
    // Keyboard and mouse events need the window on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void PageFilesTest::cleanup()
{
    // The window goes before the folder is emptied, while it may still refer to files there.
    window.reset();
    QDir(directory.path()).removeRecursively();
    // QTemporaryDir keeps its path for the whole run, so the folder is recreated for the next
    // test.
    QDir().mkpath(directory.path());
}

void PageFilesTest::open(const QString &file)
{
    // The answer is queued before the trigger, since the scripted Open dialog takes it while the
    // action runs.
    dialogs->openAnswers.enqueue(file);
    action(*window, "mnuOpen")->trigger();
}

void PageFilesTest::place(QPushButton *tool, QPoint at)
{
    // Clicking a tool and then pressing and releasing at one canvas point places a new element
    // there.
    QTest::mouseClick(tool, Qt::LeftButton);
    QTest::mousePress(window->canvas(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(window->canvas(), Qt::LeftButton, {}, at);
}

// Saves through the Save dialog, with the file given chosen.
QByteArray PageFilesTest::save(const QString &file)
{
    // Returns whatever the file holds afterwards, so a cancelled or failed save shows up in the
    // bytes returned.
    dialogs->saveAnswers.enqueue(file);
    action(*window, "mnuSaveAs")->trigger();
    return readBytes(file);
}

// What the debug view shows once Debug has put it on screen.
QString PageFilesTest::debugText()
{
    // Debug toggles the view, so it is triggered only when the view is hidden, to avoid hiding it
    // again.
    if (control<DebugView>(*window, "RTB")->isHidden())
        action(*window, "mnuDebug")->trigger();
    return control<DebugView>(*window, "RTB")->toPlainText();
}

void PageFilesTest::examplePageSavesBackByteForByte()
{
    // Joined with CR LF and ended with a final CR LF, which is the exact form a save writes.
    const QByteArray example = (ExamplePageLines.join("\r\n") + "\r\n").toUtf8();
    QVERIFY(writeBytes(path("example.qvif"), example));
    open(path("example.qvif"));
    // The load leaves every counter at 2, one above the file's; the free button and label of slot
    // 2 and the empty picture 2 hold nothing, so the counts written are those of the file again.
    QCOMPARE(window->document().page().buttonCount, qint16(2));
    const QByteArray bytes = save(path("saved.qvif"));
    QCOMPARE(linesOf(bytes), ExamplePageLines);
    QCOMPARE(bytes, example);
    // The debug view shows the saved text with LF line ends instead of CR LF.
    QCOMPARE(debugText(), QString::fromUtf8(bytes).replace("\r\n", "\n"));
    QVERIFY(dialogs->errors.isEmpty());
}

void PageFilesTest::emptyPageIsTwentyFourLines()
{
    // The window starts in browser mode, and Workspace switches to the editor with an empty page.
    action(*window, "mnuWorkspace")->trigger();
    const QStringList lines = linesOf(save(path("empty.qvif")));
    // The 24 lines are 6 page lines, 6 lines for button slot 1 and 12 for label slot 1, so 6 + 6 +
    // 12 = 24.
    QCOMPARE(lines.size(), 24);
    QCOMPARE(lines.mid(0, 6), QStringList({"ButtonNum=0", "LabelNum=0", "PictureNum=0",
                                           "Background=", "Title=", "Color=0"}));
    // Button slot 1 of an empty page is written with the same caption line that later tests expect
    // for a free slot.
    QCOMPARE(lines.at(10), QStringLiteral("1bcap=UYdgDHbfbHCBJFVskglsl11122@"));
    QCOMPARE(lines.at(23), QStringLiteral("1lfontsize=8.25"));
}

void PageFilesTest::emptyAndHiddenPicturesAreLeftOut()
{
    // Written with LF line ends only; PictureNum=3 loads as a counter of 4.
    QVERIFY(writeBytes(path("pictures.qvif"),
                       "PictureNum=3\n1pwidth=5\n2px=20\n2pwidth=4\n4plink=next.qvif\n"));
    open(path("pictures.qvif"));
    QCOMPARE(window->document().page().pictureCount, qint16(4));
    // Picture 2 is hidden after loading, so it must not be saved.
    showSlot(*window, {ElementKind::Picture, 2}, false);
    // Picture 3 is shown but has no source, no link and no size; picture 4 has a link.
    const QStringList lines = linesOf(save(path("saved.qvif")));
    QCOMPARE(lines.at(2), QStringLiteral("PictureNum=4"));
    // Only pictures 1 and 4 are written, each as the same seven keys in a fixed order, with
    // missing values written as 0 or empty.
    QCOMPARE(lines.filter(QRegularExpression("^\\d+p")),
             QStringList({"1px=0", "1py=0", "1pwidth=5", "1pheight=0",
                          "1ppicture=", "1plink=", "1pborder=0", "4px=0", "4py=0", "4pwidth=0",
                          "4pheight=0", "4ppicture=", "4plink=next.qvif", "4pborder=0"}));
}

void PageFilesTest::savingTwiceGivesIdenticalFilesAndChangesNothing()
{
    // LF-only files load as well, and their saves must still come out identical to each other.
    QVERIFY(writeBytes(path("example.qvif"), ExamplePageLines.join("\n").toUtf8()));
    open(path("example.qvif"));
    changeBlock<LabelBlock>(*window, 1, [](LabelBlock &block) { block.left = 10.3f; });
    window->document().setColour(SystemColour::WindowBackground);
    const QStringList before = pageState(*window);
    const QByteArray first = save(path("first.qvif"));
    const QByteArray second = save(path("second.qvif"));
    QVERIFY(!first.isEmpty());
    QCOMPARE(second, first);
    // Saving twice must leave the page state as it was before either save.
    QCOMPARE(pageState(*window), before);
    QVERIFY(first.contains("\r\nColor=-2147483643\r\n"));
    // The float 10.3 must be written as the short decimal, not a longer float expansion.
    QVERIFY(first.contains("\r\n1lx=10.3\r\n"));
}

void PageFilesTest::savedPageLoadsBackTheSame()
{
    QVERIFY(writeBytes(path("example.qvif"), ExamplePageLines.join("\r\n").toUtf8()));
    open(path("example.qvif"));
    // A caption containing '=' and leading, trailing and doubled spaces, and a title beginning
    // with a space, must come back unchanged.
    changeBlock<ButtonBlock>(*window, 1,
                             [](ButtonBlock &block) { block.caption = "Caption = with  spaces "; });
    window->document().setTitle(" Title=odd");
    changeBlock<LabelBlock>(*window, 1, [](LabelBlock &block) { block.width = 149.5f; });
    changeBlock<PictureBlock>(*window, 1, [](PictureBlock &block) { block.top = 0.1f; });
    save(path("saved.qvif"));
    // Loading the saved page gives the same slots, counters and picture requests.
    const QStringList expected = pageState(*window);
    open(path("saved.qvif"));
    QCOMPARE(pageState(*window), expected);
}

void PageFilesTest::counterAtOneHundredSavesSlotsUpToOneHundred()
{
    // ButtonNum=99 loads as a counter of 100, with slot 100 read.
    QVERIFY(writeBytes(path("full.qvif"), "ButtonNum=99\nLabelNum=0\n100bcap=last\n"));
    open(path("full.qvif"));
    QCOMPARE(window->document().page().buttonCount, qint16(100));
    const QStringList lines = linesOf(save(path("saved.qvif")));
    QVERIFY(dialogs->errors.isEmpty());
    // The file counts 99 so that a load reads exactly the slots written, 1 to 100.
    QCOMPARE(lines.first(), QStringLiteral("ButtonNum=99"));
    QVERIFY(lines.contains("100bcap=last"));
    QVERIFY(lines.filter(QRegularExpression("^101")).isEmpty());
    // Label 1 was loaded with an empty caption, which is not the free-slot marker; picture 1 is
    // empty and has no block.
    QCOMPARE(lines.size(), 6 + 6 * 100 + 12 * 2);

    open(path("saved.qvif"));
    QCOMPARE(window->document().page().buttonCount, qint16(100));
    // After reloading, the label counter is 2.
    QCOMPARE(window->document().page().labelCount, qint16(2));
    QVERIFY(window->button(100)->isVisible());
}

void PageFilesTest::textsAreWrittenAsUtf8WithoutByteOrderMark()
{
    action(*window, "mnuWorkspace")->trigger();
    // Non-ASCII text in the title and a label checks the UTF-8 encoding.
    window->document().setTitle(QStringLiteral("Grüße €"));
    changeBlock<LabelBlock>(*window, 1,
                            [](LabelBlock &block) { block.caption = QStringLiteral("日本"); });
    const QByteArray bytes = save(path("utf8.qvif"));
    // The file starts straight with the first key, so no byte order mark comes before it.
    QVERIFY(bytes.startsWith("ButtonNum=0\r\n"));
    // The literal is split after \x9F so the following "e" is not read as another hex digit of
    // that escape.
    QVERIFY(bytes.contains("\r\nTitle=Gr\xC3\xBC\xC3\x9F"
                           "e \xE2\x82\xAC\r\n"));
    open(path("utf8.qvif"));
    QCOMPARE(window->document().page().title, QStringLiteral("Grüße €"));
    QCOMPARE(window->label(1)->caption(), QStringLiteral("日本"));
}

void PageFilesTest::cancelledSaveAsWritesNothing()
{
    QVERIFY(writeBytes(path("example.qvif"), ExamplePageLines.join("\r\n").toUtf8()));
    open(path("example.qvif"));
    const QStringList before = pageState(*window);
    // No answer is queued, so the scripted Save dialog is cancelled.
    action(*window, "mnuSaveAs")->trigger();
    QCOMPARE(dialogs->saveCount, 1);
    QCOMPARE(QDir(directory.path()).entryList(QDir::Files), QStringList{"example.qvif"});
    // After the cancel the debug view still shows the page's text, with button and label counts of
    // 1.
    QVERIFY(debugText().startsWith("ButtonNum=1\nLabelNum=1\n"));
    QVERIFY(dialogs->errors.isEmpty());
    QCOMPARE(pageState(*window), before);
}

void PageFilesTest::saveWritesTheOwnFileAtOnce()
{
    const QString page = path("page.qvif");
    QVERIFY(writeBytes(page, ExamplePageLines.join("\r\n").toUtf8()));
    open(page);
    window->document().setTitle(QStringLiteral("Changed"));
    // Ctrl+S on a page that has a file writes it at once: no dialog and no question.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs->saveCount, 0);
    QVERIFY(dialogs->questions.isEmpty());
    QVERIFY(readBytes(page).contains("\r\nTitle=Changed\r\n"));
    QVERIFY(dialogs->errors.isEmpty());

    // Save As asks where, starting at the page's file, and the page then lives in the new one.
    dialogs->saveAnswers.enqueue(path("copy.qvif"));
    // Ctrl+Shift+S is Save As.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dialogs->saveCount, 1);
    QCOMPARE(dialogs->lastSuggestedSave, page);
    QCOMPARE(window->pageFilePath(), path("copy.qvif"));
    window->document().setTitle(QStringLiteral("Copied"));
    action(*window, "mnuSave")->trigger();
    QCOMPARE(dialogs->saveCount, 1);
    QVERIFY(readBytes(path("copy.qvif")).contains("\r\nTitle=Copied\r\n"));
    // The first file keeps the title it was last saved with; later saves go only to the copy.
    QVERIFY(readBytes(page).contains("\r\nTitle=Changed\r\n"));
}

void PageFilesTest::saveOfAPageWithoutAFileAsksWhere()
{
    // A new page has no file: Ctrl+S asks where, and afterwards saves there at once.
    action(*window, "mnuWorkspace")->trigger();
    window->document().setTitle(QStringLiteral("First"));
    dialogs->saveAnswers.enqueue(path("new.qvif"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs->saveCount, 1);
    QVERIFY(readBytes(path("new.qvif")).contains("\r\nTitle=First\r\n"));
    window->document().setTitle(QStringLiteral("Second"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs->saveCount, 1);
    QVERIFY(readBytes(path("new.qvif")).contains("\r\nTitle=Second\r\n"));
    // The Save As shortcut is Ctrl+Shift+S.
    QCOMPARE(action(*window, "mnuSaveAs")->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

void PageFilesTest::saveFailureIsReported_data()
{
    QTest::addColumn<QString>("target");
    // Three targets that cannot be written: a missing folder, an existing folder with the file's
    // name, and a path under a plain file.
    QTest::newRow("missing directory") << "missing/page.qvif";
    QTest::newRow("a directory of that name") << "folder.qvif";
    QTest::newRow("below a plain file") << "plain.txt/page.qvif";
}

void PageFilesTest::saveFailureIsReported()
{
    QFETCH(QString, target);
    // Made for every row, so both the folder and the plain file exist whichever target is tried.
    QVERIFY(QDir(directory.path()).mkdir("folder.qvif"));
    QVERIFY(writeBytes(path("plain.txt"), "keep"));
    action(*window, "mnuWorkspace")->trigger();
    window->document().setTitle("Unsaved");

    save(path(target));
    QCOMPARE(dialogs->errors.size(), 1);
    const QString message = dialogs->errors.first();
    // The error names the target in native separators.
    QVERIFY2(message.contains(QDir::toNativeSeparators(path(target))), qPrintable(message));
    // The reason follows the name.
    QVERIFY2(message.section("\n\n", 1).size() > 3, qPrintable(message));
    // A failed save changes neither the page, the debug view, the existing folder nor the plain
    // file.
    QCOMPARE(window->document().page().title, QStringLiteral("Unsaved"));
    QVERIFY(debugText().contains("Title=Unsaved"));
    QVERIFY(QFileInfo(path("folder.qvif")).isDir());
    QCOMPARE(readBytes(path("plain.txt")), QByteArray("keep"));
}

void PageFilesTest::interruptedWriteKeepsTheOldFile()
{
    const QString target = path("page.qvif");
    // An older, short page file at the target, whose bytes must survive the failed write.
    QVERIFY(writeBytes(target, "ButtonNum=7\r\n"));
    QVERIFY(writeBytes(path("example.qvif"), ExamplePageLines.join("\r\n").toUtf8()));
    open(path("example.qvif"));

    // A file size limit makes the write fail part of the way through, as a full disk would.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // As the program does when it starts.
    letWritesFailAtFileSizeLimit();
    rlimit small = saved;
    // 64 bytes is a limit the save goes past, so writing fails part of the way through.
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The old file is another page's: replacing it is asked, and answered Yes.
    dialogs->yesNoAnswers.enqueue(true);
    save(target);
    // Restored before any check, so a failing check cannot leave later tests under the lower
    // limit.
    setrlimit(RLIMIT_FSIZE, &saved);

    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY(dialogs->errors.first().contains(QDir::toNativeSeparators(target)));
    QVERIFY(dialogs->errors.first().contains("could be written"));
    QCOMPARE(readBytes(target), QByteArray("ButtonNum=7\r\n"));
    // Exactly the two earlier files remain, so the failed write leaves no other file in the
    // folder.
    QCOMPARE(QDir(directory.path()).entryList(QDir::Files),
             QStringList({"example.qvif", "page.qvif"}));
    // The page loaded from the example is kept; its button counter is still 2.
    QCOMPARE(window->document().page().buttonCount, qint16(2));
}

void PageFilesTest::debugViewShowsTheLastSave_data()
{
    QTest::addColumn<bool>("shownBeforeSaving");
    QTest::newRow("shown before the saves") << true;
    QTest::newRow("shown after the saves") << false;
}

void PageFilesTest::debugViewShowsTheLastSave()
{
    QFETCH(bool, shownBeforeSaving);
    action(*window, "mnuWorkspace")->trigger();
    if (shownBeforeSaving)
        action(*window, "mnuDebug")->trigger();
    window->document().setTitle("First");
    // The new page has no file and no answer is queued, so the Save dialog is cancelled; the shown
    // view still takes the page's text.
    action(*window, "mnuSave")->trigger();
    if (shownBeforeSaving)
        QVERIFY(control<DebugView>(*window, "RTB")->toPlainText().contains("\nTitle=First\n"));
    window->document().setTitle("Second");
    save(path("second.qvif"));
    if (!shownBeforeSaving)
        action(*window, "mnuDebug")->trigger();

    QVERIFY(control<DebugView>(*window, "RTB")->isVisible());
    const QString shown = control<DebugView>(*window, "RTB")->toPlainText();
    // Whether shown before or after, the view holds the last save's text in LF form.
    QCOMPARE(shown, QString::fromUtf8(readBytes(path("second.qvif"))).replace("\r\n", "\n"));
    // Hidden and shown again, the view keeps what it showed.
    action(*window, "mnuDebug")->trigger();
    action(*window, "mnuDebug")->trigger();
    QCOMPARE(control<DebugView>(*window, "RTB")->toPlainText(), shown);
}

void PageFilesTest::newOnAnUnchangedPageAsksNothing_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("browsing");
    QTest::newRow("buttons and labels, in the editor")
        << QByteArray("ButtonNum=99\nLabelNum=0\n") << false;
    QTest::newRow("buttons and labels, in browser mode")
        << QByteArray("ButtonNum=99\nLabelNum=0\n") << true;
    // Negative counts for buttons and labels with one picture make a page where only picture 1
    // shows.
    QTest::newRow("pictures only")
        << QByteArray("ButtonNum=-1\nLabelNum=-1\nPictureNum=1\n") << false;
}

void PageFilesTest::newOnAnUnchangedPageAsksNothing()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, browsing);
    QVERIFY(writeBytes(path("page.qvif"), page));
    open(path("page.qvif"));
    if (browsing)
        action(*window, "mnuInternet")->trigger();
    // Something from the file must be on screen before New.
    QVERIFY(window->button(1)->isVisible() || window->picture(1)->isVisible());

    // Nothing can be lost: the page is as its file holds it.
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    QVERIFY(dialogs->questions.isEmpty());
    QCOMPARE(window->document().page().buttonCount, qint16(0));
    QCOMPARE(window->document().page().labelCount, qint16(0));
    QCOMPARE(window->document().page().pictureCount, qint16(0));
    QCOMPARE(window->document().page().title, QString());
    QCOMPARE(window->canvas()->backColour(), 0u);
    // Slot 0 is checked as well as 1 to 100, and every slot of every kind must be hidden.
    for (int i = 0; i <= 100; ++i) {
        QVERIFY(window->button(i)->isHidden());
        QVERIFY(window->label(i)->isHidden());
        QVERIFY(window->picture(i)->isHidden());
    }
    QVERIFY(window->pageFilePath().isEmpty());
    // Automatic dragging is the editor's mode, which New must enter even from browser mode.
    QCOMPARE(window->button(1)->dragMode(), DragMode::Automatic);
    // New in browser mode enters editor mode in full, as Open does.
    QVERIFY(!window->BrowserMode);
    QVERIFY(control<QFrame>(*window, "Picture1")->isVisible());
    QVERIFY(control<QFrame>(*window, "Picture2")->isVisible());
    QVERIFY(!action(*window, "mnuInternet")->isChecked());
    QVERIFY(action(*window, "mnuWorkspace")->isChecked());
    QVERIFY(!control<QFrame>(*window, "pctInternet")->isVisible());
}

void PageFilesTest::newWithUnsavedChangesAsksToSaveThem()
{
    QVERIFY(writeBytes(path("example.qvif"), ExamplePageLines.join("\r\n").toUtf8()));
    open(path("example.qvif"));
    // Placing a button makes an unsaved change that New must notice.
    place(control<QPushButton>(*window, "cmdAddButton"), QPoint(200, 200));
    const QStringList before = pageState(*window);

    // Cancel keeps the page as it is.
    action(*window, "mnuNew")->trigger();
    QCOMPARE(dialogs->questions, QStringList{"Save changes to example.qvif?"});
    QCOMPARE(pageState(*window), before);

    // Save writes the page to its own file at once, as Ctrl+S does, and New goes on.
    dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Save);
    action(*window, "mnuNew")->trigger();
    // Save goes to the page's own file without the Save dialog, then the new page replaces the old
    // one.
    QCOMPARE(dialogs->saveCount, 0);
    QVERIFY(readBytes(path("example.qvif")).contains("bcap=Button "));
    QVERIFY(window->button(1)->isHidden());
    QVERIFY(window->pageFilePath().isEmpty());
}

void PageFilesTest::openInBrowserMode_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("file chosen") << true;
    QTest::newRow("dialog cancelled") << false;
}

void PageFilesTest::openInBrowserMode()
{
    QFETCH(bool, chosen);
    // The window starts in browser mode.
    QVERIFY(window->BrowserMode);
    QVERIFY(writeBytes(path("example.qvif"), ExamplePageLines.join("\r\n").toUtf8()));
    if (chosen)
        dialogs->openAnswers.enqueue(path("example.qvif"));
    // Whether or not a file is chosen, Open leaves browser mode for the editor.
    action(*window, "mnuOpen")->trigger();

    QCOMPARE(dialogs->openCount, 1);
    QVERIFY(!window->BrowserMode);
    QVERIFY(action(*window, "mnuWorkspace")->isChecked());
    QVERIFY(!action(*window, "mnuInternet")->isChecked());
    QVERIFY(!control<QFrame>(*window, "pctInternet")->isVisible());
    QVERIFY(control<QFrame>(*window, "Picture1")->isVisible());
    QVERIFY(control<QFrame>(*window, "Picture2")->isVisible());
    QCOMPARE(window->button(1)->dragMode(), DragMode::Automatic);
    QCOMPARE(window->button(1)->isVisible(), chosen);
    // After a cancelled dialog the editor holds an empty page with no buttons.
    QCOMPARE(window->document().page().buttonCount, qint16(chosen ? 2 : 0));
}

void PageFilesTest::cancelledOpenKeepsThePage()
{
    QVERIFY(writeBytes(path("example.qvif"), ExamplePageLines.join("\r\n").toUtf8()));
    open(path("example.qvif"));
    const QStringList before = pageState(*window);

    // No answer is queued, so this second Open is cancelled.
    action(*window, "mnuOpen")->trigger();
    QCOMPARE(dialogs->openCount, 2);
    QVERIFY(dialogs->questions.isEmpty());
    QVERIFY(!window->BrowserMode);
    QCOMPARE(pageState(*window), before);
    QCOMPARE(window->pageFilePath(), path("example.qvif"));
}

void PageFilesTest::pageFileGivenAtStartOpensWithoutADialog()
{
    QVERIFY(writeBytes(path("example.qvif"), ExamplePageLines.join("\r\n").toUtf8()));
    QVERIFY(window->BrowserMode);
    // Opening a file given at start uses no dialog and still leaves browser mode.
    window->openPageFile(path("example.qvif"));

    QCOMPARE(dialogs->openCount, 0);
    QVERIFY(!window->BrowserMode);
    QVERIFY(action(*window, "mnuWorkspace")->isChecked());
    QVERIFY(!control<QFrame>(*window, "pctInternet")->isVisible());
    QVERIFY(control<QFrame>(*window, "Picture2")->isVisible());
    QCOMPARE(window->document().page().title, QStringLiteral("Welcome"));
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Next page"));
    QVERIFY(window->button(1)->isVisible());
    QCOMPARE(window->button(1)->dragMode(), DragMode::Automatic);
}

void PageFilesTest::handMadePageWithLineFeedsOpensAndShows()
{
    // A hand-written LF page that leaves out keys and sets PictureNum=-1; button 2 carries the
    // caption the saver writes for a free slot and must stay hidden.
    QVERIFY(writeBytes(path("hand.qvif"), "ButtonNum=1\n"
                                          "LabelNum=0\n"
                                          "PictureNum=-1\n"
                                          "Title=Made by hand\n"
                                          "Color=65280\n"
                                          "1bcap=Go on\n"
                                          "1bx=10\n"
                                          "1by=12\n"
                                          "1bwidth=90\n"
                                          "1bheight=30\n"
                                          "2bcap=UYdgDHbfbHCBJFVskglsl11122@\n"
                                          "1lcap=Hello\n"
                                          "1lx=10\n"
                                          "1ly=60\n"
                                          "1lwidth=120\n"
                                          "1lheight=20\n"
                                          "1lfontsize=10\n"));
    open(path("hand.qvif"));
    QCOMPARE(window->document().page().title, QStringLiteral("Made by hand"));
    // Color=65280 becomes the canvas back colour as the same number.
    QCOMPARE(window->canvas()->backColour(), 65280u);
    QVERIFY(window->button(1)->isVisible());
    QCOMPARE(window->button(1)->geometry(), QRect(10, 12, 90, 30));
    QCOMPARE(window->button(1)->text(), QStringLiteral("Go on"));
    QVERIFY(window->button(2)->isHidden());
    QVERIFY(window->label(1)->isVisible());
    QCOMPARE(window->label(1)->geometry(), QRect(10, 60, 120, 20));
    QVERIFY(window->picture(1)->isHidden());
}

void PageFilesTest::dialogsStartWhereTheUserWorks()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    action(*window, "mnuWorkspace")->trigger();
    action(*window, "mnuSave")->trigger();
    // A page with no file is offered Untitled.qvif in the user's documents folder.
    QCOMPARE(dialogs->lastSuggestedSave, documents + "/Untitled.qvif");
    auto *mnuOpen = action(*window, "mnuOpen");
    mnuOpen->trigger();
    QCOMPARE(dialogs->lastOpenFolder, documents);

    QVERIFY(QDir(directory.path()).mkpath("site/pages"));
    // Once a page lives in a file, Save As suggests that file and Open starts in its folder.
    save(path("site/pages/home.qvif"));
    action(*window, "mnuSaveAs")->trigger();
    QCOMPARE(dialogs->lastSuggestedSave, path("site/pages/home.qvif"));
    mnuOpen->trigger();
    QCOMPARE(dialogs->lastOpenFolder, path("site/pages"));

    // A new page has no file yet; Open still starts where the user last worked.
    QVERIFY(writeBytes(path("site/other.qvif"), "Title=Other\r\n"));
    open(path("site/other.qvif"));
    action(*window, "mnuSaveAs")->trigger();
    QCOMPARE(dialogs->lastSuggestedSave, path("site/other.qvif"));
    action(*window, "mnuNew")->trigger();
    action(*window, "mnuSave")->trigger();
    // New clears the file, so Save suggests Untitled.qvif in documents again, while Open keeps the
    // folder last worked in.
    QCOMPARE(dialogs->lastSuggestedSave, documents + "/Untitled.qvif");
    mnuOpen->trigger();
    QCOMPARE(dialogs->lastOpenFolder, path("site"));
}

void PageFilesTest::openGivesTheCanvasTheKeyboard()
{
    QVERIFY(writeBytes(path("example.qvif"), ExamplePageLines.join("\r\n").toUtf8()));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Browser mode starts with the keyboard in the address box.
    QVERIFY(control<QLineEdit>(*window, "txtAddress")->hasFocus());
    open(path("example.qvif"));
    // QTRY waits through the event loop until focus moves to the canvas.
    QTRY_VERIFY(window->canvas()->hasFocus());
    // Ctrl+A reaches the canvas and selects all three elements the example page shows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window->editor().selectedElements().size(), 3);
}

void PageFilesTest::newPagesRelativePicturesShowOnceSaved()
{
    QVERIFY(QDir(directory.path()).mkpath("site/pictures"));
    // Two pictures of known sizes, 24 by 16 and 5 by 5, so later checks can tell which file
    // arrived.
    QImage sky(24, 16, QImage::Format_RGB32);
    sky.fill(Qt::blue);
    QVERIFY(sky.save(path("site/pictures/sky.png")));
    QVERIFY(sky.scaled(5, 5).save(path("site/pictures/sun.png")));
    action(*window, "mnuNew")->trigger();
    window->selectCanvas();
    control<QLineEdit>(*window, "txtBackPic")->setText(QStringLiteral("pictures/sky.png"));
    control<QPushButton>(*window, "cmdApply")->click();
    action(*window, "mnuInsertPicture")->trigger();
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(200, 200));
    // Selects picture 1 so that its source box and Apply act on it.
    window->editor().Picturee_Click(1);
    control<QLineEdit>(*window, "txtPicPicture")->setText(QStringLiteral("pictures/sun.png"));
    control<QPushButton>(*window, "cmdApply")->click();
    // A page with no folder finds nothing by a relative reference.
    while (!window->pictureRequests().isEmpty())
        QVERIFY(tickWhenHeadIsDone(*window));
    QVERIFY(window->canvas()->picture().isNull());
    QVERIFY(window->picture(1)->image().isNull());

    // Saved into the site, the page finds its pictures there, with no second Apply.
    save(path("site/page.qvif"));
    // The save gives the page a folder, so the background and picture 1 are asked for again: two
    // requests.
    QCOMPARE(window->pictureRequests().size(), 2);
    while (!window->pictureRequests().isEmpty())
        QVERIFY(tickWhenHeadIsDone(*window));
    QCOMPARE(window->canvas()->picture().size(), QSize(24, 16));
    QCOMPARE(window->picture(1)->image().size(), QSize(5, 5));
    // The pictures arriving do not count as unsaved changes.
    QVERIFY(!window->hasUnsavedChanges());
    // Saved again in the same folder, nothing is asked for again.
    save(path("site/again.qvif"));
    // Same folder, same resolved paths: no new requests.
    QVERIFY(window->pictureRequests().isEmpty());
}

void PageFilesTest::fileThatGivesNoPageIsTold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Each row gives the file's name, its bytes and the status text expected; a readable page
    // leaves the status empty.
    QTest::newRow("missing") << "gone.qvif" << QByteArray()
                             << "Could not open gone.qvif: no such file";
    QTest::newRow("no page line") << "notes.qvif" << QByteArray("Dear diary,\r\ntoday=nothing\r\n")
                                  << "notes.qvif holds no page lines";
    QTest::newRow("empty file") << "empty.qvif" << QByteArray("")
                                << "empty.qvif holds no page lines";
    QTest::newRow("a page") << "page.qvif" << QByteArray("Title=Fine\r\n") << "";
}

void PageFilesTest::fileThatGivesNoPageIsTold()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // The missing row writes no file, so the open fails to find it.
    if (name != "gone.qvif")
        QVERIFY(writeBytes(path(name), bytes));
    open(path(name));
    QCOMPARE(window->statusText(), message);
    // The page stays as the loader leaves it: slot 1 of each kind set up from empty values.
    QVERIFY(window->button(1)->isVisible());
    QCOMPARE(window->button(1)->caption(), QString());
}

void PageFilesTest::fileNotReadWholeIsReplacedOnlyWhenAllowed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Rows where reading stops part-way, at a value not of its form or at a slot past 100, and one
    // with no page lines at all.
    QTest::newRow("a value not of its form")
        << QByteArray("ButtonNum=2\r\n1bcap=A\r\n2bcap=B\r\n2bwidth=wide\r\nLabelNum=0\r\n")
        << "kept.qvif was read only in part, reading stopped at 2bwidth: not a number of 0 or more";
    QTest::newRow("a count past slot 100")
        << QByteArray("PictureNum=100\r\nButtonNum=0\r\n1bcap=Lost\r\n")
        << "kept.qvif was read only in part, reading stopped at 101px: the count passes slot 100";
    QTest::newRow("no page at all")
        << QByteArray("\x89PNG\r\n\x1a\n") << "kept.qvif holds no page lines";
}

void PageFilesTest::fileNotReadWholeIsReplacedOnlyWhenAllowed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString kept = path("kept.qvif");
    QVERIFY(writeBytes(kept, bytes));
    open(kept);
    QCOMPARE(window->statusText(), message);

    // What could not be read is replaced only when the user says so, Save As or not.
    dialogs->overwriteAnswers.enqueue(false);
    auto *mnuSave = action(*window, "mnuSave");
    mnuSave->trigger();
    QVERIFY(dialogs->questions.last().startsWith("kept.qvif was not read whole as a page"));
    QCOMPARE(readBytes(kept), bytes);
    // Save As onto the same file asks the same question.
    dialogs->saveAnswers.enqueue(kept);
    dialogs->overwriteAnswers.enqueue(false);
    action(*window, "mnuSaveAs")->trigger();
    QCOMPARE(dialogs->questions.size(), 2);
    QCOMPARE(readBytes(kept), bytes);

    // Allowing the replace writes the page over the file.
    dialogs->overwriteAnswers.enqueue(true);
    mnuSave->trigger();
    QVERIFY(readBytes(kept) != bytes);
    // Once saved, the file is the page and is saved without a question.
    const qsizetype asked = dialogs->questions.size();
    mnuSave->trigger();
    QCOMPARE(dialogs->questions.size(), asked);
    QCOMPARE(dialogs->saveCount, 1);
}

void PageFilesTest::openAcceptsOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("device") << "device";
    QTest::newRow("folder") << "folder";
}

void PageFilesTest::openAcceptsOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QString chosen;
    // Three kinds of path that are not regular files: a named pipe, a device and a folder.
    if (kind == "pipe") {
        chosen = path("pipe.qvif");
        QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
    } else if (kind == "device") {
        chosen = QStringLiteral("/dev/zero");
    } else {
        chosen = path("folder.qvif");
        QVERIFY(QDir().mkpath(chosen));
    }
    // The page open before stays on the canvas and keeps its file.
    const QString before = path("before.qvif");
    QVERIFY(writeBytes(before, "Title=Before\r\nButtonNum=1\r\n1bcap=Stays\r\n"));
    open(before);
    // The refused open names the file in the status text and keeps the page and file that were
    // open.
    open(chosen);
    QCOMPARE(window->statusText(),
             QStringLiteral("%1 is not a regular file").arg(QFileInfo(chosen).fileName()));
    QCOMPARE(window->pageFilePath(), before);
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Stays"));

    // Save writes the page's own file, never the pipe.
    action(*window, "mnuSave")->trigger();
    QVERIFY(readBytes(before).contains("1bcap=Stays"));
    // The pipe still exists and is still not a regular file, so the save did not replace it.
    if (kind == "pipe")
        QVERIFY(!QFileInfo(chosen).isFile() && QFileInfo(chosen).exists());
}

void PageFilesTest::newPageHoldsNothingOfThePageBefore_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("fresh program") << "";
    QTest::newRow("after opening the fullest page") << "open";
    QTest::newRow("after browsing the demo site") << "browse";
}

void PageFilesTest::newPageHoldsNothingOfThePageBefore()
{
    QFETCH(QString, before);
    // Serves the demo site over HTTP so the browse row can load its home page.
    HttpServer server;
    server.setRoot(QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site"));
    QVERIFY(server.listen());
    if (before == "open") {
        open(QStringLiteral(QUORVANE_SOURCE_DIR "/tests/fuzz/corpus/full-page.qvif"));
        QCOMPARE(window->document().page().buttonCount, qint16(100));
    } else if (before == "browse") {
        control<QLineEdit>(*window, "txtAddress")->setText(server.url("/"));
        control<QPushButton>(*window, "cmdGo")->click();
        QCOMPARE(window->document().page().title, QStringLiteral("Quorvane demo: home"));
        // The home page's pictures arrive and show before the user moves on.
        while (!window->pictureRequests().isEmpty())
            QVERIFY(tickWhenHeadIsDone(*window));
        QVERIFY(!window->picture(1)->image().isNull());
    }
    action(*window, "mnuNew")->trigger();
    place(control<QPushButton>(*window, "cmdAddButton"), {60, 50});
    place(control<QPushButton>(*window, "cmdAddLabel"), {120, 120});
    // Three timer ticks give any work left from the earlier page a chance to show before the
    // checks.
    for (int tick = 0; tick < 3; ++tick)
        window->Timer1_Timer();
    QVERIFY(window->picture(1)->isHidden());
    QVERIFY(window->canvas()->picture().isNull());

    const QByteArray bytes = save(path("new.qvif"));
    // Exactly the button and the label placed, on whole pixels, on a black page, with free slots
    // 2 after them.
    const QStringList lines = linesOf(bytes);
    // The button and label placed come out at whole-pixel positions on a black page, followed by
    // free slot 2 of buttons.
    QCOMPARE(lines.mid(0, 12),
             QStringList({"ButtonNum=1", "LabelNum=1", "PictureNum=0",
                          "Background=", "Title=", "Color=0", "1bx=20", "1by=34", "1bwidth=81",
                          "1bheight=33", "1bcap=Button 1", "1blink="}));
    QCOMPARE(lines.mid(16, 12),
             QStringList({"2bcap=UYdgDHbfbHCBJFVskglsl11122@", "2blink=", "1lx=86", "1ly=114",
                          "1lcap=Label 1", "1lwidth=69", "1lheight=13", "1lbcolor=-2147483633",
                          "1lfcolor=-2147483640", "1lopaque=1", "1lalign=0", "1lborder=0"}));
    // 6 page lines, two button blocks of 6 lines and two label blocks of 12 lines: 6 + 12 + 24 =
    // 42.
    QCOMPARE(lines.size(), 6 + 2 * 6 + 2 * 12);

    // Saved, opened and saved again, the file stays byte for byte the same.
    open(path("new.qvif"));
    // Reopening the saved file and saving it again must give the same bytes.
    QCOMPARE(save(path("again.qvif")), bytes);
}

void PageFilesTest::savedPagesComeBackByteForByte_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loadsWhole");
    const QDir corpus(QStringLiteral(QUORVANE_SOURCE_DIR "/tests/fuzz/corpus"));
    // These stop at a value a slot cannot take, leaving that slot part-set.
    const QStringList stopEarly{"counts-past-last-slot.qvif", "edge-numbers.qvif",
                                "huge-counts.qvif", "invalid-utf8.qvif"};
    // Every .qvif file in the corpus becomes a row; those on the early-stop list are marked as not
    // loading whole.
    for (const QString &name : corpus.entryList({"*.qvif"}, QDir::Files))
        QTest::newRow(qPrintable(name)) << corpus.filePath(name) << !stopEarly.contains(name);
}

void PageFilesTest::savedPagesComeBackByteForByte()
{
    QFETCH(QString, file);
    QFETCH(bool, loadsWhole);
    open(file);
    const QByteArray first = save(path("first.qvif"));
    open(path("first.qvif"));
    const QByteArray second = save(path("second.qvif"));
    open(path("second.qvif"));
    const QByteArray third = save(path("third.qvif"));
    QVERIFY(!first.isEmpty());
    // A page whose load stopped early settles after one more save.
    if (loadsWhole)
        QCOMPARE(second, first);
    QCOMPARE(third, second);
}

void PageFilesTest::demoSitePagesAreAsTheProgramSavesThem_data()
{
    QTest::addColumn<QString>("file");
    const QDir site(QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site"));
    for (const QString &name : site.entryList({"*.qvif"}, QDir::Files))
        QTest::newRow(qPrintable(name)) << site.filePath(name);
}

void PageFilesTest::demoSitePagesAreAsTheProgramSavesThem()
{
    QFETCH(QString, file);
    // Saved beside itself: into another folder, its relative references would be rewritten.
    const QString copy = path(QFileInfo(file).fileName());
    QVERIFY(writeBytes(copy, readBytes(file)));
    open(copy);
    QCOMPARE(save(path("saved.qvif")), readBytes(file));
}

// A full application is needed, since these tests show windows and widgets.
QTEST_MAIN(PageFilesTest)
#include "tst_page_files.moc"
