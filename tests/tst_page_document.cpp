/*
 * Unit tests for PageDocument, each on a fresh document. They check that a new document is blank
 * and that replacePage swaps in a whole page and drops any pictures already set. They check that
 * element, geometry and picture edits reach only slots 1 to 100 and emit only their own signal.
 * They also cover standing empty, counters and the choice of a slot for a new element, and page
 * fields and location, which signal only when a value changes.
 */
#include "document/page_document.h"

#include <QList>
#include <QtTest>

namespace {

// Builds a button state whose left edge and link are fixed, so data rows differ only in slot,
// caption and shown; the image is always null.
ElementState buttonState(int slot, const QString &caption, bool shown = true)
{
    ButtonBlock block;
    block.slot = slot;
    block.caption = caption;
    block.left = 10.5f;
    block.link = QStringLiteral("next.qvif");
    return {block, shown, QImage()};
}

// A non-null image filled with one colour, so tests can tell it apart from a null one by its size.
QImage filledImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

// Each private slot is one QtTest case, and the `_data` slots feed rows to the slot of the same
// name.
class TestPageDocument : public QObject
{
    Q_OBJECT
private slots:
    void startsAsABlankPage();
    void replacingThePageDropsThePictures();
    void slotsKeepTheirState_data();
    void slotsKeepTheirState();
    void slotsThatDoNotExistTakeNoEdit();
    void geometryChangesOnlyWhatDiffers();
    void standingEmptyOutlastsEditsOfTheSlot();
    void anArrivedPictureSizesOnlyAPictureWithoutASize_data();
    void anArrivedPictureSizesOnlyAPictureWithoutASize();
    void countersFollowTheSlotRules();
    void pageFieldsAndLocation();
};

void TestPageDocument::startsAsABlankPage()
{
    // A default document must equal a default Page, have no file path or address and show no label
    // 1, and it must offer slot 1 for a new picture.
    const PageDocument document;
    QCOMPARE(document.page(), Page());
    QVERIFY(document.filePath().isEmpty());
    QVERIFY(document.address().isEmpty());
    QVERIFY(!document.isShown({ElementKind::Label, 1}));
    QCOMPARE(document.slotForNewElement(ElementKind::Picture), 1);
}

void TestPageDocument::replacingThePageDropsThePictures()
{
    PageDocument document;
    // The pictures are set before the replace so the test can see that replacePage clears both the
    // element picture and the background picture.
    document.setPicture(3, filledImage(4, 4));
    document.setBackgroundPicture(filledImage(2, 2));
    int replaced = 0;
    // Counts `replaced` emissions; a single replacePage must emit it exactly once.
    connect(&document, &PageDocument::replaced, this, [&replaced] { ++replaced; });

    Page page;
    page.title = QStringLiteral("Read");
    page.buttonCount = 2;
    page.button(2).caption = QStringLiteral("Two");
    page.button(2).shown = true;
    document.replacePage(page);

    QCOMPARE(replaced, 1);
    QCOMPARE(document.page(), page);
    QVERIFY(document.picture(3).isNull());
    QVERIFY(document.backgroundPicture().isNull());
    // Shown state and counter come from the page given: button 2 was marked shown, and buttonCount
    // 2 becomes counter 2.
    QVERIFY(document.isShown({ElementKind::Button, 2}));
    QCOMPARE(document.counter(ElementKind::Button), 2);
}

void TestPageDocument::slotsKeepTheirState_data()
{
    QTest::addColumn<ElementState>("state");

    QTest::newRow("button") << buttonState(7, QStringLiteral("Seven"));
    // Slot 100 is the highest slot that takes an edit; it is stored hidden here to check the top
    // of the range with shown false.
    QTest::newRow("hidden button") << buttonState(100, QStringLiteral("Last"), false);
    LabelBlock label;
    label.slot = 42;
    label.caption = QStringLiteral("Words");
    // Zero font size and back style are edge values that must be held as given.
    label.fontSize = 0;
    label.backStyle = 0;
    label.foreColour = 0x00ff00;
    QTest::newRow("label") << ElementState{label, true, QImage()};
    PictureBlock picture;
    picture.slot = 1;
    picture.source = QStringLiteral("pics/a.png");
    picture.width = 0;
    picture.height = 0;
    // standsEmpty is set true in the input, but the expected state clears it, because setElement
    // does not take standing empty from the state.
    picture.standsEmpty = true;
    QTest::newRow("picture with its image") << ElementState{picture, true, filledImage(3, 5)};
}

void TestPageDocument::slotsKeepTheirState()
{
    QFETCH(ElementState, state);
    PageDocument document;
    QList<ElementRef> changes;
    connect(&document, &PageDocument::elementChanged, this,
            [&changes](ElementRef element) { changes << element; });

    // One setElement on a fresh document must give exactly one elementChanged, carrying the
    // block's kind and slot.
    document.setElement(state);

    const ElementRef element{kindOf(state.block), slotOf(state.block)};
    QCOMPARE(changes, QList<ElementRef>{element});
    const ElementState held = document.element(element);
    // The block's own `shown` is the state's; standing empty is not given by the state.
    ElementState expected = state;
    // The document keeps shown inside the block too, so the expected block takes the state's shown
    // flag before the comparison.
    std::visit([&state](auto &block) { block.shown = state.shown; }, expected.block);
    if (auto *picture = std::get_if<PictureBlock>(&expected.block))
        picture->standsEmpty = false;
    QCOMPARE(held, expected);
    QCOMPARE(document.isShown(element), state.shown);
    // The other slots of the kind, and the other kinds, are untouched.
    const int other = element.slot == 1 ? 2 : 1;
    QCOMPARE(document.element({element.kind, other}),
             PageDocument().element({element.kind, other}));
}

void TestPageDocument::slotsThatDoNotExistTakeNoEdit()
{
    PageDocument document;
    int changes = 0;
    connect(&document, &PageDocument::elementChanged, this, [&changes] { ++changes; });

    // Slot 0, slot 101, picture 101 and label -1 lie outside 1 to 100, so none of these edits may
    // signal or change the page.
    document.setElement(buttonState(0, QStringLiteral("None")));
    document.setElement(buttonState(101, QStringLiteral("None")));
    document.setPicture(101, filledImage(1, 1));
    document.changeGeometry({ElementKind::Label, -1}, {}, {1, 1, 1, 1});

    QCOMPARE(changes, 0);
    QCOMPARE(document.page(), Page());
    QVERIFY(!document.isShown({ElementKind::Button, 101}));
    // Reading a slot that does not exist gives a default ElementState, not an error.
    QCOMPARE(document.element({ElementKind::Picture, 0}), ElementState());
}

void TestPageDocument::geometryChangesOnlyWhatDiffers()
{
    PageDocument document;
    QList<ElementRef> moved;
    int changed = 0;
    connect(&document, &PageDocument::geometryChanged, this,
            [&moved](ElementRef element) { moved << element; });
    connect(&document, &PageDocument::elementChanged, this, [&changed] { ++changed; });
    const ElementRef label{ElementKind::Label, 5};
    // A move from where the label was: the size the label has since taken stays.
    document.changeGeometry(label, {32, 88, 69, 13}, {40, 90, 69, 13});
    document.changeGeometry(label, {0, 0, 69, 13}, {0, 0, 100, 13});
    document.changeGeometry(label, {40, 90, 10, 10}, {40, 90.5f, 10, 10});
    QCOMPARE(document.geometry(label), (ElementGeometry{40, 90.5f, 100, 13}));
    // A change of place or size tells only that.
    QCOMPARE(moved, (QList<ElementRef>{label, label, label}));
    QCOMPARE(changed, 0);
}

void TestPageDocument::standingEmptyOutlastsEditsOfTheSlot()
{
    PageDocument document;
    // Standing empty is set before the slot has any element, and the later setElement must not
    // reset it.
    document.setStandsEmpty(4, true);
    PictureBlock block;
    block.slot = 4;
    block.link = QStringLiteral("away.qvif");
    document.setElement({block, false, QImage()});
    QVERIFY(document.page().picture(4).standsEmpty);
    // Clearing standing empty must keep the link that setElement stored.
    document.setStandsEmpty(4, false);
    QVERIFY(!document.page().picture(4).standsEmpty);
    QCOMPARE(document.page().picture(4).link, QStringLiteral("away.qvif"));
}

void TestPageDocument::anArrivedPictureSizesOnlyAPictureWithoutASize_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<float>("widthAfter");
    QTest::addColumn<float>("heightAfter");

