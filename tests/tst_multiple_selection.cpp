// Selecting many elements at once and acting on them all: Shift+click, Ctrl+click, a rubber band,
// Ctrl+A and Escape; the Arrange menu, a drag and the arrow keys on a group, each one undo step.

#include "editor/group_frames.h"
#include "page/page_reader.h"
#include "support/edit_fixtures.h"
#include "support/window_controls.h"

#include <QLineEdit>
#include <QRubberBand>
#include <QStackedLayout>
#include <QUndoStack>

// init opens a fresh editing window over a new temporary directory for every test, so no selection
// or undo step carries from one test to the next.
class MultipleSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void modifierClickAddsAndTakesOut_data();
    void modifierClickAddsAndTakesOut();
    void plainClickOnAMemberSelectsItAlone();
    void rubberBandSelectsWhatItTouches();
    void rubberBandWithShiftAdds();
    void selectAllAndEscape();
    void selectAllLeavesOutSlotsShownAtNoSize();
    void arrangeNeedsEnoughElements();
    void arrowKeysMoveTheGroupAsOneStep();
    void raggedLabelsAlignedAndDistributedThenUndone();
    void altKeysInAPanelFieldCommandAndTypeNothing_data();
    void altKeysInAPanelFieldCommandAndTypeNothing();

private:
    // The refs come in the editor's selection order, the order in which elements joined, so tests
    // compare lists in order.
    QList<ElementRef> selected() const;

    std::unique_ptr<QTemporaryDir> directory;
    std::unique_ptr<Form1> window;
    // Filled in by openEditingWindow; tests queue the answers that the window's file dialogs will
    // get.
    ScriptedDialogs *dialogs = nullptr;
};

namespace {

// Kind and slot number, as selected() builds them for comparison.
const ElementRef Button1{ElementKind::Button, 1};
const ElementRef Button2{ElementKind::Button, 2};
const ElementRef Label1{ElementKind::Label, 1};
const ElementRef Picture1{ElementKind::Picture, 1};

// Drags a rubber band over the canvas from one point to another, in the canvas's coordinates.
void dragBand(QWidget *canvas, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(canvas, Qt::LeftButton, modifiers, from);
    // The move through the midpoint lets the press travel before it reaches its end, as a real
    // drag does.
    QTest::mouseMove(canvas, (from + to) / 2);
    QTest::mouseMove(canvas, to);
    // The release carries the same modifiers, so Shift still holds when the band selects.
    QTest::mouseRelease(canvas, Qt::LeftButton, modifiers, to);
}

} // namespace

void MultipleSelectionTest::init()
{
    openEditingWindow(directory, window, dialogs);
}

void MultipleSelectionTest::cleanup()
{
    window.reset();
    directory.reset();
}

QList<ElementRef> MultipleSelectionTest::selected() const
{
    QList<ElementRef> refs;
    for (const PageElement *element : window->editor().selectedElements())
        refs << ElementRef{element->kind(), element->index()};
    return refs;
}

void MultipleSelectionTest::modifierClickAddsAndTakesOut_data()
{
    QTest::addColumn<int>("modifier");
    QTest::newRow("shift") << int(Qt::ShiftModifier);
    QTest::newRow("ctrl") << int(Qt::ControlModifier);
}

