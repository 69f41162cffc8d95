/*
 * Tests that zoom changes only how the page is drawn: keyboard shortcuts step the zoom within
 * fixed bounds, elements appear scaled while their exact page geometry stays put, and clicks,
 * placement, drags and arrow keys are turned back into page pixels. Each test gets a fresh shown
 * window from init, with Timer1 stopped and mnuWorkspace triggered; cleanup ends any drag on the
 * canvas before destroying it. The drag test replaces the editor's dragRunner hook so the drag
 * move and drop are sent at once to the canvas. Saves made at several zooms are compared byte for
 * byte.
 */
#include "app/canvas.h"
#include "app/main_window.h"
#include "app/tag.h"
#include "app/zoom.h"
#include "support/document_edits.h"
#include "support/drag_events.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"
#include "support/window_controls.h"

#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

// The page is drawn larger or smaller, while clicking, dragging, placing and saving keep to page
// pixels.
class ZoomTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keysStepTheZoom_data();
    void keysStepTheZoom();
    void elementsAreDrawnAtTheZoom();
    void clickSelectsTheElementUnderThePointer();
    void placingPutsTheElementUnderThePointer();
    void dragMovesByTheTravelInPagePixels_data();
    void dragMovesByTheTravelInPagePixels();
    void arrowKeysMoveByWholePagePixels_data();
    void arrowKeysMoveByWholePagePixels();
    void saveIsTheSameAtEveryZoom();

private:
    // Reads the text of the window's child label named zoomLevel, such as "125 %".
    QString zoomShown() const
    {
        return window->findChild<QLabel *>(QStringLiteral("zoomLevel"))->text();
    }

    // Recreated in init and destroyed in cleanup, so no zoom, selection or page carries from one
    // test to the next.
    std::unique_ptr<Form1> window;
    // Set in init by scriptDialogs; tests queue file paths on its saveAnswers to answer save
    // dialogs.
    ScriptedDialogs *dialogs = nullptr;
    // Holds the page files the tests write and save, for the life of the test object.
    QTemporaryDir folder;
};

namespace {

// Puts the element there and shows it, in the page on the canvas of its window.
void place(PageElement *element, QRectF geometry)
{
    // The element's top-level window must be a Form1; if it is not, QVERIFY fails the test and
    // returns before placing.
    auto *window = qobject_cast<Form1 *>(element->widget()->window());
    QVERIFY(window);
    placeSlot(*window, {element->kind(), element->index()}, geometry);
}

// Uses the stored float position and size, the page-pixel values that zoom leaves alone, unlike
// geometry(), which is in screen pixels.
QRectF exactGeometry(const PageElement *element)
{
    return QRectF(element->exactLeft(), element->exactTop(), element->exactWidth(),
                  element->exactHeight());
}

} // namespace

void ZoomTest::init()
{
    window = std::make_unique<Form1>();
    dialogs = scriptDialogs(*window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    // Stopped so the timer does not fire while a test is running.
    control<QTimer>(*window, "Timer1")->stop();
    action(*window, "mnuWorkspace")->trigger();
}

void ZoomTest::cleanup()
{
    // Ends any drag a test left on the canvas before the window goes.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window->canvas(), &leave);
    window.reset();
}

void ZoomTest::keysStepTheZoom_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("shown");

    const QKeyCombination in(Qt::CTRL | Qt::Key_Equal);
    const QKeyCombination plus(Qt::CTRL | Qt::Key_Plus);
    const QKeyCombination out(Qt::CTRL | Qt::Key_Minus);
    const QKeyCombination actual(Qt::CTRL | Qt::Key_0);
    QTest::newRow("start") << QList<QKeyCombination>() << "100 %";
    QTest::newRow("Ctrl+=") << QList<QKeyCombination>{in} << "110 %";
    // Two zoom-in steps go 100 to 110 to 125, so the steps are not even; one step out from 100
    // gives 90.
    QTest::newRow("Ctrl+Plus") << QList<QKeyCombination>{plus, plus} << "125 %";
    QTest::newRow("Ctrl+Minus") << QList<QKeyCombination>{out} << "90 %";
    QTest::newRow("back to 100") << QList<QKeyCombination>{in, in, out, out} << "100 %";
    QTest::newRow("Ctrl+0") << QList<QKeyCombination>{in, in, in, actual} << "100 %";
    // Twenty steps overshoot either end, and the zoom stops at 400 and at 25.
    QTest::newRow("no larger than 400") << QList<QKeyCombination>(20, in) << "400 %";
    QTest::newRow("no smaller than 25") << QList<QKeyCombination>(20, out) << "25 %";
}

