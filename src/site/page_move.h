#pragma once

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
    // Absolute paths.
    QString from;
    QString to;
    // Every page file whose text changes, with its new bytes; the moved page is among them under
    // its old path when its text changes.
    struct Rewrite
    {
        QString file;
        QByteArray bytes;
    };
    QList<Rewrite> rewrites;
    // The moved page's bytes at its new place.
    QByteArray movedBytes;
};

// The move of the page `from` of the site in `folder` to `to`, with the pages to rewrite; the
// reason when it cannot be made (no such page, a file already at `to`, a page that cannot be
// read).
std::variant<PageMove, QString> planPageMove(const QString &folder, const QString &from,
                                             const QString &to);

// Carries the move out whole or not at all: every new version is written beside its page first,
// then the pages are replaced; on any failure what was there is restored. The reason on failure.
std::optional<QString> carryOut(const PageMove &move);
