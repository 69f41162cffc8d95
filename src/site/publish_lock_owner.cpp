/*
 * Describes and recognises the holder of a publish lock. lockOwnerHere gathers the user, host,
 * process id, boot id and process namespace of this process. lockOwnerText writes them in one
 * line, and lockOwnerFromText reads that line back. lockOwnerGone tells whether such an owner's
 * process has ended. It can tell this only when the boot and namespace match this process's own.
 */
#include "site/publish_lock_owner.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace {

QString bootId()
{
    // Linux only; when it cannot be read the boot is empty, and lockOwnerGone then answers false.
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed())
                                          : QString();
}

// "pid:[4026531836]": the process namespace this process sees process ids in.
QString processNamespace()
{
    char target[256];
    // readlink writes no terminating NUL, so the returned length bounds the string.
    const ssize_t length = ::readlink("/proc/self/ns/pid", target, sizeof target - 1);
    return length > 0 ? QString::fromLatin1(target, length) : QString();
}

QString userName()
{
    // Falls back to the USER variable when the user database has no entry.
    if (const passwd *user = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(user->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

PublishLockOwner lockOwnerHere(const QString &publish)
{
    return {userName(), QSysInfo::machineHostName(), qint64(::getpid()),
            bootId(),   processNamespace(),          publish};
}

QString lockOwnerText(const PublishLockOwner &owner)
{
    // An empty field is written as "?" so that the \S+ groups of lockOwnerFromText still match;
    // known() turns "?" back into empty.
    return QStringLiteral("Quorvane publish by %1 on %2; process %3; boot %4; namespace %5; "
                          "publish %6")
        .arg(owner.user.isEmpty() ? QStringLiteral("?") : owner.user,
             owner.host.isEmpty() ? QStringLiteral("?") : owner.host)
        .arg(owner.process)
        .arg(owner.boot.isEmpty() ? QStringLiteral("?") : owner.boot,
             owner.processNamespace.isEmpty() ? QStringLiteral("?") : owner.processNamespace,
             owner.publish);
}

std::optional<PublishLockOwner> lockOwnerFromText(const QString &text)
{
    // The user group is greedy, so a name holding " on " still parses, ending at the last " on "
    // before the host.
    static const QRegularExpression form(QStringLiteral(
        "^Quorvane publish by (.*) on ([^;]*); process (\\d+); boot (\\S+); namespace (\\S+); "
        "publish (\\S+)$"));
    // simplified() trims and folds runs of whitespace, so owner text the server reformats still
    // matches.
    const QRegularExpressionMatch match = form.match(text.simplified());
    if (!match.hasMatch())
        return std::nullopt;
    const auto known = [](const QString &value) {
        return value == QLatin1String("?") ? QString() : value;
    };
    return PublishLockOwner{known(match.captured(1)),       known(match.captured(2)),
                            match.captured(3).toLongLong(), known(match.captured(4)),
                            known(match.captured(5)),       match.captured(6)};
}

bool lockOwnerGone(const PublishLockOwner &owner, const QSet<QString> &running)
{
    // The publish id is not needed here, only boot, namespace and process.
    const PublishLockOwner here = lockOwnerHere({});
    // Another computer, another run of this one, or another container: nothing can be told.
    if (owner.boot.isEmpty() || owner.boot != here.boot || owner.processNamespace.isEmpty() ||
        owner.processNamespace != here.processNamespace || owner.process <= 0)
        return false;
    // The same process is plainly alive, so only the set of running publishes can tell.
    if (owner.process == here.process)
        return !running.contains(owner.publish);
    // Signal 0 only probes. ESRCH means no such process. EPERM, or a process id reused since,
    // reads as still running.
    return ::kill(pid_t(owner.process), 0) != 0 && errno == ESRCH;
}
