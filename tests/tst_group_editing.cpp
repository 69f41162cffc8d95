// Delete, Cut, Copy, Paste, Duplicate and a drag acting on several selected elements, each one
// undo step.

#include "document/element_clipboard.h"
#include "editor/element_state.h"
#include "support/edit_fixtures.h"
#include "support/window_controls.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QStackedLayout>
#include <QUndoStack>

class GroupEditingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void deleteIsOneStep();
    void cutThenPastePutsThemBackTogether();
    void pasteKeepsTheirPlacesToEachOther_data();
    void pasteKeepsTheirPlacesToEachOther();
    void pasteWhenSlotsRunShortPastesNothing();
    void dragOfOneMovesThemAll();
    void applyGivesOneEditedFieldToEveryLabel();

private:
    void selectButtonsAndLabel();
    QList<ElementRef> selected() const;

    std::unique_ptr<QTemporaryDir> directory;
    std::unique_ptr<Form1> window;
    ScriptedDialogs *dialogs = nullptr;
};

void GroupEditingTest::init()
{
    // Builds the editing window in a temporary folder and keeps its scripted dialogs for the
    // savedPage calls.
    openEditingWindow(directory, window, dialogs);
}

void GroupEditingTest::cleanup()
{
    // Ends any drag a test left entered on the canvas before the window is destroyed.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window->canvas(), &leave);
    // The window goes before the temporary folder that its page files live in.
    window.reset();
    directory.reset();
}

