#include "site/site_write.h"

#include "site/site_write_journal.h"
#include "site/site_writer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

namespace {

using State = SiteWriteJournal::State;
using Entry = SiteWriteJournal::Entry;

// The lock of the one run that writes in a site's folder at a time. A run killed while holding it
// leaves it behind; the next run finds its process gone and takes it.
class SiteLock
{
public:
    explicit SiteLock(const QString &folder) : m_lock(folder + QLatin1Char('/') + SiteWriteLockName)
    {
        // However long a write of thousands of files takes, its lock is never taken from a run
        // that is still alive.
        m_lock.setStaleLockTime(0);
    }
    bool take(int milliseconds) { return m_lock.tryLock(milliseconds); }
    // Whether the lock could not be taken because the folder cannot be written.
    bool refused() const { return m_lock.error() == QLockFile::PermissionError; }
    // Whether the lock file could not be made for another reason, such as a full disk.
    bool unmade() const { return m_lock.error() == QLockFile::UnknownError; }

private:
    QLockFile m_lock;
};

// The folders to make for the files, each after the folder it is in; the first part of a path
// that is something other than a folder, when one is.
std::optional<QString> foldersToMake(const QDir &root, const QList<Entry> &entries,
                                     QStringList &folders)
{
    for (const Entry &entry : entries) {
        if (!entry.after)
            continue;
        QStringList missing;
        for (QString folder = QFileInfo(entry.path).path(); folder != QLatin1String(".");
             folder = QFileInfo(folder).path()) {
            const QFileInfo info(root.filePath(folder));
            if (info.isDir())
                break;
            if (somethingAt(info.filePath()))
                return folder;
            missing.prepend(folder);
        }
        for (const QString &folder : std::as_const(missing)) {
            if (!folders.contains(folder))
                folders << folder;
        }
    }
    return std::nullopt;
}

SiteWriteFailure stopped()
{
    return {SiteWriteFailure::Kind::Stopped, {}, QStringLiteral("stopped by a fault")};
}

// Recovers the write whose journal is in the folder, the site's lock being held.
QStringList recoverLocked(const QString &folder, const SiteWriteFaults &faults)
{
    QString problem;
    const std::optional<SiteWriteJournal> journal = loadJournal(folder, &problem);
    const QString shownFolder = QDir::toNativeSeparators(folder);
    if (!journal)
        return {QStringLiteral("%1: the journal %2 of an interrupted write cannot be read (%3), "
                               "so it was left as it is, and no page can be moved in the site "
                               "while it is there: look at the files named *.quorvane-old and "
                               "*.quorvane-new beside the pages, then move the journal out of "
                               "the folder")
                    .arg(shownFolder, SiteWriteJournalName, problem)};
    SiteWriter writer(*journal, faults);
    const QString purpose = journal->purpose;
    // What was kept or could not be done follows, so that the user knows which file to look at.
    const auto told = [&](const QString &said) {
        QStringList lines{said};
        for (const QString &note : writer.notes())
            lines << QStringLiteral("%1: %2").arg(shownFolder, note);
        return lines;
    };
    switch (journal->state) {
    case State::Writing:
    case State::Undoing:
        if (writer.rollBack())
            return told(
                QStringLiteral("%1: %2 was interrupted and undone").arg(shownFolder, purpose));
        return told(QStringLiteral("%1: %2 was interrupted and could not be undone yet")
                        .arg(shownFolder, purpose));
    case State::Replacing:
        if (const std::optional<SiteWriteFailure> failure = writer.forward())
            return told(QStringLiteral("%1: %2 was interrupted and undone: %3")
                            .arg(shownFolder, purpose, failure->reason));
        return told(
            QStringLiteral("%1: %2 was interrupted and completed").arg(shownFolder, purpose));
    case State::Cleaning:
        if (writer.cleanUp())
            return told(
                QStringLiteral("%1: %2 was interrupted and completed").arg(shownFolder, purpose));
        return told(QStringLiteral("%1: %2 was interrupted and completed, but what it set aside "
                                   "could not all be removed yet")
                        .arg(shownFolder, purpose));
    }
    return {};
}

// Recovers the write whose journal is in the folder, unless a run that is alive holds the site.
QStringList recoverIn(const QString &folder, const SiteWriteFaults &faults)
{
    SiteLock lock(folder);
    if (!lock.take(0))
        return {};
    return recoverLocked(folder, faults);
}

} // namespace

