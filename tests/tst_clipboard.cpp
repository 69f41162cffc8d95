/*
 * Drives a live editing window through copy, cut, paste and duplicate, using both keyboard
 * shortcuts and menu actions, then checks the page, the undo stack and the system clipboard. init
 * opens a fresh window over a new temporary folder and empties the clipboard before each test.
 * cleanup destroys the window before the folder. Several tests build small sites on disk and move
 * copied elements between pages in different folders. They check that relative picture sources and
 * links are rewritten for the page they land in, while web addresses and absolute paths pass
 * through unchanged.
 */
#include "app/canvas.h"
#include "app/main_window.h"
#include "app/tag.h"
#include "document/element_clipboard.h"
#include "editor/element_state.h"
#include "support/edit_fixtures.h"
#include "support/picture_ticks.h"
#include "support/test_pages.h"
#include "support/window_controls.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

// Cut, copy, paste and duplicate of elements through the desktop's clipboard.
class ClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copyGivesReadablePageLines();
    void pastePutsACopyInTheNextSlot_data();
    void pastePutsACopyInTheNextSlot();
    void pasteIntoAFullKindIsRefused_data();
    void pasteIntoAFullKindIsRefused();
    void cutThenPastePutsItBack();
    void duplicateLeavesTheClipboardAlone();
    void onlyTheProgramsElementsArePasted();
    void copiesGoFromPageToPage();
    void pasteIntoAnotherFolderKeepsTheReferences();
    void newPageSavesPastedReferencesRelative();
    void saveAsIntoAnotherFolderKeepsTheReferences();

private:
    // Looks up the element of the named kind in a slot. kindNamed's result is dereferenced without
    // a check, so kind must be a name it recognises.
    PageElement *elementOf(const QString &kind, int slot) const;
    QClipboard *clipboard() const { return QGuiApplication::clipboard(); }

    // Created by openEditingWindow in init together with the scripted dialogs, and reset first in
    // cleanup so the window is gone before its temporary folder is removed.
    std::unique_ptr<Form1> window;
    // Queued answers for the window's dialogs. A test enqueues save choices or file names before
    // the action that asks for them, and reads back what was suggested or reported.
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<QTemporaryDir> directory;
};

void ClipboardTest::init()
{
    openEditingWindow(directory, window, dialogs);
    // Emptied so that an element copied in an earlier test can never be pasted into this one.
    clipboard()->clear();
}

void ClipboardTest::cleanup()
{
    window.reset();
    directory.reset();
}

PageElement *ClipboardTest::elementOf(const QString &kind, int slot) const
{
    return window->element(*kindNamed(kind), slot);
}

void ClipboardTest::copyGivesReadablePageLines()
{
    clickElement(window->label(1));
    QTest::keyClick(window->canvas(), Qt::Key_C, Qt::ControlModifier);
    // The text form is split on CRLF, the line ending of the page lines. Each expected key=value
    // pair must then match a whole line, not just part of one.
    const QStringList lines = clipboard()->text().split(QStringLiteral("\r\n"));
    for (const QString &line : {"LabelNum=0", "1lx=150", "1ly=20", "1lcap=Words", "1lwidth=100",
                                "1lfontsize=10", "1lopaque=1"})
        QVERIFY2(lines.contains(line), qPrintable(line));
    // Besides the text, the program's own format is set. Paste reads only that format, so text
    // typed elsewhere is never taken for an element.
    QVERIFY(clipboard()->mimeData()->hasFormat(ElementClipboardMimeType));
    // Copying changes nothing on the page.
    QCOMPARE(window->undoStack().count(), 0);
    QVERIFY(window->label(1)->isVisible());
}

// Each row names the kind and the slot of the element that is copied and then pasted.
void ClipboardTest::pastePutsACopyInTheNextSlot_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("slot");
    QTest::newRow("button") << "Button" << 2;
    QTest::newRow("label") << "Label" << 1;
    QTest::newRow("picture") << "Picture" << 1;
}

