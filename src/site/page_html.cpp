#include "site/page_html.h"

#include "page/element_kind.h"
#include "page/page.h"
#include "page/page_fields.h"
#include "page/reading_order.h"
#include "site/exported_reference.h"
#include "site/html_text.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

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
    // Appended number by number: every element of every page passes here.
    QString style;
    style.reserve(64);
    style += QLatin1String("left:");
    style += QString::number(toPixels(left));
    style += QLatin1String("px;top:");
    style += QString::number(toPixels(top));
    style += QLatin1String("px");
    if (size) {
        style += QLatin1String(";width:");
        style += QString::number(qMax<qint64>(0, toPixels(size->first)));
        style += QLatin1String("px;height:");
        style += QString::number(qMax<qint64>(0, toPixels(size->second)));
        style += QLatin1String("px");
    }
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

// An element of the page, where reading order puts it.
struct PlacedElement
{
    ReadingPlace place;
    ElementKind kind;
    int slot;
};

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
        // A web page must have a title: a page without one is named after its file.
        const QString title =
            page.title.trimmed().isEmpty() ? QFileInfo(m_pagePath).completeBaseName() : page.title;
        m_html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"") +
                  htmlAttribute(m_look.language) +
                  QStringLiteral("\">\n<head>\n<meta charset=\"utf-8\">\n"
                                 "<meta name=\"generator\" content=\"Quorvane\">\n<title>") +
                  htmlText(title) + QStringLiteral("</title>\n<link rel=\"stylesheet\" href=\"") +
                  htmlAttribute(up + SiteStylesheetName) + QStringLiteral("\">\n</head>\n");
        QString canvas =
            QStringLiteral("background-color:") + colourText(m_look.rgbOf(page.colour));
        if (const std::optional<QString> picture =
                pictureUrl(page.background, PageKeys::Background))
            canvas +=
                QStringLiteral(";background-image:url(") + cssString(*picture) + QLatin1Char(')');
        m_html +=
            QStringLiteral("<body style=\"") + htmlAttribute(canvas) + QStringLiteral("\">\n");
        // The elements are written in reading order, so that the keyboard and screen readers
        // take them so, and stacked by their z-index as the canvas stacks them.
        std::vector<PlacedElement> elements;
        elements.reserve(3 * Page::SlotCount);
        const auto place = [&elements](const auto &element, ElementKind kind) {
            if (element.shown)
                elements.push_back({{toPixels(element.top), toPixels(element.left),
                                     stackingOrder(kind, element.slot)},
                                    kind,
                                    element.slot});
        };
        for (int slot = 1; slot <= Page::SlotCount; ++slot) {
            place(page.picture(slot), ElementKind::Picture);
            place(page.label(slot), ElementKind::Label);
            place(page.button(slot), ElementKind::Button);
        }
        std::sort(elements.begin(), elements.end(),
                  [](const PlacedElement &a, const PlacedElement &b) { return a.place < b.place; });
        for (const PlacedElement &element : elements) {
            switch (element.kind) {
            case ElementKind::Picture:
                writePicture(page.picture(element.slot));
                break;
            case ElementKind::Label:
                writeLabel(page.label(element.slot));
                break;
            case ElementKind::Button:
                writeButton(page.button(element.slot));
                break;
            }
        }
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
            if (m_site.leadsOutside(target.file)) {
                warn(place, QStringLiteral("link %1 left out: a symbolic link leads from it "
                                           "outside the site")
                                .arg(shown(link)));
                return std::nullopt;
            }
            if (leadsToOtherFile(target)) {
                // Completed to a folder's page, it would lead to an address that is nowhere.
                warn(place, QStringLiteral("link %1 left out: it leads to %2, which is not a page "
                                           "file")
                                .arg(shown(link), shown(target.named)));
                return std::nullopt;
            }
            if (!m_site.titles.contains(target.file))
                warn(place, whyNoPage(link, target));
            break;
        case ExportedReference::Kind::Web:
            break;
        }
        return target;
    }

    // Whether the link names a file of the site that is not a page ("doc.txt"), which Quorvane
    // would complete to the page of a folder of that name.
    bool leadsToOtherFile(const ExportedReference &target) const
    {
        return target.named != target.file && !m_site.titles.contains(target.file) &&
               !m_site.notExported.contains(target.file) && m_site.holdsFile(target.named);
    }

    // What a link to no exported page leads to instead.
    QString whyNoPage(const QString &link, const ExportedReference &target) const
    {
        if (const auto why = m_site.notExported.constFind(target.file);
            why != m_site.notExported.cend())
            return QStringLiteral("link %1 leads to %2, which could not be exported: %3")
                .arg(shown(link), shown(target.file), *why);
        return QStringLiteral("link %1 leads to %2, which is not a page of the site")
            .arg(shown(link), shown(target.file));
    }

    // Where a picture reference leads in the web page: its URL, or none when the web page leaves
    // it out. A picture file the site lacks, or one that is no picture, keeps its URL but is not
    // copied, so that a link checker finds it missing and it shows once the file is added.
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
            if (m_site.leadsOutside(picture.file)) {
                warn(place, QStringLiteral("picture %1 left out: a symbolic link leads from it "
                                           "outside the site")
                                .arg(shown(reference)));
                return std::nullopt;
            }
            if (const QString failure = m_site.pictureFailure(picture.file); !failure.isEmpty()) {
                if (m_site.holdsNoFile(picture.file)) {
                    warn(place,
                         QStringLiteral("picture %1 left out: %2").arg(shown(reference), failure));
                    return std::nullopt;
                }
                warn(place, QStringLiteral("picture %1 cannot be shown: %2")
                                .arg(shown(reference), failure));
                break;
            }
            if (!m_result.pictures.contains(picture.file))
                m_result.pictures << picture.file;
            break;
        case ExportedReference::Kind::Web:
            break;
        }
        return picture.url;
    }

    QString nameOf(const ExportedReference &target) const
    {
        if (target.kind == ExportedReference::Kind::Site) {
            const QString title = m_site.titles.value(target.file).trimmed();
            // As the page it leads to names itself when it has no title.
            return title.isEmpty() ? QFileInfo(target.file).completeBaseName() : title;
        }
        return fileNameOfUrl(target.url);
    }

    static QString href(const ExportedReference &target)
    {
        return QStringLiteral(" href=\"") + htmlAttribute(target.url) + QLatin1Char('"');
    }

    // A link whose caption says nothing is named after where it leads, for screen readers.
    QString nameWhenBlank(const QString &caption, const ExportedReference &target) const
    {
        if (!QStringView(caption).trimmed().isEmpty())
            return {};
        return QStringLiteral(" aria-label=\"") + htmlAttribute(nameOf(target)) + QLatin1Char('"');
    }

    QString placed(float left, float top, std::optional<std::pair<float, float>> size,
                   ElementKind kind, int slot) const
    {
        QString style = box(left, top, size);
        style += QLatin1String(";z-index:");
        style += QString::number(stackingOrder(kind, slot));
        return style;
    }

    // A picture with an image is an <img>, inside its link when it has one, which then takes the
    // picture's box; one left without an image, on purpose or for want of one, is an empty box of
    // its size.
    void writePicture(const PictureBlock &picture)
    {
        const bool ownSize = picture.width != 0 || picture.height != 0;
        if (!picture.shown || (picture.source.isEmpty() && !ownSize))
            return;
        const std::optional<ExportedReference> target =
            link(picture.link, keyOf(picture.slot, &PictureBlock::link));
        const std::optional<QString> source =
            pictureUrl(picture.source, keyOf(picture.slot, &PictureBlock::source));
        // Without an image and without a size it takes no pixels: nothing to show or to focus.
        if (!source && !ownSize)
            return;
        const QString style =
            placed(picture.left, picture.top,
                   ownSize ? std::optional(std::pair(picture.width, picture.height)) : std::nullopt,
                   ElementKind::Picture, picture.slot);
        const QString classes = QStringLiteral("p") +
                                (picture.borderStyle != 0 ? QStringLiteral(" e") : QString()) +
                                (ownSize ? QStringLiteral(" s") : QString());
        QString element;
        if (target) {
            element = QStringLiteral("<a") + href(*target) + QStringLiteral(" class=\"") + classes +
                      QStringLiteral("\" style=\"") + htmlAttribute(style) + QLatin1Char('"');
            if (source)
                element += QStringLiteral("><img src=\"") + htmlAttribute(*source) +
                           QStringLiteral("\" alt=\"") + htmlAttribute(nameOf(*target)) +
                           QStringLiteral("\"></a>\n");
            else
                element += QStringLiteral(" aria-label=\"") + htmlAttribute(nameOf(*target)) +
                           QStringLiteral("\"></a>\n");
        } else if (source) {
            element = QStringLiteral("<img class=\"") + classes + QStringLiteral("\" style=\"") +
                      htmlAttribute(style) + QStringLiteral("\" src=\"") + htmlAttribute(*source) +
                      QStringLiteral("\" alt=\"\">\n");
        } else {
            element = QStringLiteral("<div class=\"") + classes + QStringLiteral("\" style=\"") +
                      htmlAttribute(style) + QStringLiteral("\"></div>\n");
        }
        m_html += element;
    }

    void writeLabel(const LabelBlock &label)
    {
        if (!label.shown || takesNoPixels(label.width, label.height))
            return;
        const std::optional<ExportedReference> target =
            link(label.link, keyOf(label.slot, &LabelBlock::link));
        QString style =
            placed(label.left, label.top, std::pair(label.width, label.height), ElementKind::Label,
                   label.slot) +
            QStringLiteral(";font-size:%1px;color:").arg(m_look.pixelsOf(double(label.fontSize))) +
            colourText(m_look.rgbOf(label.foreColour));
        if (label.backStyle != 0)
            style +=
                QStringLiteral(";background-color:") + colourText(m_look.rgbOf(label.backColour));
        if (label.alignment == 1)
            style += QStringLiteral(";text-align:right");
        else if (label.alignment == 2)
            style += QStringLiteral(";text-align:center");
        const QString tag = target ? QStringLiteral("a") : QStringLiteral("div");
        m_html += QLatin1Char('<') + tag + (target ? href(*target) : QString()) +
                  QStringLiteral(" class=\"l") +
                  (label.borderStyle != 0 ? QStringLiteral(" e") : QString()) +
                  QStringLiteral("\" style=\"") + htmlAttribute(style) + QLatin1Char('"') +
                  (target ? nameWhenBlank(label.caption, *target) : QString()) + QLatin1Char('>');
        // The caption goes straight into the page: one of tens of MB is not copied on its way.
        appendHtmlText(m_html, label.caption);
        m_html += QStringLiteral("</") + tag + QStringLiteral(">\n");
    }

    // A button that leads nowhere does nothing when pressed: it is shown, but the keyboard passes
    // it by.
    void writeButton(const ButtonBlock &button)
    {
        if (!button.shown || takesNoPixels(button.width, button.height))
            return;
        const std::optional<ExportedReference> target =
            link(button.link, keyOf(button.slot, &ButtonBlock::link));
        const QString style =
            placed(button.left, button.top, std::pair(button.width, button.height),
                   ElementKind::Button, button.slot);
        const QString tag = target ? QStringLiteral("a") : QStringLiteral("div");
        m_html += QLatin1Char('<') + tag + (target ? href(*target) : QString()) +
                  QStringLiteral(" class=\"b\" style=\"") + htmlAttribute(style) +
                  QLatin1Char('"') + (target ? nameWhenBlank(button.caption, *target) : QString()) +
                  QLatin1Char('>');
        appendHtmlText(m_html, button.caption);
        m_html += QStringLiteral("</") + tag + QStringLiteral(">\n");
    }

    const QString &m_pagePath;
    const SiteIndex &m_site;
    const ExportLook &m_look;
    QString m_html;
    PageExport m_result;
};

} // namespace

