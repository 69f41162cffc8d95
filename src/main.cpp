#include "app/canvas.h"
#include "app/command_line.h"
#include "app/file_size_limit.h"
#include "app/first_frame_report.h"
#include "app/main_window.h"
#include "app/render_cli.h"
#include "app/toolkit_messages.h"
#include "browser/save_site_cli.h"
#include "site/check_site_cli.h"
#include "site/export_site_cli.h"
#include "site/move_page_cli.h"
#include "site/publish_cli.h"
#include "site/termination_signals.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));

    // Read before the window system is reached, so that --help works without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = readCommandLine(arguments, QDir::currentPath());
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    if (commandLine.siteCheck || commandLine.siteExport || commandLine.render ||
        commandLine.pageMove || commandLine.siteSave || commandLine.sitePublish)
        silenceToolkitMessages();
    if (commandLine.siteCheck) {
        chooseDisplaylessPlatform();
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

    QApplication application(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("io.github.quorvane.Quorvane"));
    quitOnTerminationSignals();
    letWritesFailAtFileSizeLimit();

    Form1 window;
    // The page asked for, or the work recovered, is built before the window is shown, so that its
    // first frame holds the whole page.
    window.startWith(commandLine.request);
    window.show();
    // Take the keyboard at once, so that the menu shortcuts work before the first click even on a
    // desktop without a window manager.
    window.activateWindow();
    reportFirstFrameWhenAsked(window.canvas(), sinceStart);
    return QApplication::exec();
}
