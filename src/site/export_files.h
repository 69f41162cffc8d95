#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>

#include <optional>

// A file as an export wrote it: its size and a hash of its bytes, so that a later export can tell
// whether the file is still as it was written or has been changed since.
struct WrittenFile
{
    // BLAKE2b of 256 bits: as safe as SHA-256 and some times faster, which a large export feels.
    static constexpr QCryptographicHash::Algorithm HashAlgorithm = QCryptographicHash::Blake2b_256;
    static constexpr int HashBytes = 32;

    qint64 size = 0;
    QByteArray hash;

    bool operator==(const WrittenFile &) const = default;
};

// The C library's words for a failed call's error number ("No space left on device"), in English
// whatever the locale, as every other message of the program is.
QString systemErrorText(int error);

// Writes `bytes` to a new file at `path`, where nothing may be yet. On failure `error` says why,
// as "PATH: No space left on device", and nothing is left at `path`.
std::optional<WrittenFile> writeNewFile(const QString &path, QByteArrayView bytes, QString &error);

// Copies the regular file `from` to a new file `to` likewise. Anything that is not a regular file
// (a folder, a pipe, a device) is refused without waiting on it. `writeFailed` tells a failure to
// write `to` from one to read `from`.
std::optional<WrittenFile> copyToNewFile(const QString &from, const QString &to, QString &error,
                                         bool &writeFailed);

// Whether the file at `path` is still exactly as `written`: a regular file, not a symbolic link,
// of the same size and bytes. The size is compared first, so that most changed files are told
// without being read.
bool isStillAsWritten(const QString &path, const WrittenFile &written);

// Makes the writes so far in the file system that holds `path` last through a crash or a power
// cut; false when they could not be.
bool syncFileSystemOf(const QString &path);
// The same for the writes to the one file or folder at `path`: a folder's names of its files.
bool syncPath(const QString &path);

// Whether anything is at `path`, a symbolic link that leads nowhere too.
bool isAnythingAt(const QString &path);
// Whether a folder is at `path`, not a symbolic link to one.
bool isRealFolder(const QString &path);

// Moves `from` to `to` unless something is at `to` (errno is EEXIST then), so that a file the
// user puts there at the last moment is never replaced.
bool moveToFreePlace(const QString &from, const QString &to);
