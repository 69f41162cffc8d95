/*
 * Tests that each kind of editor change is one step on the window's undo stack. The kinds covered
 * are placing, applying fields, moving by drag, resizing, deleting, cut, paste, duplicate and
 * nudges, each checked against the exact text of the Undo and Redo menu items. Every test opens a
 * fresh editing window in a temporary directory through openEditingWindow. edit() makes a named
 * change through the same mouse, key and menu paths a user takes. savedPage() and slotState() take
 * before and after snapshots that undo and redo must reproduce exactly. Other tests cover merged
 * nudges, fetching pictures again on redo, stack clearing on New, Open, mode change or navigation,
 * the disabled Undo in browser mode, and saving.
 */
#include "app/canvas.h"
#include "app/main_window.h"
#include "app/tag.h"
#include "support/edit_fixtures.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

// Every edit of the page is one step of the window's undo stack: undone, the page is as before it;
// redone, as after it.
class UndoTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyEditUndoesAndRedoes_data();
    void everyEditUndoesAndRedoes();
    void undoingApplyBringsBackThePictureShown();
    void redoingApplyFetchesThePictureAgain();
    void nudgesOfOneElementMakeOneStep();
    void stepsAreTakenBackInTurn();
    void shortcutsUndoAndRedo_data();
    void shortcutsUndoAndRedo();
    void clearingThePageEmptiesTheStack_data();
    void clearingThePageEmptiesTheStack();
    void undoWaitsForEditorMode();
    void saveLeavesTheStackAlone();
    void applyThatChangesNothingIsNoStep();

private:
    // Makes one change selected by name; an unknown name fails the test rather than passing it
    // silently.
    void edit(const QString &name);
    // Sends enter, move and drop events to the canvas, using the editor's own drag data for the
    // element grabbed at the given point.
    void dropOnCanvas(PageElement *element, QPoint grab, QPointF at);
    // The page state minus picture queue lines, which are recognised by their " -> " marker.
    QStringList slotState() const;

    // Reset before directory in cleanup, so the window is destroyed while its folder still exists.
    std::unique_ptr<Form1> window;
    // Holds queued answers that the window's dialogs consume in order, such as files to open and
    // replies to save prompts.
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<QTemporaryDir> directory;
};

void UndoTest::init()
{
    openEditingWindow(directory, window, dialogs);
}

void UndoTest::cleanup()
{
    window.reset();
    directory.reset();
}

void UndoTest::dropOnCanvas(PageElement *element, QPoint grab, QPointF at)
{
    const std::unique_ptr<QMimeData> data(window->editor().elementDragData(element, grab));
    // As on the desktop, the drag enters its target before it moves and drops there.
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->canvas(), &enter);
    QDragMoveEvent move(at.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->canvas(), &move);
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->canvas(), &drop);
}

// The slots as the pools hold them, beyond what a saved page says; the picture queue is left out,
// since a redone Apply fetches again.
QStringList UndoTest::slotState() const
{
    // Picture queue entries are filtered out here because a redone Apply queues its fetch again,
    // so the queue never matches its earlier snapshot.
    QStringList state = pageState(*window, 3);
    state.erase(std::remove_if(state.begin(), state.end(),
                               [](const QString &line) { return line.contains(" -> "); }),
                state.end());
    return state;
}

