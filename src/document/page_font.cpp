#include "document/page_font.h"

#include <QFileInfo>
#include <QFontDatabase>

#include <cmath>
#include <mutex>

namespace {

// A computer whose fontconfig does not list the family, as a container with no fonts configured,
// still has the package's file: the program loads it from there once.
void makeFamilyKnown()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!QFontDatabase::hasFamily(PageFontFamily) && QFileInfo(PageFontFile).isFile())
            QFontDatabase::addApplicationFont(PageFontFile);
    });
}

} // namespace

QFont pageFont(double points)
{
    makeFamilyKnown();
    QFont font(PageFontFamily);
    font.setStyleHint(QFont::SansSerif);
    if (points > 0 && std::isfinite(points))
        font.setPointSizeF(qMin(points, 1000.0));
    else
        font.setPointSizeF(DefaultPagePoints);
    return font;
}

int pagePixelSize(double points, double dotsPerInch)
{
    if (!(points > 0) || !std::isfinite(points))
        points = DefaultPagePoints;
    // As QFont resolves a point size: to hundredths of a pixel first, then to a whole pixel.
    const double pixels = std::floor((qMin(points, 1000.0) * dotsPerInch * 100 + 36) / 72) / 100;
    return qMax(1, int(std::lround(pixels)));
}
