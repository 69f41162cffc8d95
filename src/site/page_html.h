#pragma once

#include "site/export_look.h"
#include "site/picture_files.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Page;

// The stylesheet every exported page shares, and its file name in the export's top folder.
inline const QString SiteStylesheetName = QStringLiteral("quorvane-site.css");
QString siteStylesheet(const ExportLook &look);
// The page font's file, which the stylesheet loads, in the export's top folder.
inline const QString SiteFontName = QStringLiteral("quorvane-dejavu-sans.ttf");

// Something of a page that its web page leaves out, at the key of the page file that holds it.
struct ExportWarning
{
    QString place;
    QString detail;

    bool operator==(const ExportWarning &) const = default;
};

// The pages of a site being exported, by their paths relative to its folder, with their titles.
struct SiteIndex
{
    QString folder;
    QHash<QString, QString> titles;

    // Why the site's picture file at the path relative to its folder would not show on a page
    // ("no such file", "not a picture..."); empty when it would. Each file is read once however
    // many pages and threads ask, through every copy of the index.
    QString pictureFailure(const QString &file) const;
    // Whether the site's file at the path relative to its folder is really outside it, reached
    // through a symbolic link: such a file is never read, nor copied into an export.
    bool leadsOutside(const QString &file) const;
    std::shared_ptr<PictureFiles> pictureFiles = std::make_shared<PictureFiles>();
};

struct PageExport
{
    QString html;
    QList<ExportWarning> warnings;
    // The pictures of the site the web page shows, relative to the site's folder: those that
    // would show on the page; a picture that would not keeps its name in the web page, so that a
    // link checker finds it missing, as the site check does.
    QStringList pictures;
};

// A page as a web page that a browser shows as Quorvane shows it: the canvas at the top-left corner
// of the window in the page's colour and background picture, and every element Quorvane shows
// absolutely placed at its own pixels, stacked as Quorvane stacks them (pictures, then labels,
// then the buttons above them all), written in reading order (by top, then left), which is the
// order the keyboard takes. Only links take the keyboard's focus. Hidden elements and empty slots
// are left out.
PageExport pageHtml(const Page &page, const QString &pagePath, const SiteIndex &site,
                    const ExportLook &look);