QString SiteIndex::pictureFailure(const QString &file) const
{
    return pictureFiles->check(folder + QLatin1Char('/') + file).failure;
}

bool SiteIndex::leadsOutside(const QString &file) const
{
    const QMutexLocker lock(&realPlaces->mutex);
    if (const auto found = realPlaces->outside.constFind(file); found != realPlaces->outside.cend())
        return *found;
    if (realPlaces->site.isEmpty())
        realPlaces->site = QFileInfo(folder).canonicalFilePath();
    const QString &site = realPlaces->site;
    const QString real = QFileInfo(folder + QLatin1Char('/') + file).canonicalFilePath();
    const bool outside =
        !real.isEmpty() && real != site && !real.startsWith(site + QLatin1Char('/'));
    realPlaces->outside.insert(file, outside);
    return outside;
}

bool SiteIndex::holdsNoFile(const QString &path) const
{
    const QFileInfo info(folder + QLatin1Char('/') + path);
    return info.exists() && !info.isFile();
}

bool SiteIndex::holdsFile(const QString &path) const
{
    return QFileInfo(folder + QLatin1Char('/') + path).isFile();
}

QString siteStylesheet(const ExportLook &look)
{
    // The page font comes with the export, so that every browser draws the glyphs Quorvane draws,
    // at the whole pixels Quorvane draws them at.
    // Every element stands at its own pixels from the canvas's corner, its frame inside its box.
    // Labels wrap at words and keep their spaces; a button's caption stays on one centred line,
    // a long one cut at both ends; a picture shows its image unscaled from its top-left corner.
    // A link the keyboard is on is ringed white and black around its box, above the elements
    // beside it, which shows on any colour and leaves a small caption readable; at the canvas's
    // edge the sides within it show.
    return QStringLiteral(
               "@font-face{font-family:%6;src:url(%7) format(\"truetype\");"
               "font-weight:normal;font-style:normal}\n"
               "html,body{margin:0;padding:0}\n"
               "body{background-repeat:no-repeat;background-position:0 0}\n"
               ".b,.l,.p{position:absolute;box-sizing:border-box;margin:0;padding:0;"
               "overflow:hidden}\n"
               ".b,.l{font-family:%6,sans-serif;font-weight:normal;font-style:normal;"
               "line-height:normal;text-decoration:none}\n"
               ".b{display:flex;align-items:center;justify-content:center;white-space:pre;"
               "font-size:%1px;color:%2;background:linear-gradient(%3,%4);"
               "border:1px solid %5;border-radius:2px}\n"
               ".l{display:block;white-space:pre-wrap;text-align:left}\n"
               ".l.e{border:1px solid #000}\n"
               ".p,.p>img{display:block;object-fit:none;object-position:0 0}\n"
               ".p.s>img{width:100%;height:100%}\n"
               ".p.e{outline:1px solid #000;outline-offset:-1px}\n"
               "a:focus-visible,a.p.e:focus-visible{z-index:1;outline:2px solid #fff;"
               "outline-offset:0;box-shadow:0 0 0 5px #000}\n")
        .arg(look.pixelsOf(look.fontPoints))
        .arg(colourText(look.buttonText), colourText(look.buttonFaceTop),
             colourText(look.buttonFaceBottom), colourText(look.buttonFrame),
             cssString(PageFontFamily), cssString(SiteFontName));
}

PageExport pageHtml(const Page &page, const QString &pagePath, const SiteIndex &site,
                    const ExportLook &look)
{
    return PageWriter(pagePath, site, look).write(page);
}
