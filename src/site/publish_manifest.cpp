/*
 * Writes a PublishManifest as one line of compact JSON, with a format tag and "files" and
 * "pending" objects keyed by site path, and reads it back. Reading checks every entry's path, size
 * and hash. One bad entry, a wrong format tag or malformed JSON rejects the whole manifest.
 */
#include "site/publish_manifest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace {

const QString FormatKey = QStringLiteral("format");
// Compared exactly on reading; any other tag makes manifestFromBytes give nothing.
const QString FormatName = QStringLiteral("quorvane-publish 1");

// Exactly 64 lowercase hexadecimal digits; "AB..." in capitals is refused.
bool isHash(const QByteArray &hash)
{
    if (hash.size() != 64)
        return false;
    for (const char c : hash) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

bool isSitePath(const QString &path)
{
    if (path.isEmpty() || path.contains(QLatin1Char('\\')) || path.contains(QChar(0)))
        return false;
    // An empty segment catches "/a" (leading), "a/" (trailing) and "a//b" (doubled).
    const QStringList segments = path.split(QLatin1Char('/'));
    return std::none_of(segments.cbegin(), segments.cend(), [](const QString &segment) {
        return segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..");
    });
}

QByteArray manifestBytes(const PublishManifest &manifest)
{
    QJsonObject files;
    for (auto file = manifest.files.cbegin(); file != manifest.files.cend(); ++file) {
        files.insert(
            file.key(),
            QJsonObject{{QStringLiteral("size"), double(file->size)},
                        {QStringLiteral("hash"), QString::fromLatin1(file->hash)},
                        {QStringLiteral("etag"), QString::fromLatin1(file->etag)},
                        {QStringLiteral("modified"), QString::fromLatin1(file->lastModified)}});
    }
    QJsonObject pending;
    for (auto file = manifest.pending.cbegin(); file != manifest.pending.cend(); ++file) {
        pending.insert(file.key(),
                       QJsonObject{{QStringLiteral("size"), double(file->size)},
                                   {QStringLiteral("hash"), QString::fromLatin1(file->hash)}});
    }
    const QJsonObject root{{FormatKey, FormatName},
                           {QStringLiteral("files"), files},
                           {QStringLiteral("pending"), pending}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<PublishManifest> manifestFromBytes(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (root.value(FormatKey).toString() != FormatName)
        return std::nullopt;
    PublishManifest manifest;
    const auto sizeOf = [](const QJsonObject &entry) {
        // A missing or non-numeric size gives the default -1, which fails the test below.
        const double size = entry.value(QStringLiteral("size")).toDouble(-1);
        // The bound stays under 2^53 (about 9.007e15), so every accepted size is an integer a
        // double holds exactly; a fractional size is truncated.
        return size >= 0 && size < 9.0e15 ? std::optional<qint64>(qint64(size)) : std::nullopt;
    };
    // A missing "files" or "pending" reads as an empty object, giving an empty map rather than a
    // failure.
    const QJsonObject files = root.value(QStringLiteral("files")).toObject();
    for (auto entry = files.constBegin(); entry != files.constEnd(); ++entry) {
        const QJsonObject file = entry.value().toObject();
        const std::optional<qint64> size = sizeOf(file);
        const QByteArray hash = file.value(QStringLiteral("hash")).toString().toLatin1();
        if (!isSitePath(entry.key()) || !size || !isHash(hash))
            return std::nullopt;
        manifest.files.insert(
            entry.key(), {*size, hash, file.value(QStringLiteral("etag")).toString().toLatin1(),
                          file.value(QStringLiteral("modified")).toString().toLatin1()});
    }
    const QJsonObject pending = root.value(QStringLiteral("pending")).toObject();
    for (auto entry = pending.constBegin(); entry != pending.constEnd(); ++entry) {
        const QJsonObject file = entry.value().toObject();
        const std::optional<qint64> size = sizeOf(file);
        const QByteArray hash = file.value(QStringLiteral("hash")).toString().toLatin1();
        if (!isSitePath(entry.key()) || !size || !isHash(hash))
            return std::nullopt;
        manifest.pending.insert(entry.key(), {*size, hash});
    }
    return manifest;
}
