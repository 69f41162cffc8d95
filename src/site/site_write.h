#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A write that spans several files of a site (a page moved with the pages that link to it, a site
// saved for reading offline) is made all or nothing, even across a crash. It writes its journal
// (site_write_journal.h) first, then each new version beside its file; then it sets each file
// aside and puts its new version in its place, reading the file once more just before; then it
// removes what it set aside. The next run on the site completes a write that a crash interrupted
// once every new version was on disk, and undoes it before.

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
