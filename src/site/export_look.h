#pragma once

#include "document/page_font.h"

#include <QString>
#include <QtGlobal>

#include <array>

// What the canvas draws with that no page file says: the desktop's colours and the program's font
// at the screen's pixels; and the language the pages are written in. A web page is given them as
// they are when it is exported, so that it looks as the page does in Quorvane on the desktop that
// exported it.
struct ExportLook
{
    // The colour each desktop colour reference draws with, by the index in its lowest byte, as
    // 0xRRGGBB. Indexes past the table draw as the window background, index 5.
    static constexpr int SystemColourCount = 25;
    std::array<quint32, SystemColourCount> systemColours{};
    // A push button's face at its top and at its bottom, its frame and its caption, as 0xRRGGBB.
    quint32 buttonFaceTop = 0xFDFDFD;
    quint32 buttonFaceBottom = 0xEFEFEF;
    quint32 buttonFrame = 0xB6B6B6;
    quint32 buttonText = 0x000000;
    // The program's font size in points: buttons, and labels whose size is 0.
    double fontPoints = DefaultPagePoints;
    // The screen's logical dots per inch, which turn points into the pixels the canvas draws.
    double dotsPerInch = 96;
    // The language tag every page's <html lang> names, as BCP 47 writes it.
    QString language = QStringLiteral("en");

    // The colour a 32-bit colour value draws with, as 0xRRGGBB.
    quint32 rgbOf(quint32 colourValue) const;
    // The pixel size the canvas draws a font size in points at; 0 or no number is fontPoints.
    int pixelsOf(double points) const;
};

// The look of the running program: its palette, its font on the primary screen and the system
// locale's language. Needs a QGuiApplication.
ExportLook applicationLook();
