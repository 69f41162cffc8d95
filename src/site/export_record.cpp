/*
 * Turns an ExportRecord into the marker's JSON and back, and reads the marker of an output folder.
 * Reading is lenient entry by entry: a file or folder whose path, size or hash fails the checks is
 * dropped and the rest are kept. Text that is no JSON object gives an empty record.
 */
#include "site/export_record.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// No record is larger than this: a site of 100,000 files records well under it.
constexpr qint64 MostRecordBytes = 64 * 1024 * 1024;

// A path that could lead out of the folder, or to the marker itself, names no file of it.
bool isPathInFolder(const QString &path)
{
    // This rejects the empty path, the marker, and any path with an empty, "." or ".." part, so
    // "/a", "a//b", "a/" and "a/../b" all fail.
    if (path.isEmpty() || path == ExportMarkerName)
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

} // namespace

QJsonObject ExportRecord::toJson() const
{
    QJsonArray fileList;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        fileList.append(
            QJsonObject{{QStringLiteral("path"), file.key()},
                        {QStringLiteral("size"), double(file->size)},
                        {QStringLiteral("blake2b256"), QString::fromLatin1(file->hash.toHex())}});
    }
    // QMap already yields files in path order, and the folders are sorted too, so the same record
    // always gives the same text.
    QStringList folderList(folders.cbegin(), folders.cend());
    folderList.sort();
    const QJsonObject record{
        {QStringLiteral("madeBy"), QStringLiteral("Quorvane's Export Site")},
        {QStringLiteral("note"),
         QStringLiteral("The next export replaces or removes the files below while they are as "
                        "it wrote them, and leaves every other file in this folder as it is.")},
        {QStringLiteral("files"), fileList},
        {QStringLiteral("folders"), QJsonArray::fromStringList(folderList)}};
    return record;
}

QByteArray ExportRecord::toBytes() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

ExportRecord ExportRecord::fromBytes(const QByteArray &bytes)
{
    return fromJson(QJsonDocument::fromJson(bytes).object());
}

ExportRecord ExportRecord::fromJson(const QJsonObject &object)
{
    ExportRecord record;
    for (const QJsonValue &value : object.value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = value.toObject();
        const QString path = file.value(QStringLiteral("path")).toString();
        // A missing or non-numeric size reads as -1 and drops the entry, as does a hash that does
        // not decode to HashBytes bytes.
        const double size = file.value(QStringLiteral("size")).toDouble(-1);
        const QByteArray hash =
            QByteArray::fromHex(file.value(QStringLiteral("blake2b256")).toString().toLatin1());
        if (!isPathInFolder(path) || size < 0 || hash.size() != WrittenFile::HashBytes)
            continue;
        // A path listed twice keeps its last entry.
        record.files.insert(path, WrittenFile{qint64(size), hash});
    }
    for (const QJsonValue &value : object.value(QStringLiteral("folders")).toArray()) {
        const QString folder = value.toString();
        if (isPathInFolder(folder))
            record.folders.insert(folder);
    }
    return record;
}

ExportRecord readExportRecord(const QString &output)
{
    QFile marker(output + QLatin1Char('/') + ExportMarkerName);
    // A marker that cannot be opened, whether missing or not, records nothing; at most
    // MostRecordBytes of it are read.
    if (!marker.open(QIODevice::ReadOnly))
        return {};
    return ExportRecord::fromBytes(marker.read(MostRecordBytes));
}
