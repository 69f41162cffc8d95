/*
 * Lists an exported folder's files for publishing, each with its size and SHA-256, and reports a
 * file that has the manifest's name. filesToPublish walks the tree, sorts the files by path and
 * hashes them in parallel. addReferences later reads again only the files asked for.
 */
#include "site/publish_folder.h"

#include "site/export_record.h"
#include "site/file_references.h"
#include "site/publish_manifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Runs work(i) for every i below count on a few threads, each taking the next i not yet taken.
template <typename Work> void inThreads(qsizetype count, Work work)
{
    std::atomic<qsizetype> next = 0;
    const auto take = [&] {
        // next++ hands each index to exactly one thread; a thread stops at the first index at or
        // past count.
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> helpers;
    const int threads = qBound(1, QThread::idealThreadCount(), 4);
    // There are at most four threads counting the caller, and never more than there are items, so
    // with a count of 0 or 1 the caller does all the work.
    for (int thread = 1; thread < threads && thread < count; ++thread)
        helpers.emplace_back(take);
    take();
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace

std::optional<QList<LocalFile>> filesToPublish(const QString &folder, QString &error)
{
    const QDir root(folder);
    if (!root.exists()) {
        error = QStringLiteral("%1 is not a folder").arg(folder);
        return std::nullopt;
    }
    QList<LocalFile> files;
    QDirIterator walk(root.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = root.relativeFilePath(walk.next());
        // Only the export's record and the manifest's name: any other file whose name starts with
        // a dot is a picture a page shows.
        if (path == ExportMarkerName || path.startsWith(ExportMarkerName + QLatin1Char('/')) ||
            path == PublishManifestName || !walk.fileInfo().isFile() || walk.fileInfo().isSymLink())
            continue;
        files << LocalFile{path, walk.fileInfo().size(), {}, {}};
    }
    // Sorting by path makes the order independent of the walk.
    std::sort(files.begin(), files.end(),
              [](const LocalFile &a, const LocalFile &b) { return a.path < b.path; });

    std::mutex errorLock;
    inThreads(files.size(), [&](qsizetype i) {
        LocalFile &file = files[i];
        QFile content(root.filePath(file.path));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Each thread writes only its own element, so only `error` needs the lock. When several
        // files fail, the last one to take the lock is the one reported, and any failure drops the
        // whole list.
        if (!content.open(QIODevice::ReadOnly) || !hash.addData(&content)) {
            const std::lock_guard<std::mutex> lock(errorLock);
            error =
                QStringLiteral("cannot read %1: %2").arg(content.fileName(), content.errorString());
            return;
        }
        file.size = content.size();
        file.hash = hash.result().toHex();
    });
    if (!error.isEmpty())
        return std::nullopt;
    return files;
}

QStringList publishNameClashes(const QString &folder)
{
    const QFileInfo manifest(QDir(folder).filePath(PublishManifestName));
    // isSymLink catches a link named like the manifest even when its target is missing and
    // exists() is false.
    return manifest.exists() || manifest.isSymLink() ? QStringList{PublishManifestName}
                                                     : QStringList{};
}

QStringList publishNameClashLines(const QString &folder, const QString &source)
{
    QStringList lines;
    for (const QString &path : publishNameClashes(folder))
        lines << QStringLiteral(
                     "%1: error: has the name of the publish's record on the server, %2, "
                     "so it cannot be published and the pages that show it show "
                     "nothing there; rename it")
                     .arg(QDir(source).filePath(path), PublishManifestName);
    return lines;
}

void addReferences(QList<LocalFile> &files, const QString &folder, const QSet<QString> &paths)
{
    const QDir root(folder);
    QList<LocalFile *> wanted;
    for (LocalFile &file : files) {
        if (paths.contains(file.path))
            wanted << &file;
    }
    // The pointers stay valid because files is not resized while the threads run; an unreadable
    // file keeps its references unchanged.
    inThreads(wanted.size(), [&](qsizetype i) {
        LocalFile &file = *wanted.at(i);
        QFile content(root.filePath(file.path));
        if (content.open(QIODevice::ReadOnly))
            file.references = referencesOf(file.path, content.readAll());
    });
}
