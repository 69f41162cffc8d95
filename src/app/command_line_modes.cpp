/*
 * Hands the first windowless mode found in the parsed command line to its runner and returns that
 * runner's exit status, or nothing so that the caller goes on to open the window. The checks run
 * in a fixed order, so if more than one mode were set, the earlier one wins. The site check builds
 * its QGuiApplication here; the other modes receive argc and argv and build their own.
 */
#include "app/command_line_modes.h"

#include "app/render_cli.h"
#include "app/toolkit_messages.h"
#include "browser/save_site_cli.h"
#include "site/check_site_cli.h"
#include "site/export_site_cli.h"
#include "site/move_page_cli.h"
#include "site/publish_cli.h"

#include <QGuiApplication>

#include <cstdio>

std::optional<int> runCommandLineMode(const CommandLine &commandLine, int &argc, char **argv)
{
    // Toolkit messages are silenced before any application exists, so messages printed while it
    // starts up are silenced too.
    if (commandLine.siteCheck || commandLine.siteExport || commandLine.render ||
        commandLine.pageMove || commandLine.siteSave || commandLine.sitePublish)
        silenceToolkitMessages();
    if (commandLine.siteCheck) {
        // The platform has to be chosen before the QGuiApplication below is constructed, because
        // Qt picks its platform plugin at construction.
        chooseDisplaylessPlatform();
        // The application lives until the return, so it exists for the whole of runCheckSite.
        const QGuiApplication application(argc, argv);
        return runCheckSite(commandLine.siteCheck->folder, commandLine.siteCheck->online, stdout,
                            stderr, commandLine.siteCheck->language);
    }
    if (commandLine.siteExport)
        return runExportSite(argc, argv, commandLine.siteExport->source,
                             commandLine.siteExport->output, commandLine.siteExport->language);
    if (commandLine.render)
        return runRender(argc, argv, commandLine.render->page, commandLine.render->output);
    if (const std::optional<PageMoveRequest> &move = commandLine.pageMove)
        return runMovePage(argc, argv, move->site, move->from, move->to);
    if (const std::optional<SiteSaveRequest> &save = commandLine.siteSave)
        return runSaveSite(argc, argv, save->address, save->folder, save->depth);
    if (commandLine.sitePublish)
        return runPublish(argc, argv, *commandLine.sitePublish);
    // No mode was asked for, so the window starts.
    return std::nullopt;
}
