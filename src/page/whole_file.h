#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Writes the bytes as the whole of the file at the path, or leaves what was there: the file is
// replaced only once the new one is complete and on disk. It is written unbuffered, so that a disk
// that takes only part of the bytes (full, or past the process's file size limit) fails the write
// here rather than unseen when the file is closed. Returns why the file was not written, in the
// system's words ("No space left on device") where it gives them, or nothing once it is.
std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes);