void UndoTest::edit(const QString &name)
{
    QWidget *canvas = window->canvas();
    // Selecting all before typing makes the new text replace the field's contents instead of
    // adding to them.
    auto retype = [](QLineEdit *field, const QString &text) {
        field->selectAll();
        QTest::keyClicks(field, text);
    };
    // Every placement clicks the canvas at (300, 250) after triggering the insert tool that
    // matches the last word of the name.
    if (name.startsWith("place ")) {
        QAction *tool = name.endsWith("button")  ? action(*window, "mnuInsertButton")
                        : name.endsWith("label") ? action(*window, "mnuInsertLabel")
                                                 : action(*window, "mnuInsertPicture");
        tool->trigger();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(300, 250));
    } else if (name == "apply button") {
        clickElement(window->button(1));
        retype(control<QLineEdit>(*window, "txtcmdCaption"), "Changed");
        retype(control<QLineEdit>(*window, "txtcmdX"), "33");
        QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    } else if (name == "apply label") {
        clickElement(window->label(1));
        retype(control<QLineEdit>(*window, "txtlblCaption"), "Other words");
        retype(control<QLineEdit>(*window, "txtlblFontSize"), "12.5");
        control<QCheckBox>(*window, "chklblOpaque")->click();
        QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    } else if (name == "apply picture") {
        clickElement(window->picture(1));
        retype(control<QLineEdit>(*window, "txtPicPicture"), "new.png");
        retype(control<QLineEdit>(*window, "txtpicHeight"), "20");
        control<QCheckBox>(*window, "chkPicBorder")->click();
        QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    } else if (name == "apply page") {
        // Right-clicks empty canvas at (350, 300); the page fields txtTitle and txtBackPic are
        // then retyped.
        QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(350, 300));
        retype(control<QLineEdit>(*window, "txtTitle"), "New title");
        retype(control<QLineEdit>(*window, "txtBackPic"), "bg.png");
        QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    } else if (name == "move") {
        // Button 2 grabbed at (5, 5) and dropped at (205, 205) ends with its left edge at 205 - 5
        // = 200, the value the shortcut test expects after redo.
        dropOnCanvas(window->button(2), QPoint(5, 5), QPointF(205, 205));
    } else if (name == "resize") {
        clickElement(window->button(1));
        // A 15 by 10 pixel drag of the bottom right handle on the selected button.
        dragHandle(*window, ResizeHandle::BottomRight, QPoint(15, 10));
    } else if (name == "delete") {
        clickElement(window->button(2));
        QTest::keyClick(canvas, Qt::Key_Delete);
    } else if (name == "cut") {
        clickElement(window->label(1));
        action(*window, "mnuCut")->trigger();
    } else if (name == "paste") {
        clickElement(window->button(1));
        action(*window, "mnuCopy")->trigger();
        action(*window, "mnuPaste")->trigger();
    } else if (name == "duplicate") {
        clickElement(window->picture(1));
        QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
    } else if (name == "nudge") {
        clickElement(window->button(1));
        // Three presses on the same element; the data table expects them to make one "Move Button
        // 1" step.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(canvas, Qt::Key_Right);
    } else if (name == "nudge size") {
        clickElement(window->label(1));
        // Two size nudges of label 1, which the table expects to merge into one "Resize Label 1"
        // step.
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(canvas, Qt::Key_Left, Qt::ControlModifier);
    } else {
        QFAIL(qPrintable("no edit " + name));
    }
}

void UndoTest::everyEditUndoesAndRedoes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("undoText");
    // The element numbers imply the starting page: a new button is number 3 and a new label or
    // picture is number 2, and paste and duplicate also take the next free number.
    QTest::newRow("place a button") << "place button"
                                    << "Undo Place Button 3";
    QTest::newRow("place a label") << "place label"
                                   << "Undo Place Label 2";
    QTest::newRow("place a picture") << "place picture"
                                     << "Undo Place Picture 2";
    QTest::newRow("apply on a button") << "apply button"
                                       << "Undo Change Button 1";
    QTest::newRow("apply on a label") << "apply label"
                                      << "Undo Change Label 1";
    QTest::newRow("apply on a picture") << "apply picture"
                                        << "Undo Change Picture 1";
    QTest::newRow("apply on the page") << "apply page"
                                       << "Undo Change Page";
    QTest::newRow("move by drag") << "move"
                                  << "Undo Move Button 2";
    QTest::newRow("resize by a handle") << "resize"
                                        << "Undo Resize Button 1";
    QTest::newRow("delete") << "delete"
                            << "Undo Delete Button 2";
    QTest::newRow("cut") << "cut"
                         << "Undo Cut Label 1";
    QTest::newRow("paste") << "paste"
                           << "Undo Paste Button 3";
    QTest::newRow("duplicate") << "duplicate"
                               << "Undo Duplicate Picture 2";
    QTest::newRow("three nudges") << "nudge"
                                  << "Undo Move Button 1";
    QTest::newRow("two size nudges") << "nudge size"
                                     << "Undo Resize Label 1";
}

void UndoTest::everyEditUndoesAndRedoes()
{
    QFETCH(QString, name);
    QFETCH(QString, undoText);
    // Saving the page before and after gives text snapshots that the undo and the redo must
    // reproduce exactly.
    const QString before = savedPage(*window, *dialogs, *directory);
    const QStringList slotsBefore = slotState();

    edit(name);
    const QString after = savedPage(*window, *dialogs, *directory);
    const QStringList slotsAfter = slotState();
    // A change that left the saved page the same would make the undo checks prove nothing.
    QVERIFY(after != before);
    // Every edit in the table, including the three nudges, must be exactly one step.
    QCOMPARE(window->undoStack().count(), 1);
    auto *mnuUndo = action(*window, "mnuUndo");
    QCOMPARE(mnuUndo->text(), undoText);
    QVERIFY(mnuUndo->isEnabled());

    mnuUndo->trigger();
    QCOMPARE(savedPage(*window, *dialogs, *directory), before);
    QCOMPARE(slotState(), slotsBefore);
    // The Redo item shows the same words as the Undo item, with "Redo" in place of "Undo".
    QCOMPARE(action(*window, "mnuRedo")->text(), QString(undoText).replace("Undo", "Redo"));

    action(*window, "mnuRedo")->trigger();
    QCOMPARE(savedPage(*window, *dialogs, *directory), after);
    QCOMPARE(slotState(), slotsAfter);
}

