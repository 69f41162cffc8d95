#include "site/publish_staging.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// Larger sites are exported to the disk: memory is not spent on them.
constexpr qint64 MostBytesInMemory = 256LL * 1024 * 1024;

const QString StagingPrefix = QStringLiteral("quorvane-publish-");

} // namespace

QString stagingParentFor(const QString &source)
{
    qint64 bytes = 0;
    QDirIterator walk(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext() && bytes <= MostBytesInMemory) {
        walk.next();
        bytes += walk.fileInfo().size();
    }
    if (bytes <= MostBytesInMemory) {
        for (const QString &folder :
             {QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
              QStringLiteral("/dev/shm")}) {
            const QFileInfo info(folder);
            if (folder.isEmpty() || !info.isDir() || !info.isWritable())
                continue;
            const QStorageInfo storage(folder);
            // The export holds the pages as web pages, a little larger than their page files.
            if (storage.fileSystemType() == "tmpfs" && storage.bytesAvailable() > 4 * bytes)
                return folder;
        }
    }
    return QDir::tempPath();
}

QString stagingTemplate(const QString &parent)
{
    return parent + QLatin1Char('/') + StagingPrefix + QString::number(::getpid()) +
           QStringLiteral("-XXXXXX");
}

void removeAbandonedStaging(const QString &parent)
{
    const QDir folder(parent);
    for (const QString &name :
         folder.entryList({StagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 process =
            name.mid(StagingPrefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&isNumber);
        const QFileInfo info(folder.filePath(name));
        // Only this user's folders, of processes that are gone; a process id used again by another
        // program keeps its folder until that one ends too.
        if (!isNumber || process <= 0 || process == ::getpid() || info.isSymLink() ||
            info.ownerId() != ::getuid())
            continue;
        if (::kill(pid_t(process), 0) != 0 && errno == ESRCH)
            QDir(info.filePath()).removeRecursively();
    }
}
