#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QFileSystemWatcher;

// What tells one version of a file from another: where its bytes live, how many there are and
// when they last changed. A file replaced whole (as a save through a temporary file does) has a
// new identity; one rewritten in place has a new time.
struct FileStamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;

    bool operator==(const FileStamp &) const = default;
};

// The stamp of the file at the path, following a symbolic link; exists is false when nothing is
// there.
FileStamp stampOf(const QString &path);

// Watches a page's file for changes made by anyone else. The file is remembered as this program
// last read or wrote it; changed() is emitted when the file on disk no longer is that file,
// whether another program rewrote it in place, replaced it or removed it: once for each version
// of it that appears.
class FileWatch : public QObject
{
    Q_OBJECT
public:
    explicit FileWatch(QObject *parent = nullptr);

    // Watches the file, as it is now, in place of any other; an empty path watches nothing.
    void watch(const QString &path);
    QString path() const { return m_path; }
    // The file is as this program knows it: it has just read or written it.
    void acceptCurrent();
    // Whether the file differs from what this program last read or wrote.
    bool changedOnDisk() const;

signals:
    void changed();

private:
    void check();

    QFileSystemWatcher *m_watcher;
    QString m_path;
    FileStamp m_known;
    // The version of the file last told about.
    std::optional<FileStamp> m_told;
};
