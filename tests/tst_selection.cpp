/*
 * Checks the editor's selection on the editable page that openEditingWindow opens. It covers the
 * frame around the selected element, the handles that resize it, moving and sizing with keys,
 * deleting, and placing new elements from the Insert menu. Tests act as the user would, by
 * clicking elements, dragging handles, pressing keys and triggering menu actions. They then read
 * exact geometry, the property panel's fields, the undo stack and the stacking order of the
 * canvas's children. The page holds buttons 1 and 2, label 1 and picture 1, and the data rows give
 * their positions and sizes.
 */
#include "app/canvas.h"
#include "app/main_window.h"
#include "app/tag.h"
#include "support/edit_fixtures.h"
#include "support/window_controls.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

// Declared as a metatype so ResizeHandle can be a column of the test data.
Q_DECLARE_METATYPE(ResizeHandle)

// The selection as the user sees and handles it: the frame and its handles, the keys that move,
// size and delete the selected element, and the placements armed from the Insert menu.
class SelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frameSurroundsTheSelectedElement();
    void frameStaysAboveElementsBroughtForward();
    void frameIsNeverShownWithoutAnElementToEdit();
    void handlesResize_data();
    void handlesResize();
    void fieldsFollowAResizeAsItHappens();
    void arrowKeysMoveAndSize_data();
    void arrowKeysMoveAndSize();
    void arrowsLeaveElementsAloneWhileAFieldIsTypedIn_data();
    void arrowsLeaveElementsAloneWhileAFieldIsTypedIn();
    void deleteRemovesTheSelectedElement_data();
    void deleteRemovesTheSelectedElement();
    void deletedElementsStayGoneAfterSaveAndOpen();
    void deleteWithTheCanvasSelectedRemovesNothing();
    void selectionOfAPageBeforeActsOnNothing();
    void insertMenuArmsEachKind_data();
    void insertMenuArmsEachKind();
    void escapeDisarmsThePlacement();

private:
    // Set by openEditingWindow in init for each test; dialogs answers the open and save dialogs
    // from queued paths.
    std::unique_ptr<Form1> window;
    ScriptedDialogs *dialogs = nullptr;
    std::unique_ptr<QTemporaryDir> directory;
};

namespace {

QRectF exactGeometry(const PageElement *element)
{
    // Uses the element's exact float position and size, rather than its widget's integer geometry.
    return QRectF(element->exactLeft(), element->exactTop(), element->exactWidth(),
                  element->exactHeight());
}

// The stacking order of the canvas's children, bottom first.
int depthOf(Form1 &window, QWidget *widget)
{
    // Qt paints later children above earlier ones, so a larger index lies higher; a widget that is
    // not a child gives -1.
    return int(window.canvas()->children().indexOf(widget));
}

} // namespace

void SelectionTest::init()
{
    openEditingWindow(directory, window, dialogs);
}

void SelectionTest::cleanup()
{
    // The window goes before the directory that holds its page.
    window.reset();
    directory.reset();
}

void SelectionTest::frameSurroundsTheSelectedElement()
{
    SelectionFrame *frame = window->editor().selectionFrame();
    QVERIFY(!frame->isVisible());
    for (PageElement *element : std::initializer_list<PageElement *>{
             window->label(1), window->picture(1), window->button(2)}) {
        clickElement(element);
        QVERIFY(frame->isVisible());
        const int margin = SelectionFrame::Margin;
        // The frame's geometry is the element's widget geometry grown by Margin on every side.
        QCOMPARE(frame->geometry(),
                 element->widget()->geometry().adjusted(-margin, -margin, margin, margin));
        // The frame lies above every element; within it, the element takes its own clicks.
        for (int slot = 0; slot <= Form1::SlotCount; ++slot)
            QVERIFY(depthOf(*window, frame) > depthOf(*window, window->button(slot)));
        QCOMPARE(window->canvas()->childAt(element->widget()->geometry().center()),
                 element->widget());
    }
    // The frame follows its element wherever it goes.
    window->button(2)->setExactLeft(200);
    QCOMPARE(frame->x(), 200 - SelectionFrame::Margin);
}

