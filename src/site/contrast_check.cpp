#include "site/contrast_check.h"

#include "document/system_colours.h"

#include <cmath>

namespace {

// sRGB's own threshold between the straight and the curved part, 0.04045, where WCAG 2.x prints
// 0.03928 from an older draft of sRGB. No 8-bit channel lies between the two (10/255 is below
// both, 11/255 above), so both give the same luminance for every colour a page can hold.
double linearChannel(int value)
{
    const double channel = value / 255.0;
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

bool hasTextToRead(const QString &caption)
{
    return !caption.trimmed().isEmpty();
}

} // namespace

double TextContrast::relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.red()) + 0.7152 * linearChannel(rgb.green()) +
           0.0722 * linearChannel(rgb.blue());
}

double TextContrast::ratio(const QColor &first, const QColor &second)
{
    const double one = relativeLuminance(first);
    const double other = relativeLuminance(second);
    return (qMax(one, other) + 0.05) / (qMin(one, other) + 0.05);
}

double TextContrast::minimumFor(float fontSizePoints)
{
    // A size of 0, below 0 or not a number is drawn in the default font, which is not large.
    constexpr float LargeText = 18;
    return std::isfinite(fontSizePoints) && fontSizePoints >= LargeText ? 3.0 : 4.5;
}

QString LabelContrast::detail() const
{
    // Tenths rounded down, and kept below the minimum's however the arithmetic rounds near it.
    double tenths = std::floor(ratio * 10);
    if (!isEnough())
        tenths = qMin(tenths, std::round(minimum * 10) - 1);
    return QStringLiteral("%1:1, at least %2:1")
        .arg(QString::number(tenths / 10, 'f', 1), QString::number(minimum));
}

std::optional<LabelContrast> labelContrast(const LabelBlock &label, quint32 pageColour,
                                           const QPalette &palette, bool overPicture)
{
    if (!hasTextToRead(label.caption))
        return std::nullopt;
    const bool opaque = label.backStyle != 0;
    if (!opaque && overPicture)
        return std::nullopt;
    const QColor text = displayColour(label.foreColour, palette);
    const QColor ground = displayColour(opaque ? label.backColour : pageColour, palette);
    return LabelContrast{TextContrast::ratio(text, ground),
                         TextContrast::minimumFor(label.fontSize)};
}

QList<SiteProblem> contrastProblems(const QString &file, const Page &page,
                                    const QList<ShownElement> &elements, const QPalette &palette)
{
    QList<QRect> pictures;
    for (const ShownElement &element : elements) {
        if (element.place.kind == ElementKind::Picture && !element.box.isEmpty())
            pictures.append(element.box);
    }
    QList<SiteProblem> problems;
    for (const ShownElement &element : elements) {
        if (element.place.kind != ElementKind::Label || element.box.isEmpty())
            continue;
        // Pictures lie beneath every label.
        bool overPicture = !page.background.isEmpty();
        for (qsizetype i = 0; i < pictures.size() && !overPicture; ++i)
            overPicture = pictures[i].intersects(element.box);
        const std::optional<LabelContrast> contrast =
            labelContrast(page.label(element.place.slot), page.colour, palette, overPicture);
        if (contrast && !contrast->isEnough())
            problems.append({file, element.place, ProblemCategory::Contrast, contrast->detail()});
    }
    return problems;
}
