/*
 * Runs a throwaway Apache WebDAV server on a loopback port for tests. start checks that Apache and
 * htpasswd are installed. It then makes a temporary folder holding the document root, lock
 * database and password file, picks a free port and calls launch. launch writes a configuration
 * from the current ApacheSetup, starts Apache in the foreground and waits until it answers an HTTP
 * request. pause and resume stop and continue the main process and its children with signals, stop
 * terminates the server, and restart launches it again in the same folder; failures leave their
 * reason in m_error.
 */
#include "support/apache_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <utility>

namespace {

// Every module is loaded from this folder, and missing() looks for mod_dav_fs.so here.
const QString Modules = QStringLiteral("/usr/lib/apache2/modules");

QString apacheBinary()
{
    // Looks in /usr/sbin first, as that folder may not be on PATH, then on PATH.
    const QString found =
        QStandardPaths::findExecutable(QStringLiteral("apache2"), {QStringLiteral("/usr/sbin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("apache2")) : found;
}

QString htpasswdBinary()
{
    return QStandardPaths::findExecutable(QStringLiteral("htpasswd"));
}

// As root Apache serves as an unprivileged user, which must own what it writes.
const passwd *serverUser()
{
    // Only as root; otherwise nullptr makes chownTree do nothing, and Apache runs as the current
    // user.
    return ::geteuid() == 0 ? ::getpwnam("www-data") : nullptr;
}

void chownTree(const QString &path)
{
    const passwd *user = serverUser();
    if (!user)
        return;
    // Failures of chown are not acted on; the result is stored only so it counts as used.
    [[maybe_unused]] int ignored =
        ::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid);
    // The walk covers every level below the path, hidden entries included.
    QDirIterator walk(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        ignored = ::chown(QFile::encodeName(walk.next()).constData(), user->pw_uid, user->pw_gid);
}

} // namespace

ApacheServer::ApacheServer() = default;

ApacheServer::~ApacheServer()
{
    stop();
}

QString ApacheServer::missing()
{
    // Empty when everything is present; otherwise a reason a test can report when it skips.
    if (apacheBinary().isEmpty() || !QFileInfo(Modules + QStringLiteral("/mod_dav_fs.so")).exists())
        return QStringLiteral("Apache 2 with mod_dav is not installed (Debian: apache2)");
    if (htpasswdBinary().isEmpty())
        return QStringLiteral("htpasswd is not installed (Debian: apache2-utils)");
    return {};
}

QString ApacheServer::documentRoot() const
{
    // Empty until start has made the temporary folder.
    return m_folder ? m_folder->filePath(QStringLiteral("dav")) : QString();
}

QUrl ApacheServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port) + path);
}

bool ApacheServer::makeFolder(const QString &path) const
{
    const bool made = QDir().mkpath(QDir(documentRoot()).filePath(path));
    // Ownership is handed over for the whole document root, because mkpath may have made several
    // new levels.
    giveToServer(QString());
    return made;
}

void ApacheServer::giveToServer(const QString &path) const
{
    chownTree(QDir(documentRoot()).filePath(path));
}

bool ApacheServer::storePassword(const QString &user, const QString &password, bool newFile)
{
    // The password goes to htpasswd on its standard input, not on its command line.
    QStringList arguments{QStringLiteral("-i"),
                          QStringLiteral("-B"),
                          QStringLiteral("-C"),
                          QStringLiteral("4"),
                          QDir(m_folder->path()).filePath(QStringLiteral("htpasswd")),
                          user};
    if (newFile)
        arguments.prepend(QStringLiteral("-c"));
    QProcess htpasswd;
    htpasswd.start(htpasswdBinary(), arguments);
    htpasswd.write(password.toUtf8() + '\n');
    htpasswd.closeWriteChannel();
    // A timeout or a non-zero exit both count as failure, with htpasswd's error output kept in
    // m_error.
    if (!htpasswd.waitForFinished(30000) || htpasswd.exitCode() != 0) {
        m_error = QStringLiteral("htpasswd failed: %1")
                      .arg(QString::fromLocal8Bit(htpasswd.readAllStandardError()));
        return false;
    }
    return true;
}