void ClipboardTest::pastePutsACopyInTheNextSlot()
{
    QFETCH(QString, kind);
    QFETCH(int, slot);
    // Gives picture 1 a source, so a pasted copy of it has something to fetch. For the other
    // kinds, the later check shows that their paste queues no fetch.
    changeBlock<PictureBlock>(
        *window, 1, [](PictureBlock &block) { block.source = QStringLiteral("pics/a.png"); });
    PageElement *original = elementOf(kind, slot);
    clickElement(original);
    action(*window, "mnuCopy")->trigger();
    // Recorded before the paste: the picture list length, and the kind's counter, which decides
    // where the copy goes.
    const int queued = control<QListWidget>(*window, "lstPics")->count();
    const qint16 counter = window->document().counter(original->kind());

    QTest::keyClick(window->canvas(), Qt::Key_V, Qt::ControlModifier);

    // The copy goes one past the counter. For example, a counter of 2 puts it in slot 3 and raises
    // the counter to 3.
    const int pastedSlot = counter + 1;
    QCOMPARE(window->document().counter(original->kind()), qint16(pastedSlot));
    PageElement *pasted = elementOf(kind, pastedSlot);
    QVERIFY(pasted->widget()->isVisible());
    // The copy is moved by 10 both right and down so it does not sit exactly on the original.
    QCOMPARE(pasted->exactLeft(), original->exactLeft() + 10);
    QCOMPARE(pasted->exactTop(), original->exactTop() + 10);
    // Everything else is the original's.
    ElementState copy = captureElement(*window, original->kind(), slot);
    ElementState result = captureElement(*window, original->kind(), pastedSlot);
    setSlot(copy.block, pastedSlot);
    setPosition(copy.block, positionOf(result.block));
    QVERIFY(copy.block == result.block);
    // The copy is selected, and its picture fetched.
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), kind);
    QCOMPARE(window->selectedElement(), pasted);
    // Only a pasted picture adds a queue entry: the source it had, sent to slot 2 because the page
    // has one picture. Other kinds leave the list at its earlier length.
    if (kind == "Picture")
        QCOMPARE(pictureQueue(*window).mid(queued), QStringList{"pics/a.png -> 2"});
    else
        QCOMPARE(control<QListWidget>(*window, "lstPics")->count(), queued);
    // The undo text names the kind and the new slot, so the paste is one undo step.
    QCOMPARE(action(*window, "mnuUndo")->text(),
             QStringLiteral("Undo Paste %1 %2").arg(kind).arg(pastedSlot));
}

// Each kind refuses with its own status message once all of its slots are in use.
void ClipboardTest::pasteIntoAFullKindIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("button") << "Button"
                            << "No more than 100 buttons on a page.";
    QTest::newRow("label") << "Label"
                           << "No more than 100 labels on a page.";
    QTest::newRow("picture") << "Picture"
                             << "No more than 100 pictures on a page.";
}

void ClipboardTest::pasteIntoAFullKindIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    clickElement(elementOf(kind, 1));
    action(*window, "mnuCopy")->trigger();
    // Every slot of the kind shows an element.
    window->document().setCounter(*kindNamed(kind), Form1::SlotCount);
    for (int slot = 1; slot <= Form1::SlotCount; ++slot)
        showSlot(*window, {*kindNamed(kind), slot});
    // A saved copy of the page. Comparing it after the refusals proves that neither refusal
    // changed anything written to the file.
    const QString before = savedPage(*window, *dialogs, *directory);

    action(*window, "mnuPaste")->trigger();
    QCOMPARE(window->statusText(), message);
    // Duplicate hits the same limit as paste and reports the same message.
    action(*window, "mnuDuplicate")->trigger();
    QCOMPARE(window->statusText(), message);

    QCOMPARE(window->undoStack().count(), 0);
    QCOMPARE(savedPage(*window, *dialogs, *directory), before);
}

void ClipboardTest::cutThenPastePutsItBack()
{
    clickElement(window->button(2));
    QTest::keyClick(window->canvas(), Qt::Key_X, Qt::ControlModifier);
    // Cut hides the element, records one undo step and puts the element on the clipboard in the
    // program's format.
    QVERIFY(window->button(2)->isHidden());
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Cut Button 2"));
    QVERIFY(elementFromClipboard(clipboard()->mimeData()));

    action(*window, "mnuPaste")->trigger();
    // The cut gave slot 2 back to the buttons.
    ElementButton *pasted = window->button(2);
    QVERIFY(pasted->isVisible());
    QCOMPARE(pasted->caption(), QStringLiteral("Two"));
    QCOMPARE(pasted->tag(), QStringLiteral("b.qvif"));
    QCOMPARE(pasted->exactLeft(), 30.0f);
    // Two undo steps: one for the cut and one for the paste.
    QCOMPARE(window->undoStack().count(), 2);
}

