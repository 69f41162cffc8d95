#pragma once

#include <QFont>
#include <QString>

// Quorvane draws every caption of a page with one font, whatever the desktop's default, so that a
// page takes the same room on every computer and in the web pages it is exported as: DejaVu Sans
// (Debian's fonts-dejavu-core, which the program depends on). The canvas asks fontconfig for it by
// its family name; the export copies its file from where that package installs it.
inline const QString PageFontFamily = QStringLiteral("DejaVu Sans");
inline const QString PageFontFile =
    QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
// Buttons, and labels whose font size is 0, draw at this size.
constexpr double DefaultPagePoints = 9;

// The page font at a size in points. Needs a QGuiApplication.
QFont pageFont(double points = DefaultPagePoints);

// The pixels a point size is drawn at on a screen of the given dots per inch. Qt draws whole
// pixels, rounded: 10 pt at 96 dots per inch is 13 px where a web browser would draw 13.33.
int pagePixelSize(double points, double dotsPerInch);
