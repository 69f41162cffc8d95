/*
 * Tells when a page's file on disk stops matching the version the program last read or wrote.
 * stampOf takes the file's device, inode, size and modification time from stat. watch records that
 * stamp as the known one and watches both the file and its folder, and every watcher signal runs
 * check. check emits changed once for each new stamp that differs from both the known one and the
 * one last reported. acceptCurrent should follow each read or save of the file, so that the
 * program's own write is not reported.
 */
#include "document/file_watch.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <sys/stat.h>

FileStamp stampOf(const QString &path)
{
    struct stat status = {};
    // A failed stat, for a missing file or a missing permission, gives the default stamp with
    // exists false, so a file that was removed differs from a known one that existed.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = quint64(status.st_dev);
    stamp.inode = quint64(status.st_ino);
    stamp.size = qint64(status.st_size);
    stamp.modifiedNanoseconds =
        qint64(status.st_mtim.tv_sec) * 1000000000 + qint64(status.st_mtim.tv_nsec);
    return stamp;
}

FileWatch::FileWatch(QObject *parent) : QObject(parent), m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::check);
    // A file replaced by a rename is no longer watched itself; its folder tells of the new one.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::check);
}

void FileWatch::watch(const QString &path)
{
    // Every path watched before is dropped, so only one file and its folder are watched at a time.
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_path = path;
    acceptCurrent();
    if (path.isEmpty())
        return;
    // The folder is watched even when the file does not exist yet, so a file created later still
    // leads to check.
    m_watcher->addPath(QFileInfo(path).absolutePath());
    if (QFileInfo::exists(path))
        m_watcher->addPath(path);
}

void FileWatch::acceptCurrent()
{
    m_known = stampOf(m_path);
    m_told.reset();
}

bool FileWatch::changedOnDisk() const
{
    return !m_path.isEmpty() && stampOf(m_path) != m_known;
}

void FileWatch::check()
{
    if (m_path.isEmpty())
        return;
    // A file replaced by a rename drops out of the watcher's file list. Adding it back keeps later
    // in-place rewrites of the new file reported.
    if (!m_watcher->files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher->addPath(m_path);
    const FileStamp now = stampOf(m_path);
    // Matching m_told keeps repeated signals about one version quiet, such as a folder signal
    // caused by some other file in the folder.
    if (now == m_known || now == m_told)
        return;
    m_told = now;
    emit changed();
}
