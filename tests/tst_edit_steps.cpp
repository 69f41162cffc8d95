/*
 * Exercises the undo commands, Apply to several and the clipboard against a PageDocument with no
 * window. Each test builds before and after states or geometries, pushes a command onto a fresh
 * QUndoStack, and then checks three things: the document, the step text the stack shows, and the
 * requests the command made of a RecordingView. Commands reach the document and the view only
 * through target(), which pairs the current document with the one view. Group steps are built by
 * creating child commands with the group as their parent, so pushing the group applies every child
 * as one step and one undo reverts them all.
 */
#include "document/edit_commands.h"
#include "document/edited_fields.h"
#include "document/element_clipboard.h"
#include "document/page_document.h"

#include <QUndoStack>
#include <QtTest>

namespace {

// What the steps asked of the view, in order, as "select Button 2" and so on.
class RecordingView : public EditView
{
public:
    // Every request the commands make of the view lands here as one entry, in call order. Tests
    // compare the whole list, its first or last entry, or look for one entry, and init clears it
    // before each test.
    QStringList asked;

    // Records nothing, so slot restores never show up in the log the tests compare.
    void restoringSlot(ElementRef) override {}
    void showEdited(ElementRef element) override { asked << "show " + name(element); }
    void selectElement(ElementRef element) override { asked << "select " + name(element); }
    // Several elements make one entry, with their names joined by ", ", so selecting labels 1 and
    // 3 logs "select Label 1, Label 3".
    void selectElements(const QList<ElementRef> &elements) override
    {
        QStringList names;
        for (const ElementRef &element : elements)
            names << name(element);
        asked << "select " + names.join(", ");
    }
    void selectCanvas() override { asked << QStringLiteral("select canvas"); }
    void refreshPlace(ElementRef element) override { asked << "place " + name(element); }
    void bringToFront(ElementRef element) override { asked << "front " + name(element); }
    // The number is the element's slot: pasting a picture into slot 2 logs "fetch pics/a.png for
    // 2".
    void requestPicture(const QString &reference, int slot) override
    {
        asked << QStringLiteral("fetch %1 for %2").arg(reference).arg(slot);
    }
    void requestBackground(const QString &reference) override
    {
        asked << "fetch " + reference + " for the background";
    }

    // Puts kindName of the kind before the slot number, so a picture in slot 1 is "Picture 1";
    // every log entry that names an element goes through here.
    static QString name(ElementRef element)
    {
        return QStringLiteral("%1 %2").arg(kindName(element.kind)).arg(element.slot);
    }
};

// A shown label whose left edge is 10 times its slot, so label 3 sits at 30. The Apply to several
// test relies on this to show that position is not copied from the primary.
ElementState labelState(int slot, const QString &caption, quint32 foreColour)
{
    LabelBlock block;
    block.slot = slot;
    block.caption = caption;
    block.foreColour = foreColour;
    block.left = float(10 * slot);
    return {block, true, QImage()};
}

} // namespace

// The undo steps, Apply to several and the clipboard on the page document alone: no window.
class EditStepsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void placingMovesTheCounterAndStandsAPicture();
    void deletingLowersTheCounterToTheHighestShown_data();
    void deletingLowersTheCounterToTheHighestShown();
    void applyToSeveralGivesOnlyTheEditedFields();
    void copiedElementsPasteIntoTheNextSlots();
    void nudgesOfOneElementMakeOneStep();
    void groupMovesAndPageFieldsAreUndone();
    void savedIntoAnotherFolderTheStepsNameTheSameFiles();

private:
    // Built anew on every call from the current document, so after init replaces the document the
    // commands get the new one; the view is a plain member and lives across tests.
    EditTarget target() { return {*document, view}; }

    // Replaced in init before every test, so no test sees elements or counters another test left
    // behind.
    std::unique_ptr<PageDocument> document;
    RecordingView view;
    // Declared after the document, so it is destroyed first and its commands go before the
    // document their targets were built from.
    std::unique_ptr<QUndoStack> stack;
};

// Resets all per-test state, so the stack's step indices start at 0 again for the text(0) and
// count() checks.
void EditStepsTest::init()
{
    document = std::make_unique<PageDocument>();
    view.asked.clear();
    stack = std::make_unique<QUndoStack>();
}

