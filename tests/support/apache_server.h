#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// How the Apache is set up, beyond WebDAV with locks on its document root.
struct ApacheSetup
{
    // DirectoryIndex index.html in the same folder as Dav On, as Debian's default configuration
    // has it: a folder that holds an index.html answers PROPFIND with 405 Method Not Allowed.
    bool directoryIndex = false;
    // False for a server without WebDAV locks (class 1): LOCK and UNLOCK are not allowed.
    bool locking = true;
    // A file name whose deletion the server refuses (403 Forbidden), as a server's rules may.
    QString refusedDeletion;

    bool operator==(const ApacheSetup &) const = default;
};

// A real Apache 2 with mod_dav on 127.0.0.1, for the tests and the benchmark that publish sites:
// its own configuration, document root, lock database and basic authentication in a temporary
// folder. Writing needs the user and password given; reading does not.
class ApacheServer
{
public:
    ApacheServer();
    ~ApacheServer();

    // Why Apache cannot be run here (apache2 or htpasswd missing), or empty when it can.
    static QString missing();

    bool start(const QString &user, const QString &password, const ApacheSetup &setup = {});
    // Lets one more user write, its password stored as the UTF-8 bytes of `password`.
    bool addUser(const QString &user, const QString &password);
    // Stops Apache and waits until it has ended.
    void stop();
    // Starts it again on the same port, with the same files.
    bool restart();
    // Starts it again on the same port, with the same files, set up so.
    bool restart(const ApacheSetup &setup);
    const ApacheSetup &setup() const { return m_setup; }
    bool running() const;
    // Stops Apache and its workers where they are (SIGSTOP), so that connections are still taken
    // but nothing is answered, as a server that hangs does; resume lets them go on (SIGCONT).
    bool pause();
    void resume();
    QString error() const { return m_error; }

    quint16 port() const { return m_port; }
    // http://127.0.0.1:PORT/PATH
    QUrl url(const QString &path) const;
    // The folder Apache serves at "/".
    QString documentRoot() const;
    // Makes the folder and its parents below the document root, writable by Apache.
    bool makeFolder(const QString &path) const;
    // Lets Apache write into what the tests made or changed below the document root.
    void giveToServer(const QString &path) const;

private:
    bool launch();
    bool storePassword(const QString &user, const QString &password, bool newFile);

    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    ApacheSetup m_setup;
    QString m_error;
    // The processes pause stopped.
    QList<qint64> m_paused;
};
