#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The journal of a write that spans several files of a site: the file ".quorvane-journal" in the
// site's folder, which names every file the write changes with its content before and after (by
// hash), the folders it makes, and how far it has come. It is on disk, synced, before any file of
// the site is touched, and each change of its state is written whole or not at all, so that a run
// killed at any moment leaves a journal that tells the next run what to finish or undo.
struct SiteWriteJournal
{
    // How far the write has come, and so what the next run does with it.
    enum class State
    {
        Writing,   // new versions are being written beside the files: undone
        Replacing, // every new version is on disk; the files are being replaced: completed
        Undoing,   // a file changed or failed while replacing: undone
        Cleaning,  // every file is replaced; what was set aside is being removed: completed
    };

    struct Entry
    {
        // Relative to the journal's folder, with "/" between folders.
        QString path;
        // The content hashes (contentHash); nothing for a file that is not there before, or not
        // after (a file the write removes).
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;
    };

    // The absolute folder the journal is in, which every path is relative to.
    QString folder;
    // Names the new versions and the set-aside files of this write alone, so that no file left
    // by another program, or by an older version of this one, is taken for one of them.
    QString id;
    State state = State::Writing;
    // What the write does, for telling the user what was completed or undone: "moving a.qvif to
    // b.qvif".
    QString purpose;
    // The folders the write makes, relative, each after the folder it is in.
    QStringList madeFolders;
    QList<Entry> entries;

    QString absolutePath(const QString &relative) const;
    // Where an entry's new version is written, and where its file is set aside while replaced.
    QString newVersionOf(const Entry &entry) const;
    QString setAsideOf(const Entry &entry) const;
};

// The journal's name in a site's folder, and the lock held by the one run writing in it.
inline const QString SiteWriteJournalName = QStringLiteral(".quorvane-journal");
inline const QString SiteWriteLockName = QStringLiteral(".quorvane-journal.lock");

// The hash that a journal names a content by.
QByteArray contentHash(const QByteArray &bytes);
// The hash of a file's content; nothing when no file is there (or it cannot be read), and the hash
// of nothing at all for something there that is no file, so that it never matches a content.
std::optional<QByteArray> fileContentHash(const QString &path);

// Writes the journal in its folder whole, synced to disk with the folder's entry of it; the reason
// on failure.
std::optional<QString> saveJournal(const SiteWriteJournal &journal);
// Reads the journal in a folder; the reason when it cannot be read or is not a journal.
std::optional<SiteWriteJournal> loadJournal(const QString &folder, QString *problem);

// Syncs a folder's entries to disk: files made, renamed or removed in it stay so after a crash.
bool syncFolder(const QString &folder);
