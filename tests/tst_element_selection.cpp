// The selection keeps the panels' tag texts, which other commands read, in step with what it holds.

#include "app/tag.h"
#include "editor/element_selection.h"

#include <QWidget>
#include <QtTest>

// Drives ElementSelection with four bare widgets. The container's tag names the selected kind, or
// "WorkSpace" for the canvas, and each panel's tag holds a slot number as text.
class ElementSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startsWithTheCanvasNamedAndNoPage();
    void selectingWritesTheTags_data();
    void selectingWritesTheTags();
    void theCanvasKeepsTheSlotTagsButNamesNoElement();
    void aPageLeftBehindNamesNothingOnTheNewPage();
    void tagsThatNameNoSlot_data();
    void tagsThatNameNoSlot();
    void severalElementsNameTheLastAsPrimary();
    void selectingNoneSelectsTheCanvas();

private:
    QWidget container;
    QWidget buttonPanel;
    QWidget labelPanel;
    QWidget picturePanel;
    // Rebuilt by init before each test, so no selection carries over. The widgets live for the
    // whole run, and the container's tag is written by the ElementSelection constructor, not reset
    // here.
    std::unique_ptr<ElementSelection> selection;
};

void ElementSelectionTest::init()
{
    // "0" is the slot tag of a panel never selected. tagsThatNameNoSlot's first row shows that it
    // names no slot.
    for (QWidget *panel : {&buttonPanel, &labelPanel, &picturePanel})
        setTag(panel, QStringLiteral("0"));
    selection = std::make_unique<ElementSelection>(
        ElementSelection::TagHolders{&container, &buttonPanel, &labelPanel, &picturePanel});
}

void ElementSelectionTest::startsWithTheCanvasNamedAndNoPage()
{
    QCOMPARE(tagOf(&container), QStringLiteral("WorkSpace"));
    QVERIFY(selection->isCanvas());
    QVERIFY(!selection->isOnPage());
    QVERIFY(!selection->primary());
}

void ElementSelectionTest::selectingWritesTheTags_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("kindTag");
    // kindTag is the word the container's tag must hold after select. The slot must appear in the
    // panel's tag as a decimal number.
    QTest::newRow("button") << int(ElementKind::Button) << 7 << "Button";
    QTest::newRow("label") << int(ElementKind::Label) << 100 << "Label";
    QTest::newRow("picture") << int(ElementKind::Picture) << 1 << "Picture";
}

void ElementSelectionTest::selectingWritesTheTags()
{
    QFETCH(int, kind);
    QFETCH(int, slot);
    QFETCH(QString, kindTag);
    const ElementRef element{ElementKind(kind), slot};
    selection->select(element);
    QCOMPARE(tagOf(&container), kindTag);
    // Picks the panel of the selected kind, whose tag alone should have changed to the slot.
    QWidget *panel = kind == int(ElementKind::Button)  ? &buttonPanel
                     : kind == int(ElementKind::Label) ? &labelPanel
                                                       : &picturePanel;
    QCOMPARE(tagOf(panel), QString::number(slot));
    QCOMPARE(selection->primary(), element);
    QCOMPARE(selection->elements(), QList<ElementRef>{element});
    // named() is worked out from the tags, as tagsThatNameNoSlot shows by writing tags directly.
    // Here it must agree with what select wrote.
    QCOMPARE(selection->named(), element);
    QVERIFY(!selection->isCanvas());
}

void ElementSelectionTest::theCanvasKeepsTheSlotTagsButNamesNoElement()
{
    selection->select({ElementKind::Label, 4});
    selection->selectCanvas();
    QCOMPARE(tagOf(&container), QStringLiteral("WorkSpace"));
    // Selecting the canvas rewrites only the container's tag. The label panel keeps "4", and the
    // selection still counts as on a page.
    QCOMPARE(tagOf(&labelPanel), QStringLiteral("4"));
    QVERIFY(selection->isOnPage());
    QVERIFY(!selection->primary());
    QVERIFY(!selection->named());
}

void ElementSelectionTest::aPageLeftBehindNamesNothingOnTheNewPage()
{
    selection->select({ElementKind::Button, 3});
    // leavePage clears the elements and the primary but leaves the tags, so isOnPage turns false
    // while named still reads Button 3.
    selection->leavePage();
    QVERIFY(!selection->isOnPage());
    QVERIFY(selection->elements().isEmpty());
    QVERIFY(!selection->primary());
    // The panels still show the slot, as the tags say.
    QCOMPARE(selection->named(), (ElementRef{ElementKind::Button, 3}));
}

void ElementSelectionTest::tagsThatNameNoSlot_data()
{
    QTest::addColumn<QString>("slotTag");
    // Each row is a slot tag that named() must reject: the never-selected "0", empty text, a word,
    // and a negative number.
    QTest::newRow("never selected") << "0";
    QTest::newRow("empty") << "";
    QTest::newRow("not a number") << "seven";
    QTest::newRow("negative") << "-2";
}

void ElementSelectionTest::tagsThatNameNoSlot()
{
    QFETCH(QString, slotTag);
    // The container names a kind, so only the slot tag can make named() come back empty.
    setTag(&container, QStringLiteral("Picture"));
    setTag(&picturePanel, slotTag);
    QVERIFY(!selection->named());
}

void ElementSelectionTest::severalElementsNameTheLastAsPrimary()
{
    const QList<ElementRef> group{
        {ElementKind::Label, 2}, {ElementKind::Button, 5}, {ElementKind::Picture, 1}};
    // The last element becomes primary, and only the primary's kind and slot reach the tags: the
    // container gets "Picture" and the picture panel gets "1".
    selection->selectAll(group);
    QCOMPARE(selection->elements(), group);
    QCOMPARE(selection->primary(), group.last());
    QCOMPARE(tagOf(&container), QStringLiteral("Picture"));
    QCOMPARE(tagOf(&picturePanel), QStringLiteral("1"));
    QVERIFY(selection->contains({ElementKind::Button, 5}));
    // contains matches kind and slot together. Button 2 is absent although Label 2 is in the
    // group.
    QVERIFY(!selection->contains({ElementKind::Button, 2}));
}

void ElementSelectionTest::selectingNoneSelectsTheCanvas()
{
    selection->select({ElementKind::Label, 2});
    // An empty list falls back to the canvas, as selectCanvas does: no elements and no primary.
    selection->selectAll({});
    QVERIFY(selection->isCanvas());
    QVERIFY(selection->elements().isEmpty());
    QVERIFY(!selection->primary());
}

QTEST_MAIN(ElementSelectionTest)
#include "tst_element_selection.moc"
