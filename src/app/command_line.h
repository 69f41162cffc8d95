#pragma once

#include "site/publish_request.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the program was asked to show at start: nothing, a page file to edit or an address to
// browse.
struct StartRequest
{
    enum class Kind
    {
        None,
        PageFile,
        Address,
        Error
    };
    Kind kind = Kind::None;
    // The absolute path of the page file, the address, or the message of an error.
    QString value;
};

// Reads the one optional argument. An http, https or file address is browsed; anything else is
// taken as the path of a page file, relative to the working directory.
StartRequest startRequestFor(const QStringList &positionalArguments,
                             const QString &workingDirectory);

// --check-site DIR [--online] [--lang TAG]: a site to check with no window.
struct SiteCheckRequest
{
    QString folder;
    bool online = false;
    // The language whose dictionary judges spelling; the default one when not given.
    std::optional<QString> language;
};

// A site to export as web pages, with no window: its folder, the folder to export to, and the
// language tag of its pages (the system's language when empty).
struct SiteExportRequest
{
    QString source;
    QString output;
    QString language;
};

// A page file to draw into a PNG, PDF or SVG file, with no window.
struct PageRenderRequest
{
    QString page;
    QString output;
};

// --move-page SITE OLD NEW: a page of the site in folder SITE to move with no window; OLD and NEW
// are relative to SITE.
struct PageMoveRequest
{
    QString site;
    QString from;
    QString to;
};

// --save-site URL DIR [--depth N]: a served site to save into a folder with no window.
struct SiteSaveRequest
{
    QString address;
    QString folder;
    int depth = 2;
};

// What the command line asks for: a start, a site to check, export or save, a page to move or to
// draw, or an exit with a status once --help, --version or an error has been answered on the
// terminal.
struct CommandLine
{
    StartRequest request;
    std::optional<SiteExportRequest> siteExport;
    std::optional<int> exitStatus;
    std::optional<SiteCheckRequest> siteCheck;
    std::optional<PageRenderRequest> render;
    std::optional<PageMoveRequest> pageMove;
    std::optional<SiteSaveRequest> siteSave;
    std::optional<SitePublishRequest> sitePublish;
};

// Reads the whole command line, arguments[0] being the program. It needs no window system, so
// that --help and --version answer on a terminal without a display.
CommandLine readCommandLine(const QStringList &arguments, const QString &workingDirectory);
