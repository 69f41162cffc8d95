#include "site/page_move.h"

#include "browser/address.h"
#include "page/page_text.h"
#include "site/local_target.h"
#include "site/site_files.h"
#include "site/site_pages.h"
#include "site/site_write_journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

bool isRelative(const QString &reference)
{
    return kindOfAddress(reference) == AddressKind::Network &&
           !reference.contains(QLatin1Char(':'));
}

// A reference to `target` from a page in `pageFolder`, in the form the old reference had.
QString referenceTo(const QString &target, const QString &pageFolder, const QString &old,
                    const QString &siteFolder)
{
    if (old.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl::fromLocalFile(target).toString();
    if (isFromSiteRoot(old, siteFolder))
        return QLatin1Char('/') + QDir(siteFolder).relativeFilePath(target);
    if (QDir::isAbsolutePath(old))
        return target;
    return QDir(pageFolder).relativeFilePath(target);
}

} // namespace

std::variant<PageMove, QString> planPageMove(const QString &folder, const QString &from,
                                             const QString &to, QStringList *recovered)
{
    const SiteReadHold hold = holdSiteForReading(folder, SiteWriteWaitMilliseconds);
    if (recovered)
        *recovered += hold.recovered;
    if (!hold.busy.isEmpty())
        return hold.busy;
    PageMove move;
    move.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    move.from = QDir::cleanPath(QFileInfo(from).absoluteFilePath());
    move.to = QDir::cleanPath(QFileInfo(to).absoluteFilePath());
    if (!QFileInfo(move.from).isFile())
        return QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(move.from));
    if (QFileInfo(move.from).isSymLink())
        return QStringLiteral("%1 is a symbolic link; move the page it leads to")
            .arg(QDir::toNativeSeparators(move.from));
    if (QFileInfo::exists(move.to) || QFileInfo(move.to).isSymLink())
        return QStringLiteral("%1 already exists").arg(QDir::toNativeSeparators(move.to));
    // A link is one line of a page file: a name with a line break in it cannot be linked to.
    if (std::any_of(move.to.cbegin(), move.to.cend(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("a page's name cannot hold a line break or another control "
                              "character");
    if (!reallyInside(move.to, move.folder))
        return QStringLiteral("%1 is outside the site: a symbolic link leads out of it")
            .arg(QDir::toNativeSeparators(move.to));
    const QDir root(folder);
    for (const QString &file : sitePageFiles(folder)) {
        const QString page = QDir::cleanPath(root.absoluteFilePath(file));
        const bool moved = page == move.from;
        // A symbolic link is the user's and stays one: the page it leads to is rewritten where it
        // is, and a link to nothing holds no link to rewrite.
        if (QFileInfo(page).isSymLink())
            continue;
        const PageFileReading reading = readPageFile(page);
        if (reading.status != PageFileReading::Status::Read)
            return QStringLiteral("%1 cannot be read: %2").arg(file, reading.error);
        QFile original(page);
        if (!original.open(QIODevice::ReadOnly))
            return QStringLiteral("%1 cannot be read: %2").arg(file, original.errorString());
        const QByteArray before = original.readAll();
        const QString text = PageText::decode(before);
        // The moved page's references are read from its old place and written from its new one.
        const QString pageFolder = QFileInfo(moved ? move.to : page).absolutePath();
        bool changed = false;
        const QString rewritten =
            replaceReferences(text, [&](const QString &reference, bool picture) {
                // A place in the page itself stays where it is, wherever the page goes.
                if (!picture && splitLink(reference).page.isEmpty())
                    return reference;
                const std::optional<QString> target =
                    localTargetOf(reference, page, picture, move.folder);
                if (!target)
                    return reference;
                // A link's place in the page or query goes with it.
                const QString rest = picture ? QString() : splitLink(reference).rest;
                if (!picture && *target == move.from) {
                    changed = true;
                    return referenceTo(move.to, pageFolder, reference, move.folder) + rest;
                }
                if (moved && isRelative(reference) &&
                    QFileInfo(move.from).absolutePath() != pageFolder) {
                    changed = true;
                    return referenceTo(*target, pageFolder, reference, move.folder) + rest;
                }
                return reference;
            });
        const QByteArray bytes = changed ? PageText::encodeLike(rewritten, before) : before;
        if (moved) {
            move.movedBytes = bytes;
            move.movedRead = contentHash(before);
        } else if (changed) {
            move.rewrites.append({page, bytes, contentHash(before)});
        }
    }
    return move;
}

std::optional<SiteWriteFailure> carryOut(const PageMove &move, const SiteWriteFaults &faults)
{
    const QDir root(move.folder);
    const auto shown = [&root](const QString &file) { return root.relativeFilePath(file); };
    // A page the user made read-only stays as it is, and so does every other; its owner's write
    // permission counts even for a user who may write anything.
    const auto readOnly = [](const QString &file) {
        return !QFileInfo(file).isWritable() ||
               !QFile::permissions(file).testFlag(QFileDevice::WriteOwner);
    };
    QList<FileChange> changes;
    for (const PageMove::Rewrite &rewrite : move.rewrites) {
        if (readOnly(rewrite.file))
            return SiteWriteFailure{
                SiteWriteFailure::Kind::CannotWrite, rewrite.file,
                QStringLiteral("%1 cannot be written").arg(shown(rewrite.file))};
        // The new version keeps the permissions of the page it replaces.
        changes.append(
            {rewrite.file, rewrite.read, rewrite.bytes, QFile::permissions(rewrite.file)});
    }
    if (readOnly(move.from))
        return SiteWriteFailure{SiteWriteFailure::Kind::CannotWrite, move.from,
                                QStringLiteral("%1 cannot be written").arg(shown(move.from))};
    changes.append({move.to, std::nullopt, move.movedBytes, QFile::permissions(move.from)});
    changes.append({move.from, move.movedRead, std::nullopt, std::nullopt});
    const QString purpose = QStringLiteral("moving %1 to %2").arg(shown(move.from), shown(move.to));
    std::optional<SiteWriteFailure> failure = writeSiteFiles(move.folder, changes, purpose, faults);
    if (failure && failure->kind == SiteWriteFailure::Kind::Changed && !failure->file.isEmpty())
        failure->reason =
            (failure->file == move.to ? QStringLiteral("%1 was made since the move was planned")
                                      : QStringLiteral("%1 was changed since the move was planned"))
                .arg(shown(failure->file));
    return failure;
}
