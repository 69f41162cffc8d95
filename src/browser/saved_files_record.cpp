/*
 * Reads and writes the per-folder record of saved files. Each line is a hexadecimal SHA-256 hash,
 * two spaces and a path. The lines are held in a map keyed by path, so bytes() always writes them
 * sorted.
 */
#include "browser/saved_files_record.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

namespace {

// A record larger than this names far more files than a save writes: it is not one.
constexpr qint64 LargestRecord = 16 * 1024 * 1024;

} // namespace

SavedFilesRecord SavedFilesRecord::read(const QString &folder)
{
    QFile file(folder + QLatin1Char('/') + FileName);
    // A missing, unreadable or oversized record gives an empty one, so every file in the folder
    // then counts as not made by a save.
    if (!file.open(QIODevice::ReadOnly) || file.size() > LargestRecord)
        return {};
    return fromBytes(file.readAll());
}

SavedFilesRecord SavedFilesRecord::fromBytes(const QByteArray &bytes)
{
    const int hashLength = QCryptographicHash::hashLength(QCryptographicHash::Sha256);
    SavedFilesRecord record;
    for (const QByteArray &line : bytes.split('\n')) {
        // "HASH  PATH": the hash in hexadecimal, two spaces, the path.
        if (line.size() <= 2 * hashLength + 2 || line.mid(2 * hashLength, 2) != "  ")
            continue;
        const QByteArray hash = QByteArray::fromHex(line.left(2 * hashLength));
        // Hex is decoded and encoded again, and the result must match the lowercased original.
        // This drops lines with stray characters but accepts uppercase digits.
        if (hash.size() != hashLength || hash.toHex() != line.left(2 * hashLength).toLower())
            continue;
        // A path listed twice keeps the hash of its later line.
        record.m_hashes.insert(QString::fromUtf8(line.mid(2 * hashLength + 2)), hash);
    }
    return record;
}

std::optional<QByteArray> SavedFilesRecord::hashOf(const QString &path) const
{
    const auto found = m_hashes.constFind(path);
    if (found == m_hashes.cend())
        return std::nullopt;
    return *found;
}

void SavedFilesRecord::set(const QString &path, const QByteArray &hash)
{
    m_hashes.insert(path, hash);
}

QByteArray SavedFilesRecord::bytes() const
{
    QByteArray bytes;
    for (auto [path, hash] : m_hashes.asKeyValueRange())
        bytes += hash.toHex() + "  " + path.toUtf8() + '\n';
    return bytes;
}
