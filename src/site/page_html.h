#pragma once

#include "site/export_look.h"
#include "site/picture_files.h"

#include <QHash>
#include <QList>
#include <QMutex>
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
    // The pages of the site that are not exported, with why: a link to one says so.
    QHash<QString, QString> notExported;

    // Why the site's picture file at the path relative to its folder would not show on a page
    // ("no such file", "not a picture..."); empty when it would. Each file is read once however
    // many pages and threads ask, through every copy of the index.
    QString pictureFailure(const QString &file) const;
    // Whether the site's file at the path relative to its folder is really outside it, reached
    // through a symbolic link: such a file is never read, nor copied into an export.
    bool leadsOutside(const QString &file) const;
    // Whether something that is no file (a folder, a pipe) is at the path relative to the site's
    // folder: no picture will ever show there, as a file added later would.
    bool holdsNoFile(const QString &path) const;
    // Whether a file is at the path relative to the site's folder.
    bool holdsFile(const QString &path) const;
    std::shared_ptr<PictureFiles> pictureFiles = std::make_shared<PictureFiles>();

    // What leadsOutside found, file by file, shared by every copy of the index: finding where a
    // file really is asks the system about every folder of its path, and every page asks about
    // the same few pictures.
    struct RealPlaces
    {
        QMutex mutex;
        // The site's folder as it really is; empty until first asked.
        QString site;
        QHash<QString, bool> outside;
    };
    std::shared_ptr<RealPlaces> realPlaces = std::make_shared<RealPlaces>();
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
