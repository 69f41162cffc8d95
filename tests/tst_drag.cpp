/*
 * Tests moving page elements of a Form1 window by drag and drop with Qt Test. Some tests press,
 * move and release the mouse on an element so that the editor starts a QDrag. The replaced
 * dragRunner then feeds that drag's mime data back as drag-move and drop events. Other tests build
 * the same data directly with elementDragData and send it through sendDragMove and sendDrop. The
 * checks cover the outline widget on the canvas, where the element lands, the property panel's
 * fields, the undo stack, refused payloads, browser mode and the link pointer.
 */
#include "app/canvas.h"
#include "app/main_window.h"
#include "app/tag.h"
#include "support/document_edits.h"
#include "support/drag_events.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"

#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

// Moving elements by drag and drop. A real drag runs an event loop of its own that the offscreen
// platform cannot drive, so the window's drag runner is replaced: it receives the started drag and
// sends real drag-move and drop events to the canvas and the elements, as the desktop would.
class DragTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pressAndMoveStartsADragOfThatElement_data();
    void pressAndMoveStartsADragOfThatElement();
    void clickWithoutMoveSelectsAndDoesNotDrag();
    void dragKeepsThePointPressedUnderThePointer();
    void releaseWherePressedLeavesItInPlace_data();
    void releaseWherePressedLeavesItInPlace();
    void dropMovesByThePointersTravel_data();
    void dropMovesByThePointersTravel();
    void dropOverAnotherElementLeavesItUntouched_data();
    void dropOverAnotherElementLeavesItUntouched();
    void outlineFollowsOverCanvasAndElements();
    void releaseElsewhereHidesTheOutline();
    void dropRefreshesOnlyTheSelectedElementsFields();
    void hugeElementKeepsItsOutline();
    void dataFromElsewhereIsRefused();
    void browserModeDragsNothing();
    void linkPointerAppearsAndStays();

private:
    // Takes the button of that slot from the window and places it, returning it so that the test
    // can press it or drag it.
    ElementButton *showButton(int slot, QRectF geometry);
    // The outline is a child of the canvas, so this rectangle is in canvas coordinates, as are the
    // pointer positions the tests send there.
    QRect outline() const { return window->outline()->geometry(); }

    // Held by a unique_ptr so that cleanup can destroy the window at the point it chooses, after
    // the drag has left.
    std::unique_ptr<Form1> window;
};

namespace {

// Puts the element there and shows it, in the page on the canvas of its window.
void place(PageElement *element, QRectF geometry)
{
    // The owning Form1 is found through the element's top-level widget. A failed QVERIFY returns
    // only from this helper: the test is marked failed and the element stays unplaced.
    auto *window = qobject_cast<Form1 *>(element->widget()->window());
    QVERIFY(window);
    // Slots are addressed by the pair of kind and index, so a button and a label with the same
    // number are different slots.
    placeSlot(*window, {element->kind(), element->index()}, geometry);
}

// Reads the float position and size the element keeps, not its widget's integer geometry. Half
// pixels such as 50.5 can only be checked here, because the widget stands on a whole pixel.
QRectF exactGeometry(const PageElement *element)
{
    return QRectF(element->exactLeft(), element->exactTop(), element->exactWidth(),
                  element->exactHeight());
}

} // namespace

void DragTest::init()
{
    // Each test gets a new window, so no selection, undo step or drag runner carries over from an
    // earlier test.
    window = std::make_unique<Form1>();
    scriptDialogs(*window);
    window->show();
    // Mouse events sent before the window is exposed may not reach its widgets.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Stopping Timer1 keeps its timeouts out of every test.
    control<QTimer>(*window, "Timer1")->stop();
    // browserModeDragsNothing expects Picture2's tag still to read WorkSpace after this trigger,
    // and linkPointerAppearsAndStays triggers it again to clear the slots.
    action(*window, "mnuWorkspace")->trigger();
}

