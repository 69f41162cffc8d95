#include "document/system_colours.h"
#include "site/contrast_check.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

// The contrast of labels' text as WCAG 2 measures it, on data alone: the ratio of colour pairs at
// and around the minimums, which labels are judged against which colour, and how the detail reads.
class ContrastCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void ratio_data();
    void ratio();
    void labelContrast_data();
    void labelContrast();
    void defaultColoursAreTheDesktops_data();
    void defaultColoursAreTheDesktops();
    void transparentLabelsGround_data();
    void transparentLabelsGround();
    void pageProblems();
};

namespace {

constexpr quint32 White = colourValue(255, 255, 255);
constexpr quint32 Black = colourValue(0, 0, 0);

QColor colourOf(quint32 value)
{
    return displayColour(value, QPalette());
}

// A shown label with text, opaque unless told.
LabelBlock label(quint32 fore, quint32 back, float fontSize = 12, bool opaque = true)
{
    LabelBlock label;
    label.caption = QStringLiteral("Read me");
    label.foreColour = fore;
    label.backColour = back;
    label.fontSize = fontSize;
    label.backStyle = opaque ? 1 : 0;
    label.width = 200;
    label.height = 40;
    label.shown = true;
    return label;
}

} // namespace

void ContrastCheckTest::ratio_data()
{
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("second");
    QTest::addColumn<double>("expected");
    QTest::newRow("black on white") << Black << White << 21.0;
    QTest::newRow("white on black") << White << Black << 21.0;
    QTest::newRow("the same grey")
        << colourValue(119, 119, 119) << colourValue(119, 119, 119) << 1.0;
    // The lightest greys on white that pass and fail 4.5:1 and 3:1.
    QTest::newRow("#767676 on white") << colourValue(0x76, 0x76, 0x76) << White << 4.5422;
    QTest::newRow("#777777 on white") << colourValue(0x77, 0x77, 0x77) << White << 4.4781;
    QTest::newRow("#949494 on white") << colourValue(0x94, 0x94, 0x94) << White << 3.0335;
    QTest::newRow("#959595 on white") << colourValue(0x95, 0x95, 0x95) << White << 2.9953;
    QTest::newRow("pure red on white") << colourValue(255, 0, 0) << White << 3.9985;
    QTest::newRow("pure blue on black") << colourValue(0, 0, 255) << Black << 2.4440;
    // Channel values 10 and 11 lie on either side of both thresholds the linear part of sRGB is
    // given with, 0.03928 and 0.04045.
    QTest::newRow("10 on black") << colourValue(10, 10, 10) << Black << 1.0607;
    QTest::newRow("11 on black") << colourValue(11, 11, 11) << Black << 1.0669;
}

void ContrastCheckTest::ratio()
{
    QFETCH(quint32, first);
    QFETCH(quint32, second);
    QFETCH(double, expected);
    const double ratio = TextContrast::ratio(colourOf(first), colourOf(second));
    QVERIFY2(std::abs(ratio - expected) < 0.0001, qPrintable(QString::number(ratio, 'f', 6)));
}

