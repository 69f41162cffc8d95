#include "app/canvas.h"
#include "app/command_line.h"
#include "app/command_line_modes.h"
#include "app/file_size_limit.h"
#include "app/first_frame_report.h"
#include "app/page_window.h"
#include "site/termination_signals.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <memory>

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
    // A write past the file size limit fails and is told, in every mode, rather than ending the
    // program in the middle of it.
    letWritesFailAtFileSizeLimit();
    if (const std::optional<int> status = runCommandLineMode(commandLine, argc, argv))
        return *status;

    QApplication application(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("io.github.quorvane.Quorvane"));
    quitOnTerminationSignals();

    const std::unique_ptr<PageWindow> window = createPageWindow();
    // The page asked for, or the work recovered, is built before the window is shown, so that its
    // first frame holds the whole page.
    window->startWith(commandLine.request);
    window->show();
    // Take the keyboard at once, so that the menu shortcuts work before the first click even on a
    // desktop without a window manager.
    window->activateWindow();
    reportFirstFrameWhenAsked(window->canvas(), sinceStart);
    return QApplication::exec();
}
