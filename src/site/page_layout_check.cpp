/*
 * Turns a page's shown pictures, labels and buttons into boxes on the canvas, then checks each box
 * for layout problems. shownElements walks slots 1 to Page::SlotCount once per kind, pictures
 * first, so the list's order is the stacking order. layoutProblems relies on that order, treating
 * every later element as lying above an earlier one. Each problem names the element's place and
 * carries a worded detail built by the helpers here.
 */
#include "site/page_layout_check.h"

#include "document/caption_fit.h"
#include "document/page_font.h"

namespace {

// A caption in a problem's words: quoted, and shortened when long.
QString quoted(const QString &caption)
{
    constexpr int Longest = 40;
    // For example, a 50-character caption becomes its first 40 characters, quoted and followed by
    // three dots.
    if (caption.size() <= Longest)
        return QStringLiteral("\"%1\"").arg(caption);
    return QStringLiteral("\"%1...\"").arg(caption.left(Longest));
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

// Told by the box alone, so that the words are the same whatever fonts the computer has.
QString clippedDetail(const QString &caption, const QRect &box)
{
    return QStringLiteral("%1 does not fit its box of %2")
        .arg(quoted(caption), sizeText(box.size()));
}

std::optional<QString> offPageDetail(const QRect &box)
{
    const bool left = box.left() < 0;
    const bool above = box.top() < 0;
    if (!left && !above)
        return std::nullopt;
    // Wholly off means the box ends at or before the canvas edge on a side it crosses. A box at
    // left -30 with width 30 ends at 0, so it is wholly left of the canvas; with width 31 it is
    // partly off.
    const bool wholly =
        (left && box.left() + box.width() <= 0) || (above && box.top() + box.height() <= 0);
    QString where;
    if (left && above)
        where = QStringLiteral("left of and above");
    else
        where = left ? QStringLiteral("left of") : QStringLiteral("above");
    return QStringLiteral("at %1, %2, %3 %4 the canvas")
        .arg(box.left())
        .arg(box.top())
        .arg(wholly ? QStringLiteral("wholly") : QStringLiteral("partly"), where);
}

} // namespace

QList<ShownElement> shownElements(const Page &page, const PictureSizeOf &pictureSize)
{
    QList<ShownElement> elements;
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        const PictureBlock &picture = page.picture(slot);
        if (!picture.shown)
            continue;
        // The size from the image replaces the stored one only when width and height are both
        // zero, so a picture with just one of them set keeps its box as given.
        QRect box = canvasBox(picture.left, picture.top, picture.width, picture.height);
        // A picture without a size of its own takes its image's.
        if (picture.width == 0 && picture.height == 0)
            box.setSize(pictureSize(picture));
        elements.append({ProblemPlace::element(ElementKind::Picture, slot), box, picture.link});
    }
    // Labels lie in the pictures' layer, in front of them; buttons in a layer above both.
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        const LabelBlock &label = page.label(slot);
        if (label.shown)
            elements.append({ProblemPlace::element(ElementKind::Label, slot),
                             canvasBox(label.left, label.top, label.width, label.height),
                             label.link});
    }
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        const ButtonBlock &button = page.button(slot);
        if (button.shown)
            elements.append({ProblemPlace::element(ElementKind::Button, slot),
                             canvasBox(button.left, button.top, button.width, button.height),
                             button.link});
    }
    return elements;
}

QList<SiteProblem> layoutProblems(const QString &file, const Page &page,
                                  const QList<ShownElement> &elements, CaptionMeasure &measure)
{
    QList<SiteProblem> problems;
    const auto report = [&](const ShownElement &element, const QString &category,
                            const std::optional<QString> &detail) {
        if (detail)
            problems.append({file, element.place, category, *detail});
    };
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const ShownElement &element = elements[i];
        const int slot = element.place.slot;
        if (element.place.kind == ElementKind::Button && measure.overflow(page.button(slot)))
            report(element, ProblemCategory::Clipped,
                   clippedDetail(page.button(slot).caption, element.box));
        // A label's detail also gives the point size of the font its size maps to.
        if (element.place.kind == ElementKind::Label && measure.overflow(page.label(slot)))
            report(element, ProblemCategory::Clipped,
                   clippedDetail(page.label(slot).caption, element.box) +
                       QStringLiteral(" at %1 pt")
                           .arg(pageFont(page.label(slot).fontSize).pointSizeF()));
        // Every element, linked or not, is checked here. offPageDetail gives no detail, and so no
        // problem, when the box's left and top are both at least 0.
        report(element, ProblemCategory::OffPage, offPageDetail(element.box));

        // Covering matters only for a linked element that can be clicked, so an element with no
        // link, or with an empty box, skips this check.
        if (element.link.isEmpty() || element.box.isEmpty())
            continue;
        // A click lands on the topmost element under the pointer.
        for (qsizetype j = elements.size() - 1; j > i; --j) {
            const ShownElement &above = elements[j];
            if (!above.box.isEmpty() && above.box.contains(element.box)) {
                report(element, ProblemCategory::Covered,
                       QStringLiteral("%1 covers it wholly").arg(above.place.text()));
                break;
            }
        }
    }
    return problems;
}
