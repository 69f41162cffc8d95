#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

// A write that spans several files of a site (a page moved with the pages that link to it, a site
// saved for reading offline) is made all or nothing, even across a crash. It writes its journal
// (site_write_journal.h) first, then each new version beside its file; then it sets each file
// aside and puts its new version in its place, reading the file once more just before; then it
// removes what it set aside. The next run on the site completes a write that a crash interrupted
// once every new version was on disk, and undoes it before. A file that had received its new
// version and that the user changed since counts as done: it is kept as the user made it, and
// what the user should know of it (a link of a page that leads nowhere) is said.

// One file that a site write changes.
struct FileChange
{
    // Absolute, inside the site's folder.
    QString path;
    // The hash (contentHash) of the content the file had when the write was planned; nothing for
    // a file that must not be there. A file that differs when its turn comes stops the write.
    std::optional<QByteArray> before;
    // The file's new content; nothing removes the file.
    std::optional<QByteArray> bytes;
    // The permissions of the new version; a new file's own when not given.
    std::optional<QFileDevice::Permissions> permissions;
};

// Why a site write made no change.
struct SiteWriteFailure
{
    enum class Kind
    {
        Changed,     // a file was not as planned when its turn came; every file was put back
        CannotWrite, // a file could not be written or replaced; every file was put back
        Busy,        // another run is writing in the site, or an earlier write could not be undone
        Stopped,     // a fault of a test stopped the write where a crash would have
    };
    Kind kind = Kind::CannotWrite;
    // The file it is about, absolute; empty when it is about none.
    QString file;
    // In words, naming the file relative to the site.
    QString reason;
};

// A fault that a test injects before a change on disk (a write, a rename, a removal, a folder
// made, a journal written), counted from 1 in each call: the change fails, or the write stops
// there as if the program were killed. Without one, a program run with the environment variable
// QUORVANE_KILL_AT_SITE_WRITE_STEP=N kills itself just before its Nth change on disk, for the tests
// that kill the real program.
enum class StepFault
{
    None,
    Fail,
    Stop,
};
using SiteWriteFaults = std::function<StepFault(int step)>;

// Makes every change in the site's folder or none; `purpose` says what the write does ("moving
// a.qvif to b.qvif"). A write of another run interrupted in the folder is recovered first.
std::optional<SiteWriteFailure> writeSiteFiles(const QString &folder,
                                               const QList<FileChange> &changes,
                                               const QString &purpose,
                                               const SiteWriteFaults &faults = {});

// Recovers interrupted site writes in folder X: completes or undoes a write that a crash
// interrupted in the folder or in a folder above it (a site's page may be opened from its
// subfolder), so that no page is left half moved or only beside its name. Takes a few file look-ups
// when there is nothing to recover; a write still under way in another run is left to it. Says
// what it did, a line each. Run again after a crash of its own, it goes on where it stopped.
QStringList recoverInterruptedSiteWrites(const QString &folder, const SiteWriteFaults &faults = {});

// How long a check or an export waits for a write of another run in its site (a move) to end.
inline constexpr int SiteReadWaitMilliseconds = 10000;
// How long a move waits for another run's check, export or move in its site to end.
inline constexpr int SiteWriteWaitMilliseconds = 5000;

// A site's folder held for reading (a check, an export), so that no run of the program moves a
// page in it meanwhile and the reader never sees it half moved. Moves take the same lock, which is
// exclusive: two readers of one site take turns. A folder that cannot be written is read without
// it, as no run could write there either.
struct SiteReadHold
{
    // Why the site cannot be read now: another run is writing in it still after the wait.
    // Empty when it is held.
    QString busy;
    // What recovering interrupted writes did, a line each (see recoverInterruptedSiteWrites).
    QStringList recovered;
    std::vector<std::unique_ptr<QLockFile>> locks;

    SiteReadHold();
    ~SiteReadHold();
    SiteReadHold(SiteReadHold &&) noexcept;
    SiteReadHold &operator=(SiteReadHold &&) noexcept;
};

// Holds the site in folder X, and each folder above it where a write of a site has been under way,
// waiting up to `milliseconds` for another run's write to end; recovers interrupted writes
// meanwhile.
SiteReadHold holdSiteForReading(const QString &folder, int milliseconds = SiteReadWaitMilliseconds);