void DragTest::cleanup()
{
    // A drag that moved over the window without a drop keeps the window as its target; it leaves
    // first, as on the desktop, so that no later drag is sent to the window once it is gone.
    QDragLeaveEvent leave;
    // Sent whether or not a drag took place. On a canvas with no drag under way it only ends a
    // drag that never began.
    QCoreApplication::sendEvent(window->canvas(), &leave);
    window.reset();
}

ElementButton *DragTest::showButton(int slot, QRectF geometry)
{
    ElementButton *button = window->button(slot);
    place(button, geometry);
    return button;
}

// The kind is stored as an int so that the column needs no registered metatype.
void DragTest::pressAndMoveStartsADragOfThatElement_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("button") << int(ElementKind::Button);
    QTest::newRow("label") << int(ElementKind::Label);
    QTest::newRow("picture") << int(ElementKind::Picture);
}

void DragTest::pressAndMoveStartsADragOfThatElement()
{
    QFETCH(int, kind);
    PageElement *element = nullptr;
    // Slot 7 of each kind is used, so every row drags a different element.
    if (kind == int(ElementKind::Button))
        element = window->button(7);
    else if (kind == int(ElementKind::Label))
        element = window->label(7);
    else
        element = window->picture(7);
    place(element, QRectF(40, 40, 60, 30));

    int drags = 0;
    PageElement *dragged = nullptr;
    QStringList formats;
    // The lambda captures by reference and returns IgnoreAction, so the drag is only recorded and
    // nothing moves. It reads back which element the editor encodes in the mime data.
    window->editor().dragRunner = [&](QDrag *drag) {
        ++drags;
        formats = drag->mimeData()->formats();
        dragged = window->editor().draggedElement(drag->mimeData());
        return Qt::IgnoreAction;
    };
    QWidget *widget = element->widget();
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
    // Within the platform's drag distance nothing starts.
    QTest::mouseMove(widget, QPoint(5 + QApplication::startDragDistance() / 2, 5));
    QCOMPARE(drags, 0);
    // One pixel past the drag distance is the least travel that starts a drag.
    QTest::mouseMove(widget, QPoint(5 + QApplication::startDragDistance() + 1, 5));
    QTest::mouseRelease(widget, Qt::LeftButton, {},
                        QPoint(5 + QApplication::startDragDistance() + 1, 5));

    QCOMPARE(drags, 1);
    QCOMPARE(dragged, element);
    // The drag carries exactly one format, so a target that reads other formats gets nothing.
    QCOMPARE(formats, QStringList{ElementMimeType});
    // An ignored drag leaves the element where it was.
    QCOMPARE(exactGeometry(element), QRectF(40, 40, 60, 30));
}

void DragTest::clickWithoutMoveSelectsAndDoesNotDrag()
{
    place(window->label(2), QRectF(10, 10, 50, 20));
    int drags = 0;
    window->editor().dragRunner = [&](QDrag *) {
        ++drags;
        return Qt::IgnoreAction;
    };
    // A press and release at one point is a click. It selects the label: Picture2's tag becomes
    // Label and pctLabel's tag the slot number.
    QTest::mouseClick(window->label(2), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(drags, 0);
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), QStringLiteral("Label"));
    QCOMPARE(tagOf(control<QWidget>(*window, "pctLabel")), QStringLiteral("2"));
}

