#include "site/move_page_cli.h"

#include "site/page_move.h"
#include "site/site_check.h"
#include "site/site_write.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

int refuse(const QString &reason)
{
    std::fprintf(stderr, "quorvane: %s\n", qPrintable(reason));
    return 2;
}

} // namespace

int runMovePage(int &argc, char **argv, const QString &site, const QString &from, const QString &to)
{
    const QCoreApplication application(argc, argv);
    if (const std::optional<QString> problem = siteFolderProblem(site))
        return refuse(*problem);
    const QDir root(QDir::cleanPath(QFileInfo(site).absoluteFilePath()));
    const QString oldPath = QDir::cleanPath(root.absoluteFilePath(from));
    QString newPath = QDir::cleanPath(root.absoluteFilePath(to));
    // As in the site panel, a new place without the suffix is a page all the same.
    if (!newPath.endsWith(QLatin1String(".qvif"), Qt::CaseInsensitive))
        newPath += QLatin1String(".qvif");
    for (const QString &path : {oldPath, newPath}) {
        if (root.relativeFilePath(path).startsWith(QLatin1String("../")))
            return refuse(QStringLiteral("%1 is outside the site %2").arg(path, site));
    }
    if (!oldPath.endsWith(QLatin1String(".qvif"), Qt::CaseInsensitive))
        return refuse(QStringLiteral("%1 is no page of the site %2").arg(from, site));

    // A move that a crash interrupted is finished or undone first, and said so: only then is it
    // known where the page is. Another run's move is waited for, as it sets pages aside.
    const auto tell = [](const QStringList &lines) {
        for (const QString &line : lines)
            std::fprintf(stderr, "quorvane: %s\n", qPrintable(line));
    };
    {
        const SiteReadHold hold = holdSiteForReading(root.path(), SiteWriteWaitMilliseconds);
        tell(hold.recovered);
        if (!hold.busy.isEmpty())
            return refuse(QStringLiteral("%1 cannot be moved: %2").arg(from, hold.busy));
        if (!QFileInfo(oldPath).isFile())
            return refuse(QStringLiteral("%1 is no page of the site %2").arg(from, site));
    }
    QStringList recovered;
    const auto plan = planPageMove(root.path(), oldPath, newPath, &recovered);
    tell(recovered);
    if (const QString *reason = std::get_if<QString>(&plan))
        return refuse(QStringLiteral("%1 cannot be moved: %2").arg(from, *reason));
    const PageMove &move = std::get<PageMove>(plan);
    const QString prefix = site.endsWith(QLatin1Char('/')) ? site : site + QLatin1Char('/');
    const auto shown = [&](const QString &path) { return prefix + root.relativeFilePath(path); };
    if (const std::optional<SiteWriteFailure> failure = carryOut(move)) {
        // No page stopped it: the move cannot be made now, as when another run holds the site.
        if (failure->kind == SiteWriteFailure::Kind::Busy)
            return refuse(QStringLiteral("%1 cannot be moved: %2").arg(from, failure->reason));
        // The reason begins with the page it is about, which the line names first.
        const QString file = failure->file.isEmpty() ? site : shown(failure->file);
        QString detail = failure->reason;
        const QString named = root.relativeFilePath(failure->file) + QLatin1Char(' ');
        if (!failure->file.isEmpty() && detail.startsWith(named))
            detail = detail.mid(named.size());
        std::printf("%s: error: %s\n", qPrintable(file), qPrintable(detail));
        std::printf("Nothing was moved\n");
        std::fflush(stdout);
        return 1;
    }
    for (const PageMove::Rewrite &rewrite : move.rewrites)
        std::printf("%s: rewritten\n", qPrintable(shown(rewrite.file)));
    std::printf("Moved %s to %s\n", qPrintable(shown(move.from)), qPrintable(shown(move.to)));
    std::fflush(stdout);
    return 0;
}