void ContrastCheckTest::labelContrast_data()
{
    QTest::addColumn<LabelBlock>("label");
    // The one colour beneath the label, when it is transparent.
    QTest::addColumn<quint32>("pageColour");
    QTest::addColumn<bool>("overPicture");
    // The detail of the problem, empty when the label passes, "-" when it is not judged.
    QTest::addColumn<QString>("expected");

    const quint32 passesSmall = colourValue(0x76, 0x76, 0x76); // 4.54:1 on white
    const quint32 failsSmall = colourValue(0x77, 0x77, 0x77);  // 4.48:1
    const quint32 justUnderSmall = colourValue(210, 72, 0);    // 4.4994:1
    const quint32 passesLarge = colourValue(0x94, 0x94, 0x94); // 3.03:1
    const quint32 justUnderLarge = colourValue(177, 120, 255); // 2.999995:1
    const quint32 grey = colourValue(0x88, 0x88, 0x88);

    QTest::newRow("small, 4.54:1") << label(passesSmall, White) << Black << false << "";
    QTest::newRow("small, 4.48:1")
        << label(failsSmall, White) << Black << false << "4.4:1, at least 4.5:1";
    // Rounded down, so that it never reads as the minimum it falls short of.
    QTest::newRow("small, 4.4994:1")
        << label(justUnderSmall, White) << Black << false << "4.4:1, at least 4.5:1";
    QTest::newRow("large at 18 pt, 4.48:1") << label(failsSmall, White, 18) << Black << false << "";
    QTest::newRow("large, 3.03:1") << label(passesLarge, White, 24) << Black << false << "";
    QTest::newRow("large, 2.999995:1")
        << label(justUnderLarge, White, 18) << Black << false << "2.9:1, at least 3:1";
    QTest::newRow("just below 18 pt, 3.03:1")
        << label(passesLarge, White, 17.9f) << Black << false << "3.0:1, at least 4.5:1";
    // A size the canvas cannot use is drawn in the default font, which is small.
    QTest::newRow("0 pt, 3.03:1") << label(passesLarge, White, 0) << Black << false
                                  << "3.0:1, at least 4.5:1";
    QTest::newRow("not a number, 3.03:1")
        << label(passesLarge, White, std::numeric_limits<float>::quiet_NaN()) << Black << false
        << "3.0:1, at least 4.5:1";
    QTest::newRow("grey on grey") << label(failsSmall, grey) << White << false
                                  << "1.2:1, at least 4.5:1";

    // A transparent label stands on the page's colour; its own is not drawn.
    QTest::newRow("transparent, on a white page")
        << label(failsSmall, Black, 12, false) << White << false << "4.4:1, at least 4.5:1";
    QTest::newRow("transparent, on a black page")
        << label(failsSmall, White, 12, false) << Black << false << "";
    QTest::newRow("transparent, on a page as grey as its text")
        << label(failsSmall, White, 12, false) << failsSmall << false << "1.0:1, at least 4.5:1";
    QTest::newRow("transparent, over a picture")
        << label(failsSmall, White, 12, false) << failsSmall << true << "-";
    QTest::newRow("opaque, over a picture")
        << label(failsSmall, White) << Black << true << "4.4:1, at least 4.5:1";

    LabelBlock blank = label(failsSmall, failsSmall);
    blank.caption = QStringLiteral("  ");
    QTest::newRow("no text to read") << blank << Black << false << "-";
}