void EditStepsTest::placingMovesTheCounterAndStandsAPicture()
{
    const ElementRef placed{ElementKind::Picture, 1};
    // The state of the still unplaced slot, read from the document, is what undo brings back.
    const ElementState before = document->element(placed);
    ElementState after = before;
    std::get<PictureBlock>(after.block).slot = 1;
    setPosition(after.block, QPointF(40, 50));
    after.shown = true;

    // QUndoStack::push runs the command's redo at once, so the checks that follow see the placed
    // picture without an explicit redo.
    stack->push(new PlaceCommand(target(), QStringLiteral("Place"), before, after, 0));
    QCOMPARE(stack->text(0), QStringLiteral("Place Picture 1"));
    QCOMPARE(document->counter(ElementKind::Picture), 1);
    QVERIFY(document->isShown(placed));
    QVERIFY(document->page().picture(1).standsEmpty);
    // Left and top come from setPosition; the 49 by 49 size was not set here and comes with the
    // state read from the document.
    QCOMPARE(document->geometry(placed), (ElementGeometry{40, 50, 49, 49}));
    // Placed, it is not selected.
    QCOMPARE(view.asked, QStringList{"front Picture 1"});

    // Undo drops the counter back to 0 and hides the slot. Redo brings both back and, unlike the
    // first push, asks the view to show the picture.
    stack->undo();
    QCOMPARE(document->counter(ElementKind::Picture), 0);
    QVERIFY(!document->isShown(placed));
    stack->redo();
    QCOMPARE(document->counter(ElementKind::Picture), 1);
    QVERIFY(document->isShown(placed));
    QCOMPARE(view.asked.last(), QStringLiteral("show Picture 1"));
}

void EditStepsTest::deletingLowersTheCounterToTheHighestShown_data()
{
    // Three shown labels, counter at 3. Deleting label 3 leaves 2 as the highest shown, so the
    // counter falls to 2. Deleting label 2 leaves label 3 shown, so the counter stays at 3.
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("counterAfter");
    QTest::newRow("the last") << 3 << 2;
    QTest::newRow("one below") << 2 << 3;
}

void EditStepsTest::deletingLowersTheCounterToTheHighestShown()
{
    QFETCH(int, deleted);
    QFETCH(int, counterAfter);
    for (int slot = 1; slot <= 3; ++slot)
        document->setElement(labelState(slot, QString::number(slot), 0));
    document->setCounter(ElementKind::Label, 3);
    // A copy of the whole page, compared after undo, so any field that the delete or its undo
    // changed would show up.
    const Page page = document->page();

    const ElementState before = document->element({ElementKind::Label, deleted});
    ElementState after = before;
    after.shown = false;
    stack->push(new DeleteCommand(target(), QStringLiteral("Delete"), before, after));
    QCOMPARE(document->counter(ElementKind::Label), counterAfter);
    QVERIFY(!document->isShown({ElementKind::Label, deleted}));

    stack->undo();
    QCOMPARE(document->page(), page);
    QCOMPARE(view.asked.last(), QStringLiteral("show Label %1").arg(deleted));
}

void EditStepsTest::applyToSeveralGivesOnlyTheEditedFields()
{
    // Label n gets the caption "Label n" and the colour n, so each label differs and any field
    // copied across would be seen.
    for (int slot = 1; slot <= 3; ++slot)
        document->setElement(labelState(slot, QStringLiteral("Label %1").arg(slot), slot));
    const Page page = document->page();
    // The primary, label 3, had its colour edited on the panel.
    const ElementState before = document->element({ElementKind::Label, 3});
    ElementState after = before;
    // The only field the panel changed: the colour becomes 0xff0000.
    std::get<LabelBlock>(after.block).foreColour = 0xff0000;

    const QList<ElementRef> group{{ElementKind::Label, 1}, {ElementKind::Label, 3}};
    auto *step =
        new GroupSlotEdit(target(), groupStepText(QStringLiteral("Change"), 2), group, group);
    // For each member, withEditedFields carries into its own state only the fields that differ
    // between the primary's before and after, here the colour.
    for (const ElementRef &member : group) {
        const ElementState from = document->element(member);
        ElementState to = from;
        to.block = withEditedFields(from.block, before.block, after.block);
        // Created with the group as its parent, the command is run by the group and is never
        // pushed on its own.
        new ApplyCommand(target(), QStringLiteral("Change"), from, to, QString(), step);
    }
    stack->push(step);

    QCOMPARE(stack->text(0), QStringLiteral("Change (2 elements)"));
    // Labels 1 and 3 both take the new colour yet keep their own caption and left edge (10 and
    // 30).
    for (int slot : {1, 3}) {
        const LabelBlock &label = document->page().label(slot);
        QCOMPARE(label.foreColour, 0xff0000u);
        QCOMPARE(label.caption, QStringLiteral("Label %1").arg(slot));
        QCOMPARE(label.left, float(10 * slot));
    }
    // Label 2 is outside the group and must equal its copy from before.
    QCOMPARE(document->page().label(2), page.label(2));
    QCOMPARE(view.asked.last(), QStringLiteral("select Label 1, Label 3"));

    // One undo reverts both children, so the page equals the copy again.
    stack->undo();
    QCOMPARE(document->page(), page);
}

