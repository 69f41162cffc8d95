#include "document/system_colours.h"
#include "site/contrast_check.h"

#include <QtTest>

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
        ::labelContrast(label, pageColour, QPalette(), overPicture);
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

    const std::optional<LabelContrast> contrast = ::labelContrast(label, White, palette, false);
    QVERIFY(contrast);
    QCOMPARE(contrast->isEnough(), expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(contrast->detail(), expected);
    // A page without a colour of its own is black, as the canvas is once cleared.
    QCOMPARE(Page().colour, Black);
}

// On a page: buttons are never judged, a transparent label over a picture element or the page's
// background picture is not, and the problems name their labels.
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

    const QList<SiteProblem> problems = contrastProblems("a.qvif", page, elements, QPalette());
    QCOMPARE(problems.size(), 2);
    QCOMPARE(problems[0].line(), QString("a.qvif:Label 1: contrast: 1.6:1, at least 4.5:1"));
    QCOMPARE(problems[1].line(), QString("a.qvif:Label 3: contrast: 1.6:1, at least 4.5:1"));

    page.background = QStringLiteral("backdrop.png");
    const QList<SiteProblem> onPicture = contrastProblems("a.qvif", page, elements, QPalette());
    QCOMPARE(onPicture.size(), 1);
    QCOMPARE(onPicture[0].place, ProblemPlace::element(ElementKind::Label, 3));
}

QTEST_MAIN(ContrastCheckTest)
#include "tst_contrast_check.moc"