void UndoTest::undoingApplyBringsBackThePictureShown()
{
    ElementPicture *picture = window->picture(1);
    // Without a size of its own, the picture takes the size of the first image it shows.
    changeBlock<PictureBlock>(*window, 1, [](PictureBlock &block) {
        block.width = 0;
        block.height = 0;
    });
    QImage shown(30, 20, QImage::Format_RGB32);
    shown.fill(Qt::red);
    window->document().setPicture(1, shown);
    clickElement(picture);
    control<QLineEdit>(*window, "txtPicPicture")->setText("other.png");
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    // Apply records other.png as the picture's source before any image for it arrives.
    QCOMPARE(pictureSourceRow(*window, 1), QStringLiteral("other.png"));
    // The new picture arrives; the element keeps its size.
    QImage arrived(60, 50, QImage::Format_RGB32);
    arrived.fill(Qt::blue);
    // A 60 by 50 image arrives after Apply; undo must still bring back the red 30 by 20 image and
    // the width of 30.
    window->document().setPicture(1, arrived);

    action(*window, "mnuUndo")->trigger();
    QCOMPARE(picture->image(), shown);
    QCOMPARE(picture->exactWidth(), 30.0f);
    QVERIFY(pictureSourceRow(*window, 1).isEmpty());
    // The panel shows the picture as it is again.
    QCOMPARE(tagOf(control<QWidget>(*window, "pctPicture")), QStringLiteral("1"));
    QVERIFY(control<QLineEdit>(*window, "txtPicPicture")->text().isEmpty());
    QCOMPARE(control<QLineEdit>(*window, "txtpicWidth")->text(), QStringLiteral("30"));
}

void UndoTest::redoingApplyFetchesThePictureAgain()
{
    clickElement(window->picture(1));
    control<QLineEdit>(*window, "txtPicPicture")->setText("logo.png");
    auto *lstPics = control<QListWidget>(*window, "lstPics");
    const int queued = lstPics->count();
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    QCOMPARE(lstPics->count(), queued + 1);
    action(*window, "mnuUndo")->trigger();
    action(*window, "mnuRedo")->trigger();
    // Undo leaves the queued fetch in place and redo queues it once more, so the list grows by two
    // in total.
    QCOMPARE(lstPics->count(), queued + 2);
    QCOMPARE(pictureQueue(*window).last(), QStringLiteral("logo.png -> 1"));
    QCOMPARE(pictureSourceRow(*window, 1), QStringLiteral("logo.png"));
}

void UndoTest::nudgesOfOneElementMakeOneStep()
{
    QWidget *canvas = window->canvas();
    clickElement(window->button(1));
    // From (20, 20), Right adds 1, Shift+Right adds 10 and Down adds 1, which gives left 31 and
    // top 21 in one step.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Down);
    QCOMPARE(window->undoStack().count(), 1);
    QCOMPARE(window->button(1)->exactLeft(), 31.0f);
    QCOMPARE(window->button(1)->exactTop(), 21.0f);

    // Sizing, or another element, starts a step of its own.
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(window->undoStack().count(), 2);
    clickElement(window->button(2));
    QTest::keyClick(canvas, Qt::Key_Up);
    QCOMPARE(window->undoStack().count(), 3);

    // Nudges that end where they began leave no step.
    QTest::keyClick(canvas, Qt::Key_Down);
    QCOMPARE(window->undoStack().count(), 2);

    // Two undos take back the resize and then the merged move, returning button 1 to (20, 20) with
    // width 81.
    action(*window, "mnuUndo")->trigger();
    action(*window, "mnuUndo")->trigger();
    QCOMPARE(window->button(1)->exactLeft(), 20.0f);
    QCOMPARE(window->button(1)->exactTop(), 20.0f);
    QCOMPARE(window->button(1)->exactWidth(), 81.0f);
}

void UndoTest::stepsAreTakenBackInTurn()
{
    // Three steps are stacked; undo must take them back newest first, as the menu text shows.
    edit("place button");
    edit("apply button");
    edit("delete");
    QCOMPARE(window->undoStack().count(), 3);
    auto *mnuUndo = action(*window, "mnuUndo");
    QCOMPARE(mnuUndo->text(), QStringLiteral("Undo Delete Button 2"));
    mnuUndo->trigger();
    QCOMPARE(mnuUndo->text(), QStringLiteral("Undo Change Button 1"));
    mnuUndo->trigger();
    mnuUndo->trigger();
    // After all three undos the placed button is gone again: two buttons, button 3 hidden, button
    // 1 captioned "One" and nothing left to undo.
    QCOMPARE(window->document().page().buttonCount, 2);
    QVERIFY(window->button(3)->isHidden());
    QCOMPARE(window->button(1)->caption(), QStringLiteral("One"));
    QVERIFY(!mnuUndo->isEnabled());
    // A new edit after undoing drops what could have been redone.
    edit("nudge");
    QVERIFY(!action(*window, "mnuRedo")->isEnabled());
}

