#include "page/whole_file.h"

#include <QSaveFile>

#include <cerrno>

std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        // The file keeps no reason for a short write; the system's is the one to tell.
        const int reason = errno;
        file.cancelWriting();
        return reason != 0 ? qt_error_string(reason) : file.errorString();
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