void DragTest::dragKeepsThePointPressedUnderThePointer()
{
    ElementButton *button = showButton(1, QRectF(50, 50, 100, 40));
    QRect outlineDuringDrag;
    bool outlineShown = false;
    bool dropped = false;
    // Pressed 5 pixels inside its top-left corner and let go 50 pixels further right.
    const QPointF pressed = QPointF(button->pos()) + QPointF(5, 5);
    window->editor().dragRunner = [&](QDrag *drag) {
        // These events are sent from inside the runner, while the drag is under way, as the
        // desktop's drag loop would send them.
        sendDragMove(window->canvas(), pressed + QPointF(50, 0), drag->mimeData());
        outlineShown = window->outline()->isVisible();
        outlineDuringDrag = outline();
        dropped = sendDrop(window->canvas(), pressed + QPointF(50, 0), drag->mimeData());
        // MoveAction is reported only when the canvas accepted the drop.
        return dropped ? Qt::MoveAction : Qt::IgnoreAction;
    };
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(button, QPoint(5 + QApplication::startDragDistance() + 2, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {},
                        QPoint(5 + QApplication::startDragDistance() + 2, 5));

    QVERIFY(outlineShown);
    // The outline's corner is the pointer less the grab: (105 − 5, 55 − 5) = (100, 50), with the
    // button's size kept.
    QCOMPARE(outlineDuringDrag, QRect(100, 50, 100, 40));
    QVERIFY(dropped);
    QCOMPARE(exactGeometry(button), QRectF(100, 50, 100, 40));
    // The drop hides the outline again.
    QVERIFY(!window->outline()->isVisible());
    // The press selected the button; the panel follows its move.
    QCOMPARE(tagOf(control<QWidget>(*window, "pctButton")), QStringLiteral("1"));
    QCOMPARE(control<QLineEdit>(*window, "txtcmdX")->text(), QStringLiteral("100"));
    QCOMPARE(control<QLineEdit>(*window, "txtcmdY")->text(), QStringLiteral("50"));
    QCOMPARE(control<QLineEdit>(*window, "txtcmdWidth")->text(), QStringLiteral("100"));
    // The move is one step that takes the button back.
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Move Button 1"));
    // Undo restores both the geometry and the X field of the panel on view.
    action(*window, "mnuUndo")->trigger();
    QCOMPARE(exactGeometry(button), QRectF(50, 50, 100, 40));
    QCOMPARE(control<QLineEdit>(*window, "txtcmdX")->text(), QStringLiteral("50"));
}

void DragTest::releaseWherePressedLeavesItInPlace_data()
{
    // Grab points are in the button's own coordinates. (99, 39) is the last pixel of a 100 x 40
    // button.
    QTest::addColumn<QPoint>("grab");
    QTest::newRow("top-left corner") << QPoint(0, 0);
    QTest::newRow("centre") << QPoint(50, 20);
    QTest::newRow("bottom-right corner") << QPoint(99, 39);
}

void DragTest::releaseWherePressedLeavesItInPlace()
{
    QFETCH(QPoint, grab);
    // A left of 50.5 checks that dropping in place keeps the exact value, not a rounded one.
    ElementButton *button = showButton(1, QRectF(50.5, 50, 100, 40));
    // The data is built without a QDrag, and the unique_ptr deletes it at the end.
    const std::unique_ptr<QMimeData> data(window->editor().elementDragData(button, grab));
    sendDragMove(button, grab, data.get());
    // Over the button itself, at the point where it was grabbed, the outline shows at (50, 50) for
    // every grab.
    QCOMPARE(outline(), QRect(50, 50, 100, 40));
    QVERIFY(sendDrop(button, grab, data.get()));
    // The drop is accepted, yet the exact geometry is unchanged.
    QCOMPARE(exactGeometry(button), QRectF(50.5, 50, 100, 40));
    // Nothing moved, so there is nothing to undo.
    QVERIFY(!window->undoStack().canUndo());
}

void DragTest::dropMovesByThePointersTravel_data()
{
    QTest::addColumn<QRectF>("start");
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QPointF>("drop");
    QTest::addColumn<QPointF>("landed");
    // Each row's landed point is the start plus the pointer's travel. In the first row that is
    // (10, 10) + (200 − 60, 100 − 26) = (150, 84).
    QTest::addColumn<QPoint>("outlineCorner");
    // Pressed at (60, 26) on the canvas, let go at (200, 100).
    QTest::newRow("whole pixels stay whole")
        << QRectF(10, 10, 101, 33) << QPoint(50, 16) << QPointF(200, 100) << QPointF(150, 84)
        << QPoint(150, 84);
    // The widget stands on (11, 11): pressed at (16, 16). Moved, an element lands on whole
    // pixels, a half going right and down, as a placed one does.
    QTest::newRow("half pixels land on whole ones")
        << QRectF(10.5, 10.5, 101, 33) << QPoint(5, 5) << QPointF(200, 100) << QPointF(195, 95)
        << QPoint(195, 95);
    // Near the edge nothing is clamped.
    QTest::newRow("past the edge") << QRectF(10, 10, 101, 33) << QPoint(50, 16) << QPointF(3, 2)
                                   << QPointF(-47, -14) << QPoint(-47, -14);
}

void DragTest::dropMovesByThePointersTravel()
{
    QFETCH(QRectF, start);
    QFETCH(QPoint, grab);
    QFETCH(QPointF, drop);
    QFETCH(QPointF, landed);
    QFETCH(QPoint, outlineCorner);
    ElementButton *button = showButton(1, start);
    const std::unique_ptr<QMimeData> data(window->editor().elementDragData(button, grab));
    // No drag-enter comes first. The canvas handles a drag-move on its own.
    sendDragMove(window->canvas(), drop, data.get());
    // The outline's size is the button's 101 x 33. Its corner is the landed point, read as whole
    // pixels.
    QCOMPARE(outline(), QRect(outlineCorner, QSize(101, 33)));
    QVERIFY(sendDrop(window->canvas(), drop, data.get()));
    // In the second row the travel from (16, 16) is (184, 84), added to the widget's (11, 11). In
    // the third row it is (3 − 60, 2 − 26), taking the button to (−47, −14).
    QCOMPARE(exactGeometry(button), QRectF(landed, start.size()));
    QVERIFY(!window->outline()->isVisible());
}

void DragTest::dropOverAnotherElementLeavesItUntouched_data()
{
    // Each row drops the label onto a different kind of element.
    QTest::addColumn<int>("targetKind");
    QTest::newRow("over a button") << int(ElementKind::Button);
    QTest::newRow("over a label") << int(ElementKind::Label);
    QTest::newRow("over a picture") << int(ElementKind::Picture);
}

void DragTest::dropOverAnotherElementLeavesItUntouched()
{
    QFETCH(int, targetKind);
    ElementLabel *dragged = window->label(1);
    // The dragged label is far from the target, so the outline and the landing depend only on the
    // pointer.
    place(dragged, QRectF(300, 200, 69, 13));
    PageElement *target = nullptr;
    if (targetKind == int(ElementKind::Button))
        target = window->button(2);
    else if (targetKind == int(ElementKind::Label))
        target = window->label(2);
    else
        target = window->picture(2);
    // A half-pixel left puts the target's widget on (41, 60), which the expected point below
    // relies on.
    place(target, QRectF(40.5, 60, 80, 40));
    // Recorded before the drop, so that any change to the target's widget shows.
    const QRect targetWidget = target->widget()->geometry();
    const std::unique_ptr<QMimeData> data(window->editor().elementDragData(dragged, QPoint(4, 6)));

    // The event goes to the target's widget in that widget's coordinates. The target passes the
    // point on to the canvas rather than taking the drop for itself.
    sendDragMove(target->widget(), QPointF(10, 5), data.get());
    QCOMPARE(outline(), QRect(47, 59, 69, 13));
    QVERIFY(sendDrop(target->widget(), QPointF(10, 5), data.get()));

    // The label was held 4 pixels right of and 6 below its corner: that point is now under the
    // pointer, at the target's widget (41, 60) plus 10 and 5.
    QCOMPARE(exactGeometry(dragged), QRectF(47, 59, 69, 13));
    QCOMPARE(exactGeometry(target), QRectF(40.5, 60, 80, 40));
    // The target is neither moved nor hidden by the drop that passed through it.
    QCOMPARE(target->widget()->geometry(), targetWidget);
    QVERIFY(target->widget()->isVisible());
    QVERIFY(!window->outline()->isVisible());
}

void DragTest::outlineFollowsOverCanvasAndElements()
{
    ElementButton *dragged = showButton(1, QRectF(300, 300, 81, 33));
    ElementLabel *label = window->label(1);
    place(label, QRectF(20, 20, 100, 50));
    ElementButton *other = showButton(2, QRectF(200, 20, 60, 60));
    // Held near its centre, so that the outline's corner is where the pointer less that point is.
    const std::unique_ptr<QMimeData> data(
        window->editor().elementDragData(dragged, QPoint(40, 16)));

    // Over the canvas: (150 − 40, 100 − 16) = (110, 84).
    sendDragMove(window->canvas(), QPointF(150, 100), data.get());
    QVERIFY(window->outline()->isVisible());
    QCOMPARE(outline(), QRect(110, 84, 81, 33));
    // The outline lies above every element.
    QCOMPARE(window->canvas()->children().last(), window->outline());

    // Over the label at (20, 20): (60 − 40, 50 − 16) = (20, 34).
    sendDragMove(label, QPointF(40, 30), data.get());
    QCOMPARE(outline(), QRect(20, 34, 81, 33));
    QCOMPARE(window->canvas()->children().last(), window->outline());

    // Over the other button at (200, 20): (230 − 40, 50 − 16) = (190, 34).
    sendDragMove(other, QPointF(30, 30), data.get());
    QCOMPARE(outline(), QRect(190, 34, 81, 33));

    sendDragMove(window->canvas(), QPointF(150, 101), data.get());
    QCOMPARE(outline(), QRect(110, 85, 81, 33));
    // The editor's OutlineTop and OutlineWidth fields follow the last outline shown.
    QCOMPARE(window->editor().OutlineTop, 85);
    QCOMPARE(window->editor().OutlineWidth, 81);

    QVERIFY(sendDrop(window->canvas(), QPointF(150, 101), data.get()));
    QVERIFY(!window->outline()->isVisible());
    // The drop puts the button exactly where the last outline stood.
    QCOMPARE(exactGeometry(dragged), QRectF(110, 85, 81, 33));
}

void DragTest::releaseElsewhereHidesTheOutline()
{
    ElementButton *button = showButton(1, QRectF(50, 50, 100, 40));
    // The runner moves over the canvas but never drops and returns IgnoreAction, as a release
    // outside any target would.
    window->editor().dragRunner = [&](QDrag *drag) {
        sendDragMove(window->canvas(), QPointF(300, 300), drag->mimeData());
        return Qt::IgnoreAction;
    };
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    // The press at (10, 10) moves 10 plus the drag distance down, which is past the threshold.
    QTest::mouseMove(button, QPoint(10, 20 + QApplication::startDragDistance()));
    QTest::mouseRelease(button, Qt::LeftButton, {},
                        QPoint(10, 20 + QApplication::startDragDistance()));
    // The outline is hidden once the drag ends without a drop, and the button stays where it was.
    QVERIFY(!window->outline()->isVisible());
    QCOMPARE(exactGeometry(button), QRectF(50, 50, 100, 40));
}

void DragTest::dropRefreshesOnlyTheSelectedElementsFields()
{
    ElementButton *selected = showButton(1, QRectF(10, 10, 40, 20));
    ElementButton *moved = showButton(2, QRectF(100, 10, 40, 20));
    // The click puts button 1's values in the panel: X reads 10.
    QTest::mouseClick(selected, Qt::LeftButton, {}, QPoint(2, 2));
    auto *txtcmdX = control<QLineEdit>(*window, "txtcmdX");
    QCOMPARE(txtcmdX->text(), QStringLiteral("10"));
    // No grab point is passed here.
    const std::unique_ptr<QMimeData> data(window->editor().elementDragData(moved));
    // A drop with no drag-move before it still moves the element.
    QVERIFY(sendDrop(window->canvas(), QPointF(300, 200), data.get()));
    // Moving button 2 leaves the panel, which shows button 1, unchanged.
    QCOMPARE(txtcmdX->text(), QStringLiteral("10"));
    QCOMPARE(control<QLineEdit>(*window, "txtcmdY")->text(), QStringLiteral("10"));
    QCOMPARE(tagOf(control<QWidget>(*window, "pctButton")), QStringLiteral("1"));

    // A label moved while a button is on view leaves the label panel's fields alone, even for
    // the label that panel last showed.
    ElementLabel *label = window->label(1);
    place(label, QRectF(10, 100, 40, 20));
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    // The label panel last showed label 1, and the button panel is now on view again.
    QTest::mouseClick(selected, Qt::LeftButton, {}, QPoint(2, 2));
    const std::unique_ptr<QMimeData> labelData(window->editor().elementDragData(label));
    QVERIFY(sendDrop(window->canvas(), QPointF(300, 200), labelData.get()));
    // The label moved, yet its panel's X still reads its old value.
    QCOMPARE(control<QLineEdit>(*window, "txtlblX")->text(), QStringLiteral("10"));

    const std::unique_ptr<QMimeData> selectedData(
        window->editor().elementDragData(selected, QPoint(20, 10)));
    // A pointer between two pixels (at a zoom, or on a screen with a fractional scale) moves the
    // button to a whole pixel: from 280.5 on to 281.
    QVERIFY(sendDrop(window->canvas(), QPointF(300.5, 200), selectedData.get()));
    QCOMPARE(txtcmdX->text(), QStringLiteral("281"));
    // Y is 200 − 10 = 190; the width is not changed by a move.
    QCOMPARE(control<QLineEdit>(*window, "txtcmdY")->text(), QStringLiteral("190"));
    QCOMPARE(control<QLineEdit>(*window, "txtcmdWidth")->text(), QStringLiteral("40"));
}

void DragTest::hugeElementKeepsItsOutline()
{
    ElementButton *button = showButton(1, QRectF(0, 0, 5000, 3000));
    ElementLabel *label = window->label(1);
    place(label, QRectF(2500, 10, 100, 50));
    const std::unique_ptr<QMimeData> data(
        window->editor().elementDragData(button, QPoint(2500, 1500)));
    sendDragMove(window->canvas(), QPointF(100, 100), data.get());
    // (100 − 2500, 100 − 1500) = (−2400, −1400). The full 5000 x 3000 size is kept even though it
    // reaches far beyond the canvas.
    QCOMPARE(outline(), QRect(-2400, -1400, 5000, 3000));
    sendDragMove(label, QPointF(10, 10), data.get());
    // Over the label at (2500, 10): (2510 − 2500, 20 − 1500) = (10, −1480).
    QCOMPARE(outline(), QRect(10, -1480, 5000, 3000));
}

void DragTest::dataFromElsewhereIsRefused()
{
    ElementButton *button = showButton(1, QRectF(50, 50, 100, 40));
    const QString foreign = QStringLiteral("1:ffff Button 1 0 0");
    const std::unique_ptr<QMimeData> own(window->editor().elementDragData(button));
    // noGrab keeps only the first three space-separated fields of a real payload. The loop also
    // tries it with non-numeric fields added, a loose word, and an empty payload.
    const QByteArray noGrab = own->data(ElementMimeType).split(' ').mid(0, 3).join(' ');
    for (const QByteArray &payload :
         {foreign.toUtf8(), noGrab, noGrab + " x y", QByteArray("garbage"), QByteArray()}) {
        QMimeData data;
        data.setData(ElementMimeType, payload);
        sendDragMove(window->canvas(), QPointF(200, 200), &data);
        // For each payload in the list, a move shows no outline, and both drops, on the canvas and
        // on the button, are refused.
        QVERIFY(!window->outline()->isVisible());
        QVERIFY(!sendDrop(window->canvas(), QPointF(200, 200), &data));
        QVERIFY(!sendDrop(button, QPointF(5, 5), &data));
    }
    // A second window's elements are not this window's.
    Form1 second;
    const std::unique_ptr<QMimeData> data(second.editor().elementDragData(second.button(1)));
    QVERIFY(!sendDrop(window->canvas(), QPointF(200, 200), data.get()));
    QCOMPARE(exactGeometry(button), QRectF(50, 50, 100, 40));
    // The second window's button keeps its left of 8: the refused drop changed nothing there
    // either.
    QCOMPARE(second.button(1)->exactLeft(), 8.0f);
}

void DragTest::browserModeDragsNothing()
{
    // Slot 100 is the last slot, so the check covers the end of the range as well.
    ElementButton *last = showButton(100, QRectF(50, 50, 100, 40));
    ElementButton *locked = showButton(5, QRectF(200, 50, 40, 40));
    ElementLabel *label = window->label(5);
    place(label, QRectF(50, 200, 100, 40));
    // Browser mode is entered after the buttons and the label are placed, and the picture is
    // placed after it.
    action(*window, "mnuInternet")->trigger();
    QVERIFY(window->BrowserMode);
    ElementPicture *picture = window->picture(5);
    place(picture, QRectF(300, 200, 50, 50));

    int drags = 0;
    window->editor().dragRunner = [&](QDrag *) {
        ++drags;
        return Qt::IgnoreAction;
    };
    // Each button is pressed at (2, 2) and moved 28 pixels each way.
    for (ElementButton *button : {locked, last}) {
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseMove(button, QPoint(30, 30));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 30));
    }
    // No element of a page is dragged in browser mode, the last slot included.
    QCOMPARE(drags, 0);
    // The press in browser mode selected nothing.
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), QStringLiteral("WorkSpace"));

    // Data built directly still shows an outline over the canvas in browser mode: (300 − 50, 100 −
    // 20) = (250, 80).
    const std::unique_ptr<QMimeData> data(window->editor().elementDragData(last, QPoint(50, 20)));
    sendDragMove(window->canvas(), QPointF(300, 100), data.get());
    QCOMPARE(outline(), QRect(250, 80, 100, 40));
    // Over a button or a picture the outline is shown but stays; over a label nothing happens.
    window->outline()->hide();
    sendDragMove(locked, QPointF(5, 5), data.get());
    QVERIFY(window->outline()->isVisible());
    // The move over the locked button shows the outline but leaves it at the place the canvas gave
    // it.
    QCOMPARE(outline(), QRect(250, 80, 100, 40));
    window->outline()->hide();
    sendDragMove(label, QPointF(5, 5), data.get());
    QVERIFY(!window->outline()->isVisible());
    sendDragMove(picture, QPointF(5, 5), data.get());
    QVERIFY(window->outline()->isVisible());
    QCOMPARE(outline(), QRect(250, 80, 100, 40));

    // The release moves nothing and leaves the outline shown.
    sendDrop(window->canvas(), QPointF(300, 100), data.get());
    sendDrop(label, QPointF(5, 5), data.get());
    QCOMPARE(exactGeometry(last), QRectF(50, 50, 100, 40));
    QVERIFY(window->outline()->isVisible());
}

