#include "site/page_html.h"

#include "page/page.h"
#include "page/page_fields.h"
#include "site/exported_reference.h"
#include "site/html_text.h"

#include <QFileInfo>
#include <QUrl>

#include <cmath>

namespace {

// The pixel an element's place stands on, as the canvas rounds it.
qint64 toPixels(float value)
{
    if (!std::isfinite(value))
        return 0;
    return qint64(qBound(-1e6, std::floor(double(value) + 0.5), 1e6));
}

QString colourText(quint32 rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString box(float left, float top, std::optional<std::pair<float, float>> size)
{
    QString style = QStringLiteral("left:%1px;top:%2px").arg(toPixels(left)).arg(toPixels(top));
    if (size)
        style += QStringLiteral(";width:%1px;height:%2px")
                     .arg(qMax<qint64>(0, toPixels(size->first)))
                     .arg(qMax<qint64>(0, toPixels(size->second)));
    return style;
}

// An element that takes no pixels on the canvas (a slot the page file left without lines) shows
// nothing there, and a web page must not show or focus it either.
bool takesNoPixels(float width, float height)
{
    return toPixels(width) <= 0 || toPixels(height) <= 0;
}

// A reference or a file name as a warning shows it: on one line, and not too long to read.
QString shown(const QString &text)
{
    QString line = text.left(200);
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char('?');
    }
    return text.size() > line.size() ? line + QStringLiteral("...") : line;
}

QString fileNameOfUrl(const QString &url)
{
    const QString name = QUrl(url).fileName();
    return name.isEmpty() ? url : name;
}

class PageWriter
{
public:
    PageWriter(const QString &pagePath, const SiteIndex &site, const ExportLook &look)
        : m_pagePath(pagePath), m_site(site), m_look(look)
    {}

    PageExport write(const Page &page)
    {
        m_html.reserve(16 * 1024);
        const QString up = QStringLiteral("../").repeated(m_pagePath.count(QLatin1Char('/')));
        m_html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                 "<meta name=\"generator\" content=\"Quorvane\">\n<title>") +
                  htmlText(page.title) +
                  QStringLiteral("</title>\n<link rel=\"stylesheet\" href=\"") +
                  htmlAttribute(up + SiteStylesheetName) + QStringLiteral("\">\n</head>\n");
        QString canvas =
            QStringLiteral("background-color:") + colourText(m_look.rgbOf(page.colour));
        if (const std::optional<QString> picture =
                pictureUrl(page.background, PageKeys::Background))
            canvas +=
                QStringLiteral(";background-image:url(") + cssString(*picture) + QLatin1Char(')');
        m_html +=
            QStringLiteral("<body style=\"") + htmlAttribute(canvas) + QStringLiteral("\">\n");
        for (int slot = 1; slot <= Page::SlotCount; ++slot)
            writePicture(page.picture(slot));
        for (int slot = 1; slot <= Page::SlotCount; ++slot)
            writeLabel(page.label(slot));
        for (int slot = 1; slot <= Page::SlotCount; ++slot)
            writeButton(page.button(slot));
        m_html += QStringLiteral("</body>\n</html>\n");
        m_result.html = std::move(m_html);
        return std::move(m_result);
    }

private:
    void warn(const QString &place, const QString &detail)
    {
        m_result.warnings << ExportWarning{place, detail};
    }

    // The link's URL, when the web page keeps it; the site page it leads to goes to `page`.
    std::optional<ExportedReference> link(const QString &link, const QString &place)
    {
        const ExportedReference target = exportedLink(link, m_pagePath, m_site.folder);
        switch (target.kind) {
        case ExportedReference::Kind::None:
            return std::nullopt;
        case ExportedReference::Kind::Refused:
            warn(place, QStringLiteral("link %1 left out: %2").arg(shown(link), target.reason));
            return std::nullopt;
        case ExportedReference::Kind::Site:
            if (!m_site.titles.contains(target.file))
                warn(place, QStringLiteral("link %1 leads to %2, which is not a page of the site")
                                .arg(shown(link), shown(target.file)));
            break;
        case ExportedReference::Kind::Web:
            break;
        }
        return target;
    }

    std::optional<QString> pictureUrl(const QString &reference, const QString &place)
    {
        const ExportedReference picture = exportedPicture(reference, m_pagePath, m_site.folder);
        switch (picture.kind) {
        case ExportedReference::Kind::None:
            return std::nullopt;
        case ExportedReference::Kind::Refused:
            warn(place,
                 QStringLiteral("picture %1 left out: %2").arg(shown(reference), picture.reason));
            return std::nullopt;
        case ExportedReference::Kind::Site:
            if (!m_site.hasPicture(picture.file)) {
                warn(place,
                     QStringLiteral("picture %1 left out: no such file").arg(shown(reference)));
                return std::nullopt;
            }
            if (!m_result.pictures.contains(picture.file))
                m_result.pictures << picture.file;
            break;
        case ExportedReference::Kind::Web:
            break;
        }
        return picture.url;
    }

    QString altOf(const ExportedReference &target) const
    {
        if (target.kind == ExportedReference::Kind::Site) {
            const QString title = m_site.titles.value(target.file);
            return title.isEmpty() ? QFileInfo(webPageOf(target.file)).fileName() : title;
        }
        return fileNameOfUrl(target.url);
    }

    // An element is an <a> when it links somewhere, with the tag it has otherwise inside it or in
    // its place.
    static QString opening(const std::optional<ExportedReference> &target)
    {
        return QStringLiteral(" href=\"") + htmlAttribute(target->url) + QLatin1Char('"');
    }

