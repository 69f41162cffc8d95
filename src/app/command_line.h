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

// --check-site DIR [--online]: a site to check with no window.
struct SiteCheckRequest
{
    QString folder;
    bool online = false;
};

// A site to export as web pages, with no window: its folder and the folder to export to.
struct SiteExportRequest
{
    QString source;
    QString output;
};

// What the command line asks for: a start, a site to check or to export, or an exit with a status once
// --help, --version or an error has been answered on the terminal.
struct CommandLine
{
    StartRequest request;
    std::optional<SiteExportRequest> siteExport;
    std::optional<int> exitStatus;
    std::optional<SiteCheckRequest> siteCheck;
    std::optional<SitePublishRequest> sitePublish;
};

// Reads the whole command line, arguments[0] being the program. It needs no window system, so
// that --help and --version answer on a terminal without a display.
CommandLine readCommandLine(const QStringList &arguments, const QString &workingDirectory);