void SelectionTest::frameStaysAboveElementsBroughtForward()
{
    clickElement(window->label(1));
    // A button placed over the label lies above it, and the frame above the button.
    action(*window, "mnuInsertButton")->trigger();
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(200, 30));
    SelectionFrame *frame = window->editor().selectionFrame();
    QVERIFY(depthOf(*window, frame) > depthOf(*window, window->button(3)));
    // Just inside its edge, the frame takes the click, not the button below it.
    QCOMPARE(window->canvas()->childAt(frame->geometry().topLeft() + QPoint(1, 1)), frame);
}

void SelectionTest::frameIsNeverShownWithoutAnElementToEdit()
{
    SelectionFrame *frame = window->editor().selectionFrame();
    clickElement(window->button(1));
    QVERIFY(frame->isVisible());
    // A right click on empty canvas selects the canvas, which hides the frame.
    QTest::mouseClick(window->canvas(), Qt::RightButton, {}, QPoint(350, 300));
    QVERIFY(!frame->isVisible());

    clickElement(window->button(1));
    // Browser mode hides the frame even though button 1 is still selected.
    action(*window, "mnuInternet")->trigger();
    QVERIFY(!frame->isVisible());
    action(*window, "mnuWorkspace")->trigger();
    // Entering editor mode cleared the page, which selects the canvas.
    QVERIFY(!frame->isVisible());
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), QStringLiteral("WorkSpace"));

    openEditablePage(*window, *directory);
    clickElement(window->button(1));
    // Hiding the selected element hides the frame with it, and showing the element brings the
    // frame back.
    window->button(1)->hide();
    QVERIFY(!frame->isVisible());
    window->button(1)->show();
    QVERIFY(frame->isVisible());
    // Nothing of it is saved.
    QVERIFY(!savedPage(*window, *dialogs, *directory).contains(QLatin1String("frame")));
}

void SelectionTest::handlesResize_data()
{
    QTest::addColumn<ResizeHandle>("handle");
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<QRectF>("resized");
    // Button 1 stands at (20, 20), 81 x 33.
    QTest::newRow("right") << ResizeHandle::Right << QPoint(19, 40) << QRectF(20, 20, 100, 33);
    QTest::newRow("bottom") << ResizeHandle::Bottom << QPoint(5, 7) << QRectF(20, 20, 81, 40);
    QTest::newRow("top-left") << ResizeHandle::TopLeft << QPoint(10, -5) << QRectF(30, 15, 71, 38);
    // Dragging the left edge 200 to the right would pass the right edge at 101, so the left edge
    // stops at 100 with a width of 1.
    QTest::newRow("left past the right edge")
        << ResizeHandle::Left << QPoint(200, 0) << QRectF(100, 20, 1, 33);
    QTest::newRow("bottom-right") << ResizeHandle::BottomRight << QPoint(-11, 12)
                                  << QRectF(20, 20, 70, 45);
}

void SelectionTest::handlesResize()
{
    QFETCH(ResizeHandle, handle);
    QFETCH(QPoint, travel);
    QFETCH(QRectF, resized);
    ElementButton *button = window->button(1);
    clickElement(button);
    // The drag is made in three steps, and together they make a single undo step named after the
    // element.
    dragHandle(*window, handle, travel, 3);
    QCOMPARE(exactGeometry(button), resized);
    QCOMPARE(window->undoStack().count(), 1);
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Resize Button 1"));
    // The panel fields show the new width and x once the drag ends.
    QCOMPARE(control<QLineEdit>(*window, "txtcmdWidth")->text(), QString::number(resized.width()));
    QCOMPARE(control<QLineEdit>(*window, "txtcmdX")->text(), QString::number(resized.x()));
    action(*window, "mnuUndo")->trigger();
    // Undo restores the original 81 by 33 at (20, 20).
    QCOMPARE(exactGeometry(button), QRectF(20, 20, 81, 33));
}

