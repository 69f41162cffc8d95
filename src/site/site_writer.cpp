#include "site/site_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <atomic>
#include <csignal>

namespace {

using State = SiteWriteJournal::State;
using Entry = SiteWriteJournal::Entry;

// The tests that kill the real program choose the change on disk it dies before; counted over the
// whole run, so that the next run's recovery can be killed as well.
StepFault faultsOfTheEnvironment(int)
{
    static const int killAt = qEnvironmentVariableIntValue("QUORVANE_KILL_AT_SITE_WRITE_STEP");
    static std::atomic_int steps = 0;
    if (killAt > 0 && ++steps >= killAt)
        std::raise(SIGKILL);
    return StepFault::None;
}

} // namespace

bool somethingAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

SiteWriter::SiteWriter(SiteWriteJournal journal, const SiteWriteFaults &faults)
    : m_journal(std::move(journal)),
      m_faults(faults ? faults : SiteWriteFaults(faultsOfTheEnvironment))
{}

bool SiteWriter::setState(State state, QString *problem)
{
    m_journal.state = state;
    if (!mayChange()) {
        if (problem)
            *problem = QStringLiteral("the write failed");
        return false;
    }
    const std::optional<QString> failure = saveJournal(m_journal);
    if (failure && problem)
        *problem = *failure;
    return !failure;
}

bool SiteWriter::makeFolder(const QString &relative)
{
    return mayChange() && QDir().mkdir(m_journal.absolutePath(relative));
}

std::optional<QString>
SiteWriter::writeNewVersion(const Entry &entry, const QByteArray &bytes,
                            std::optional<QFileDevice::Permissions> permissions)
{
    if (!mayChange())
        return QStringLiteral("the write failed");
    QSaveFile file(m_journal.newVersionOf(entry));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    if (permissions && !QFile::setPermissions(file.fileName(), *permissions))
        return QStringLiteral("its permissions cannot be set");
    return std::nullopt;
}

std::optional<SiteWriteFailure> SiteWriter::forward()
{
    for (const Entry &entry : std::as_const(m_journal.entries)) {
        const QString file = m_journal.absolutePath(entry.path);
        const QString fresh = m_journal.newVersionOf(entry);
        const QString aside = m_journal.setAsideOf(entry);
        if (entry.before && !somethingAt(aside)) {
            if (fileContentHash(file) != entry.before)
                return undo(SiteWriteFailure::Kind::Changed, file,
                            QStringLiteral("%1 was changed since it was read"));
            if (!rename(file, aside))
                return undo(SiteWriteFailure::Kind::CannotWrite, file,
                            QStringLiteral("%1 cannot be replaced"));
            // Read once more where it was set aside: a change saved between the first reading
            // and the rename would otherwise be removed with it.
            if (fileContentHash(aside) != entry.before)
                return undo(SiteWriteFailure::Kind::Changed, file,
                            QStringLiteral("%1 was changed since it was read"));
        }
        if (!entry.after)
            continue;
        if (somethingAt(fresh)) {
            if (!entry.before && somethingAt(file))
                return undo(SiteWriteFailure::Kind::Changed, file,
                            QStringLiteral("%1 was made since the write was planned"));
            if (!rename(fresh, file))
                return undo(SiteWriteFailure::Kind::CannotWrite, file,
                            QStringLiteral("%1 cannot be replaced"));
        } else if (fileContentHash(file) != entry.after) {
            // Neither the new version nor the file it became: what was set aside goes back.
            return undo(SiteWriteFailure::Kind::CannotWrite, file,
                        QStringLiteral("the new version of %1 is missing"));
        }
    }
    syncFolders();
    // Every file is in place: the write is made, even should what was set aside stay until the
    // next run removes it.
    if (setState(State::Cleaning))
        cleanUp();
    return std::nullopt;
}

bool SiteWriter::rollBack()
{
    bool complete = true;
    for (auto entry = m_journal.entries.crbegin(); entry != m_journal.entries.crend(); ++entry) {
        const QString file = m_journal.absolutePath(entry->path);
        const QString fresh = m_journal.newVersionOf(*entry);
        const QString aside = m_journal.setAsideOf(*entry);
        if (entry->after && somethingAt(fresh) && !remove(fresh)) {
            m_notes << QStringLiteral("%1 cannot be removed: remove it, then run again")
                           .arg(shown(fresh));
            complete = false;
        }
        if (entry->before && somethingAt(aside)) {
            // Only a new version of this write makes way for the file set aside: anything else in
            // its place was put there since, and is the user's: it stays, with the file as it was
            // before beside it.
            if (somethingAt(file) && fileContentHash(file) != entry->after) {
                if (!keepBeside(aside, file))
                    complete = false;
                continue;
            }
            if (somethingAt(file) && !remove(file)) {
                m_notes << QStringLiteral("%1 cannot be put back as it was: replace it by %2, "
                                          "then run again")
                               .arg(shown(file), shown(aside));
                complete = false;
                continue;
            }
            if (!rename(aside, file)) {
                m_notes << QStringLiteral("%1 cannot be put back: rename %2 to %1, then run again")
                               .arg(shown(file), shown(aside));
                complete = false;
            }
        } else if (!entry->before && entry->after && !somethingAt(fresh) && somethingAt(file)) {
            if (fileContentHash(file) != entry->after) {
                m_notes << QStringLiteral("%1 was changed meanwhile and was kept").arg(shown(file));
            } else if (!remove(file)) {
                m_notes << QStringLiteral("%1 cannot be removed: remove it, then run again")
                               .arg(shown(file));
                complete = false;
            }
        }
    }
    for (auto made = m_journal.madeFolders.crbegin(); made != m_journal.madeFolders.crend();
         ++made) {
        // A folder that holds something of someone else's stays.
        const QString folder = m_journal.absolutePath(*made);
        if (QFileInfo(folder).isDir() && QDir(folder).isEmpty() &&
            !(mayChange() && QDir().rmdir(folder)))
            complete = false;
    }
    syncFolders();
    return complete && removeJournal();
}