void ZoomTest::keysStepTheZoom()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, shown);
    for (const QKeyCombination key : keys)
        QTest::keyClick(window.get(), key.key(), key.keyboardModifiers());
    QCOMPARE(zoomShown(), shown);
    // chopped(2) drops " %", so "125 %" becomes 125, and 125 / 100.0 = 1.25 must equal the canvas
    // zoom factor.
    QCOMPARE(window->canvas()->zoom(), shown.chopped(2).toInt() / 100.0);
}

void ZoomTest::elementsAreDrawnAtTheZoom()
{
    place(window->button(1), QRectF(10, 20, 80, 30));
    // A fractional left edge, to see how it is rounded on screen.
    place(window->label(1), QRectF(30.25, 60, 50, 20));
    window->label(1)->setCaption(QStringLiteral("Big"));
    const QImage atActualSize = window->label(1)->grab().toImage();
    control<ZoomControl>(*window, "zoom")->setPercent(200);
    QCOMPARE(window->button(1)->geometry(), QRect(20, 40, 160, 60));
    // At 200 % the left edge 30.25 becomes 60.5 and the widget stands at 61, while 50 x 20 doubles
    // to 100 x 40.
    QCOMPARE(window->label(1)->geometry(), QRect(61, 120, 100, 40));
    // The page keeps its own values.
    QCOMPARE(exactGeometry(window->button(1)), QRectF(10, 20, 80, 30));
    QCOMPARE(exactGeometry(window->label(1)), QRectF(30.25, 60, 50, 20));
    // The caption grows with the label: its ink covers about four times the pixels.
    const auto ink = [](const QImage &image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    };
    const int small = ink(atActualSize);
    const int large = ink(window->label(1)->grab().toImage());
    // Doubling both sides should give about four times the ink; the bounds 3 and 5 leave room for
    // smoothing.
    QVERIFY2(large > 3 * small && large < 5 * small,
             qPrintable(QString("%1 %2").arg(small).arg(large)));

    // A page loaded at a zoom is drawn at it.
    const QString file = folder.filePath("page.qvif");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(TestPage().button(1, "One").bytes());
    out.close();
    window->openPageFile(file);
    QTRY_VERIFY(!window->button(1)->isHidden());
    // The 200 % set earlier still holds, so this is the page's button at (10, 40), 80 x 30,
    // doubled; at 50 % it halves to (5, 20), 40 x 15.
    QCOMPARE(window->button(1)->geometry(), QRect(20, 80, 160, 60));
    control<ZoomControl>(*window, "zoom")->setPercent(50);
    QCOMPARE(window->button(1)->geometry(), QRect(5, 20, 40, 15));
}

void ZoomTest::clickSelectsTheElementUnderThePointer()
{
    place(window->button(1), QRectF(10, 10, 40, 20));
    place(window->button(2), QRectF(60, 10, 40, 20));
    control<ZoomControl>(*window, "zoom")->setPercent(200);
    // Page point (65, 15): inside button 2 at 200 %, on the empty canvas at 100 %.
    const QPoint onScreen(130, 30);
    QWidget *under = window->canvas()->childAt(onScreen);
    QCOMPARE(under, window->button(2));
    // The click goes to the button under the point, with the canvas point mapped into the button's
    // own coordinates.
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window->canvas(), onScreen));
    QCOMPARE(window->selectedElement(), window->button(2));
    // The pctButton control's tag names the index of the selected button.
    QCOMPARE(tagOf(control<QWidget>(*window, "pctButton")), QStringLiteral("2"));
    // The panel shows page pixels.
    QCOMPARE(control<QLineEdit>(*window, "txtcmdX")->text(), QStringLiteral("60"));
    QCOMPARE(control<QLineEdit>(*window, "txtcmdWidth")->text(), QStringLiteral("40"));
}

void ZoomTest::placingPutsTheElementUnderThePointer()
{
    control<ZoomControl>(*window, "zoom")->setPercent(200);
    QTest::mouseClick(control<QPushButton>(*window, "cmdAddLabel"), Qt::LeftButton);
    // Screen point (300, 200) at 200 % is page point (150, 100).
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(300, 200));
    ElementLabel *label = window->label(1);
    QVERIFY(!label->isHidden());
    // Centred on page point (150, 100) as nearly as whole pixels allow.
    QCOMPARE(label->exactLeft(), 116.0f);
    QCOMPARE(label->exactTop(), 94.0f);
    QCOMPARE(label->exactWidth(), 69.0f);
    QCOMPARE(label->exactHeight(), 13.0f);
    // The drawn label, twice its page size, covers the point that was clicked.
    QVERIFY(label->geometry().contains(QPoint(300, 200)));
}