void SelectionTest::fieldsFollowAResizeAsItHappens()
{
    ElementLabel *label = window->label(1);
    clickElement(label);
    SelectionFrame *frame = window->editor().selectionFrame();
    QWidget *canvas = window->canvas();
    // The right handle's center in canvas coordinates, so the mouse can move relative to it and be
    // mapped back into the frame.
    const QPoint start = frame->mapTo(canvas, frame->handleRect(ResizeHandle::Right).center());
    QTest::mousePress(frame, Qt::LeftButton, {}, frame->mapFrom(canvas, start));
    QTest::mouseMove(frame, frame->mapFrom(canvas, start + QPoint(30, 0)));
    // Mid-drag, label 1's width of 100 has already become 130, and the width field and the frame
    // follow.
    QCOMPARE(label->exactWidth(), 130.0f);
    QCOMPARE(control<QLineEdit>(*window, "txtlblWidth")->text(), QStringLiteral("130"));
    QCOMPARE(frame->width(), 130 + 2 * SelectionFrame::Margin);
    // The step is made when the handle is let go.
    QCOMPARE(window->undoStack().count(), 0);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, frame->mapFrom(canvas, start + QPoint(30, 0)));
    QCOMPARE(window->undoStack().count(), 1);
    QCOMPARE(label->exactWidth(), 130.0f);
}

void SelectionTest::arrowKeysMoveAndSize_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QRectF>("result");
    // Label 1 stands at (150, 20), 100 x 20.
    QTest::newRow("right") << int(Qt::Key_Right) << int(Qt::NoModifier) << QRectF(151, 20, 100, 20);
    QTest::newRow("left by ten") << int(Qt::Key_Left) << int(Qt::ShiftModifier)
                                 << QRectF(140, 20, 100, 20);
    QTest::newRow("up") << int(Qt::Key_Up) << int(Qt::NoModifier) << QRectF(150, 19, 100, 20);
    QTest::newRow("down by ten") << int(Qt::Key_Down) << int(Qt::ShiftModifier)
                                 << QRectF(150, 30, 100, 20);
    QTest::newRow("wider") << int(Qt::Key_Right) << int(Qt::ControlModifier)
                           << QRectF(150, 20, 101, 20);
    QTest::newRow("narrower by ten")
        << int(Qt::Key_Left) << int(Qt::ControlModifier | Qt::ShiftModifier)
        << QRectF(150, 20, 90, 20);
    QTest::newRow("lower") << int(Qt::Key_Up) << int(Qt::ControlModifier)
                           << QRectF(150, 20, 100, 19);
    QTest::newRow("taller by ten")
        << int(Qt::Key_Down) << int(Qt::ControlModifier | Qt::ShiftModifier)
        << QRectF(150, 20, 100, 30);
}

void SelectionTest::arrowKeysMoveAndSize()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QRectF, result);
    ElementLabel *label = window->label(1);
    clickElement(label);
    // The keys go to the canvas, so it must have focus after the click.
    QTRY_VERIFY(window->canvas()->hasFocus());
    QTest::keyClick(window->canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(exactGeometry(label), result);
    QCOMPARE(control<QLineEdit>(*window, "txtlblX")->text(), QString::number(result.x()));
    QCOMPARE(control<QLineEdit>(*window, "txtlblHeight")->text(), QString::number(result.height()));
}

void SelectionTest::arrowsLeaveElementsAloneWhileAFieldIsTypedIn_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::newRow("caption") << "txtcmdCaption";
    QTest::newRow("x") << "txtcmdX";
    QTest::newRow("link") << "txtcmdLink";
}

void SelectionTest::arrowsLeaveElementsAloneWhileAFieldIsTypedIn()
{
    QFETCH(QString, fieldName);
    ElementButton *button = window->button(2);
    clickElement(button);
    auto *field = control<QFrame>(*window, "Picture2")->findChild<QLineEdit *>(fieldName);
    QVERIFY(field);
    field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(field->hasFocus());
    const QString text = field->text();
    field->setCursorPosition(1);
    // Arrows with no modifier, with Shift and with Control move the text cursor in the field. They
    // never reach the element, and button 2 stays at (20, 80), 81 by 33.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
            QTest::keyClick(field, key, modifiers);
    }
    QCOMPARE(exactGeometry(button), QRectF(20, 80, 81, 33));
    QCOMPARE(window->undoStack().count(), 0);
    // Delete and Backspace edit the text, not the page.
    field->setCursorPosition(1);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), text.mid(2));
    QVERIFY(button->isVisible());
    QCOMPARE(window->undoStack().count(), 0);
}