std::optional<SiteWriteFailure> writeSiteFiles(const QString &folder,
                                               const QList<FileChange> &changes,
                                               const QString &purpose,
                                               const SiteWriteFaults &faults)
{
    SiteWriteJournal journal;
    journal.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    journal.purpose = purpose;
    const QDir root(journal.folder);
    // The file is named relative to the site, as %1 of the reason.
    const auto failure = [&root](SiteWriteFailure::Kind kind, const QString &file,
                                 const QString &reason) {
        return SiteWriteFailure{kind, file,
                                file.isEmpty() ? reason : reason.arg(root.relativeFilePath(file))};
    };
    SiteLock lock(journal.folder);
    if (!lock.take(SiteWriteWaitMilliseconds)) {
        if (lock.refused())
            return failure(SiteWriteFailure::Kind::CannotWrite, {},
                           QStringLiteral("the site's folder cannot be written"));
        if (lock.unmade())
            return failure(SiteWriteFailure::Kind::CannotWrite, {},
                           QStringLiteral("the lock file %1 cannot be made in the site's folder "
                                          "(is the disk full?)")
                               .arg(SiteWriteLockName));
        return failure(SiteWriteFailure::Kind::Busy, {},
                       QStringLiteral("another run of the program is writing in the site"));
    }
    try {
        if (somethingAt(root.filePath(SiteWriteJournalName))) {
            const QStringList said = recoverLocked(journal.folder, faults);
            if (somethingAt(root.filePath(SiteWriteJournalName)))
                return failure(SiteWriteFailure::Kind::Busy, {},
                               QStringLiteral("an interrupted write in the site could not be "
                                              "completed or undone: %1")
                                   .arg(said.join(QStringLiteral("; "))));
        }
    } catch (const StoppedHere &) {
        return stopped();
    }

    // What cannot be made is found before anything is written, so that it leaves no trace.
    for (const FileChange &change : changes) {
        const QString path = QDir::cleanPath(QFileInfo(change.path).absoluteFilePath());
        const QString relative = root.relativeFilePath(path);
        if (relative.startsWith(QLatin1String("../")) || relative == QLatin1String(".") ||
            QDir::isAbsolutePath(relative))
            return failure(SiteWriteFailure::Kind::CannotWrite, path,
                           QStringLiteral("%1 is outside the site"));
        if (fileContentHash(path) != change.before)
            return failure(SiteWriteFailure::Kind::Changed, path,
                           change.before ? QStringLiteral("%1 was changed since it was read")
                                         : QStringLiteral("%1 already exists"));
        journal.entries.append(
            {relative, change.before,
             change.bytes ? std::optional(contentHash(*change.bytes)) : std::nullopt});
    }
    if (const std::optional<QString> blocking =
            foldersToMake(root, journal.entries, journal.madeFolders))
        return failure(SiteWriteFailure::Kind::CannotWrite, root.filePath(*blocking),
                       QStringLiteral("%1 is in the way of a folder to be made"));
    journal.id = QString::number(QRandomGenerator::system()->generate64(), 36);

    SiteWriter writer(journal, faults);
    try {
        const QString journalFile = root.filePath(SiteWriteJournalName);
        QString problem;
        if (!writer.setState(State::Writing, &problem))
            return failure(SiteWriteFailure::Kind::CannotWrite, journalFile,
                           QStringLiteral("the journal %1 cannot be written: %2")
                               .arg(QStringLiteral("%1"), problem));
        // Until every new version is on disk, a failure removes what was written.
        const auto giveUp = [&](const QString &file, const QString &reason) {
            SiteWriteFailure failed = failure(SiteWriteFailure::Kind::CannotWrite, file, reason);
            if (!writer.rollBack())
                failed.reason += QStringLiteral("; some files could not be removed yet, and the "
                                                "next run tries again");
            return failed;
        };
        for (const QString &made : std::as_const(journal.madeFolders)) {
            if (!writer.makeFolder(made))
                return giveUp(root.filePath(made), QStringLiteral("the folder %1 cannot be made"));
        }
        for (qsizetype i = 0; i < changes.size(); ++i) {
            const FileChange &change = changes.at(i);
            if (!change.bytes)
                continue;
            if (const std::optional<QString> problem = writer.writeNewVersion(
                    journal.entries.at(i), *change.bytes, change.permissions))
                return giveUp(
                    change.path,
                    QStringLiteral("%1 cannot be written: %2").arg(QStringLiteral("%1"), *problem));
        }
        if (!writer.setState(State::Replacing, &problem))
            return giveUp(journalFile, QStringLiteral("the journal %1 cannot be written: %2")
                                           .arg(QStringLiteral("%1"), problem));
        std::optional<SiteWriteFailure> failed = writer.forward();
        if (failed) {
            for (const QString &note : writer.notes())
                failed->reason += QStringLiteral("; ") + note;
        }
        return failed;
    } catch (const StoppedHere &) {
        return stopped();
    }
}