    void writePicture(const PictureBlock &picture)
    {
        const bool ownSize = picture.width != 0 || picture.height != 0;
        if (!picture.shown || (picture.source.isEmpty() && !ownSize))
            return;
        const std::optional<ExportedReference> target =
            link(picture.link, elementKey(picture.slot, QLatin1String("plink")));
        const std::optional<QString> source =
            pictureUrl(picture.source, elementKey(picture.slot, QLatin1String("ppicture")));
        QString element =
            QStringLiteral("<img class=\"p") +
            (picture.borderStyle != 0 ? QStringLiteral(" e") : QString()) +
            QStringLiteral("\" style=\"") +
            box(picture.left, picture.top,
                ownSize ? std::optional(std::pair(picture.width, picture.height)) : std::nullopt) +
            QLatin1Char('"');
        if (source)
            element += QStringLiteral(" src=\"") + htmlAttribute(*source) + QLatin1Char('"');
        element += QStringLiteral(" alt=\"") + htmlAttribute(target ? altOf(*target) : QString()) +
                   QStringLiteral("\">");
        if (target)
            element = QStringLiteral("<a") + opening(target) + QLatin1Char('>') + element +
                      QStringLiteral("</a>");
        m_html += element + QLatin1Char('\n');
    }

    void writeLabel(const LabelBlock &label)
    {
        if (!label.shown || takesNoPixels(label.width, label.height))
            return;
        const std::optional<ExportedReference> target =
            link(label.link, elementKey(label.slot, QLatin1String("llink")));
        const double points = label.fontSize > 0 && std::isfinite(label.fontSize)
                                  ? qMin(double(label.fontSize), 1000.0)
                                  : m_look.fontPoints;
        QString style = box(label.left, label.top, std::pair(label.width, label.height)) +
                        QStringLiteral(";font-size:%1pt;color:").arg(points, 0, 'g', 7) +
                        colourText(m_look.rgbOf(label.foreColour));
        if (label.backStyle != 0)
            style +=
                QStringLiteral(";background-color:") + colourText(m_look.rgbOf(label.backColour));
        if (label.alignment == 1)
            style += QStringLiteral(";text-align:right");
        else if (label.alignment == 2)
            style += QStringLiteral(";text-align:center");
        const QString tag = target ? QStringLiteral("a") : QStringLiteral("div");
        m_html += QLatin1Char('<') + tag + QStringLiteral(" class=\"l") +
                  (label.borderStyle != 0 ? QStringLiteral(" e") : QString()) +
                  QStringLiteral("\" style=\"") + htmlAttribute(style) + QLatin1Char('"') +
                  (target ? opening(target) : QString()) + QLatin1Char('>') +
                  htmlText(label.caption) + QStringLiteral("</") + tag + QStringLiteral(">\n");
    }

    void writeButton(const ButtonBlock &button)
    {
        if (!button.shown || takesNoPixels(button.width, button.height))
            return;
        const std::optional<ExportedReference> target =
            link(button.link, elementKey(button.slot, QLatin1String("blink")));
        const QString style = box(button.left, button.top, std::pair(button.width, button.height));
        const QString tag = target ? QStringLiteral("a") : QStringLiteral("button");
        m_html += QLatin1Char('<') + tag +
                  (target ? opening(target) : QStringLiteral(" type=\"button\"")) +
                  QStringLiteral(" class=\"b\" style=\"") + htmlAttribute(style) +
                  QStringLiteral("\">") + htmlText(button.caption) + QStringLiteral("</") + tag +
                  QStringLiteral(">\n");
    }

    const QString &m_pagePath;
    const SiteIndex &m_site;
    const ExportLook &m_look;
    QString m_html;
    PageExport m_result;
};

} // namespace

bool SiteIndex::hasPicture(const QString &file) const
{
    const auto known = pictureFiles.constFind(file);
    if (known != pictureFiles.constEnd())
        return *known;
    const bool exists = QFileInfo(folder + QLatin1Char('/') + file).isFile();
    pictureFiles.insert(file, exists);
    return exists;
}

QString siteStylesheet(const ExportLook &look)
{
    // Every element stands at its own pixels from the canvas's corner, its frame inside its box.
    // Labels wrap at words and keep their spaces; a button's caption stays on one centred line,
    // a long one cut at both ends; a picture shows its image unscaled from its top-left corner.
    return QStringLiteral(
               "html,body{margin:0;padding:0}\n"
               "body{background-repeat:no-repeat;background-position:0 0}\n"
               ".b,.l,.p{position:absolute;box-sizing:border-box;margin:0;padding:0;"
               "overflow:hidden}\n"
               ".b,.l{font-family:sans-serif;font-weight:normal;font-style:normal;"
               "line-height:normal;text-decoration:none}\n"
               ".b{display:flex;align-items:center;justify-content:center;white-space:pre;"
               "font-size:%1pt;color:%2;background:linear-gradient(%3,%4);"
               "border:1px solid %5;border-radius:2px}\n"
               ".l{display:block;white-space:pre-wrap;text-align:left}\n"
               ".l.e{border:1px solid #000}\n"
               ".p{object-fit:none;object-position:0 0}\n"
               ".p.e{outline:1px solid #000;outline-offset:-1px}\n")
        .arg(look.fontPoints, 0, 'g', 7)
        .arg(colourText(look.buttonText), colourText(look.buttonFaceTop),
             colourText(look.buttonFaceBottom), colourText(look.buttonFrame));
}

PageExport pageHtml(const Page &page, const QString &pagePath, const SiteIndex &site,
                    const ExportLook &look)
{
    return PageWriter(pagePath, site, look).write(page);
}
