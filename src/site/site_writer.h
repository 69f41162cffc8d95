#pragma once

#include "site/site_write.h"
#include "site/site_write_journal.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Thrown at a fault that stops a site write: nothing after it may touch the disk, as after a kill.
struct StoppedHere
{};

// Whether anything is at the path, a dangling symbolic link too.
bool somethingAt(const QString &path);

// Carries a site write's journal forwards or backwards from whatever state a run left it in, so
// that each step may be taken again after a crash. Asks the faults before each change on disk.
class SiteWriter
{
public:
    // Without faults, those of the environment (QUORVANE_KILL_AT_SITE_WRITE_STEP).
    SiteWriter(SiteWriteJournal journal, const SiteWriteFaults &faults);

    // Writes the journal in the state given; the reason on failure in `problem`.
    bool setState(SiteWriteJournal::State state, QString *problem = nullptr);
    bool makeFolder(const QString &relative);
    // Writes an entry's new version beside its file; the reason on failure.
    std::optional<QString> writeNewVersion(const SiteWriteJournal::Entry &entry,
                                           const QByteArray &bytes,
                                           std::optional<QFileDevice::Permissions> permissions);

    // Sets every file aside and puts its new version in its place, reading it once more just
    // before; then removes what was set aside. A file not as planned, or one that cannot be
    // replaced, turns the write back, and the failure says which; what the user should know of
    // the files put back or kept is in the notes.
    std::optional<SiteWriteFailure> forward();
    // Puts every file back as it was and removes what the write made; false when something could
    // not be put back yet, the journal staying for the next run.
    bool rollBack();
    // Removes what was set aside once every file is replaced; false when something stays.
    bool cleanUp();
    // What rollBack and cleanUp did that the user should know of, or could not do and what to do
    // then, a sentence each, naming files relative to the site.
    const QStringList &notes() const { return m_notes; }

private:
    // Undoes the write after a file was not as planned or could not be replaced; the reason names
    // the file as %1.
    SiteWriteFailure undo(SiteWriteFailure::Kind kind, const QString &file, const QString &reason);
    bool mayChange();
    bool rename(const QString &from, const QString &to);
    bool remove(const QString &path);
    bool removeJournal();
    void syncFolders();
    // Keeps the version a file had before the write, set aside at `aside`, beside the file under a
    // name that says so, where the file itself was changed by someone else meanwhile and is kept;
    // `what` says what became of the file ("was changed after it received its new version").
    bool keepBeside(const QString &aside, const QString &file, const QString &what);
    // Names each link of a page kept as the user changed it that leads to a file of this write
    // that is not there once the write is completed or undone, so that none is left broken
    // silently.
    void noteLinksLeadingNowhere();
    QString shown(const QString &path) const;

    SiteWriteJournal m_journal;
    SiteWriteFaults m_faults;
    int m_step = 0;
    QStringList m_notes;
    // The files found changed by the user after they received their new version, and the files
    // kept as the user changed them, absolute.
    QSet<QString> m_changedAfterReplacing;
    QStringList m_kept;
};
