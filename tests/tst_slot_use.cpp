/*
 * Checks how element slots are given back and reused after deletion. Two pure helpers,
 * highestSlotInUse and slotForNewElement, are driven by data tables through a predicate built from
 * a list of shown slot numbers. Three window tests drive the editor through its Duplicate and
 * Delete actions, the Add Button control and the undo stack, and read the page's buttonCount as
 * the counter the helpers take. Each window test calls openPage first, which sets the directory,
 * window and dialogs members that the later steps use.
 */
#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "document/slot_use.h"
#include "support/edit_fixtures.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QAction>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>

namespace {

// Slots given as the shown ones, as "1 3 100".
SlotShown shownSlots(const QString &numbers)
{
    // Pieces that are not numbers become 0 through toInt, and an empty string gives an empty set,
    // so no slot counts as shown.
    QSet<int> shown;
    for (const QString &slot : numbers.split(' ', Qt::SkipEmptyParts))
        shown.insert(slot.toInt());
    // The set is captured by value, so the predicate outlives this call.
    return [shown](int slot) { return shown.contains(slot); };
}

// Lists the slots 1 to 100 except the one given; passing 0, which is outside that range, lists all
// 100, as the "all 100 shown" row uses.
QString allSlotsBut(int missing)
{
    QStringList numbers;
    for (int slot = 1; slot <= 100; ++slot) {
        if (slot != missing)
            numbers << QString::number(slot);
    }
    return numbers.join(' ');
}

} // namespace

// Deleted elements give their slots back: the counter follows what the page shows, and a kind is
// full only when 100 of its elements are shown.
class SlotUseTest : public QObject
{
    Q_OBJECT

private slots:
    void highestInUse_data();
    void highestInUse();
    void slotForNew_data();
    void slotForNew();

    void duplicateAndDeleteNeverRunOut();
    void fullKindUsesTheSlotsDeletesFreed();
    void undoingADeleteBringsTheCounterBack();

private:
    void openPage();

    std::unique_ptr<QTemporaryDir> directory;
    std::unique_ptr<PageWindow> window;
    ScriptedDialogs *dialogs = nullptr;
};

// The expected result is the greatest shown slot not above the counter, or 0. With counter 4 and
// slots 1 2 shown, 4 and 3 are not shown, so 2 comes back. With counter 2 and 1 7 shown, 7 is
// above the counter and 1 results. A counter of 0 or below gives 0 whatever is shown.
void SlotUseTest::highestInUse_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("highest");
    QTest::newRow("nothing shown") << 5 << "" << 0;
    QTest::newRow("top slot shown") << 3 << "1 2 3" << 3;
    QTest::newRow("gap below the top") << 4 << "1 2" << 2;
    QTest::newRow("shown slot above the counter") << 2 << "1 7" << 1;
    QTest::newRow("counter at 0") << 0 << "1" << 0;
    QTest::newRow("negative counter") << -1 << "1" << 0;
}

void SlotUseTest::highestInUse()
{
    QFETCH(int, counter);
    QFETCH(QString, shown);
    QFETCH(int, highest);
    QCOMPARE(highestSlotInUse(qint16(counter), shownSlots(shown)), qint16(highest));
}

// While counter + 1 is within 100 it is the slot: counter 3 gives 4, and -2 gives 1. From 100 up,
// the lowest slot not shown is taken instead: counter 100 with all but 37 shown gives 37. With all
// 100 shown there is no slot, which the test reads as 0.
void SlotUseTest::slotForNew_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("slot");
    QTest::newRow("empty kind") << 0 << "" << 1;
    QTest::newRow("after the counter") << 3 << "1 3" << 4;
    QTest::newRow("negative counter") << -2 << "" << 1;
    QTest::newRow("counter at 99") << 99 << allSlotsBut(100) << 100;
    QTest::newRow("counter at 100, a gap") << 100 << allSlotsBut(37) << 37;
    QTest::newRow("counter past 100, a gap") << 300 << allSlotsBut(2) << 2;
    QTest::newRow("all 100 shown") << 100 << allSlotsBut(0) << 0;
}