void EditStepsTest::copiedElementsPasteIntoTheNextSlots()
{
    ButtonBlock button;
    button.slot = 1;
    button.caption = QStringLiteral("Go");
    button.link = QStringLiteral("next.qvif");
    document->setElement({button, true, QImage()});
    PictureBlock picture;
    picture.slot = 1;
    picture.source = QStringLiteral("pics/a.png");
    document->setElement({picture, true, QImage()});
    // With both counters at 1, the next free slot of each kind is 2.
    document->setCounter(ElementKind::Button, 1);
    document->setCounter(ElementKind::Picture, 1);

    // Copied, the elements go through the clipboard's page text and come back whole.
    const QString text =
        clipboardText(QList<ElementBlock>{document->element({ElementKind::Button, 1}).block,
                                          document->element({ElementKind::Picture, 1}).block});
    // The parsed blocks come back in the order they were copied: the button first, then the
    // picture.
    const QList<ElementBlock> copies = elementsFromText(text);
    QCOMPARE(copies.size(), 2);
    QCOMPARE(std::get<ButtonBlock>(copies.at(0)).caption, QStringLiteral("Go"));
    QCOMPARE(std::get<PictureBlock>(copies.at(1)).source, QStringLiteral("pics/a.png"));

    auto *step = new GroupSlotEdit(target(), groupStepText(QStringLiteral("Paste"), 2),
                                   {{ElementKind::Button, 2}, {ElementKind::Picture, 2}}, {});
    for (const ElementBlock &copy : copies) {
        const ElementKind kind = kindOf(copy);
        // The optional holds a slot here because only slot 1 of each kind is in use; it gives 2
        // for both kinds.
        const int slot = *document->slotForNewElement(kind);
        ElementState after{copy, true, QImage()};
        // The copy still carries slot 1 from the clipboard; setSlot moves it to the free slot
        // before it is stored.
        setSlot(after.block, slot);
        // The before state is the empty slot 2. The counter passed is the one before the paste, 1,
        // which undo brings back.
        new PasteCommand(target(), QStringLiteral("Paste"), document->element({kind, slot}), after,
                         document->counter(kind), step);
    }
    stack->push(step);

    QCOMPARE(document->page().button(2).caption, QStringLiteral("Go"));
    QCOMPARE(document->page().button(2).link, QStringLiteral("next.qvif"));
    // Built with an empty QImage, the pasted picture is flagged standsEmpty.
    QVERIFY(document->page().picture(2).standsEmpty);
    QCOMPARE(document->counter(ElementKind::Button), 2);
    QCOMPARE(document->counter(ElementKind::Picture), 2);
    // The source is fetched for the new slot 2, not for the slot 1 it was copied from.
    QVERIFY(view.asked.contains(QStringLiteral("fetch pics/a.png for 2")));

    stack->undo();
    QVERIFY(!document->isShown({ElementKind::Button, 2}));
    QVERIFY(!document->isShown({ElementKind::Picture, 2}));
    QCOMPARE(document->counter(ElementKind::Button), 1);
    QCOMPARE(document->counter(ElementKind::Picture), 1);
}

