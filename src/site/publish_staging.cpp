#include "site/publish_staging.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

// Larger sites are exported to the disk: memory is not spent on them.
constexpr qint64 MostBytesInMemory = 256LL * 1024 * 1024;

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