void MultipleSelectionTest::modifierClickAddsAndTakesOut()
{
    QFETCH(int, modifier);
    // The data column holds the modifier as an int, and this turns it back into flags.
    const auto with = Qt::KeyboardModifiers(modifier);
    // A plain click first, so the label is the only member before the modifier clicks.
    clickElement(window->label(1));
    QTest::mouseClick(window->button(2), Qt::LeftButton, with, QPoint(3, 3));
    QTest::mouseClick(window->picture(1), Qt::LeftButton, with, QPoint(3, 3));
    QCOMPARE(selected(), (QList<ElementRef>{Label1, Button2, Picture1}));
    // The primary, clicked last, has the handles and the panel; the others a frame each.
    QCOMPARE(window->editor().selectionFrame()->target(), window->picture(1)->widget());
    auto *panelStack = control<QStackedLayout>(*window, "panelStack");
    QCOMPARE(panelStack->currentWidget(), control<QWidget>(*window, "pctPicture"));
    // The group frames cover the members other than the primary, in selection order.
    QCOMPARE(window->editor().groupFrames()->targets(),
             (QList<QWidget *>{window->label(1)->widget(), window->button(2)->widget()}));
    QVERIFY(window->editor().groupFrames()->isVisible());

    // Taken out again, the primary gives the panel back to the one clicked before it.
    QTest::mouseClick(window->picture(1), Qt::LeftButton, with, QPoint(3, 3));
    QCOMPARE(selected(), (QList<ElementRef>{Label1, Button2}));
    QCOMPARE(panelStack->currentWidget(), control<QWidget>(*window, "pctButton"));
    // "Two" is button 2's caption in the fixture page, so the panel shows the new primary's
    // values.
    QCOMPARE(control<QLineEdit>(*window, "txtcmdCaption")->text(), QStringLiteral("Two"));
    QTest::mouseClick(window->label(1), Qt::LeftButton, with, QPoint(3, 3));
    QTest::mouseClick(window->button(2), Qt::LeftButton, with, QPoint(3, 3));
    QVERIFY(selected().isEmpty());
    QCOMPARE(panelStack->currentWidget(), control<QWidget>(*window, "pctWorkspace"));
    // Once the last member is out, the panel falls back to the workspace and no frame stays.
    QVERIFY(window->editor().groupFrames()->isHidden());
}

void MultipleSelectionTest::plainClickOnAMemberSelectsItAlone()
{
    clickElement(window->button(1));
    QTest::mouseClick(window->label(1), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    QCOMPARE(selected().size(), 2);
    // A plain click on an element that is already selected collapses the selection to it, with no
    // modifier needed.
    clickElement(window->button(1));
    QCOMPARE(selected(), QList<ElementRef>{Button1});
    QVERIFY(window->editor().groupFrames()->targets().isEmpty());
    QCOMPARE(window->editor().selectionFrame()->target(), window->button(1)->widget());
}

void MultipleSelectionTest::rubberBandSelectsWhatItTouches()
{
    // Buttons at (20, 20) and (20, 80), 81 x 33; the label at (150, 20); the picture at (150, 80).
    // The band reaches into both buttons and the label, not the picture.
    dragBand(window->canvas(), QPoint(5, 5), QPoint(160, 90));
    QCOMPARE(selected().size(), 4);
    // From x 5 to 40 the band reaches only the buttons, which start at x 20, not the elements at x
    // 150.
    dragBand(window->canvas(), QPoint(5, 5), QPoint(40, 90));
    QCOMPARE(selected(), (QList<ElementRef>{Button1, Button2}));
    // Releasing the mouse hides the band again.
    QVERIFY(window->findChild<QRubberBand *>(QStringLiteral("rubberBand"))->isHidden());
    // A band over nothing leaves nothing selected.
    dragBand(window->canvas(), QPoint(300, 300), QPoint(320, 320));
    QVERIFY(selected().isEmpty());
    // A press that does not travel is no band: the selection stays.
    clickElement(window->label(1));
    // A click on an empty point does not travel, so it neither starts a band nor clears the
    // selection.
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(300, 300));
    QCOMPARE(selected(), QList<ElementRef>{Label1});
}

void MultipleSelectionTest::rubberBandWithShiftAdds()
{
    clickElement(window->picture(1));
    // The band from (5, 5) to (40, 30) touches only button 1, since button 2 begins at y 80, and
    // Shift adds it after the picture already selected.
    dragBand(window->canvas(), QPoint(5, 5), QPoint(40, 30), Qt::ShiftModifier);
    QCOMPARE(selected(), (QList<ElementRef>{Picture1, Button1}));
}