void ContrastCheckTest::labelContrast()
{
    QFETCH(LabelBlock, label);
    QFETCH(quint32, pageColour);
    QFETCH(bool, overPicture);
    QFETCH(QString, expected);
    const std::optional<LabelContrast> contrast =
        ::labelContrast(label, LabelGround{{pageColour}, overPicture}, QPalette());
    if (expected == QLatin1String("-")) {
        QVERIFY(!contrast);
        return;
    }
    QVERIFY(contrast);
    QCOMPARE(contrast->isEnough(), expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(contrast->detail(), expected);
}

void ContrastCheckTest::defaultColoursAreTheDesktops_data()
{
    QTest::addColumn<QColor>("windowText");
    QTest::addColumn<QColor>("buttonFace");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a light desktop") << QColor(Qt::black) << QColor(0xef, 0xef, 0xef) << "";
    QTest::newRow("a dark desktop") << QColor(0xfc, 0xfc, 0xfc) << QColor(0x31, 0x36, 0x3b) << "";
    QTest::newRow("a desktop of grey on grey")
        << QColor(0x55, 0x55, 0x55) << QColor(0x33, 0x33, 0x33) << "1.6:1, at least 4.5:1";
}

// A label the page leaves at its defaults is drawn in the desktop's window text on its button
// face, opaque: the desktop's colours decide, as they do on the canvas.
void ContrastCheckTest::defaultColoursAreTheDesktops()
{
    QFETCH(QColor, windowText);
    QFETCH(QColor, buttonFace);
    QFETCH(QString, expected);
    QPalette palette;
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Button, buttonFace);
    LabelBlock label;
    label.caption = QStringLiteral("Defaults");
    label.shown = true;
    QCOMPARE(label.foreColour, SystemColour::WindowText);
    QCOMPARE(label.backColour, SystemColour::ButtonFace);
    QCOMPARE(label.backStyle, 1);

    const std::optional<LabelContrast> contrast = ::labelContrast(label, {{White}}, palette);
    QVERIFY(contrast);
    QCOMPARE(contrast->isEnough(), expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(contrast->detail(), expected);
    // A page without a colour of its own is black, as the canvas is once cleared.
    QCOMPARE(Page().colour, Black);
}

namespace {

// A page of a white colour with elements placed as the row says.
struct Scene
{
    Page page;
    QRect background;

    Scene() { page.colour = White; }
    Scene &label(int slot, QRect box, quint32 fore, std::optional<quint32> back)
    {
        LabelBlock &block = page.label(slot);
        block = ::label(fore, back.value_or(White), 12, back.has_value());
        block.left = box.x();
        block.top = box.y();
        block.width = box.width();
        block.height = box.height();
        return *this;
    }
    Scene &picture(int slot, QRect box)
    {
        PictureBlock &block = page.picture(slot);
        block.left = box.x();
        block.top = box.y();
        block.width = box.width();
        block.height = box.height();
        block.shown = true;
        return *this;
    }
    Scene &backgroundPicture(QRect box)
    {
        page.background = QStringLiteral("backdrop.png");
        background = box;
        return *this;
    }
};

} // namespace

Q_DECLARE_METATYPE(Scene)

// What a transparent label's text stands on: the opaque labels below it where they cover it, the
// pictures and background picture only where they reach, and else the page. The label judged is
// Label 5, white or black text, at 300,300 and 200 by 40.
void ContrastCheckTest::transparentLabelsGround_data()
{
    QTest::addColumn<Scene>("scene");
    // The detail of Label 5's problem, empty when it passes, "-" when it is not judged.
    QTest::addColumn<QString>("expected");
    const QRect box(300, 300, 200, 40);
    const QRect around = box.adjusted(-10, -10, 10, 10);
    const quint32 grey = colourValue(0x77, 0x77, 0x77);

    QTest::newRow("white on the white page")
        << Scene().label(5, box, White, std::nullopt) << "1.0:1, at least 4.5:1";
    QTest::newRow("white on a black label beneath")
        << Scene().label(5, box, White, std::nullopt).label(2, around, White, Black) << "";
    QTest::newRow("black on a black label beneath")
        << Scene().label(5, box, Black, std::nullopt).label(2, around, White, Black)
        << "1.0:1, at least 4.5:1";
    // Labels stack in slot order: one of a later slot lies above, and is no ground.
    QTest::newRow("a black label above")
        << Scene().label(5, box, White, std::nullopt).label(7, around, White, Black)
        << "1.0:1, at least 4.5:1";
    QTest::newRow("the topmost label beneath counts") << Scene()
                                                             .label(5, box, White, std::nullopt)
                                                             .label(1, around, White, White)
                                                             .label(3, around, White, Black)
                                                      << "";
    QTest::newRow("a transparent label beneath is no ground")
        << Scene().label(5, box, White, std::nullopt).label(2, around, Black, std::nullopt)
        << "1.0:1, at least 4.5:1";
    // Partly on black and partly on the page: every ground that shows counts.
    QTest::newRow("white, half on a black label")
        << Scene()
               .label(5, box, White, std::nullopt)
               .label(2, QRect(300, 300, 100, 40), White, Black)
        << "1.0:1, at least 4.5:1";
    QTest::newRow("grey, half on a black label")
        << Scene()
               .label(5, box, grey, std::nullopt)
               .label(2, QRect(300, 300, 100, 40), White, Black)
        << "4.4:1, at least 4.5:1";
    QTest::newRow("two black labels beneath cover it together")
        << Scene()
               .label(5, box, White, std::nullopt)
               .label(1, QRect(290, 290, 110, 60), White, Black)
               .label(2, QRect(400, 290, 110, 60), White, Black)
        << "";

    QTest::newRow("a picture beneath")
        << Scene().label(5, box, White, std::nullopt).picture(1, QRect(480, 330, 50, 50)) << "-";
    QTest::newRow("a picture beside")
        << Scene().label(5, box, White, std::nullopt).picture(1, QRect(500, 340, 50, 50))
        << "1.0:1, at least 4.5:1";
    QTest::newRow("a picture hidden by a label beneath")
        << Scene().label(5, box, White, std::nullopt).label(2, around, White, Black).picture(1, box)
        << "";
    // The background picture is drawn once from the top-left corner at its own size.
    QTest::newRow("a background picture that does not reach")
        << Scene().label(5, box, White, std::nullopt).backgroundPicture(QRect(0, 0, 96, 96))
        << "1.0:1, at least 4.5:1";
    QTest::newRow("a background picture that ends where it starts")
        << Scene().label(5, box, White, std::nullopt).backgroundPicture(QRect(0, 0, 300, 300))
        << "1.0:1, at least 4.5:1";
    QTest::newRow("a background picture beneath a corner")
        << Scene().label(5, box, White, std::nullopt).backgroundPicture(QRect(0, 0, 301, 301))
        << "-";
    QTest::newRow("a background picture that is not drawn")
        << Scene().label(5, box, White, std::nullopt).backgroundPicture(QRect())
        << "1.0:1, at least 4.5:1";
    QTest::newRow("a background picture of a size not known")
        << Scene().label(5, box, White, std::nullopt).backgroundPicture(backgroundOfUnknownSize())
        << "-";
    QTest::newRow("a background picture beneath a black label beneath")
        << Scene()
               .label(5, box, White, std::nullopt)
               .label(2, around, White, Black)
               .backgroundPicture(QRect(0, 0, 1000, 1000))
        << "";
}

void ContrastCheckTest::transparentLabelsGround()
{
    QFETCH(Scene, scene);
    QFETCH(QString, expected);
    const QList<ShownElement> elements =
        shownElements(scene.page, [](const PictureBlock &) { return QSize(); });
    const qsizetype index =
        std::find_if(elements.cbegin(), elements.cend(),
                     [](const ShownElement &element) {
                         return element.place == ProblemPlace::element(ElementKind::Label, 5);
                     }) -
        elements.cbegin();
    QVERIFY(index < elements.size());
    const std::optional<LabelContrast> contrast =
        ::labelContrast(scene.page.label(5),
                        groundBeneath(scene.page, elements, index, scene.background), QPalette());
    if (expected == QLatin1String("-")) {
        QVERIFY(!contrast);
        return;
    }
    QVERIFY(contrast);
    QCOMPARE(contrast->isEnough(), expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(contrast->detail(), expected);
}

// On a page: buttons are never judged, opaque labels against their own colour whatever lies
// beneath, and the problems name their labels.
void ContrastCheckTest::pageProblems()
{
    Page page;
    page.colour = White;
    const quint32 faint = colourValue(0xcc, 0xcc, 0xcc);
    page.label(1) = label(faint, White, 12, false);
    page.label(1).left = 0;
    page.label(2) = label(faint, White, 12, false);
    page.label(2).left = 300;
    page.label(3) = label(faint, White);
    page.label(3).left = 600;
    page.picture(1).left = 290;
    page.picture(1).top = 80;
    page.picture(1).width = 20;
    page.picture(1).height = 20;
    page.picture(1).shown = true;
    page.button(1).caption = QStringLiteral("Drawn in the desktop's colours");
    page.button(1).shown = true;
    const QList<ShownElement> elements =
        shownElements(page, [](const PictureBlock &) { return QSize(); });

    const QList<SiteProblem> problems =
        contrastProblems("a.qvif", page, elements, QRect(), QPalette());
    QCOMPARE(problems.size(), 2);
    QCOMPARE(problems[0].line(), QString("a.qvif:Label 1: contrast: 1.6:1, at least 4.5:1"));
    QCOMPARE(problems[1].line(), QString("a.qvif:Label 3: contrast: 1.6:1, at least 4.5:1"));

    page.background = QStringLiteral("backdrop.png");
    const QList<SiteProblem> onPicture =
        contrastProblems("a.qvif", page, elements, QRect(0, 0, 2000, 2000), QPalette());
    QCOMPARE(onPicture.size(), 1);
    QCOMPARE(onPicture[0].place, ProblemPlace::element(ElementKind::Label, 3));
}

QTEST_MAIN(ContrastCheckTest)
#include "tst_contrast_check.moc"