// Duplicate copies the selected element straight into the next slot without passing through the
// clipboard, so text placed there beforehand survives.
void ClipboardTest::duplicateLeavesTheClipboardAlone()
{
    clipboard()->setText(QStringLiteral("kept"));
    clickElement(window->label(1));
    QTest::keyClick(window->canvas(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(window->label(2)->caption(), QStringLiteral("Words"));
    // Label 1 sits at x 150, so the duplicate is placed at 150 + 10 = 160, the same offset that
    // paste uses.
    QCOMPARE(window->label(2)->exactLeft(), 160.0f);
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Duplicate Label 2"));
    QCOMPARE(clipboard()->text(), QStringLiteral("kept"));
}

void ClipboardTest::onlyTheProgramsElementsArePasted()
{
    // Page lines typed elsewhere are text, not an element of this program.
    clipboard()->setText(QStringLiteral("ButtonNum=0\r\n1bcap=Typed\r\n"));
    action(*window, "mnuPaste")->trigger();
    // Data in the program's own format, but with a position that is not a number, is refused as
    // well.
    auto *garbled = new QMimeData;
    garbled->setData(ElementClipboardMimeType, QByteArray("1bx=nowhere\r\n"));
    // QClipboard takes ownership of the mime data, so it is not deleted here.
    clipboard()->setMimeData(garbled);
    action(*window, "mnuPaste")->trigger();
    // Neither paste pushed an undo step, and the page still has its two buttons.
    QCOMPARE(window->undoStack().count(), 0);
    QCOMPARE(window->document().page().buttonCount, 2);
}

void ClipboardTest::copiesGoFromPageToPage()
{
    clickElement(window->button(1));
    action(*window, "mnuCopy")->trigger();
    // The new page has no buttons, so the copy takes slot 1 and the count becomes 1. Caption,
    // position and visibility come over from the old page.
    action(*window, "mnuNew")->trigger();
    action(*window, "mnuPaste")->trigger();
    QCOMPARE(window->document().page().buttonCount, 1);
    QCOMPARE(window->button(1)->caption(), QStringLiteral("One"));
    QCOMPARE(window->button(1)->exactLeft(), 30.0f);
    QVERIFY(window->button(1)->isVisible());
}

void ClipboardTest::pasteIntoAnotherFolderKeepsTheReferences()
{
    const QDir site(directory->filePath("site"));
    QVERIFY(site.mkpath("images") && site.mkpath("news"));
    // A real 6x4 image, so the size check after the paste proves the file was found through the
    // rewritten path.
    QVERIFY(writeBytes(site.filePath("images/logo.png"), pngOfSize({6, 4})));
    QVERIFY(writeBytes(site.filePath("index.qvif"),
                       TestPage()
                           .title("Home")
                           .picture(1, "images/logo.png", "about/us.qvif")
                           .button(1, "Web", "https://example.com/page.qvif")
                           .label(1, "Full path", "/elsewhere/page.qvif")
                           .bytes()));
    QVERIFY(writeBytes(site.filePath("news/today.qvif"), TestPage().title("Today").bytes()));
    window->openPageFile(site.filePath("index.qvif"));
    action(*window, "mnuSelectAll")->trigger();
    action(*window, "mnuCopy")->trigger();

    window->openPageFile(site.filePath("news/today.qvif"));
    // Cleared so that only the fetches made by this paste are left to be ticked.
    window->pictureRequests().clear();
    auto *mnuPaste = action(*window, "mnuPaste");
    mnuPaste->trigger();
    // The target page sits in news/, one folder below index.qvif. So images/logo.png becomes
    // ../images/logo.png, and the link about/us.qvif becomes ../about/us.qvif.
    QCOMPARE(pictureSourceRow(*window, 1), QStringLiteral("../images/logo.png"));
    QCOMPARE(window->picture(1)->tag(), QStringLiteral("../about/us.qvif"));
    // Web addresses and full paths name the same thing from anywhere.
    QCOMPARE(window->button(1)->tag(), QStringLiteral("https://example.com/page.qvif"));
    QCOMPARE(window->label(1)->tag(), QStringLiteral("/elsewhere/page.qvif"));
    // The picture is found from its new page.
    QVERIFY(tickWhenHeadIsDone(*window));
    QCOMPARE(window->picture(1)->image().size(), QSize(6, 4));

    // A page with no file yet takes the folder of the page pasted from, so nothing changes; nor
    // does it pasted back into its own folder.
    dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Discard);
    // The paste left unsaved changes, so New asks whether to save them; the Discard answer queued
    // above lets it go on.
    action(*window, "mnuNew")->trigger();
    mnuPaste->trigger();
    QCOMPARE(pictureSourceRow(*window, 1), QStringLiteral("images/logo.png"));
    QCOMPARE(window->picture(1)->tag(), QStringLiteral("about/us.qvif"));
    window->openPageFile(site.filePath("index.qvif"));
    // Slot 1 of index.qvif already holds a picture, so the copy lands in slot 2, with its
    // references as they were written in that folder.
    mnuPaste->trigger();
    QCOMPARE(pictureSourceRow(*window, 2), QStringLiteral("images/logo.png"));
    QCOMPARE(window->picture(2)->tag(), QStringLiteral("about/us.qvif"));
}

namespace {

// A site whose about/team.qvif shows images/logo.png and links to index.qvif, both a folder up.
QDir siteWithTeamPage(const QTemporaryDir &directory)
{
    const QDir site(directory.filePath("site"));
    // If any step fails, a default QDir is returned; callers then check that about/team.qvif
    // exists before using the site.
    if (!site.mkpath("images") || !site.mkpath("about") ||
        !writeBytes(site.filePath("images/logo.png"), pngOfSize({6, 4})) ||
        !writeBytes(site.filePath("index.qvif"), TestPage().title("Home").bytes()) ||
        !writeBytes(site.filePath("about/team.qvif"), TestPage()
                                                          .title("Team")
                                                          .picture(2, "../images/logo.png")
                                                          .button(2, "Home", "../index.qvif")
                                                          .bytes()))
        return QDir();
    return site;
}

// A saved page of the site names none of its files by the full path of this computer.
void verifyNoFullPaths(const QByteArray &saved, const QDir &site)
{
    // Searches the raw bytes for the UTF-8 absolute path of the site folder, and prints the whole
    // page on failure. QVERIFY returns only from this helper, so the caller goes on after
    // recording the failure.
    QVERIFY2(!saved.contains(site.absolutePath().toUtf8()), saved.constData());
}

} // namespace

void ClipboardTest::newPageSavesPastedReferencesRelative()
{
    const QDir site = siteWithTeamPage(*directory);
    QVERIFY(site.exists("about/team.qvif"));
    window->openPageFile(site.filePath("about/team.qvif"));
    action(*window, "mnuSelectAll")->trigger();
    QTest::keyClick(window->canvas(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    // An empty path means the new page has no file, so references are resolved from the folder of
    // the page the copies came from.
    QVERIFY(window->pageFilePath().isEmpty());
    window->pictureRequests().clear();
    QTest::keyClick(window->canvas(), Qt::Key_V, Qt::ControlModifier);
    // Until it is saved, the new page reads the copies' references from the page they came from:
    // the picture shows.
    QCOMPARE(pictureSourceRow(*window, 1), QStringLiteral("../images/logo.png"));
    QCOMPARE(window->button(1)->tag(), QStringLiteral("../index.qvif"));
    // Fetching through the unchanged ../images/logo.png works only because about/ is still the
    // folder used.
    QVERIFY(tickWhenHeadIsDone(*window));
    QCOMPARE(window->picture(1)->image().size(), QSize(6, 4));
    // A picture chosen for it now is named from that folder as well.
    QVERIFY(QFile::copy(site.filePath("images/logo.png"), site.filePath("about/back.png")));
    QTest::mouseClick(window->canvas(), Qt::RightButton, {}, QPoint(350, 300));
    dialogs->pictureAnswers.enqueue(site.filePath("about/back.png"));
    control<QFrame>(*window, "Picture2")->findChild<QPushButton *>("cmdBackPicBrowse")->click();
    // The picture dialog opens in about/, the borrowed folder, so the chosen file is written
    // relative to it as back.png.
    QCOMPARE(dialogs->lastPictureFolder, site.filePath("about"));
    QCOMPARE(control<QLineEdit>(*window, "txtBackPic")->text(), QStringLiteral("back.png"));
    control<QPushButton>(*window, "cmdApply")->click();

    // Save asks where, in that folder, and the references are written from where it is saved.
    dialogs->saveAnswers.enqueue(site.filePath("p3.qvif"));
    // The file is saved in site/, one level above about/. So ../images/logo.png is written as
    // images/logo.png, ../index.qvif as index.qvif, and back.png as about/back.png.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    // Save suggests an Untitled name inside the borrowed folder, though the answer queued above
    // puts the file elsewhere.
    QCOMPARE(dialogs->lastSuggestedSave, site.filePath("about/Untitled.qvif"));
    QVERIFY(dialogs->errors.isEmpty());
    const QByteArray saved = readBytes(site.filePath("p3.qvif"));
    QVERIFY2(saved.contains("\r\n1ppicture=images/logo.png\r\n"), saved.constData());
    QVERIFY2(saved.contains("\r\n1blink=index.qvif\r\n"), saved.constData());
    QVERIFY2(saved.contains("\r\nBackground=about/back.png\r\n"), saved.constData());
    verifyNoFullPaths(saved, site);
    // The window names them so too, and the saved page is unchanged.
    QCOMPARE(pictureSourceRow(*window, 1), QStringLiteral("images/logo.png"));
    QCOMPARE(window->button(1)->tag(), QStringLiteral("index.qvif"));
    // Rewriting the references while saving leaves the undo stack clean, so the page does not
    // count as changed.
    QVERIFY(window->undoStack().isClean());
}

void ClipboardTest::saveAsIntoAnotherFolderKeepsTheReferences()
{
    const QDir site = siteWithTeamPage(*directory);
    QVERIFY(site.exists("about/team.qvif"));
    window->openPageFile(site.filePath("about/team.qvif"));
    // A change made before, undone after the save, goes on naming the same file.
    window->editor().Buttonn_Click(2);
    control<QLineEdit>(*window, "txtcmdCaption")->setText(QStringLiteral("Back home"));
    control<QPushButton>(*window, "cmdApply")->click();
    QCOMPARE(window->undoStack().count(), 1);

    dialogs->saveAnswers.enqueue(site.filePath("p3.qvif"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(dialogs->errors.isEmpty());
    const QByteArray saved = readBytes(site.filePath("p3.qvif"));
    QVERIFY2(saved.contains("\r\n2ppicture=images/logo.png\r\n"), saved.constData());
    QVERIFY2(saved.contains("\r\n2blink=index.qvif\r\n"), saved.constData());
    verifyNoFullPaths(saved, site);
    // Two references are rewritten: picture 2's source and button 2's link; picture 2 has no link
    // of its own.
    QVERIFY2(window->statusText().contains("2 links and pictures were rewritten"),
             qPrintable(window->statusText()));
    // The page it was saved from is left as it was.
    QVERIFY(readBytes(site.filePath("about/team.qvif")).contains("2ppicture=../images/logo.png"));

    // The property field already shows the link named from the new folder.
    QCOMPARE(control<QLineEdit>(*window, "txtcmdLink")->text(), QStringLiteral("index.qvif"));
    // Undoing and redoing the caption change made before the save must not bring back
    // ../index.qvif, which named the file from the old folder.
    action(*window, "mnuUndo")->trigger();
    QCOMPARE(window->button(2)->caption(), QStringLiteral("Home"));
    QCOMPARE(window->button(2)->tag(), QStringLiteral("index.qvif"));
    action(*window, "mnuRedo")->trigger();
    QCOMPARE(window->button(2)->caption(), QStringLiteral("Back home"));
    QCOMPARE(window->button(2)->tag(), QStringLiteral("index.qvif"));
    // The picture is found from the page's new folder.
    QCOMPARE(pictureSourceRow(*window, 2), QStringLiteral("images/logo.png"));
    QVERIFY(tickWhenHeadIsDone(*window));
    QCOMPARE(window->picture(2)->image().size(), QSize(6, 4));
}

// QTEST_MAIN creates the application object that QGuiApplication::clipboard and the window rely
// on.
QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
