#pragma once

#include <QSet>
#include <QString>

#include <optional>

// Who holds a publish's lock on the server, written as the lock's owner: for the user to read when
// another publish finds the site locked, and for a publish on this computer to tell a lock left by
// a publish that was killed (a crash, a power cut) from the lock of one still running. A process is
// known by its id within its system's run (the boot) and its process namespace (a container).
struct PublishLockOwner
{
    QString user;
    QString host;
    qint64 process = 0;
    QString boot;
    QString processNamespace;
    // Told apart from the other publishes of the same process.
    QString publish;

    bool operator==(const PublishLockOwner &) const = default;
};

// The owner of a publish that `publish` names, run by this process.
PublishLockOwner lockOwnerHere(const QString &publish);

// "Quorvane publish by USER on HOST; process PID; boot ID; namespace NS; publish ID".
QString lockOwnerText(const PublishLockOwner &owner);
// Nothing when the text is no owner that lockOwnerText wrote.
std::optional<PublishLockOwner> lockOwnerFromText(const QString &text);

// Whether the owner's publish ran in this system's run and process namespace and no longer runs:
// its process is gone, or it is this process and `running` (the publishes this process runs) does
// not name it.
bool lockOwnerGone(const PublishLockOwner &owner, const QSet<QString> &running);
