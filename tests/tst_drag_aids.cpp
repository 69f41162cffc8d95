// The grid and the guides a drag snaps to, Alt to drag freely, the place the status bar shows
// while dragging, and the whole pixels that placing and snapping give.

#include "app/zoom.h"
#include "editor/group_frames.h"
#include "editor/layout_aids.h"
#include "editor/selection_frame.h"
#include "support/edit_fixtures.h"
#include "support/window_controls.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QSettings>

// Each test gets a window from openEditingWindow with a temporary directory, and a dialogs pointer
// through which answers are queued.
class DragAidsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offAtFirst();
    void dropSnaps_data();
    void dropSnaps();
    void sizingShowsThePlace();
    void gridSizeIsAskedAndKept();
    void placingGivesWholePixels_data();
    void placingGivesWholePixels();
    void editorMarksStayInTheEditor();

private:
    std::unique_ptr<QTemporaryDir> directory;
    std::unique_ptr<Form1> window;
    // Set by openEditingWindow, which also sets it again when gridSizeIsAskedAndKept opens a
    // second window.
    ScriptedDialogs *dialogs = nullptr;
};

void DragAidsTest::init()
{
    // Every test starts from the grid of a first run.
    QSettings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"))
        .remove(QStringLiteral("editor"));
    openEditingWindow(directory, window, dialogs);
}

void DragAidsTest::cleanup()
{
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window->canvas(), &leave);
    window.reset();
    // The window goes before the directory, so the directory still exists while the window is
    // destroyed.
    directory.reset();
}

void DragAidsTest::offAtFirst()
{
    // All three aids are checkable and start unchecked.
    for (const char *name : {"mnuShowGrid", "mnuSnapToGrid", "mnuSnapToElements"}) {
        auto *action = window->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action && action->isCheckable() && !action->isChecked(), name);
    }
    // The place label appears only during a drag or a resize.
    QVERIFY(control<QLabel>(*window, "lblPlace")->isHidden());
}

void DragAidsTest::dropSnaps_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<QPointF>("landed");
    QTest::addColumn<QLine>("guide");
    // Label 1, 100 x 20, let go with its top-left corner at (23, 203). Buttons 1 and 2 have their
    // left edges at 20; nothing lines up with its top.
    QTest::newRow("no aid") << QString() << false << QPointF(23, 203) << QLine();
    // The guide runs down the shared left edge at x 20, from the buttons' top at 20 to the label's
    // bottom at 203 + 20 = 223.
    QTest::newRow("to the buttons' left edge")
        << "mnuSnapToElements" << false << QPointF(20, 203) << QLine(20, 20, 20, 223);
    QTest::newRow("alt drags freely") << "mnuSnapToElements" << true << QPointF(23, 203) << QLine();
    // On the grid of 8, 23 goes to 24 and 203 goes to 200, the nearest multiples of 8.
    QTest::newRow("to the grid") << "mnuSnapToGrid" << false << QPointF(24, 200) << QLine();
    QTest::newRow("alt leaves the grid") << "mnuSnapToGrid" << true << QPointF(23, 203) << QLine();
}

void DragAidsTest::dropSnaps()
{
    QFETCH(QString, aid);
    QFETCH(bool, alt);
    QFETCH(QPointF, landed);
    QFETCH(QLine, guide);
    // Each aid starts unchecked, so one trigger turns it on.
    if (!aid.isEmpty())
        window->findChild<QAction *>(aid)->trigger();
    const Qt::KeyboardModifiers modifiers = alt ? Qt::AltModifier : Qt::NoModifier;
    const std::unique_ptr<QMimeData> data(
        window->editor().elementDragData(window->label(1), QPoint(3, 3)));
    // The pointer is the grab point (3, 3) past the corner (23, 203), so without an aid the corner
    // stays at (23, 203).
    const QPoint at(23 + 3, 203 + 3);
    // As on the desktop, the drag enters the canvas before it moves over it.
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(window->canvas(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(window->canvas(), &move);
    auto *place = control<QLabel>(*window, "lblPlace");
    QVERIFY(!place->isHidden());
    QCOMPARE(place->text(),
             QStringLiteral("X: %1  Y: %2  W: 100  H: 20").arg(landed.x()).arg(landed.y()));
    // The guides exist only while the drag is under way, and the drop clears them.
    QCOMPARE(window->editor().groupFrames()->guides(),
             guide.isNull() ? QList<QLine>() : QList{guide});
    // The outline is shown at the snapped corner, not at the pointer's.
    QCOMPARE(window->outline()->geometry().topLeft(), landed.toPoint());

    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(window->canvas(), &drop);
    QCOMPARE(window->label(1)->exactLeft(), float(landed.x()));
    QCOMPARE(window->label(1)->exactTop(), float(landed.y()));
    QVERIFY(window->editor().groupFrames()->guides().isEmpty());
    QVERIFY(place->isHidden());
}

void DragAidsTest::sizingShowsThePlace()
{
    // Selecting button 1 shows the selection frame with its handles.
    clickElement(window->button(1));
    SelectionFrame *frame = window->editor().selectionFrame();
    // The centre of the bottom-right handle, in canvas coordinates; each event maps it back to the
    // frame.
    const QPoint start =
        frame->mapTo(window->canvas(), frame->handleRect(ResizeHandle::BottomRight).center());
    QTest::mousePress(frame, Qt::LeftButton, {}, frame->mapFrom(window->canvas(), start));
    // The new button is 81 x 33, so 9 right and 7 down make it 90 x 40.
    QTest::mouseMove(frame, frame->mapFrom(window->canvas(), start + QPoint(9, 7)));
    auto *place = control<QLabel>(*window, "lblPlace");
    QCOMPARE(place->text(), QStringLiteral("X: 20  Y: 20  W: 90  H: 40"));
    QVERIFY(!place->isHidden());
    QTest::mouseRelease(frame, Qt::LeftButton, {},
                        frame->mapFrom(window->canvas(), start + QPoint(9, 7)));
    // The release hides the place label and keeps the new width.
    QVERIFY(place->isHidden());
    QCOMPARE(window->button(1)->exactWidth(), 90.f);
}

void DragAidsTest::gridSizeIsAskedAndKept()
{
    // 8 is the size of a first run.
    QCOMPARE(control<LayoutAids>(*window, "layoutAids")->gridSize(), 8);
    auto *gridSize = window->findChild<QAction *>(QStringLiteral("mnuGridSize"));
    // Cancelled, it stays.
    gridSize->trigger();
    QCOMPARE(control<LayoutAids>(*window, "layoutAids")->gridSize(), 8);
    // The next question is answered with 12.
    dialogs->gridSizeAnswers.enqueue(12);
    gridSize->trigger();
    QCOMPARE(control<LayoutAids>(*window, "layoutAids")->gridSize(), 12);

    // The next window starts with it, and a drag snaps to it.
    window.reset();
    // The same directory and dialogs pointers are used for the second window.
    openEditingWindow(directory, window, dialogs);
    QCOMPARE(control<LayoutAids>(*window, "layoutAids")->gridSize(), 12);
    window->findChild<QAction *>(QStringLiteral("mnuSnapToGrid"))->trigger();
    const std::unique_ptr<QMimeData> data(
        window->editor().elementDragData(window->label(1), QPoint(3, 3)));
    // No drag-move is sent: the enter and the drop alone snap.
    const QPoint at(23 + 3, 203 + 3);
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->canvas(), &enter);
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->canvas(), &drop);
    // On the grid of 12, 23 goes to 24 and 203 goes to 204 = 12 × 17.
    QCOMPARE(window->label(1)->exactLeft(), 24.f);
    QCOMPARE(window->label(1)->exactTop(), 204.f);
}

