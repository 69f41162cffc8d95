/*
 * Runs a site save from the command line. It checks the address and the folder, then drives a
 * SiteSaver to its end inside a local event loop. It then prints the recovery lines, the notes and
 * a summary, and turns the counts into an exit status.
 */
#include "browser/save_site_cli.h"

#include "browser/address.h"
#include "browser/site_saver.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <cstdio>

int runSaveSite(int &argc, char **argv, const QString &address, const QString &folder, int depth)
{
    const QCoreApplication application(argc, argv);
    // Each refusal prints one line to standard error and returns status 2, the same status as a
    // save that saved nothing.
    const auto refuse = [](const QString &reason) {
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(reason));
        return 2;
    };
    if (!urlOfAddress(address))
        return refuse(QStringLiteral("%1 is no http, https or file address").arg(address));
    const QFileInfo target(folder);
    if (target.exists() && !target.isDir())
        return refuse(QStringLiteral("%1 is not a folder").arg(folder));

    SiteSaver saver(address, QDir::cleanPath(target.absoluteFilePath()), depth);
    std::optional<SiteSaver::End> end;
    QEventLoop loop;
    QObject::connect(&saver, &SiteSaver::finished, &loop, [&](SiteSaver::End how) {
        end = how;
        loop.quit();
    });
    saver.start();
    // finished may already have been emitted inside start() when nothing is left to fetch, and
    // then loop.quit() ran before exec(). The loop is entered only if no end has been seen, so it
    // never waits forever.
    if (!end)
        loop.exec();
    for (const QString &line : saver.recovered())
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(line));
    for (const QString &line : saver.messages(folder))
        std::printf("%s\n", qPrintable(line));
    if (end == SiteSaver::End::Limited)
        std::printf("%s: warning: the site is larger than %d files or %lld MiB; the rest was "
                    "left\n",
                    qPrintable(address), SiteSaver::MaximumFiles,
                    SiteSaver::MaximumBytes / (1024 * 1024));
    std::printf("%s\n", qPrintable(savedFilesSummary(saver.filesSaved(), folder)));
    std::fflush(stdout);
    // If every file was kept or failed, the status is 2. Otherwise the status is 1 when any file
    // was kept, any failed or a limit stopped the save, and 0 when none of these happened.
    if (saver.filesSaved() == 0)
        return 2;
    return saver.filesKept() > 0 || saver.failures() > 0 || end == SiteSaver::End::Limited ? 1 : 0;
}
