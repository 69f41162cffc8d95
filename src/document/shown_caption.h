#pragma once

#include <QSize>
#include <QString>

class QFontMetrics;

// The widest area whose text is laid out when an element is drawn, each way, in pixels. An element
// may be far larger, but no screen shows more of it at once.
inline constexpr int LargestTextArea = 8192;

// The beginning of a caption that an area of the size given can show in the font: no more
// characters than fit on every line if each took the width of a narrow letter. The rest could never
// be seen, and laying out a caption of millions of characters would freeze the window or exhaust
// its memory. The caption itself is never changed; only what is drawn of it.
QString shownCaption(const QString &caption, QSize area, const QFontMetrics &metrics);
