#include "site/site_writer.h"

#include "page/page_text.h"
#include "page/whole_file.h"
#include "site/local_target.h"
#include "site/site_pages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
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
    const QString path = m_journal.newVersionOf(entry);
    if (const std::optional<QString> failure = writeWholeFile(path, bytes))
        return failure;
    if (permissions && !QFile::setPermissions(path, *permissions))
        return QStringLiteral("its permissions cannot be set");
    // No file is replaced by a new version that is not whole.
    if (fileContentHash(path) != entry.after)
        return QStringLiteral("it could not be written whole");
    return std::nullopt;
}

std::optional<SiteWriteFailure> SiteWriter::forward()
{
    for (const Entry &entry : std::as_const(m_journal.entries)) {
        const QString file = m_journal.absolutePath(entry.path);
        const QString fresh = m_journal.newVersionOf(entry);
        const QString aside = m_journal.setAsideOf(entry);
        // Set aside by a run that was interrupted after it: the file there now is its new
        // version, or what became of it since.
        const bool setAsideEarlier = entry.before && somethingAt(aside);
        if (entry.before && !setAsideEarlier) {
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
            if (fileContentHash(fresh) != entry.after)
                return undo(SiteWriteFailure::Kind::CannotWrite, file,
                            QStringLiteral("the new version of %1 is not whole"));
            if (somethingAt(file))
                return undo(SiteWriteFailure::Kind::Changed, file,
                            entry.before
                                ? QStringLiteral("%1 was made again since it was set aside")
                                : QStringLiteral("%1 was made since the write was planned"));
            if (!rename(fresh, file))
                return undo(SiteWriteFailure::Kind::CannotWrite, file,
                            QStringLiteral("%1 cannot be replaced"));
            continue;
        }
        if (fileContentHash(file) == entry.after)
            continue;
        if (entry.before && !setAsideEarlier)
            return undo(SiteWriteFailure::Kind::CannotWrite, file,
                        QStringLiteral("the new version of %1 is missing"));
        if (!somethingAt(file))
            return undo(SiteWriteFailure::Kind::CannotWrite, file,
                        QStringLiteral("%1 is gone, and so is its new version"));
        // Every new version was on disk before any file was replaced, so one no longer beside
        // its file was put in its place, and the user has changed it since: the file is done,
        // and stays as the user made it. What was set aside is kept beside it when cleaning up.
        m_changedAfterReplacing.insert(file);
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
        // A new version still beside its file was never put in its place.
        const bool replaced = !(entry->after && somethingAt(fresh));
        if (!replaced && !remove(fresh)) {
            m_notes << QStringLiteral("%1 cannot be removed: remove it, then run again")
                           .arg(shown(fresh));
            complete = false;
        }
        if (entry->before && somethingAt(aside)) {
            // Only a new version of this write makes way for the file set aside: anything else in
            // its place was put there since, and is the user's: it stays, with the file as it was
            // before beside it.
            if (somethingAt(file) && fileContentHash(file) != entry->after) {
                if (!keepBeside(aside, file,
                                replaced ? QStringLiteral("was changed after it received its new "
                                                          "version")
                                         : QStringLiteral("was made anew meanwhile")))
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
                // While new versions were still being written, none was put in its place.
                m_notes << (m_journal.state == State::Writing
                                ? QStringLiteral("%1 was made meanwhile and was kept as it is")
                                : QStringLiteral("%1 was changed after it was made and was kept "
                                                 "as it is"))
                               .arg(shown(file));
                m_kept << file;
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
    noteLinksLeadingNowhere();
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
            if (!keepBeside(aside, file,
                            somethingAt(file)
                                ? QStringLiteral("was changed after it received its new version")
                                : QStringLiteral("was removed after it received its new version")))
                complete = false;
        } else if (!remove(aside)) {
            m_notes << QStringLiteral("%1 cannot be removed: remove it, then run again")
                           .arg(shown(aside));
            complete = false;
        }
    }
    // A file the user changed after it received its new version and before the write was
    // completed stays as the user made it, even should what was set aside be removed already.
    for (const QString &file : std::as_const(m_changedAfterReplacing)) {
        if (!m_kept.contains(file)) {
            m_notes << QStringLiteral("%1 was changed after it received its new version and was "
                                      "kept as it is")
                           .arg(shown(file));
            m_kept << file;
        }
    }
    syncFolders();
    noteLinksLeadingNowhere();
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
    // What was kept or could not be done is in the notes, which the caller tells.
    if (!rollBack())
        failure.reason += QStringLiteral("; some files could not be put back yet, and the next "
                                         "run tries again");
    return failure;
}

bool SiteWriter::keepBeside(const QString &aside, const QString &file, const QString &what)
{
    QString beside = file + QStringLiteral(".as-it-was");
    for (int n = 2; somethingAt(beside); ++n)
        beside = file + QStringLiteral(".as-it-was-%1").arg(n);
    if (somethingAt(file))
        m_kept << file;
    const QString kept = somethingAt(file) ? QStringLiteral(" and was kept as it is") : QString();
    if (!rename(aside, beside)) {
        m_notes << QStringLiteral("%1 %2%3, but its version from before, %4, cannot be renamed: "
                                  "rename it to %5, then run again")
                       .arg(shown(file), what, kept, shown(aside), shown(beside));
        return false;
    }
    m_notes << QStringLiteral("%1 %2%3; as it was before, it is %4")
                   .arg(shown(file), what, kept, shown(beside));
    return true;
}

void SiteWriter::noteLinksLeadingNowhere()
{
    for (const QString &file : std::as_const(m_kept)) {
        if (!file.endsWith(QLatin1String(".qvif"), Qt::CaseInsensitive))
            continue;
        QFile page(file);
        if (!page.open(QIODevice::ReadOnly))
            continue;
        const PageReferences references =
            referencesOf(PageText::decode(page.read(MaximumPageFileSize)));
        QStringList nowhere;
        const auto lookAt = [&](const QStringList &values, bool picture) {
            for (const QString &value : values) {
                const std::optional<QString> target =
                    localTargetOf(value, file, picture, m_journal.folder);
                if (target && !somethingAt(*target) && !nowhere.contains(value) &&
                    std::any_of(m_journal.entries.cbegin(), m_journal.entries.cend(),
                                [&](const Entry &entry) {
                                    return m_journal.absolutePath(entry.path) == *target;
                                }))
                    nowhere << value;
            }
        };
        lookAt(references.links, false);
        lookAt(references.pictures, true);
        if (!nowhere.isEmpty())
            m_notes << QStringLiteral("%1 links to %2, which is not there: the link leads nowhere "
                                      "until it is changed")
                           .arg(shown(file), nowhere.join(QStringLiteral(", ")));
    }
    m_kept.clear();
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
