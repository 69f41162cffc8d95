#pragma once

#include "page/page.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QSize>
#include <QString>

#include <optional>

// Measures captions as the canvas draws them: a button's on one line, centred inside its frame, a
// label's wrapped at words from its top-left corner inside its border, each in the font the canvas
// gives it. Needs fonts but no widget, so a check may run it on any thread; each thread keeps its
// own measure.
class CaptionMeasure
{
public:
    // The pixels a button's frame takes on each side of its caption.
    static constexpr int ButtonFrame = 2;

    // The fonts of the program: the one buttons are drawn in and the one labels start from.
    CaptionMeasure(const QFont &buttonFont, const QFont &labelFont);
    // The application's font for both, as the canvas has them unless a style says otherwise.
    CaptionMeasure();

    // The size the caption needs when it does not fit the element's box; nothing when it fits.
    std::optional<QSize> overflow(const ButtonBlock &button);
    std::optional<QSize> overflow(const LabelBlock &label);

private:
    const QFontMetrics &labelMetrics(float points);

    QFont m_labelFont;
    QFontMetrics m_buttonMetrics;
    // Pages use few font sizes; each is resolved once.
    QHash<double, QFontMetrics> m_labelMetrics;
};

// The box an element takes on the canvas, in whole pixels, rounded as the canvas places it.
QRect canvasBox(float left, float top, float width, float height);
