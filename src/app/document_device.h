#pragma once

#include <QPaintDevice>

#include <memory>

// A paint device in front of a document's, a PDF writer's, an SVG generator's or a recording's for
// the printer, that passes on everything drawn on it, captions as a reader of the document should
// find them:
// - only the characters the clip leaves at least partly in sight. A PDF keeps the text that a clip
//   hides, where search, copy and pdftotext find it; the window shows none of it.
// - in a font of the whole pixels the window draws it at: an SVG otherwise names the point size
//   turned into fractional pixels (13.3333 for 10 points where the window draws 13), and a web
//   browser sets the text wider than the window does.
// - without ligatures, which a PDF keeps as the code point of the ligature ("ﬁ" for "fi"), so that
//   the word cannot be searched for. DejaVu Sans draws a ligature as wide as its letters: the
//   caption takes the same room.
// - its pictures lossless: Qt's PDF writer keeps a picture as JPEG unless asked not to.
//
// The device is drawn on once, by one painter.
class DocumentDevice : public QPaintDevice
{
public:
    explicit DocumentDevice(QPaintDevice &document);
    ~DocumentDevice() override;
    DocumentDevice(const DocumentDevice &) = delete;
    DocumentDevice &operator=(const DocumentDevice &) = delete;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QPaintDevice &m_document;
    std::unique_ptr<Engine> m_engine;
};
