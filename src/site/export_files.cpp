/*
 * Wraps the POSIX calls an export makes on its files. New files are created exclusively and
 * removed again unless they are written and closed whole. Copies and checks stream through one
 * reused chunk buffer while a BLAKE2b hash and a size are built up, and moves refuse to replace
 * what is at the target. Descriptor owns a raw descriptor so that every early return closes it,
 * and NewFile builds on it to undo a half-written file. Failures come back as "PATH: error text"
 * built from errno, so the failing call must be the last to touch errno before failure() reads it.
 */
#include "site/export_files.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Large enough that a picture is read in a few calls.
constexpr qsizetype ReadChunk = 1024 * 1024;

// Owns one descriptor, or -1 when the open failed; copying is deleted so that no descriptor is
// closed twice.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }
    // Closes it and says whether the close succeeded: a write may only fail there.
    bool close()
    {
        // Setting -1 first keeps the destructor from closing the same number again, which by then
        // may belong to another file.
        const int descriptor = std::exchange(m_descriptor, -1);
        return ::close(descriptor) == 0;
    }

private:
    int m_descriptor;
};

// A write may take only part of the bytes, so this loops, moving past what was taken. An
// interrupted call is retried; any other failure returns false with errno as write set it.
bool writeAll(int descriptor, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, std::size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Reads the file to its end, a chunk at a time, handing each to `take` until it answers false.
// False when reading failed (errno says why) or `take` stopped it.
bool readInChunks(int descriptor, const std::function<bool(QByteArrayView)> &take)
{
    // One buffer is allocated and reused for every read, so each view handed to `take` is valid
    // only until the next read.
    QByteArray chunk(ReadChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk.data(), std::size_t(chunk.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!take(QByteArrayView(chunk.constData(), got)))
            return false;
    }
}

QString failure(const QString &path, int error)
{
    return QStringLiteral("%1: %2").arg(path, systemErrorText(error));
}

// A new file that is removed again unless it is written whole.
class NewFile
{
public:
    // With O_CREAT, O_EXCL makes the open fail with EEXIST when anything is already at the path, a
    // symbolic link too. The destructor only unlinks an open file, so it never removes a file that
    // was there before.
    explicit NewFile(const QString &path)
        : m_name(QFile::encodeName(path)),
          m_file(::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666))
    {}
    ~NewFile()
    {
        if (!m_kept && m_file.isOpen()) {
            m_file.close();
            ::unlink(m_name.constData());
        }
    }

    bool isOpen() const { return m_file.isOpen(); }
    bool write(QByteArrayView bytes) { return writeAll(m_file.get(), bytes.data(), bytes.size()); }
    bool finish()
    {
        // A delayed write error, such as a full disk, may first show at close(), so only a clean
        // close keeps the file.
        if (m_file.close()) {
            m_kept = true;
            return true;
        }
        // errno is saved around the unlink so that the caller reports the close's error, not the
        // unlink's.
        const int error = errno;
        ::unlink(m_name.constData());
        errno = error;
        return false;
    }

private:
    QByteArray m_name;
    Descriptor m_file;
    bool m_kept = false;
};

} // namespace

QString systemErrorText(int error)
{
    // The C locale is made once and kept, and strerror_l in it gives the untranslated text
    // whatever the messages locale is. When it cannot be made, strerror's text in the current
    // locale is used instead.
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (english)
        return QString::fromLocal8Bit(::strerror_l(error, english));
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<WrittenFile> writeNewFile(const QString &path, QByteArrayView bytes, QString &error)
{
    NewFile file(path);
    // Each step sets errno when it fails and the later ones are skipped, so failure() reads that
    // step's errno. The hash is of the given bytes, not read back from the file.
    if (!file.isOpen() || !file.write(bytes) || !file.finish()) {
        error = failure(path, errno);
        return std::nullopt;
    }
    return WrittenFile{bytes.size(), QCryptographicHash::hash(bytes, WrittenFile::HashAlgorithm)};
}

std::optional<WrittenFile> copyToNewFile(const QString &from, const QString &to, QString &error,
                                         bool &writeFailed)
{
    writeFailed = false;
    // Not blocking: opening a pipe for reading would otherwise wait for a writer.
    Descriptor source(
        ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status;
    if (!source.isOpen() || ::fstat(source.get(), &status) != 0) {
        error = failure(from, errno);
        return std::nullopt;
    }
    // The source is checked before the target is created, so a refused source leaves nothing at
    // `to`.
    if (!S_ISREG(status.st_mode)) {
        error = QStringLiteral("%1: not a regular file").arg(from);
        return std::nullopt;
    }
    NewFile target(to);
    if (!target.isOpen()) {
        error = failure(to, errno);
        writeFailed = true;
        return std::nullopt;
    }
    QCryptographicHash hash(WrittenFile::HashAlgorithm);
    qint64 size = 0;
    // Only bytes that were written are hashed and counted, so the size and hash describe the new
    // file. A failed write stops the reading and sets writeFailed for the choice of path below.
    const bool copied = readInChunks(source.get(), [&](QByteArrayView bytes) {
        if (!target.write(bytes)) {
            writeFailed = true;
            return false;
        }
        hash.addData(bytes);
        size += bytes.size();
        return true;
    });
    if (!copied) {
        // writeFailed tells whose errno this is: the failed write to the target, or the failed
        // read of the source.
        error = failure(writeFailed ? to : from, errno);
        return std::nullopt;
    }
    if (!target.finish()) {
        error = failure(to, errno);
        writeFailed = true;
        return std::nullopt;
    }
    return WrittenFile{size, hash.result()};
}

bool isStillAsWritten(const QString &path, const WrittenFile &written)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes a symbolic link fail to open. O_NONBLOCK keeps the open from waiting on a
    // pipe put at the path, which then fails the regular-file check.
    Descriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat status;
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size != written.size)
        return false;
    QCryptographicHash hash(WrittenFile::HashAlgorithm);
    return readInChunks(file.get(),
                        [&hash](QByteArrayView bytes) {
                            hash.addData(bytes);
                            return true;
                        }) &&
           hash.result() == written.hash;
}

bool syncFileSystemOf(const QString &path)
{
    // O_DIRECTORY makes this fail unless `path` names a folder; syncfs then flushes the whole file
    // system that holds it, not only that folder.
    const Descriptor folder(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.isOpen() && ::syncfs(folder.get()) == 0;
}

bool isAnythingAt(const QString &path)
{
    struct stat status;
    // lstat looks at a link itself, so a link that leads nowhere still counts.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool isRealFolder(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool syncPath(const QString &path)
{
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    return file.isOpen() && ::fsync(file.get()) == 0;
}

bool moveToFreePlace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // With RENAME_NOREPLACE the kernel refuses with EEXIST when something is at `to`, with no gap
    // between the check and the move. Only EINVAL or ENOSYS, meaning the flag or the call is not
    // supported, fall through to the link below.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot be asked not to replace: a hard link refuses the same way.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}
