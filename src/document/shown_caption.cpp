/*
 * Trims a caption to what an area could show if every letter were as narrow as 'l'.
 */
#include "document/shown_caption.h"

#include <QFontMetrics>

#include <algorithm>

QString shownCaption(const QString &caption, QSize area, const QFontMetrics &metrics)
{
    const qint64 width = std::clamp(area.width(), 0, LargestTextArea);
    const qint64 height = std::clamp(area.height(), 0, LargestTextArea);
    const qint64 narrowLetter = std::max(1, metrics.horizontalAdvance(QLatin1Char('l')));
    const qint64 lineHeight = std::max(1, metrics.lineSpacing());
    // The +1 keeps a partly seen letter or line: 100 by 40 pixels, with 5-pixel letters and
    // 20-pixel lines, gives 21 × 3 = 63 characters.
    const qint64 capacity = (width / narrowLetter + 1) * (height / lineHeight + 1);
    if (caption.size() <= capacity)
        return caption;
    qsizetype end = qsizetype(capacity);
    // A character outside the basic plane is never cut in half.
    if (caption.at(end - 1).isHighSurrogate())
        --end;
    return caption.left(end);
}