bool ApacheServer::addUser(const QString &user, const QString &password)
{
    m_error.clear();
    // Before start there is no password file, so adding a user fails and m_error stays empty.
    return m_folder && storePassword(user, password, false);
}

bool ApacheServer::start(const QString &user, const QString &password, const ApacheSetup &setup)
{
    m_error.clear();
    // Kept so that restart() without a setup relaunches with the same options.
    m_setup = setup;
    if (const QString why = missing(); !why.isEmpty()) {
        m_error = why;
        return false;
    }
    // Each start gets a fresh temporary folder; replacing the old one lets QTemporaryDir remove it
    // with its files.
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid()) {
        m_error = m_folder->errorString();
        return false;
    }
    const QDir folder(m_folder->path());
    folder.mkpath(QStringLiteral("dav"));
    folder.mkpath(QStringLiteral("lock"));
    // Everyone gets read and search access to the folder so that the server user can reach dav,
    // lock and the password file inside it.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                             QFile::ExeGroup);
    chownTree(folder.filePath(QStringLiteral("dav")));
    chownTree(folder.filePath(QStringLiteral("lock")));

    if (!storePassword(user, password, true))
        return false;
    // The password file is made readable by group and others so that the server user can check
    // passwords against it.
    QFile::setPermissions(folder.filePath(QStringLiteral("htpasswd")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                              QFile::ReadGroup);

    // A free port, found by taking one and letting it go just before Apache takes it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            m_error = probe.errorString();
            return false;
        }
        // Port 0 lets the system choose; the probe is closed at once so Apache can bind the port,
        // and if something takes it in between, launch fails and another port is tried, up to five
        // times.
        m_port = probe.serverPort();
        probe.close();
        if (launch())
            return true;
    }
    // After five failed launches, m_error holds the reason the last launch gave.
    return false;
}