void EditStepsTest::nudgesOfOneElementMakeOneStep()
{
    const ElementRef button{ElementKind::Button, 1};
    const ElementGeometry start = document->geometry(button);
    ElementGeometry at = start;
    // Three one-pixel moves to the right; each push after the first merges into the step already
    // on the stack.
    for (int step = 0; step < 3; ++step) {
        const ElementGeometry next{at.left + 1, at.top, at.width, at.height};
        stack->push(new NudgeCommand(target(), QStringLiteral("Move"), button, at, next, false));
        at = next;
    }
    QCOMPARE(stack->count(), 1);
    QCOMPARE(document->geometry(button).left, start.left + 3);
    // The first push leaves the selection as it is; only the panel's place follows.
    QCOMPARE(view.asked.first(), QStringLiteral("place Button 1"));

    // Back to where the run began: no step is left.
    stack->push(new NudgeCommand(target(), QStringLiteral("Move"), button, at, start, false));
    // The move back ends the merged run where it began, so the stack drops the step altogether.
    QCOMPARE(stack->count(), 0);
    QCOMPARE(document->geometry(button), start);
}

void EditStepsTest::groupMovesAndPageFieldsAreUndone()
{
    using Change = GroupGeometryEdit::Change;
    // Each Change holds the element, its current geometry and the geometry to move it to.
    const QList<Change> changes{
        {{ElementKind::Button, 1}, document->geometry({ElementKind::Button, 1}), {5, 5, 81, 33}},
        {{ElementKind::Label, 2}, document->geometry({ElementKind::Label, 2}), {50, 5, 69, 13}}};
    stack->push(new GroupGeometryEdit(target(), QStringLiteral("Align Top"), changes));
    // The step text is the given name followed by the number of changes.
    QCOMPARE(stack->text(0), QStringLiteral("Align Top (2 elements)"));
    QCOMPARE(document->geometry({ElementKind::Label, 2}), (ElementGeometry{50, 5, 69, 13}));
    stack->undo();
    // Undo puts each element back at its before geometry and selects both, in the order of the
    // changes.
    QCOMPARE(document->geometry({ElementKind::Label, 2}), changes.at(1).before);
    QCOMPARE(view.asked.last(), QStringLiteral("select Button 1, Label 2"));

    const PageState before = document->pageState();
    // Title "Home", colour 0xffffff, background reference "back.png" and no picture.
    const PageState after{QStringLiteral("Home"), 0xffffff, QStringLiteral("back.png"), QImage()};
    // The last argument names the background to fetch, which shows up as the view's last request.
    stack->push(new ApplyPageCommand(target(), QStringLiteral("Change Page"), before, after,
                                     QStringLiteral("back.png")));
    QCOMPARE(document->pageState(), after);
    QCOMPARE(view.asked.last(), QStringLiteral("fetch back.png for the background"));
    // Undo restores the page state and selects the canvas.
    stack->undo();
    QCOMPARE(document->pageState(), before);
    QCOMPARE(view.asked.last(), QStringLiteral("select canvas"));
}

void EditStepsTest::savedIntoAnotherFolderTheStepsNameTheSameFiles()
{
    const ElementRef picture{ElementKind::Picture, 1};
    const ElementState before = document->element(picture);
    ElementState after = before;
    std::get<PictureBlock>(after.block).slot = 1;
    std::get<PictureBlock>(after.block).source = QStringLiteral("a.png");
    std::get<PictureBlock>(after.block).link = QStringLiteral("b.qvif");
    after.shown = true;
    stack->push(new ApplyCommand(target(), QStringLiteral("Change"), before, after,
                                 QStringLiteral("a.png")));

    // rewriteStepReferences hands every reference the step holds to the function. The function
    // prefixes "../" but returns an empty reference as it is, so an unset field is not turned into
    // "../".
    rewriteStepReferences(*stack->command(0), [](const QString &reference) {
        return reference.isEmpty() ? reference : "../" + reference;
    });
    // Undo then redo re-applies the step with the rewritten after state. The log is cleared in
    // between, so its first entry is the redo's fetch.
    stack->undo();
    view.asked.clear();
    stack->redo();
    QCOMPARE(document->page().picture(1).source, QStringLiteral("../a.png"));
    QCOMPARE(document->page().picture(1).link, QStringLiteral("../b.qvif"));
    QCOMPARE(view.asked.first(), QStringLiteral("fetch ../a.png for 1"));
}

// QTEST_GUILESS_MAIN makes only a QCoreApplication: RecordingView stands for the window, so no
// widget is needed.
QTEST_GUILESS_MAIN(EditStepsTest)
#include "tst_edit_steps.moc"
