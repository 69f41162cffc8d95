#include "site/contrast_check.h"

#include "document/system_colours.h"

#include <QRegion>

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
    // Looked at in place: a caption of millions of words that ends in a space is not copied.
    return !QStringView(caption).trimmed().isEmpty();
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

std::optional<LabelContrast> labelContrast(const LabelBlock &label, const LabelGround &ground,
                                           const QPalette &palette)
{
    if (!hasTextToRead(label.caption))
        return std::nullopt;
    const bool opaque = label.backStyle != 0;
    if (!opaque && (ground.picture || ground.colours.isEmpty()))
        return std::nullopt;
    const QColor text = displayColour(label.foreColour, palette);
    const auto against = [&](quint32 colour) {
        return TextContrast::ratio(text, displayColour(colour, palette));
    };
    double least = opaque ? against(label.backColour) : 21;
    for (qsizetype i = 0; !opaque && i < ground.colours.size(); ++i)
        least = qMin(least, against(ground.colours[i]));
    return LabelContrast{least, TextContrast::minimumFor(label.fontSize)};
}

LabelGround groundBeneath(const Page &page, const QList<ShownElement> &elements, qsizetype index,
                          const QRect &background)
{
    LabelGround ground;
    const QRect box = elements[index].box;
    // What of the box is still open to what lies deeper. Most labels stand apart from every
    // other element: the region is made only once one lies beneath.
    std::optional<QRegion> open;
    const auto reaches = [&](const QRect &other) {
        return box.intersects(other) && (!open || open->intersects(other));
    };
    for (qsizetype below = index - 1; below >= 0 && !(open && open->isEmpty()); --below) {
        const ShownElement &element = elements[below];
        if (element.place.kind != ElementKind::Label || !reaches(element.box))
            continue;
        const LabelBlock &label = page.label(element.place.slot);
        if (label.backStyle == 0)
            continue;
        if (!ground.colours.contains(label.backColour))
            ground.colours.append(label.backColour);
        open = open.value_or(QRegion(box)) - element.box;
    }
    if (open && open->isEmpty())
        return ground;
    // Pictures lie beneath every label.
    ground.picture = !background.isEmpty() && reaches(background);
    for (qsizetype i = 0; i < elements.size() && !ground.picture; ++i) {
        const ShownElement &element = elements[i];
        ground.picture = element.place.kind == ElementKind::Picture && !element.box.isEmpty() &&
                         reaches(element.box);
    }
    if (!ground.colours.contains(page.colour))
        ground.colours.append(page.colour);
    return ground;
}

QRect backgroundOfUnknownSize()
{
    constexpr int Far = 1 << 24;
    return QRect(QPoint(-Far, -Far), QPoint(Far, Far));
}

QList<SiteProblem> contrastProblems(const QString &file, const Page &page,
                                    const QList<ShownElement> &elements, const QRect &background,
                                    const QPalette &palette)
{
    QList<SiteProblem> problems;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const ShownElement &element = elements[i];
        if (element.place.kind != ElementKind::Label || element.box.isEmpty())
            continue;
        const LabelBlock &label = page.label(element.place.slot);
        if (!hasTextToRead(label.caption))
            continue;
        const LabelGround ground =
            label.backStyle == 0 ? groundBeneath(page, elements, i, background) : LabelGround();
        const std::optional<LabelContrast> contrast = labelContrast(label, ground, palette);
        if (contrast && !contrast->isEnough())
            problems.append({file, element.place, ProblemCategory::Contrast, contrast->detail()});
    }
    return problems;
}
