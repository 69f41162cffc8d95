#include "app/drawing_record.h"

#include "page/whole_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace {

// Enough for every drawing a user keeps replacing; older ones are let go.
constexpr qsizetype MostDrawings = 1000;
// A record far larger than MostDrawings lines is no record of ours.
constexpr qint64 MostRecordBytes = 4 * 1024 * 1024;

// The file's real path, symbolic links followed, so that every name of one file finds its record.
QString realPath(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : real;
}

std::optional<QByteArray> hashOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result().toHex();
}

// The record's lines, "HASH  PATH", oldest first.
QList<std::pair<QByteArray, QString>> readRecord(const QString &file)
{
    QList<std::pair<QByteArray, QString>> drawings;
    QFile record(file);
    if (!QFileInfo(file).isFile() || QFileInfo(file).size() > MostRecordBytes ||
        !record.open(QIODevice::ReadOnly))
        return drawings;
    for (const QByteArray &line : record.readAll().split('\n')) {
        const qsizetype gap = line.indexOf("  ");
        if (gap == 64)
            drawings.append({line.left(gap), QString::fromUtf8(line.mid(gap + 2))});
    }
    return drawings;
}

} // namespace

DrawingRecord::DrawingRecord()
    : DrawingRecord(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                    QStringLiteral("/drawings.sha256"))
{}

DrawingRecord::DrawingRecord(QString file) : m_file(std::move(file)) {}

std::optional<bool> DrawingRecord::isAsDrawn(const QString &path) const
{
    const QString name = realPath(path);
    const auto drawings = readRecord(m_file);
    for (auto each = drawings.crbegin(); each != drawings.crend(); ++each) {
        if (each->second == name)
            return hashOfFile(name) == each->first;
    }
    return std::nullopt;
}

void DrawingRecord::drawn(const QString &path) const
{
    const QString name = realPath(path);
    const std::optional<QByteArray> hash = hashOfFile(name);
    if (!hash)
        return;
    auto drawings = readRecord(m_file);
    drawings.removeIf([&name](const auto &drawing) { return drawing.second == name; });
    drawings.append({*hash, name});
    if (drawings.size() > MostDrawings)
        drawings.remove(0, drawings.size() - MostDrawings);
    QByteArray text;
    for (const auto &[sum, file] : std::as_const(drawings))
        text += sum + "  " + file.toUtf8() + '\n';
    // A drawing not recorded is replaced as one of an earlier version is: the record only ever
    // keeps a file from being replaced, so failing to write it loses nothing of the user's.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    writeWholeFile(m_file, text);
}