QStringList recoverInterruptedSiteWrites(const QString &folder, const SiteWriteFaults &faults)
{
    QStringList said;
    QString current = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    try {
        for (;;) {
            if (somethingAt(current + QLatin1Char('/') + SiteWriteJournalName)) {
                said += recoverIn(current, faults);
            } else if (somethingAt(current + QLatin1Char('/') + SiteWriteLockName)) {
                // The lock of a run killed before it wrote its journal, or after it removed it.
                SiteLock(current).take(0);
            }
            const QString parent = QFileInfo(current).path();
            if (parent == current)
                break;
            current = parent;
        }
    } catch (const StoppedHere &) {
        said << QStringLiteral("stopped by a fault");
    }
    return said;
}

SiteReadHold::SiteReadHold() = default;
SiteReadHold::~SiteReadHold() = default;
SiteReadHold::SiteReadHold(SiteReadHold &&) noexcept = default;
SiteReadHold &SiteReadHold::operator=(SiteReadHold &&) noexcept = default;

SiteReadHold holdSiteForReading(const QString &folder, int milliseconds)
{
    SiteReadHold hold;
    const QDeadlineTimer deadline(milliseconds);
    const QString start = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString current = start;
    try {
        for (;;) {
            const QString journal = current + QLatin1Char('/') + SiteWriteJournalName;
            const QString lockName = current + QLatin1Char('/') + SiteWriteLockName;
            // The folder read is held always; one above only where a site's write has been.
            if (current == start || somethingAt(journal) || somethingAt(lockName)) {
                auto lock = std::make_unique<QLockFile>(lockName);
                lock->setStaleLockTime(0);
                if (lock->tryLock(int(qMax<qint64>(0, deadline.remainingTime())))) {
                    if (somethingAt(journal))
                        hold.recovered += recoverLocked(current, {});
                    hold.locks.push_back(std::move(lock));
                } else if (lock->error() == QLockFile::LockFailedError) {
                    hold.busy = QStringLiteral("another run of the program is using the site %1 "
                                               "(moving a page, or checking or exporting the "
                                               "site); try again when it has finished")
                                    .arg(QDir::toNativeSeparators(current));
                    hold.locks.clear();
                    return hold;
                } else if (somethingAt(journal)) {
                    // A folder this run cannot write in: recovery cannot write there either.
                    hold.recovered += recoverIn(current, {});
                }
            }
            const QString parent = QFileInfo(current).path();
            if (parent == current)
                break;
            current = parent;
        }
    } catch (const StoppedHere &) {
        hold.recovered << QStringLiteral("stopped by a fault");
    }
    return hold;
}
