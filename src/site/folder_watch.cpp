#include "site/folder_watch.h"

#include <QSet>

FolderWatch::FolderWatch(QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    connect(&m_settle, &QTimer::timeout, this, &FolderWatch::changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
}

void FolderWatch::watch(const QStringList &folders)
{
    // Folders watched before and still wanted stay watched throughout, so that a change made
    // while the site is being read again is not lost.
    const QSet<QString> wanted(folders.cbegin(), folders.cend());
    const QStringList watched = m_watcher.directories();
    QStringList gone;
    for (const QString &folder : watched) {
        if (!wanted.contains(folder))
            gone << folder;
    }
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    const QSet<QString> kept(watched.cbegin(), watched.cend());
    QStringList added;
    for (const QString &folder : folders) {
        if (!kept.contains(folder))
            added << folder;
    }
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}
