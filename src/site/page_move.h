#pragma once

#include "site/site_write.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// Moving or renaming a page of a site with every link to it kept: the pages whose links lead to
// it get those links rewritten, relative links staying relative, and the page's own relative
// links and pictures are rewritten when it changes folder.
struct PageMove
{
    // The site's folder and the page's old and new places, absolute.
    QString folder;
    QString from;
    QString to;
    // Every other page file whose text changes, with its new bytes and the hash (contentHash) of
    // the bytes the plan read: a page changed since is not replaced.
    struct Rewrite
    {
        QString file;
        QByteArray bytes;
        QByteArray read;
    };
    QList<Rewrite> rewrites;
    // The moved page's bytes at its new place, and the hash of the bytes read at its old one.
    QByteArray movedBytes;
    QByteArray movedRead;
};

// The move of the page `from` of the site in `folder` to `to`, with the pages to rewrite; the
// reason when it cannot be made (no such page, a file already at `to`, a page that cannot be
// read, another run using the site still after a wait). The site is held while it is read, so
// that no other run's move is seen half made, and a move of the site that a crash interrupted is
// completed or undone first; what that did is added to `recovered`, a line each.
std::variant<PageMove, QString> planPageMove(const QString &folder, const QString &from,
                                             const QString &to, QStringList *recovered = nullptr);

// Carries the move out whole or not at all, even across a crash (site_write.h). Each page is read
// again at the moment it is replaced: a page changed since the plan was made (while the user was
// asked, say) stops the move, every page is put back, and the failure names that page. The reason
// names pages relative to the site.
std::optional<SiteWriteFailure> carryOut(const PageMove &move, const SiteWriteFaults &faults = {});