void SlotUseTest::slotForNew()
{
    QFETCH(int, counter);
    QFETCH(QString, shown);
    QFETCH(int, slot);
    // value_or(0) turns the empty optional of a full kind into 0; the third argument, 100, is the
    // number of slots a kind has in these rows.
    QCOMPARE(slotForNewElement(qint16(counter), shownSlots(shown), 100).value_or(0), slot);
}

void SlotUseTest::openPage()
{
    openEditingWindow(directory, window, dialogs);
}

void SlotUseTest::duplicateAndDeleteNeverRunOut()
{
    openPage();
    // 150 rounds are more than the 100 slots of a kind, so the loop can pass only if each Delete
    // frees the copy's slot for the next Duplicate.
    for (int round = 0; round < 150; ++round) {
        clickElement(window->button(1));
        action(*window, "mnuDuplicate")->trigger();
        // The copy, not button 1, must be selected, or the following Delete would remove the
        // original.
        QVERIFY(window->selectedElement() != window->button(1));
        action(*window, "mnuDelete")->trigger();
    }
    // Only the two starting buttons remain, so the counter is back at 2.
    QCOMPARE(window->document().page().buttonCount, qint16(2));
    // Even after a save, and with every other button gone too.
    savedPage(*window, *dialogs, *directory);
    for (const int slot : {1, 2}) {
        clickElement(window->button(slot));
        action(*window, "mnuDelete")->trigger();
    }
    QCOMPARE(window->document().page().buttonCount, qint16(0));
    // Clicking Add Button and then the canvas at (300, 300) places a new button; with the counter
    // at 0 it is expected in slot 1.
    QTest::mouseClick(control<QPushButton>(*window, "cmdAddButton"), Qt::LeftButton);
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(300, 300));
    QVERIFY(window->button(1)->isVisible());
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Button 1"));
    // The new button starts as the template does, with nothing of the deleted one.
    QCOMPARE(window->button(1)->tag(), QString());
    // An empty status line means no limit message was shown.
    QCOMPARE(window->statusText(), QString());
}

void SlotUseTest::fullKindUsesTheSlotsDeletesFreed()
{
    openPage();
    clickElement(window->button(1));
    // Each Duplicate adds one copy, so the loop stops with slots 1 to 100 in use.
    while (window->document().page().buttonCount < 100)
        action(*window, "mnuDuplicate")->trigger();
    // Slot 40 is freed below the top: the counter stays, the slot is taken again.
    window->selectElement(window->button(40));
    action(*window, "mnuDelete")->trigger();
    QCOMPARE(window->document().page().buttonCount, qint16(100));
    window->selectElement(window->button(1));
    action(*window, "mnuDuplicate")->trigger();
    // Slot 40 is the only free one, so the copy of button 1 lands there and becomes the selection.
    QVERIFY(window->button(40)->isVisible());
    QCOMPARE(window->selectedElement(), window->button(40));
    QCOMPARE(window->document().page().buttonCount, qint16(100));

    // With all 100 shown, one more is refused.
    action(*window, "mnuDuplicate")->trigger();
    // With slot 40 filled again, no slot is free, so the limit message appears instead of a copy.
    QCOMPARE(window->statusText(), QStringLiteral("No more than 100 buttons on a page."));
    // Undoing the copy into slot 40 frees it again and leaves the counter.
    window->undoStack().undo();
    QVERIFY(window->button(40)->isHidden());
    QCOMPARE(window->document().page().buttonCount, qint16(100));
}

// Deleting slot 2, the top of the two starting buttons, lowers the counter to 1. Undo must bring
// back both the button and the counter, and redo must lower the counter again.
void SlotUseTest::undoingADeleteBringsTheCounterBack()
{
    openPage();
    window->selectElement(window->button(2));
    action(*window, "mnuDelete")->trigger();
    QCOMPARE(window->document().page().buttonCount, qint16(1));
    window->undoStack().undo();
    QCOMPARE(window->document().page().buttonCount, qint16(2));
    QVERIFY(window->button(2)->isVisible());
    window->undoStack().redo();
    QCOMPARE(window->document().page().buttonCount, qint16(1));
    QVERIFY(window->button(2)->isHidden());
}

QTEST_MAIN(SlotUseTest)
#include "tst_slot_use.moc"
