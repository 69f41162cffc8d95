#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// What Save Site As wrote into a folder: each file by its path relative to the folder, with the
// hash (contentHash) of the content written. It is kept in the folder, in the lines sha256sum
// writes and checks, so that a later save replaces only files it wrote and nobody changed since.
class SavedFilesRecord
{
public:
    static inline const QString FileName = QStringLiteral(".quorvane-saved");

    // The record in a folder; an empty one when there is none. Lines that are not of the form are
    // left out: the files they would name are taken as not saved here.
    static SavedFilesRecord read(const QString &folder);
    static SavedFilesRecord fromBytes(const QByteArray &bytes);

    std::optional<QByteArray> hashOf(const QString &path) const;
    void set(const QString &path, const QByteArray &hash);
    // The lines of the record, sorted by path.
    QByteArray bytes() const;

private:
    QMap<QString, QByteArray> m_hashes;
};