bool SiteWriter::cleanUp()
{
    bool complete = true;
    for (const Entry &entry : std::as_const(m_journal.entries)) {
        const QString aside = m_journal.setAsideOf(entry);
        if (!entry.before || !somethingAt(aside))
            continue;
        // What was set aside is the only copy left of the file as it was should its new version
        // have been changed or gone since: it stays, beside the file under a name that says so.
        const QString file = m_journal.absolutePath(entry.path);
        if (entry.after && fileContentHash(file) != entry.after) {
            if (!keepBeside(aside, file))
                complete = false;
        } else if (!remove(aside)) {
            m_notes << QStringLiteral("%1 cannot be removed: remove it, then run again")
                           .arg(shown(aside));
            complete = false;
        }
    }
    syncFolders();
    return complete && removeJournal();
}

SiteWriteFailure SiteWriter::undo(SiteWriteFailure::Kind kind, const QString &file,
                                  const QString &reason)
{
    SiteWriteFailure failure{kind, file, reason.arg(QDir(m_journal.folder).relativeFilePath(file))};
    // Once the journal says so, a crash while putting the files back is undone too; while it still
    // says the files are being replaced, the next run tries that again instead, and putting them
    // back now could leave a file only beside its name for it to clean up.
    if (!setState(State::Undoing)) {
        failure.reason += QStringLiteral("; the next run puts the site back as it was");
        return failure;
    }
    const bool putBack = rollBack();
    for (const QString &note : std::as_const(m_notes))
        failure.reason += QStringLiteral("; ") + note;
    if (!putBack)
        failure.reason += QStringLiteral("; some files could not be put back yet, and the next "
                                         "run tries again");
    return failure;
}

bool SiteWriter::keepBeside(const QString &aside, const QString &file)
{
    QString beside = file + QStringLiteral(".as-it-was");
    for (int n = 2; somethingAt(beside); ++n)
        beside = file + QStringLiteral(".as-it-was-%1").arg(n);
    if (!rename(aside, beside)) {
        m_notes << QStringLiteral("%1 was changed meanwhile and was kept, but its version from "
                                  "before, %2, cannot be renamed: rename it to %3, then run again")
                       .arg(shown(file), shown(aside), shown(beside));
        return false;
    }
    m_notes << QStringLiteral("%1 was changed meanwhile and was kept as it is; as it was before, "
                              "it is %2")
                   .arg(shown(file), shown(beside));
    return true;
}

QString SiteWriter::shown(const QString &path) const
{
    return QDir(m_journal.folder).relativeFilePath(path);
}

bool SiteWriter::mayChange()
{
    switch (m_faults(++m_step)) {
    case StepFault::None:
        return true;
    case StepFault::Fail:
        return false;
    case StepFault::Stop:
        throw StoppedHere{};
    }
    return true;
}

bool SiteWriter::rename(const QString &from, const QString &to)
{
    return mayChange() && QFile::rename(from, to);
}

bool SiteWriter::remove(const QString &path)
{
    return mayChange() && QFile::remove(path);
}

bool SiteWriter::removeJournal()
{
    // A journal is replaced by way of a new one beside it; a run killed between the two leaves the
    // new one under a name of its own, which tells nothing the old did not.
    const QStringList besides = QDir(m_journal.folder)
                                    .entryList({SiteWriteJournalName + QStringLiteral(".*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &beside : besides) {
        if (beside != SiteWriteLockName && !remove(m_journal.absolutePath(beside)))
            return false;
    }
    if (!remove(m_journal.absolutePath(SiteWriteJournalName)))
        return false;
    syncFolder(m_journal.folder);
    return true;
}

void SiteWriter::syncFolders()
{
    // Every folder whose entries the write changes, so that its renames outlast a crash before
    // the journal says they were made.
    QSet<QString> folders{m_journal.folder};
    for (const Entry &entry : std::as_const(m_journal.entries))
        folders.insert(QFileInfo(m_journal.absolutePath(entry.path)).path());
    for (const QString &made : std::as_const(m_journal.madeFolders))
        folders.insert(QFileInfo(m_journal.absolutePath(made)).path());
    for (const QString &folder : std::as_const(folders))
        syncFolder(folder);
}