void DragTest::linkPointerAppearsAndStays()
{
    ElementButton *linked = showButton(1, QRectF(10, 10, 60, 30));
    // Only button 1 and picture 1 get a link; button 2 stays plain.
    changeBlock<ButtonBlock>(*window, 1,
                             [](ButtonBlock &block) { block.link = QStringLiteral("next.qvif"); });
    ElementButton *plain = showButton(2, QRectF(100, 10, 60, 30));
    ElementPicture *picture = window->picture(1);
    place(picture, QRectF(10, 100, 50, 50));
    changeBlock<PictureBlock>(*window, 1,
                              [](PictureBlock &block) { block.link = QStringLiteral("pic.qvif"); });
    action(*window, "mnuInternet")->trigger();

    for (QWidget *widget : {static_cast<QWidget *>(linked), static_cast<QWidget *>(plain),
                            static_cast<QWidget *>(picture)}) {
        // A plain hover with no button held, sent to each widget in turn.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    QCOMPARE(linked->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(picture->cursor().shape(), Qt::CrossCursor);
    QCOMPARE(plain->cursor().shape(), Qt::ArrowCursor);

    // Clearing the tag and hovering again leaves the cross pointer in place.
    linked->setTag(QString());
    QMouseEvent again(QEvent::MouseMove, QPointF(6, 6), linked->mapToGlobal(QPointF(6, 6)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(linked, &again);
    QCOMPARE(linked->cursor().shape(), Qt::CrossCursor);
    // A cleared slot holds nothing of its page, the pointer included.
    action(*window, "mnuWorkspace")->trigger();
    // Going back to the workspace clears the slot and sets its arrow pointer back.
    QCOMPARE(linked->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(DragTest)
#include "tst_drag.moc"