// Buttons 1 and 2 and label 1, the label the primary.
void GroupEditingTest::selectButtonsAndLabel()
{
    clickElement(window->button(1));
    // Shift-clicks add buttons 2 and 1 to the selection. The last one clicked, label 1, becomes
    // the primary element whose panel is shown.
    QTest::mouseClick(window->button(2), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    QTest::mouseClick(window->label(1), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    QCOMPARE(window->editor().selectedElements().size(), 3);
    // Keys sent afterwards to the canvas act on the selection.
    focusCanvas(*window);
}

QList<ElementRef> GroupEditingTest::selected() const
{
    QList<ElementRef> refs;
    // The selection as kind and slot pairs, in the editor's order, so tests can compare both which
    // elements are selected and their order.
    for (const PageElement *element : window->editor().selectedElements())
        refs << ElementRef{element->kind(), element->index()};
    return refs;
}

void GroupEditingTest::deleteIsOneStep()
{
    selectButtonsAndLabel();
    const QString before = savedPage(*window, *dialogs, *directory);
    // One Delete removes all three elements. Picture 1, which was not selected, stays visible.
    QTest::keyClick(window->canvas(), Qt::Key_Delete);
    QVERIFY(window->button(1)->isHidden());
    QVERIFY(window->button(2)->isHidden());
    QVERIFY(window->label(1)->isHidden());
    QVERIFY(window->picture(1)->isVisible());
    QCOMPARE(window->document().page().buttonCount, 0);
    // The three deletions form a single undo step, named with their count.
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Delete (3 elements)"));
    // With nothing selected after the delete, the workspace panel is shown.
    QCOMPARE(control<QStackedLayout>(*window, "panelStack")->currentWidget(),
             control<QWidget>(*window, "pctWorkspace"));

    action(*window, "mnuUndo")->trigger();
    // One undo restores the page exactly as it was saved before the delete.
    QCOMPARE(savedPage(*window, *dialogs, *directory), before);
    // They are the selection again, the label still the primary.
    QCOMPARE(selected(),
             (QList<ElementRef>{
                 {ElementKind::Button, 1}, {ElementKind::Button, 2}, {ElementKind::Label, 1}}));
    // The label's panel comes back because the label is still the primary element.
    QCOMPARE(control<QStackedLayout>(*window, "panelStack")->currentWidget(),
             control<QWidget>(*window, "pctLabel"));
    action(*window, "mnuRedo")->trigger();
    QVERIFY(window->button(1)->isHidden());
    QVERIFY(window->label(1)->isHidden());
}

void GroupEditingTest::cutThenPastePutsThemBackTogether()
{
    selectButtonsAndLabel();
    QTest::keyClick(window->canvas(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Cut (3 elements)"));
    // The clipboard holds all three elements as one entry.
    QCOMPARE(elementsFromClipboard(QGuiApplication::clipboard()->mimeData()).size(), 3);
    action(*window, "mnuPaste")->trigger();
    // The slots freed by the cut are reused, so the pasted elements come back as button 1, button
    // 2 and label 1 with their captions.
    QCOMPARE(window->button(1)->caption(), QStringLiteral("One"));
    QCOMPARE(window->button(2)->caption(), QStringLiteral("Two"));
    QCOMPARE(window->label(1)->caption(), QStringLiteral("Words"));
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Paste (3 elements)"));
    // Cut and paste are one undo step each, two in all.
    QCOMPARE(window->undoStack().count(), 2);
}

void GroupEditingTest::pasteKeepsTheirPlacesToEachOther_data()
{
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("copy and paste") << false;
    QTest::newRow("duplicate") << true;
}

void GroupEditingTest::pasteKeepsTheirPlacesToEachOther()
{
    QFETCH(bool, duplicate);
    selectButtonsAndLabel();
    // Ctrl+D duplicates in one step; the other row copies and pastes. Both must give the same
    // result.
    if (duplicate) {
        QTest::keyClick(window->canvas(), Qt::Key_D, Qt::ControlModifier);
    } else {
        QTest::keyClick(window->canvas(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(window->canvas(), Qt::Key_V, Qt::ControlModifier);
    }
    // Buttons 3 and 4 and label 2, each 10 pixels right of and below its original.
    QCOMPARE(window->button(3)->caption(), QStringLiteral("One"));
    // Button 1 sits at (20, 20), so its copy lands at (30, 30).
    QCOMPARE(window->button(3)->exactLeft(), 30.f);
    QCOMPARE(window->button(3)->exactTop(), 30.f);
    QCOMPARE(window->button(4)->caption(), QStringLiteral("Two"));
    // Button 2 sits at top 80, so its copy lands at top 90.
    QCOMPARE(window->button(4)->exactTop(), 90.f);
    QCOMPARE(window->label(2)->caption(), QStringLiteral("Words"));
    // Label 1 sits at left 150, so its copy lands at left 160.
    QCOMPARE(window->label(2)->exactLeft(), 160.f);
    // The copies become the selection, in the same order as the originals.
    QCOMPARE(selected(),
             (QList<ElementRef>{
                 {ElementKind::Button, 3}, {ElementKind::Button, 4}, {ElementKind::Label, 2}}));
    QCOMPARE(action(*window, "mnuUndo")->text(), duplicate
                                                     ? QStringLiteral("Undo Duplicate (3 elements)")
                                                     : QStringLiteral("Undo Paste (3 elements)"));
    action(*window, "mnuUndo")->trigger();
    QVERIFY(window->button(3)->isHidden());
    QVERIFY(window->button(4)->isHidden());
    QVERIFY(window->label(2)->isHidden());
    // After undo, the button count is back to its value for the two original buttons.
    QCOMPARE(window->document().page().buttonCount, 2);
    QCOMPARE(selected().size(), 3);
}

void GroupEditingTest::pasteWhenSlotsRunShortPastesNothing()
{
    selectButtonsAndLabel();
    action(*window, "mnuCopy")->trigger();
    // One button slot is left, for two buttons.
    window->document().setCounter(ElementKind::Button, Form1::SlotCount);
    // Fills every button slot below SlotCount, so exactly one slot is left free.
    for (int slot = 1; slot < Form1::SlotCount; ++slot)
        showSlot(*window, {ElementKind::Button, slot});
    const QString before = savedPage(*window, *dialogs, *directory);
    const int steps = window->undoStack().count();
    // The copy holds two buttons and a label, and the paste is refused as a whole.
    action(*window, "mnuPaste")->trigger();
    QCOMPARE(window->statusText(),
             QStringLiteral("No room for 2 more buttons: no more than 100 buttons on a page."));
    // A refused paste adds no undo step.
    QCOMPARE(window->undoStack().count(), steps);
    // The label would have fit, but it is not pasted either.
    QVERIFY(window->label(2)->isHidden());
    QCOMPARE(savedPage(*window, *dialogs, *directory), before);
}

void GroupEditingTest::dragOfOneMovesThemAll()
{
    selectButtonsAndLabel();
    // Button 1 pressed at (5, 5) and let go 30 pixels right and 7 below.
    const std::unique_ptr<QMimeData> data(
        window->editor().elementDragData(window->button(1), QPoint(5, 5)));
    // Drop point = button 1's position (20, 20) + the press offset (5, 5) + the move (30, 7) =
    // (55, 32). Button 1's corner lands at (55 - 5, 32 - 5) = (50, 27).
    const QPointF drop(20 + 5 + 30, 20 + 5 + 7);
    QDragEnterEvent enter(drop.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->canvas(), &enter);
    // The move event makes the canvas draw the drop outline that is checked next.
    QDragMoveEvent move(drop.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->canvas(), &move);
    // The outline surrounds all three where they will land.
    QCOMPARE(window->outline()->geometry(), QRect(50, 27, 230, 93));
    QDropEvent dropEvent(drop, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(window->canvas(), &dropEvent);
    QCOMPARE(window->button(1)->exactLeft(), 50.f);
    QCOMPARE(window->button(1)->exactTop(), 27.f);
    // Every selected element moves by the same (30, 7). Button 2 goes from (20, 80) to (50, 87).
    QCOMPARE(window->button(2)->exactLeft(), 50.f);
    QCOMPARE(window->button(2)->exactTop(), 87.f);
    QCOMPARE(window->label(1)->exactLeft(), 180.f);
    // Picture 1 was not selected, so it stays at left 150.
    QCOMPARE(window->picture(1)->exactLeft(), 150.f);
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Move (3 elements)"));
    // The primary label's X field shows its new left, 150 + 30 = 180.
    QCOMPARE(control<QLineEdit>(*window, "txtlblX")->text(), QStringLiteral("180"));
    // One undo puts all three back.
    action(*window, "mnuUndo")->trigger();
    QCOMPARE(window->button(1)->exactLeft(), 20.f);
    QCOMPARE(window->label(1)->exactLeft(), 150.f);
}

void GroupEditingTest::applyGivesOneEditedFieldToEveryLabel()
{
    // Three labels that differ in every field.
    PageDescription page;
    // Builds the page directly so that each label's fields differ from the others'.
    page.buttonCount = -1;
    page.labelCount = 2;
    page.pictureCount = -1;
    page.colour = 16777215;
    // Slot n gets left 10n, top 40n, width 50 + n, height 15 + n, font size 8 + n, and so on, so
    // no two labels share a value.
    for (int slot = 1; slot <= 3; ++slot) {
        LabelBlock label;
        label.slot = slot;
        label.left = float(10 * slot);
        label.top = float(40 * slot);
        label.caption = QStringLiteral("Label %1").arg(slot);
        label.width = float(50 + slot);
        label.height = float(15 + slot);
        label.foreColour = quint32(slot);
        label.backColour = quint32(0x100 * slot);
        label.alignment = slot - 1;
        label.borderStyle = slot % 2;
        label.fontSize = float(8 + slot);
        label.link = QStringLiteral("page%1.qvif").arg(slot);
        page.labels << label;
    }
    const QString path = directory->filePath(QStringLiteral("labels.qvif"));
    QVERIFY(writeBytes(path, encodePageText(composePageText(page))));
    // Each label's whole state is captured before the edit, for comparison after Apply and after
    // undo.
    window->openPageFile(path);
    QList<ElementState> before;
    for (int slot = 1; slot <= 3; ++slot)
        before << captureElement(*window, ElementKind::Label, slot);

    clickElement(window->label(1));
    QTest::mouseClick(window->label(2), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    // Ctrl-click adds label 3 to the selection, as the Shift-clicks did for label 2.
    QTest::mouseClick(window->label(3), Qt::LeftButton, Qt::ControlModifier, QPoint(3, 3));
    control<QLineEdit>(*window, "txtlblFontSize")->setText(QStringLiteral("14"));
    // Only the font size field was edited, so Apply must change only that field on every selected
    // label.
    control<QPushButton>(*window, "cmdApply")->click();

    for (int slot = 1; slot <= 3; ++slot) {
        ElementState expected = before.at(slot - 1);
        // Each label's expected state is its own earlier state with font size 14.
        std::get<LabelBlock>(expected.block).fontSize = 14;
        QVERIFY2(captureElement(*window, ElementKind::Label, slot) == expected,
                 qPrintable(QString::number(slot)));
    }
    // Changing three labels is one undo step.
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Change (3 elements)"));
    action(*window, "mnuUndo")->trigger();
    for (int slot = 1; slot <= 3; ++slot)
        QVERIFY(captureElement(*window, ElementKind::Label, slot) == before.at(slot - 1));
    action(*window, "mnuRedo")->trigger();
    QCOMPARE(window->label(1)->fontSize(), 14.f);
    // Redo brings back the font size only. Label 1 keeps its own caption rather than taking the
    // text shown in the panel.
    QCOMPARE(window->label(1)->caption(), QStringLiteral("Label 1"));
}

QTEST_MAIN(GroupEditingTest)
#include "tst_group_editing.moc"