void MultipleSelectionTest::selectAllAndEscape()
{
    // Ctrl+A and Escape act only while the canvas has the focus.
    focusCanvas(*window);
    QTest::keyClick(window->canvas(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selected(), (QList<ElementRef>{Button1, Button2, Label1, Picture1}));
    // Four are selected and the primary has the handles, so three group frames.
    QCOMPARE(window->editor().groupFrames()->targets().size(), 3);
    QTest::keyClick(window->canvas(), Qt::Key_Escape);
    QVERIFY(selected().isEmpty());
    QCOMPARE(control<QStackedLayout>(*window, "panelStack")->currentWidget(),
             control<QWidget>(*window, "pctWorkspace"));
    QVERIFY(window->editor().selectionFrame()->isHidden());
    QVERIFY(window->editor().groupFrames()->isHidden());
}

void MultipleSelectionTest::selectAllLeavesOutSlotsShownAtNoSize()
{
    // Picture slot 1 is shown, as the loader shows slot count + 1, but the file gives it no lines.
    const QString path = directory->filePath(QStringLiteral("bare.qvif"));
    // Picture slot 1 is shown by the count, but with no lines it has no size; label slot 1 gets
    // its caption and place.
    QVERIFY(writeBytes(path, "ButtonNum=-1\r\nLabelNum=0\r\nPictureNum=0\r\n1lcap=A\r\n"
                             "1lx=10\r\n1ly=10\r\n1lwidth=50\r\n1lheight=20\r\n"));
    window->openPageFile(path);
    QVERIFY(window->picture(1)->isVisible());
    focusCanvas(*window);
    QTest::keyClick(window->canvas(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A takes only the label; the picture shown at no size is left out.
    QCOMPARE(selected(), QList<ElementRef>{Label1});
}

void MultipleSelectionTest::arrangeNeedsEnoughElements()
{
    clickElement(window->button(1));

    auto *mnuAlignLeft = action(*window, "mnuAlignLeft");
    // Aligning needs two elements, and one is selected.
    QVERIFY(!mnuAlignLeft->isEnabled());
    QTest::mouseClick(window->button(2), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    QVERIFY(mnuAlignLeft->isEnabled());
    QVERIFY(action(*window, "mnuSameHeight")->isEnabled());
    // Distributing needs three, and two are selected.
    QVERIFY(!action(*window, "mnuDistributeVertically")->isEnabled());
    QTest::mouseClick(window->label(1), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    QVERIFY(action(*window, "mnuDistributeVertically")->isEnabled());
    action(*window, "mnuInternet")->trigger();
    // Triggering mnuInternet leaves the arrange actions disabled again.
    QVERIFY(!mnuAlignLeft->isEnabled());
}

void MultipleSelectionTest::arrowKeysMoveTheGroupAsOneStep()
{
    clickElement(window->button(1));
    QTest::mouseClick(window->label(1), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    focusCanvas(*window);
    // The undo count before the keys, to see how many steps they add.
    const int steps = window->undoStack().count();
    QTest::keyClick(window->canvas(), Qt::Key_Right);
    // Right moves one unit and Shift+Down ten: button 1 goes from (20, 20) to (21, 30) and the
    // label from (150, 20) to (151, 30).
    QTest::keyClick(window->canvas(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(window->button(1)->exactLeft(), 21.f);
    QCOMPARE(window->button(1)->exactTop(), 30.f);
    QCOMPARE(window->label(1)->exactLeft(), 151.f);
    QCOMPARE(window->label(1)->exactTop(), 30.f);
    // Button 2 is not selected, so it stays where it was.
    QCOMPARE(window->button(2)->exactLeft(), 20.f);
    // Both key presses together add only one undo step.
    QCOMPARE(window->undoStack().count(), steps + 1);
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Move (2 elements)"));
    // The panel shows the primary where it went.
    QCOMPARE(control<QLineEdit>(*window, "txtlblX")->text(), QStringLiteral("151"));
    action(*window, "mnuUndo")->trigger();
    QCOMPARE(window->button(1)->exactLeft(), 20.f);
    QCOMPARE(window->label(1)->exactTop(), 20.f);
    // Undo puts the elements back and leaves both still selected.
    QCOMPARE(selected(), (QList<ElementRef>{Button1, Label1}));
}

void MultipleSelectionTest::raggedLabelsAlignedAndDistributedThenUndone()
{
    // Five labels at ragged places, the only elements of the page.
    PageDescription page;
    page.buttonCount = -1;
    // With 4 as the count, five labels are read back; the buttons and pictures have -1.
    page.labelCount = 4;
    page.pictureCount = -1;
    page.title = QStringLiteral("Ragged");
    page.colour = 16777215;
    const QList<QPointF> ragged{{31, 12}, {18, 61}, {44, 95}, {25, 170}, {37, 198}};
    for (int slot = 1; slot <= ragged.size(); ++slot) {
        LabelBlock label;
        label.slot = slot;
        label.left = float(ragged.at(slot - 1).x());
        label.top = float(ragged.at(slot - 1).y());
        label.caption = QStringLiteral("Label %1").arg(slot);
        label.width = 60;
        // The heights, 14 to 18, differ, so equal gaps do not give equal steps between the tops.
        label.height = 13 + slot;
        page.labels << label;
    }
    const QString path = directory->filePath(QStringLiteral("ragged.qvif"));
    QVERIFY(writeBytes(path, encodePageText(composePageText(page))));
    window->openPageFile(path);
    QCOMPARE(window->document().page().labelCount, 5);

    // The band from (2, 2) to (200, 260) reaches all five labels.
    dragBand(window->canvas(), QPoint(2, 2), QPoint(200, 260));
    QCOMPARE(window->editor().selectedElements().size(), 5);
    focusCanvas(*window);
    // Alt+A aligns left and Alt+Shift+V distributes, each as one step named after its command.
    QTest::keyClick(window->canvas(), Qt::Key_A, Qt::AltModifier);
    QCOMPARE(action(*window, "mnuUndo")->text(), QStringLiteral("Undo Align Left (5 elements)"));
    QTest::keyClick(window->canvas(), Qt::Key_V, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(action(*window, "mnuUndo")->text(),
             QStringLiteral("Undo Distribute Vertically (5 elements)"));

    const QString saved = directory->filePath(QStringLiteral("arranged.qvif"));
    // The queued path answers the Save As dialog, so the arranged page is written there and read
    // back.
    dialogs->saveAnswers.enqueue(saved);
    action(*window, "mnuSaveAs")->trigger();
    const PageReading reading = readPage(readBytes(saved));
    QVERIFY(reading.complete);
    // One left edge, the leftmost label's; equal gaps from the top one to the bottom one, which
    // stay where they were.
    float gap = 0;
    // Worked out: the outer labels span 12 to 198 + 18 = 216, which is 204 units; the heights add
    // up to 80, which leaves 124 for four gaps of 31, so the tops become 12, 57, 103, 150 and 198.
    for (int slot = 1; slot <= 5; ++slot) {
        const LabelBlock &label = reading.page.label(slot);
        // 18 is the smallest left among the ragged places, label 2's.
        QCOMPARE(label.left, 18.f);
        if (slot == 1)
            QCOMPARE(label.top, 12.f);
        if (slot > 1) {
            const LabelBlock &above = reading.page.label(slot - 1);
            const float next = label.top - (above.top + above.height);
            // Each gap from the third label on must equal the one before, within float rounding.
            if (slot > 2)
                QVERIFY2(qAbs(next - gap) < 1e-3f, qPrintable(QString::number(next)));
            gap = next;
        }
    }
    QCOMPARE(reading.page.label(5).top, 198.f);

    focusCanvas(*window);
    QTest::keyClick(window->canvas(), Qt::Key_Z, Qt::ControlModifier);
    // Two undos take back the distributing and then the aligning, so every label is back at its
    // ragged place.
    QTest::keyClick(window->canvas(), Qt::Key_Z, Qt::ControlModifier);
    for (int slot = 1; slot <= 5; ++slot) {
        QCOMPARE(window->label(slot)->exactLeft(), float(ragged.at(slot - 1).x()));
        QCOMPARE(window->label(slot)->exactTop(), float(ragged.at(slot - 1).y()));
    }
    // Redone, the labels line up again, still all selected.
    QTest::keyClick(window->canvas(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window->label(3)->exactLeft(), 18.f);
    QCOMPARE(window->editor().selectedElements().size(), 5);
}

void MultipleSelectionTest::altKeysInAPanelFieldCommandAndTypeNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("selected");
    QTest::newRow("Alt+A aligns") << int(Qt::Key_A) << int(Qt::AltModifier)
                                  << QStringLiteral("Undo Align Left (3 elements)") << 3;
    QTest::newRow("Alt+Shift+H distributes")
        << int(Qt::Key_H) << int(Qt::AltModifier | Qt::ShiftModifier)
        << QStringLiteral("Undo Distribute Horizontally (3 elements)") << 3;
    // A key no command has does nothing either, nor one whose command cannot act: distributing
    // takes three elements.
    QTest::newRow("Alt+Q") << int(Qt::Key_Q) << int(Qt::AltModifier) << QString() << 3;
    // Two selected, so distributing cannot act, and no undo step appears.
    QTest::newRow("Alt+Shift+V with two selected")
        << int(Qt::Key_V) << int(Qt::AltModifier | Qt::ShiftModifier) << QString() << 2;
}

// With a field of the panel being typed in, Alt with a letter is a command's key, as in desktop
// programs: the command acts, and the field takes no letter.
void MultipleSelectionTest::altKeysInAPanelFieldCommandAndTypeNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, step);
    QFETCH(int, selected);
    clickElement(window->label(1));
    // The picture joins only for rows that need three elements; button 2, the primary, is added
    // last in every row.
    if (selected > 2)
        QTest::mouseClick(window->picture(1), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    QTest::mouseClick(window->button(2), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    QCOMPARE(window->editor().selectedElements().size(), selected);
    QAction *mnuUndo = action(*window, "mnuUndo");
    auto *txtcmdCaption = control<QLineEdit>(*window, "txtcmdCaption");
    const QString undoBefore = mnuUndo->text();
    // Alt keys reach the window's commands only while the window is active and the field has the
    // focus, so both are awaited before typing.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    txtcmdCaption->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(txtcmdCaption->hasFocus());
    // The cursor goes to the end without selecting, so " 2" is added after the caption "Two".
    txtcmdCaption->end(false);
    QTest::keyClicks(txtcmdCaption, QStringLiteral(" 2"));

    QTest::keyClick(txtcmdCaption, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The Alt key has typed nothing: the text is still "Two 2".
    QCOMPARE(txtcmdCaption->text(), QStringLiteral("Two 2"));
    // Rows without a command expect the undo text to stay as it was.
    QCOMPARE(mnuUndo->text(), step.isEmpty() ? undoBefore : step);
    QVERIFY(txtcmdCaption->hasFocus());
    // Without Alt the letter is typed as ever.
    QTest::keyClick(txtcmdCaption, Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers) & ~Qt::KeyboardModifiers(Qt::AltModifier));
    // The same key without Alt types one letter, so "Two 2" grows to six characters.
    QCOMPARE(txtcmdCaption->text().size(), 6);
}

QTEST_MAIN(MultipleSelectionTest)
#include "tst_multiple_selection.moc"