void UndoTest::shortcutsUndoAndRedo_data()
{
    QTest::addColumn<QKeySequence>("redo");
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
}

void UndoTest::shortcutsUndoAndRedo()
{
    QFETCH(QKeySequence, redo);
    // Undo is Ctrl+Z; Redo must offer the key sequence of the current data row among its
    // shortcuts.
    QCOMPARE(action(*window, "mnuUndo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(action(*window, "mnuRedo")->shortcuts().contains(redo));
    edit("move");
    QWidget *canvas = window->canvas();
    focusCanvas(*window);
    // Undoing the drag puts button 2 back at left 20, and the redo key returns it to 200.
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->button(2)->exactLeft(), 20.0f);
    QTest::keySequence(canvas, redo);
    QCOMPARE(window->button(2)->exactLeft(), 200.0f);
}

void UndoTest::clearingThePageEmptiesTheStack_data()
{
    QTest::addColumn<QString>("clearing");
    QTest::newRow("New") << "New";
    QTest::newRow("Open") << "Open";
    QTest::newRow("entering editor mode") << "editor mode";
    QTest::newRow("navigation") << "navigation";
}

void UndoTest::clearingThePageEmptiesTheStack()
{
    QFETCH(QString, clearing);
    edit("apply button");
    QVERIFY(window->undoStack().canUndo());
    const QString page = directory->filePath("editable.qvif");
    // The page's changes are thrown away when a command asks to save them first.
    dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Discard);
    if (clearing == "New") {
        action(*window, "mnuNew")->trigger();
    } else if (clearing == "Open") {
        dialogs->openAnswers.enqueue(page);
        action(*window, "mnuOpen")->trigger();
    } else if (clearing == "editor mode") {
        // Switching to browsing and back to the workspace counts as clearing the page.
        action(*window, "mnuInternet")->trigger();
        action(*window, "mnuWorkspace")->trigger();
    } else {
        action(*window, "mnuInternet")->trigger();
        control<QLineEdit>(*window, "txtAddress")->setText(QUrl::fromLocalFile(page).toString());
        QTest::mouseClick(control<QPushButton>(*window, "cmdGo"), Qt::LeftButton);
        // Loading is awaited because the page file still holds the caption "One" and not the edit.
        QTRY_COMPARE(window->button(1)->caption(), QStringLiteral("One"));
    }
    QCOMPARE(window->undoStack().count(), 0);
    QVERIFY(!action(*window, "mnuUndo")->isEnabled());
}

void UndoTest::undoWaitsForEditorMode()
{
    edit("apply button");
    action(*window, "mnuInternet")->trigger();
    QVERIFY(window->BrowserMode);
    // The page being edited stays to be tried out; its edits cannot be undone from there.
    QVERIFY(window->undoStack().canUndo());
    // In browser mode the stack keeps its step, but the menu item and Ctrl+Z leave the caption
    // "Changed".
    QVERIFY(!action(*window, "mnuUndo")->isEnabled());
    action(*window, "mnuUndo")->trigger();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Changed"));
    // Every editing command listed must also be disabled while browsing.
    for (QAction *command : {action(*window, "mnuCut"), action(*window, "mnuCopy"),
                             action(*window, "mnuPaste"), action(*window, "mnuDuplicate"),
                             action(*window, "mnuDelete"), action(*window, "mnuInsertButton")})
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    // New, its changes discarded, goes back to editing.
    dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Discard);
    // New, with its changes discarded, returns to editing, which the enabled Delete action shows.
    action(*window, "mnuNew")->trigger();
    QVERIFY(action(*window, "mnuDelete")->isEnabled());
}

void UndoTest::saveLeavesTheStackAlone()
{
    edit("apply button");
    edit("nudge");
    // Marked clean before saving; the save must neither drop the two steps nor mark the stack
    // dirty.
    window->undoStack().setClean();
    savedPage(*window, *dialogs, *directory);
    QCOMPARE(window->undoStack().count(), 2);
    QVERIFY(window->undoStack().isClean());
    // The newest step, the merged nudges, is still the one Undo offers.
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Move Button 1"));
}

void UndoTest::applyThatChangesNothingIsNoStep()
{
    clickElement(window->button(1));
    // Apply on an unchanged button, then Apply on the page after a right-click on empty canvas;
    // neither adds a step.
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    QTest::mouseClick(window->canvas(), Qt::RightButton, {}, QPoint(350, 300));
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    QCOMPARE(window->undoStack().count(), 0);
}

QTEST_MAIN(UndoTest)
#include "tst_undo.moc"