void ZoomTest::dragMovesByTheTravelInPagePixels_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("aid");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("group");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<QPointF>("landed");

    // Button 1, 60 x 30, is dragged; button 2 stands at (120, 40), 60 x 30, and label 1 at
    // (200, 200), 41 x 20, its centre at x = 220.5. The group is all three (Ctrl+A). The pointer's
    // travel is in screen pixels.
    const QPointF start(40, 40);
    const QString grid = QStringLiteral("mnuSnapToGrid");
    // At 50 % the travel (40, 20) is (80, 40) in page pixels, taking the button from (40, 40) to
    // (120, 80); at 400 % it is (10, 5), giving (50, 45).
    QTest::newRow("50 %") << 50 << QString() << false << false << start << QPoint(40, 20)
                          << QPointF(120, 80);
    QTest::newRow("100 %") << 100 << QString() << false << false << start << QPoint(40, 20)
                           << QPointF(80, 60);
    QTest::newRow("200 %") << 200 << QString() << false << false << start << QPoint(40, 20)
                           << QPointF(60, 50);
    QTest::newRow("400 %") << 400 << QString() << false << false << start << QPoint(40, 20)
                           << QPointF(50, 45);
    // At 110 % and 150 % a screen pixel is a fraction of a page pixel: the element lands on the
    // whole page pixel nearest, here from (59.09, 51.82) and (54, 48.67).
    QTest::newRow("110 %") << 110 << QString() << false << false << start << QPoint(21, 13)
                           << QPointF(59, 52);
    QTest::newRow("150 %") << 150 << QString() << false << false << start << QPoint(21, 13)
                           << QPointF(54, 49);
    QTest::newRow("110 %, group") << 110 << QString() << false << true << start << QPoint(21, 13)
                                  << QPointF(59, 52);
    QTest::newRow("150 %, group") << 150 << QString() << false << true << start << QPoint(21, 13)
                                  << QPointF(54, 49);
    // Snapping to the grid gives (56, 48) at both zooms in place of the nearest whole pixel.
    QTest::newRow("110 %, grid") << 110 << grid << false << false << start << QPoint(21, 13)
                                 << QPointF(56, 48);
    QTest::newRow("150 %, grid, group")
        << 150 << grid << false << true << start << QPoint(21, 13) << QPointF(56, 48);
    // Alt leaves the grid, from (50.91, 50.91) and (48.67, 48.67).
    QTest::newRow("110 %, Alt on the grid, group")
        << 110 << grid << true << true << start << QPoint(12, 12) << QPointF(51, 51);
    QTest::newRow("150 %, Alt on the grid")
        << 150 << grid << true << false << start << QPoint(13, 13) << QPointF(49, 49);
    // Lined up with the label's centre the button would stand at 190.5.
    QTest::newRow("snapped to a centre at a half pixel")
        << 100 << "mnuSnapToElements" << false << false << start << QPoint(150, 0)
        << QPointF(191, 40);
    // A half pixel the page gave is kept along the direction the element does not move.
    QTest::newRow("half pixels from the page")
        << 100 << QString() << false << false << QPointF(40.5, 40.5) << QPoint(21, 0)
        << QPointF(62, 40.5);
}