void DragAidsTest::placingGivesWholePixels_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QPoint>("pressed");
    QTest::addColumn<QPointF>("placed");
    // A new button is 81 x 33: centred on (70, 60) it would stand at 29.5, 43.5.
    QTest::newRow("no aid") << QString() << false << 100 << QPoint(70, 60) << QPointF(30, 44);
    // On the grid of 8, 29.5 goes to 32 and 43.5 goes to 40.
    QTest::newRow("to the grid") << "mnuSnapToGrid" << false << 100 << QPoint(70, 60)
                                 << QPointF(32, 40);
    QTest::newRow("alt leaves the grid")
        << "mnuSnapToGrid" << true << 100 << QPoint(70, 60) << QPointF(30, 44);
    // Within 4 pixels of the buttons' left edges at 20.
    QTest::newRow("to the elements")
        << "mnuSnapToElements" << false << 100 << QPoint(62, 200) << QPointF(20, 184);
    // At 150 % the press at (101, 101) is at 67.33 on the page.
    QTest::newRow("zoomed") << QString() << false << 150 << QPoint(101, 101) << QPointF(27, 51);
}

void DragAidsTest::placingGivesWholePixels()
{
    QFETCH(QString, aid);
    QFETCH(bool, alt);
    QFETCH(int, percent);
    QFETCH(QPoint, pressed);
    QFETCH(QPointF, placed);
    if (!aid.isEmpty())
        window->findChild<QAction *>(aid)->trigger();
    // Every row sets the zoom, and only the last one changes it from 100 %.
    control<ZoomControl>(*window, "zoom")->setPercent(percent);
    action(*window, "mnuInsertButton")->trigger();
    QTest::mouseClick(window->canvas(), Qt::LeftButton, alt ? Qt::AltModifier : Qt::NoModifier,
                      pressed);
    // Buttons 1 and 2 are already placed, so the click fills slot 3.
    ElementButton *button = window->button(3);
    QVERIFY(button->isVisible());
    QCOMPARE(QPointF(button->exactLeft(), button->exactTop()), placed);
}

void DragAidsTest::editorMarksStayInTheEditor()
{
    const auto dotShown = [this] {
        // A crossing of the grid on the page's white, away from every element.
        const QImage canvas = window->canvas()->grab().toImage();
        // With the grid of 8, (8, 8) is a crossing and (9, 9) is plain page, so the two differ
        // only while the grid is drawn.
        return canvas.pixelColor(QPoint(8, 8)) != canvas.pixelColor(QPoint(9, 9));
    };
    window->findChild<QAction *>(QStringLiteral("mnuShowGrid"))->trigger();
    clickElement(window->button(1), QPoint(3, 3));
    // Shift-clicking adds button 2, so the group frames show as well.
    QTest::mouseClick(window->button(2), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    // QTRY is needed because the canvas repaints after the event, not during it.
    QTRY_VERIFY(dotShown());
    QVERIFY(window->editor().selectionFrame()->isVisible());
    QVERIFY(window->editor().groupFrames()->isVisible());

    // Browser mode keeps the page, and shows it as its readers see it.
    action(*window, "mnuInternet")->trigger();
    QVERIFY(window->BrowserMode);
    QVERIFY(window->button(1)->isVisible());
    // The grid, the selection frame and the group frames all go in browser mode, while the
    // elements stay.
    QTRY_VERIFY(!dotShown());
    QVERIFY(!window->editor().selectionFrame()->isVisible());
    QVERIFY(!window->editor().groupFrames()->isVisible());

    action(*window, "mnuEditPage")->trigger();
    QVERIFY(!window->BrowserMode);
    // Editing the page again brings the grid back.
    QTRY_VERIFY(dotShown());
}

QTEST_MAIN(DragAidsTest)
#include "tst_drag_aids.moc"
