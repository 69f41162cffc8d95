/*
 * Opens the path without waiting, asks the opened descriptor whether it is a regular file within
 * `sizeLimit`, and only then reads it through a QFile that takes over that descriptor. Every
 * return fills `status`, which stays Failed unless a case sets it, and an `error` for Failed and
 * NotRegular. The read is bounded, so a file that grows after fstat still ends as TooLarge.
 */
#include "page/regular_file.h"

#include <QFile>
#include <QObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFileReading readRegularFile(const QString &path, qint64 sizeLimit, SymbolicLinks links)
{
    RegularFileReading reading;
    // O_NONBLOCK lets opening a FIFO with no writer return at once; O_NOCTTY keeps a terminal from
    // becoming the controlling terminal; O_CLOEXEC keeps the descriptor out of child processes.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (links == SymbolicLinks::Refuse)
        flags |= O_NOFOLLOW;
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags);
    if (descriptor < 0) {
        const int error = errno;
        // A path through a file names nothing, as a path through a missing folder does.
        if (error == ENOENT || error == ENOTDIR) {
            reading.status = RegularFileReading::Status::Missing;
        } else if (error == ELOOP && links == SymbolicLinks::Refuse) {
            reading.status = RegularFileReading::Status::NotRegular;
            reading.error = QObject::tr("it is a symbolic link");
        } else {
            // Any other error leaves the status Failed, with the system's reason.
            reading.error = QString::fromLocal8Bit(std::strerror(error));
        }
        return reading;
    }
    struct stat status;
    // A failed fstat is reported as NotRegular too.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        reading.status = RegularFileReading::Status::NotRegular;
        reading.error = QObject::tr("it is not an ordinary file");
        return reading;
    }
    // A file exactly at the limit is still read.
    if (status.st_size > sizeLimit) {
        ::close(descriptor);
        reading.status = RegularFileReading::Status::TooLarge;
        return reading;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        reading.error = file.errorString();
        return reading;
    }
    // The file may grow while it is read: never more than the limit and one byte is taken.
    reading.bytes = file.read(status.st_size + 1);
    // Limit 100, st_size 40: the first read asks for 41 bytes; if all 41 come, the file grew, and
    // the second asks for 60 more, so at most 101 are held and the check below gives TooLarge.
    if (reading.bytes.size() > status.st_size && file.error() == QFileDevice::NoError)
        reading.bytes += file.read(sizeLimit + 1 - reading.bytes.size());
    if (file.error() != QFileDevice::NoError) {
        // Bytes from a failed read never reach the caller, and the status stays Failed.
        reading.bytes.clear();
        reading.error = file.errorString();
        return reading;
    }
    if (reading.bytes.size() > sizeLimit) {
        reading.bytes.clear();
        reading.status = RegularFileReading::Status::TooLarge;
        return reading;
    }
    reading.status = RegularFileReading::Status::Read;
    return reading;
}
