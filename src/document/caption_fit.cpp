#include "document/caption_fit.h"

#include "document/page_font.h"
#include "document/shown_caption.h"

#include <cmath>

namespace {

// A place or size in whole pixels, as the canvas rounds it.
int toPixels(float value)
{
    if (!std::isfinite(value))
        return 0;
    return int(qBound(-1e6, std::floor(double(value) + 0.5), 1e6));
}

// The size a caption needs in an area whose width it wraps at, or nothing when it fits the area.
std::optional<QSize> overflowIn(const QString &caption, QSize area, const QFontMetrics &metrics,
                                int flags)
{
    if (caption.isEmpty())
        return std::nullopt;
    const QSize available(qMax(0, area.width()), qMax(0, area.height()));
    // What lies beyond the characters an area can ever show is cut off, whatever the font.
    const QString shown = shownCaption(caption, available, metrics);
    // Most captions stand on one line: measured so, without laying the words out.
    const int oneLine = metrics.horizontalAdvance(shown);
    QSize needed(oneLine, metrics.height());
    if (oneLine > available.width() && (flags & Qt::TextWordWrap))
        needed = metrics.boundingRect(QRect(QPoint(0, 0), available), flags, shown).size();
    if (shown.size() == caption.size() && needed.width() <= available.width() &&
        needed.height() <= available.height())
        return std::nullopt;
    return needed;
}

} // namespace

QRect canvasBox(float left, float top, float width, float height)
{
    return QRect(toPixels(left), toPixels(top), qMax(0, toPixels(width)),
                 qMax(0, toPixels(height)));
}

CaptionMeasure::CaptionMeasure(const QFont &buttonFont, const QFont &labelFont)
    : m_labelFont(labelFont), m_buttonMetrics(buttonFont)
{}

CaptionMeasure::CaptionMeasure() : CaptionMeasure(pageFont(), pageFont()) {}

std::optional<QSize> CaptionMeasure::overflow(const ButtonBlock &button)
{
    const QRect box = canvasBox(button.left, button.top, button.width, button.height);
    const QSize area = box.size() - QSize(2 * ButtonFrame, 2 * ButtonFrame);
    return overflowIn(button.caption, area, m_buttonMetrics, Qt::AlignCenter);
}

std::optional<QSize> CaptionMeasure::overflow(const LabelBlock &label)
{
    const QRect box = canvasBox(label.left, label.top, label.width, label.height);
    const int border = label.borderStyle != 0 ? 1 : 0;
    const QSize area = box.size() - QSize(2 * border, 2 * border);
    return overflowIn(label.caption, area, labelMetrics(label.fontSize),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
}

const QFontMetrics &CaptionMeasure::labelMetrics(float points)
{
    // The label's own font rule: its size in points, the default size for 0 or no number.
    const double size = points > 0 && std::isfinite(points) ? qMin(double(points), 1000.0) : 0.0;
    auto found = m_labelMetrics.find(size);
    if (found == m_labelMetrics.end()) {
        QFont font = m_labelFont;
        if (size > 0)
            font.setPointSizeF(size);
        found = m_labelMetrics.insert(size, QFontMetrics(font));
    }
    return *found;
}