    // Only a picture sized 0 by 0 takes the arrived image's 30 by 20. A width of 12 with height 0
    // keeps both values, and so does a size of its own.
    QTest::newRow("no size") << 0.0f << 0.0f << 30.0f << 20.0f;
    QTest::newRow("a width") << 12.0f << 0.0f << 12.0f << 0.0f;
    QTest::newRow("its own size") << 49.0f << 49.0f << 49.0f << 49.0f;
}

void TestPageDocument::anArrivedPictureSizesOnlyAPictureWithoutASize()
{
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(float, widthAfter);
    QFETCH(float, heightAfter);
    PageDocument document;
    PictureBlock block;
    block.slot = 9;
    block.width = width;
    block.height = height;
    document.setElement({block, true, QImage()});

    // The image is stored whatever the block's size is; only the block's width and height depend
    // on the row.
    document.setPicture(9, filledImage(30, 20));

    QCOMPARE(document.picture(9).size(), QSize(30, 20));
    QCOMPARE(document.page().picture(9).width, widthAfter);
    QCOMPARE(document.page().picture(9).height, heightAfter);
    // A picture that did not arrive leaves the size alone.
    document.setPicture(9, QImage());
    QCOMPARE(document.page().picture(9).width, widthAfter);
}

void TestPageDocument::countersFollowTheSlotRules()
{
    PageDocument document;
    QList<ElementKind> counted;
    connect(&document, &PageDocument::counterChanged, this,
            [&counted](ElementKind kind) { counted << kind; });
    // Buttons 1 to 3 are shown and the counter is set to 3, so the next new button goes to slot 4.
    for (int slot : {1, 2, 3})
        document.setElement(buttonState(slot, QString::number(slot)));
    document.setCounter(ElementKind::Button, 3);
    QCOMPARE(document.slotForNewElement(ElementKind::Button), 4);

    // Deleting the top two brings the counter down to the highest slot still shown.
    document.setElement(buttonState(3, FreeSlotMarker, false));
    document.setElement(buttonState(2, FreeSlotMarker, false));
    // With slots 2 and 3 free, lowering from 3 stops at slot 1, the highest slot still shown.
    document.lowerCounter(ElementKind::Button, 3);
    QCOMPARE(document.counter(ElementKind::Button), 1);
    QCOMPARE(document.counter(ElementKind::Label), 0);
    // Exactly two counterChanged emissions must arrive, both for buttons; no label signal is
    // expected.
    QCOMPARE(counted, (QList<ElementKind>{ElementKind::Button, ElementKind::Button}));

    // With the counter at the last slot, a new element takes the lowest slot showing nothing.
    document.setCounter(ElementKind::Button, 100);
    QCOMPARE(document.slotForNewElement(ElementKind::Button), 2);
    for (int slot = 1; slot <= 100; ++slot)
        document.setElement(buttonState(slot, QString::number(slot)));
    QCOMPARE(document.slotForNewElement(ElementKind::Button), std::nullopt);
}