void ZoomTest::dragMovesByTheTravelInPagePixels()
{
    QFETCH(int, percent);
    QFETCH(QString, aid);
    QFETCH(bool, alt);
    QFETCH(bool, group);
    QFETCH(QPointF, start);
    QFETCH(QPoint, travel);
    QFETCH(QPointF, landed);
    if (!aid.isEmpty())
        action(*window, aid.toLatin1().constData())->trigger();
    control<ZoomControl>(*window, "zoom")->setPercent(percent);
    ElementButton *button = window->button(1);
    place(button, QRectF(start, QSizeF(60, 30)));
    place(window->button(2), QRectF(120, 40, 60, 30));
    place(window->label(1), QRectF(200, 200, 41, 20));
    if (group)
        action(*window, "mnuSelectAll")->trigger();
    // The press is 5 pixels inside the button in canvas coordinates, and the drop point is that
    // plus the screen travel.
    const QPointF pressed = QPointF(button->pos()) + QPointF(5, 5);
    const QPointF releasedAt = pressed + QPointF(travel);
    const Qt::KeyboardModifiers modifiers = alt ? Qt::AltModifier : Qt::NoModifier;
    QRect outline;
    // In place of a real QDrag loop, sends one drag move and a drop at the release point with the
    // modifiers, records the outline's geometry between them, and reports a move only if the drop
    // was accepted.
    window->editor().dragRunner = [&](QDrag *drag) {
        sendDragMove(window->canvas(), releasedAt, drag->mimeData(), modifiers);
        outline = window->outline()->geometry();
        return sendDrop(window->canvas(), releasedAt, drag->mimeData(), modifiers)
                   ? Qt::MoveAction
                   : Qt::IgnoreAction;
    };
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // Moving past the start-drag distance starts the drag, which runs the hook above; where the
    // element lands comes from releasedAt, not from these mouse positions.
    QTest::mouseMove(button, QPoint(5 + QApplication::startDragDistance() + 2, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {},
                        QPoint(5 + QApplication::startDragDistance() + 2, 5));

    QCOMPARE(exactGeometry(button), QRectF(landed, QSizeF(60, 30)));
    // The others move by as much when they are dragged along, and not at all when they are not.
    const QPointF moved = group ? landed - start : QPointF();
    QCOMPARE(exactGeometry(window->button(2)), QRectF(QPointF(120, 40) + moved, QSizeF(60, 30)));
    QCOMPARE(exactGeometry(window->label(1)), QRectF(QPointF(200, 200) + moved, QSizeF(41, 20)));
    if (!group) {
        // The panel shows where the button went.
        QCOMPARE(control<QLineEdit>(*window, "txtcmdX")->text(), QString::number(landed.x()));
        QCOMPARE(control<QLineEdit>(*window, "txtcmdY")->text(), QString::number(landed.y()));
    }
    // The outline showed where the element landed, on the screen; around a group, from its
    // top-left corner, which is the button's. (A half pixel is drawn to the even pixel there.)
    if (landed == QPointF(landed.toPoint()))
        QCOMPARE(outline.topLeft(), button->geometry().topLeft());
    // A group's outline encloses all three elements, so its size matches the button only when the
    // button is alone.
    if (!group)
        QCOMPARE(outline.size(), button->geometry().size());
}

void ZoomTest::arrowKeysMoveByWholePagePixels_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("110 %") << 110;
    QTest::newRow("150 %") << 150;
}

void ZoomTest::arrowKeysMoveByWholePagePixels()
{
    QFETCH(int, percent);
    control<ZoomControl>(*window, "zoom")->setPercent(percent);
    place(window->button(1), QRectF(40, 40, 60, 30));
    // A half-pixel left edge, to show that a group move keeps the half.
    place(window->button(2), QRectF(120.5, 40, 60, 30));
    // Clicking selects button 1, and the canvas must then hold the focus for the arrow keys to
    // reach it.
    QTest::mouseClick(window->button(1), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(window->canvas()->hasFocus());
    // Right moves one page pixel, 40 to 41, and Shift+Down ten, 40 to 50, at either zoom.
    QTest::keyClick(window->canvas(), Qt::Key_Right);
    QTest::keyClick(window->canvas(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(exactGeometry(window->button(1)), QRectF(41, 50, 60, 30));
    QCOMPARE(control<QLineEdit>(*window, "txtcmdX")->text(), QStringLiteral("41"));
    // A group goes by the same page pixels; a half pixel the page gave stays a half.
    action(*window, "mnuSelectAll")->trigger();
    // Left moves the whole group one page pixel: 41 to 40, and 120.5 to 119.5.
    QTest::keyClick(window->canvas(), Qt::Key_Left);
    QCOMPARE(exactGeometry(window->button(1)), QRectF(40, 50, 60, 30));
    QCOMPARE(exactGeometry(window->button(2)), QRectF(119.5, 40, 60, 30));
}

void ZoomTest::saveIsTheSameAtEveryZoom()
{
    const QString original = folder.filePath("original.qvif");
    QFile out(original);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(TestPage()
                  .title("Zoomed")
                  .button(1, "One")
                  .button(2, "Two")
                  .label(1, "Text")
                  .picture(1, "missing.png")
                  .bytes());
    out.close();
    window->openPageFile(original);
    QTRY_VERIFY(!window->button(2)->isHidden());

    // Queues the path as the save dialog's answer, saves, and returns the written bytes, or an
    // empty array if the file cannot be read.
    const auto saveAs = [this](const QString &name) {
        const QString path = folder.filePath(name);
        dialogs->saveAnswers.enqueue(path);
        window->savePageAs();
        QFile saved(path);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    };
    const QByteArray atActualSize = saveAs("at-100.qvif");
    QVERIFY(!atActualSize.isEmpty());
    control<ZoomControl>(*window, "zoom")->setPercent(200);
    // The bytes saved at 200 % and at 25 % must equal those saved at 100 %.
    QCOMPARE(saveAs("at-200.qvif"), atActualSize);
    control<ZoomControl>(*window, "zoom")->setPercent(25);
    QCOMPARE(saveAs("at-25.qvif"), atActualSize);
    // Zooming is no edit of the page.
    QCOMPARE(window->undoStack().count(), 0);
}

QTEST_MAIN(ZoomTest)
#include "tst_zoom.moc"
