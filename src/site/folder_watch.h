#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Watches a site's folders for files added, removed or renamed, saves included (a page is saved
// by writing a new file and renaming it into place), and tells once a burst of changes settles.
class FolderWatch : public QObject
{
    Q_OBJECT
public:
    explicit FolderWatch(QObject *parent = nullptr);

    // Watches these folders instead of those before; none stops watching.
    void watch(const QStringList &folders);

signals:
    void changed();

private:
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