void TestPageDocument::pageFieldsAndLocation()
{
    PageDocument document;
    int pageChanges = 0;
    int locationChanges = 0;
    connect(&document, &PageDocument::pageChanged, this, [&pageChanges] { ++pageChanges; });
    connect(&document, &PageDocument::locationChanged, this,
            [&locationChanges] { ++locationChanges; });

    // PageState holds title, colour, background name and background picture, in that order.
    const PageState state{QStringLiteral("Home"), 0x123456, QStringLiteral("back.png"),
                          filledImage(8, 8)};
    document.setPageState(state);
    QCOMPARE(document.pageState(), state);
    QCOMPARE(document.page().title, QStringLiteral("Home"));
    QCOMPARE(document.page().background, QStringLiteral("back.png"));
    // setPageState emits pageChanged once, not once per field.
    QCOMPARE(pageChanges, 1);
    // Each field alone leaves the others, and the picture shown, as they were.
    document.setTitle(QStringLiteral("Away"));
    // Each single-field setter emits its own pageChanged, giving 1 + 3 = 4, and keeps the picture
    // set earlier.
    document.setColour(0xff);
    document.setBackground(QString());
    QCOMPARE(document.pageState(),
             (PageState{QStringLiteral("Away"), 0xff, QString(), state.picture}));
    QCOMPARE(pageChanges, 4);

    document.setFilePath(QStringLiteral("/tmp/site/index.qvif"));
    // Setting the same path again must not signal, so the two location changes are the first path
    // and the address.
    document.setFilePath(QStringLiteral("/tmp/site/index.qvif"));
    document.setAddress(QStringLiteral("file:///tmp/site/index.qvif"));
    QCOMPARE(locationChanges, 2);
    QCOMPARE(document.filePath(), QStringLiteral("/tmp/site/index.qvif"));
    QCOMPARE(document.address(), QStringLiteral("file:///tmp/site/index.qvif"));
}

// Runs under a non-GUI application, since these tests create no windows.
QTEST_GUILESS_MAIN(TestPageDocument)
#include "tst_page_document.moc"