void SelectionTest::deleteRemovesTheSelectedElement_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("kind");
    QTest::newRow("Delete on a button") << "Delete"
                                        << "Button";
    QTest::newRow("Backspace on a label") << "Backspace"
                                          << "Label";
    QTest::newRow("Edit > Delete on a picture") << "menu"
                                                << "Picture";
}

void SelectionTest::deleteRemovesTheSelectedElement()
{
    QFETCH(QString, how);
    QFETCH(QString, kind);
    // Cast to the common base so that the conditional has one type.
    PageElement *element = kind == "Button"  ? static_cast<PageElement *>(window->button(1))
                           : kind == "Label" ? static_cast<PageElement *>(window->label(1))
                                             : static_cast<PageElement *>(window->picture(1));
    clickElement(element);
    QTRY_VERIFY(window->canvas()->hasFocus());
    if (how == "Delete")
        QTest::keyClick(window->canvas(), Qt::Key_Delete);
    else if (how == "Backspace")
        QTest::keyClick(window->canvas(), Qt::Key_Backspace);
    else
        action(*window, "mnuDelete")->trigger();

    QVERIFY(element->widget()->isHidden());
    // A deleted button or label gets FreeSlotMarker as its caption.
    if (auto *button = dynamic_cast<ElementButton *>(element))
        QCOMPARE(button->caption(), FreeSlotMarker);
    if (auto *label = dynamic_cast<ElementLabel *>(element))
        QCOMPARE(label->caption(), FreeSlotMarker);
    // The deleted element's kind counts up to its highest slot still in use.
    QCOMPARE(window->document().page().buttonCount, 2);
    QCOMPARE(window->document().page().labelCount, kind == "Label" ? 0 : 1);
    QCOMPARE(window->document().page().pictureCount, kind == "Picture" ? 0 : 1);
    // The selection goes back to the page: the panel shows the workspace and the frame hides.
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), QStringLiteral("WorkSpace"));
    QCOMPARE(control<QStackedLayout>(*window, "panelStack")->currentWidget(),
             control<QWidget>(*window, "pctWorkspace"));
    QVERIFY(!window->editor().selectionFrame()->isVisible());
}

void SelectionTest::deletedElementsStayGoneAfterSaveAndOpen()
{
    clickElement(window->button(1));
    action(*window, "mnuDelete")->trigger();
    clickElement(window->picture(1));
    action(*window, "mnuDelete")->trigger();
    const QString path = directory->filePath("deleted.qvif");
    // Queued before Save As is triggered, because the dialog takes its answer from the queue.
    dialogs->saveAnswers.enqueue(path);
    action(*window, "mnuSaveAs")->trigger();

    dialogs->openAnswers.enqueue(path);
    action(*window, "mnuOpen")->trigger();
    QVERIFY(window->button(1)->isHidden());
    QVERIFY(window->button(2)->isVisible());
    QCOMPARE(window->button(2)->caption(), QStringLiteral("Two"));
    QVERIFY(window->label(1)->isVisible());
    // The file has no block for the picture; the slot the loader reads without one has nothing to
    // show and nothing to save.
    const QString saved = QString::fromUtf8(readBytes(path));
    // The deleted picture has no 1px= key, while the deleted button stays in the file with a
    // free-slot caption.
    QVERIFY(!saved.contains(QLatin1String("1px=")));
    QVERIFY(saved.contains(QLatin1String("1bcap=") + FreeSlotMarker));
    QCOMPARE(exactGeometry(window->picture(1)).size(), QSizeF(0, 0));
    QVERIFY(pictureSourceRow(*window, 1).isEmpty());
}

void SelectionTest::deleteWithTheCanvasSelectedRemovesNothing()
{
    // A right click on empty canvas selects the canvas; Delete, Cut and Duplicate then make no
    // undo step, and every element stays shown.
    QTest::mouseClick(window->canvas(), Qt::RightButton, {}, QPoint(350, 300));
    QTest::keyClick(window->canvas(), Qt::Key_Delete);
    action(*window, "mnuCut")->trigger();
    action(*window, "mnuDuplicate")->trigger();
    QCOMPARE(window->undoStack().count(), 0);
    for (PageElement *element : std::initializer_list<PageElement *>{
             window->button(1), window->button(2), window->label(1), window->picture(1)})
        QVERIFY(element->widget()->isVisible());
}

