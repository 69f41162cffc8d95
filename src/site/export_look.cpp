/*
 * Fills an ExportLook from the running desktop: its colours, its push-button palette, the screen's
 * logical DPI and the system language. ExportLook then converts page colour values and font sizes
 * with them.
 */
#include "site/export_look.h"

#include "document/system_colours.h"
#include "site/export_language.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <cmath>

namespace {

quint32 rgbOfColour(const QColor &colour)
{
    // Drops the alpha byte, leaving 0xRRGGBB.
    return colour.rgb() & 0xFFFFFF;
}

} // namespace

quint32 ExportLook::rgbOf(quint32 colourValue) const
{
    if (isSystemColourReference(colourValue)) {
        const quint32 index = colourValue & 0xFF;
        // An index of 30 is past the 25 entries and draws as index 5.
        return systemColours[index < SystemColourCount ? index : 5];
    }
    // A plain colour value keeps red in its lowest byte, so the bytes are swapped: 0x00336699
    // gives 0x996633.
    return (colourValue & 0xFF) << 16 | (colourValue & 0xFF00) | (colourValue >> 16 & 0xFF);
}

int ExportLook::pixelsOf(double points) const
{
    // Zero, negative, NaN and infinite sizes all fall back to the program's font size.
    return pagePixelSize(points > 0 && std::isfinite(points) ? points : fontPoints, dotsPerInch);
}

ExportLook applicationLook()
{
    ExportLook look;
    for (int index = 0; index < ExportLook::SystemColourCount; ++index)
        look.systemColours[std::size_t(index)] =
            rgbOfColour(displayColour(SystemColour::ReferenceBit | quint32(index)));
    const QPalette palette = QGuiApplication::palette();
    // The face runs from a little lighter than the button colour down to it, framed darker, as
    // the program's own style draws a push button.
    const QColor face = palette.color(QPalette::Button);
    look.buttonFaceTop = rgbOfColour(face.lighter(106));
    look.buttonFaceBottom = rgbOfColour(face);
    look.buttonFrame = rgbOfColour(face.darker(131));
    look.buttonText = rgbOfColour(palette.color(QPalette::ButtonText));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        look.dotsPerInch = screen->logicalDotsPerInchY();
    look.language = systemLanguage();
    return look;
}
