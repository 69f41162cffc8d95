#pragma once

#include "page/page.h"
#include "site/page_layout_check.h"
#include "site/site_problem.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QRect>
#include <QString>

#include <optional>

// The contrast of text against what it stands on, as WCAG 2 measures it.
namespace TextContrast {

// Relative luminance: 0 for black, 1 for white.
double relativeLuminance(const QColor &colour);
// From 1 (the same colour) to 21 (black and white), the lighter colour over the darker.
double ratio(const QColor &first, const QColor &second);

// Level AA: 4.5:1 for text, 3:1 for large text. A label is large text at 18 points or more, its
// font size as the page file gives it. WCAG also counts 14 points as large when bold, but a label
// is never bold: the canvas draws every label in the application's font at its weight.
double minimumFor(float fontSizePoints);

} // namespace TextContrast

// How well a label's text stands out, against the minimum its size asks for.
struct LabelContrast
{
    double ratio = 1;
    double minimum = 4.5;

    bool isEnough() const { return ratio >= minimum; }
    // "2.8:1, at least 4.5:1": the ratio rounded down, so that a pair that falls short never
    // reads as its minimum.
    QString detail() const;
};

// What a transparent label's text stands on: what shows through its box of the canvas beneath it.
struct LabelGround
{
    // The colours that show: of the opaque labels below it, and of the page where nothing covers
    // it.
    QList<quint32> colours;
    // A picture shows too, which no one colour stands for.
    bool picture = false;
};

// The contrast of a shown label's text, the colours resolved as the canvas draws them (a
// reference to a desktop colour from `palette`): against its own colour when it is opaque; when
// it is transparent, against every colour of its ground, the least contrast counting. Nothing
// when it is not judged: a label with no text to read, or a transparent one with a picture in its
// ground.
std::optional<LabelContrast> labelContrast(const LabelBlock &label, const LabelGround &ground,
                                           const QPalette &palette);

// What shows beneath the transparent label at `index` of a page's shown elements (in the order
// the canvas stacks them), within its box: the opaque labels below it where they cover it, then
// beneath them the picture elements, the background picture where it is drawn (`background`) and
// the page's colour.
LabelGround groundBeneath(const Page &page, const QList<ShownElement> &elements, qsizetype index,
                          const QRect &background);

// Where a background picture is drawn whose size is not known (one on the web): anywhere.
QRect backgroundOfUnknownSize();

// The labels of a page whose text falls short of its minimum contrast (contrast). Buttons are not
// judged: they are drawn in the desktop's own colours. `elements` are the page's shown elements;
// `background` is where the page's background picture is drawn, as the canvas draws it: once, at
// its own size from the canvas's top-left corner; an empty box when none is drawn (the page has
// none, or its file is missing or no picture).
QList<SiteProblem> contrastProblems(const QString &file, const Page &page,
                                    const QList<ShownElement> &elements, const QRect &background,
                                    const QPalette &palette);