void SelectionTest::selectionOfAPageBeforeActsOnNothing()
{
    clickElement(window->button(1));
    QVERIFY(window->editor().selectionFrame()->isVisible());
    // The same page opened again: button 1 is back in the slot the panel still names.
    openEditablePage(*window, *directory);
    // Opening hid the frame, so the keys and Duplicate below must ignore the button 1 that the
    // panel names.
    QVERIFY(!window->editor().selectionFrame()->isVisible());
    focusCanvas(*window);
    QTest::keyClick(window->canvas(), Qt::Key_Delete);
    QTest::keyClick(window->canvas(), Qt::Key_Right);
    action(*window, "mnuDuplicate")->trigger();
    QCOMPARE(window->undoStack().count(), 0);
    QVERIFY(window->button(1)->isVisible());
    // Right did not move button 1, which is still at x 20.
    QCOMPARE(window->button(1)->exactLeft(), 20.0f);

    // A new click makes the selection live again.
    clickElement(window->button(1));
    QVERIFY(window->editor().selectionFrame()->isVisible());
}

void SelectionTest::insertMenuArmsEachKind_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("kind");
    // slot is the next free one: 3 for buttons after 1 and 2, and 2 for labels and pictures after
    // the first.
    QTest::addColumn<int>("slot");
    QTest::newRow("button") << "mnuInsertButton"
                            << "Button" << 3;
    QTest::newRow("label") << "mnuInsertLabel"
                           << "Label" << 2;
    QTest::newRow("picture") << "mnuInsertPicture"
                             << "Picture" << 2;
}

void SelectionTest::insertMenuArmsEachKind()
{
    QFETCH(QString, item);
    QFETCH(QString, kind);
    QFETCH(int, slot);
    auto *action = window->findChild<QAction *>(item);
    QVERIFY(action);
    // The action must belong to the Insert menu, not merely exist in the window.
    QVERIFY(control<QMenu>(*window, "mnuInsert")->actions().contains(action));
    action->trigger();
    QCOMPARE(window->editor().PendingAdd, kind);
    // While a placement is armed, the canvas shows a bitmap cursor until a click places the
    // element.
    QCOMPARE(window->canvas()->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(300, 300));
    PageElement *placed = window->element(*kindNamed(kind), slot);
    QVERIFY(placed->widget()->isVisible());
    // Placing one element disarms the placement, so PendingAdd is empty again.
    QVERIFY(window->editor().PendingAdd.isEmpty());
    // The tool strip's picture tool stays out of sight all the same.
    QVERIFY(!control<QPushButton>(*window, "cmdAddPicture")->isVisible());
}

void SelectionTest::escapeDisarmsThePlacement()
{
    auto *cancelPlacement = action(*window, "cancelPlacement");
    // The action behind Escape is enabled only while a placement is armed.
    QVERIFY(!cancelPlacement->isEnabled());
    auto *cmdAddLabel = control<QPushButton>(*window, "cmdAddLabel");
    QTest::mouseClick(cmdAddLabel, Qt::LeftButton);
    QVERIFY(cancelPlacement->isEnabled());
    // Escape pressed on the tool button that has focus still disarms the placement.
    QTest::keyClick(cmdAddLabel, Qt::Key_Escape);
    QVERIFY(window->editor().PendingAdd.isEmpty());
    QCOMPARE(window->canvas()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!cancelPlacement->isEnabled());
    // A click after disarming places nothing: there is still one label, and label 2 stays hidden.
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(300, 300));
    QCOMPARE(window->document().page().labelCount, 1);
    QVERIFY(window->label(2)->isHidden());
    // A placement kept armed through browser mode leaves Escape to the browser there.
    QTest::mouseClick(cmdAddLabel, Qt::LeftButton);
    action(*window, "mnuInternet")->trigger();
    QVERIFY(!cancelPlacement->isEnabled());
    action(*window, "mnuWorkspace")->trigger();
    // Back in editor mode the placement is still armed, so the action is enabled again.
    QVERIFY(cancelPlacement->isEnabled());
}

QTEST_MAIN(SelectionTest)
#include "tst_selection.moc"
