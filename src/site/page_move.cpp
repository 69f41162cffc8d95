#include "site/page_move.h"

#include "browser/address.h"
#include "page/page_text.h"
#include "page/page_writer.h"
#include "site/site_files.h"
#include "site/site_pages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <optional>

namespace {

const QString NewSuffix = QStringLiteral(".quorvane-new");
const QString OldSuffix = QStringLiteral(".quorvane-old");

bool isRelative(const QString &reference)
{
    return kindOfAddress(reference) == AddressKind::Network &&
           !reference.contains(QLatin1Char(':'));
}

// A reference to `target` from a page in `pageFolder`, in the form the old reference had.
QString referenceTo(const QString &target, const QString &pageFolder, const QString &old)
{
    if (old.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl::fromLocalFile(target).toString();
    if (QDir::isAbsolutePath(old))
        return target;
    return QDir(pageFolder).relativeFilePath(target);
}

std::optional<QString> localTarget(const QString &reference, const QString &page, bool picture)
{
    QString address = resolveReference(reference, page);
    if (!picture)
        address = completePageAddress(address);
    const std::optional<QUrl> url = urlOfAddress(address);
    if (!url || !url->isLocalFile())
        return std::nullopt;
    return QDir::cleanPath(url->toLocalFile());
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
           file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

std::variant<PageMove, QString> planPageMove(const QString &folder, const QString &from,
                                             const QString &to)
{
    PageMove move{QDir::cleanPath(QFileInfo(from).absoluteFilePath()),
                  QDir::cleanPath(QFileInfo(to).absoluteFilePath()),
                  {},
                  {}};
    if (!QFileInfo(move.from).isFile())
        return QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(move.from));
    if (QFileInfo::exists(move.to))
        return QStringLiteral("%1 already exists").arg(QDir::toNativeSeparators(move.to));
    const QDir root(folder);
    for (const QString &file : sitePageFiles(folder)) {
        const QString page = QDir::cleanPath(root.absoluteFilePath(file));
        const bool moved = page == move.from;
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
                const std::optional<QString> target = localTarget(reference, page, picture);
                if (!target)
                    return reference;
                if (!picture && *target == move.from) {
                    changed = true;
                    return referenceTo(move.to, pageFolder, reference);
                }
                if (moved && isRelative(reference) &&
                    QFileInfo(move.from).absolutePath() != pageFolder) {
                    changed = true;
                    return referenceTo(*target, pageFolder, reference);
                }
                return reference;
            });
        const QByteArray bytes = changed ? encodePageText(rewritten) : before;
        if (moved) {
            move.movedBytes = bytes;
        } else if (changed) {
            move.rewrites.append({page, bytes});
        }
    }
    return move;
}

std::optional<QString> carryOut(const PageMove &move)
{
    QList<PageMove::Rewrite> writes = move.rewrites;
    // The moved page is written at its new place; its old file goes once all is in place.
    writes.append({move.to, move.movedBytes});
    QStringList written;
    const auto removeWritten = [&written] {
        for (const QString &file : written)
            QFile::remove(file);
    };
    // A page the user made read-only stays as it is, and so does every other; its owner's write
    // permission counts even for a user who may write anything.
    const auto readOnly = [](const QString &file) {
        return !QFileInfo(file).isWritable() ||
               !QFile::permissions(file).testFlag(QFileDevice::WriteOwner);
    };
    for (const PageMove::Rewrite &write : move.rewrites) {
        if (readOnly(write.file))
            return QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(write.file));
    }
    if (readOnly(move.from))
        return QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(move.from));
    if (!QDir().mkpath(QFileInfo(move.to).absolutePath()))
        return QStringLiteral("the folder of %1 cannot be made")
            .arg(QDir::toNativeSeparators(move.to));
    for (const PageMove::Rewrite &write : writes) {
        const QString fresh = write.file + NewSuffix;
        written << fresh;
        if (!writeWhole(fresh, write.bytes)) {
            removeWritten();
            return QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(write.file));
        }
        // The new version keeps the permissions of the page it replaces.
        const QString original = write.file == move.to ? move.from : write.file;
        QFile::setPermissions(fresh, QFile::permissions(original));
    }

    // Each page is set aside before its new version takes its place, so that it can come back.
    QStringList setAside;
    QStringList placed;
    const auto restore = [&] {
        for (const QString &file : placed)
            QFile::remove(file);
        for (const QString &file : setAside)
            QFile::rename(file + OldSuffix, file);
        removeWritten();
    };
    for (const PageMove::Rewrite &write : writes) {
        if (QFileInfo::exists(write.file)) {
            if (!QFile::rename(write.file, write.file + OldSuffix)) {
                restore();
                return QStringLiteral("%1 cannot be replaced")
                    .arg(QDir::toNativeSeparators(write.file));
            }
            setAside << write.file;
        }
        if (!QFile::rename(write.file + NewSuffix, write.file)) {
            restore();
            return QStringLiteral("%1 cannot be replaced")
                .arg(QDir::toNativeSeparators(write.file));
        }
        placed << write.file;
        written.removeOne(write.file + NewSuffix);
    }
    if (!QFile::remove(move.from)) {
        restore();
        return QStringLiteral("%1 cannot be removed").arg(QDir::toNativeSeparators(move.from));
    }
    for (const QString &file : setAside)
        QFile::remove(file + OldSuffix);
    return std::nullopt;
}