bool ApacheServer::launch()
{
    const QDir folder(m_folder->path());
    const QString root = folder.filePath(QStringLiteral("dav"));
    QString config;
    // The server listens on loopback only, and every path it writes lies inside the temporary
    // folder.
    config += QStringLiteral("ServerRoot %1\nListen 127.0.0.1:%2\nServerName 127.0.0.1\n")
                  .arg(folder.path())
                  .arg(m_port);
    config += QStringLiteral("PidFile %1/httpd.pid\nErrorLog %1/error.log\nLogLevel warn\n")
                  .arg(folder.path());
    // Matches serverUser(): only as root does Apache switch to www-data, the user that chownTree
    // gave the files to.
    if (serverUser())
        config += QStringLiteral("User www-data\nGroup www-data\n");
    for (const char *module : {"mpm_event", "authz_core", "authz_user", "authn_core", "authn_file",
                               "auth_basic", "dav", "dav_fs", "mime", "dir", "allowmethods"})
        config += QStringLiteral("LoadModule %1_module %2/mod_%1.so\n")
                      .arg(QLatin1String(module), Modules);
    QString setup = m_setup.directoryIndex ? QStringLiteral("  DirectoryIndex index.html\n")
                                           : QStringLiteral("  DirectoryIndex disabled\n");
    // Without locking, AllowMethods leaves out LOCK and UNLOCK, so the server refuses them.
    if (!m_setup.locking)
        setup += QStringLiteral("  AllowMethods GET HEAD OPTIONS PUT DELETE PROPFIND PROPPATCH "
                                "MKCOL COPY MOVE\n");
    // refusedDeletion names one file whose DELETE is denied to everyone, logged in or not.
    if (!m_setup.refusedDeletion.isEmpty())
        setup += QStringLiteral("  <Files \"%1\">\n    <Limit DELETE>\n      Require all denied\n"
                                "    </Limit>\n  </Files>\n")
                     .arg(m_setup.refusedDeletion);
    // Reads need no login, while every other method needs a user from the password file;
    // MaxKeepAliveRequests 0 allows any number of requests on one kept-alive connection.
    config += QStringLiteral("TypesConfig /etc/mime.types\nDocumentRoot %1\n"
                             "DavLockDB %2/lock/davlock\n"
                             "KeepAlive On\nMaxKeepAliveRequests 0\nKeepAliveTimeout 30\n"
                             "<Directory %1>\n  Dav On\n%3  AuthType Basic\n  AuthName \"Quorvane "
                             "tests\"\n  AuthUserFile %2/htpasswd\n"
                             "  <LimitExcept GET HEAD OPTIONS>\n    Require valid-user\n"
                             "  </LimitExcept>\n</Directory>\n")
                  .arg(root, folder.path(), setup);
    QFile file(folder.filePath(QStringLiteral("httpd.conf")));
    // A short write counts as failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) != config.toUtf8().size()) {
        m_error = file.errorString();
        return false;
    }
    file.close();

    // Merged channels put all of Apache's output in one stream for the error message, and
    // -DFOREGROUND keeps the main server as m_process itself.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(apacheBinary(),
                    {QStringLiteral("-f"), file.fileName(), QStringLiteral("-DFOREGROUND")});
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    // Ready once it answers a request: a port that takes connections is not enough, as the
    // server may still be starting its workers, and on a busy machine the first request of a test
    // then found nothing listening.
    const QDeadlineTimer deadline(20000);
    // Each round tries to connect for 200 ms, sends a bare OPTIONS request and waits for a status
    // line; the 50 ms wait between rounds also notices the process exiting early.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(200)) {
            socket.write("OPTIONS / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
            QByteArray answer;
            while (!answer.contains("\r\n") && socket.waitForReadyRead(1000))
                answer += socket.readAll();
            // Any status line counts, even 401 or 405, since only a reply shows that a worker is
            // serving.
            if (answer.startsWith("HTTP/1."))
                return true;
        }
        m_process.waitForFinished(50);
    }
    // On timeout or early exit, the process output and error.log are gathered into m_error, and
    // the server is stopped.
    m_process.waitForFinished(1000);
    QFile log(folder.filePath(QStringLiteral("error.log")));
    log.open(QIODevice::ReadOnly);
    m_error = QStringLiteral("Apache did not start: %1 %2")
                  .arg(QString::fromLocal8Bit(m_process.readAll()),
                       QString::fromLocal8Bit(log.readAll()));
    stop();
    return false;
}

bool ApacheServer::running() const
{
    return m_process.state() == QProcess::Running;
}

bool ApacheServer::pause()
{
    // Any earlier pause is undone first, so m_paused holds only the processes of this pause.
    resume();
    const qint64 main = m_process.processId();
    if (main <= 0)
        return false;
    // The workers are the main process's children: stopped first, so that none is started anew.
    QList<qint64> processes{main};
    // Children are found by scanning /proc for processes whose parent is the main process.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 process = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "PID (NAME) STATE PPID ...", the name being anything up to the last ")".
        const QByteArray text = stat.readAll();
        // After skipping ") ", field 0 is the state and field 1 the parent; "812 (apache2) S 800
        // ..." gives "S" and "800".
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == main)
            processes << process;
    }
    for (const qint64 process : std::as_const(processes)) {
        if (::kill(pid_t(process), SIGSTOP) == 0)
            m_paused << process;
    }
    // Success means the main process itself was stopped; a child that exited in the meantime is
    // simply not recorded.
    return m_paused.contains(main);
}

void ApacheServer::resume()
{
    // std::exchange empties m_paused before signalling, so a second resume sends nothing.
    for (const qint64 process : std::exchange(m_paused, {}))
        ::kill(pid_t(process), SIGCONT);
}

void ApacheServer::stop()
{
    // A stopped process does not act on SIGTERM until it is continued, so it is resumed first.
    resume();
    if (m_process.state() == QProcess::NotRunning)
        return;
    // SIGTERM comes first, and kill follows only if the process has not exited within 15 seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool ApacheServer::restart()
{
    stop();
    // Relaunches with the same folder, files, users and port chosen at start; before start there
    // is no folder, and it fails.
    return m_folder && launch();
}

bool ApacheServer::restart(const ApacheSetup &setup)
{
    m_setup = setup;
    return restart();
}
