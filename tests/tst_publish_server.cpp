// Publishing to a real Apache 2 with mod_dav on 127.0.0.1: a first publish, an incremental one, a
// file changed on the server before and during a publish, a publish broken off midway or by a crash
// and then completed, wrong credentials, the real program with credentials from ~/.netrc and the
// environment, and the real program killed midway and run again.

#include "site/publish_folder.h"
#include "site/publish_manifest.h"
#include "site/site_publisher.h"
#include "support/apache_server.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString User = QStringLiteral("publisher");
const QString Password = QStringLiteral("pass word \\1");

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The relative paths of the files of a folder, dot-files left out, sorted.
QStringList filesIn(const QString &folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << QDir(folder).relativeFilePath(walk.next());
    files.sort();
    return files;
}

// Every file a page on the server refers to is on the server.
QStringList brokenReferences(const QString &root)
{
    static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
    QStringList broken;
    for (const QString &page : filesIn(root)) {
        if (!page.endsWith(QLatin1String(".html")))
            continue;
        const QString text = QString::fromUtf8(readFile(QDir(root).filePath(page)));
        for (const QRegularExpressionMatch &match : reference.globalMatch(text)) {
            const QString target =
                QDir::cleanPath(QFileInfo(page).path() + QLatin1Char('/') +
                                QUrl::fromPercentEncoding(match.captured(1).toUtf8()));
            if (!QFileInfo::exists(QDir(root).filePath(target)))
                broken << page + QStringLiteral(" -> ") + target;
        }
    }
    return broken;
}

// 600 pages, each linking to the next: each goes up after the one it links to.
constexpr int Pages = 600;

bool writeChainOfPages(const QString &site)
{
    for (int i = 0; i < Pages; ++i) {
        QByteArray page = "ButtonNum=0\r\nLabelNum=-1\r\nPictureNum=-1\r\nTitle=Page " +
                          QByteArray::number(i) + "\r\n";
        if (i + 1 < Pages)
            page += "1bx=10\r\n1by=10\r\n1bwidth=80\r\n1bheight=30\r\n1bcap=Next\r\n"
                    "1blink=page" +
                    QByteArray::number(i + 1) + ".qvif\r\n";
        if (!writeFile(site + QStringLiteral("/page%1.qvif").arg(i), page))
            return false;
    }
    return true;
}

} // namespace

class PublishServerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstThenIncrementalPublish();
    void fileChangedOnTheServerIsKept();
    void changeDuringThePublishIsCaught();
    void brokenOffMidwayThenCompleted();
    void crashBetweenUploadsLeavesAManifest();
    void refusals_data();
    void refusals();
    void dryRunAndTooManyDeletionsChangeNothing();
    void programWithNetrcAndEnvironment();
    void programKilledMidwayIsCompletedNextRun();
    void programAskedToStopEndsInOrder();

private:
    PublishReport publish(const PublishOptions &options = {}, const QString &password = Password,
                          const QUrl &site = {});
    QString served(const QString &path = {}) const
    {
        return QDir(m_apache.documentRoot()).filePath(QStringLiteral("site/") + path);
    }
    void writeSite(const QMap<QString, QByteArray> &files);

    ApacheServer m_apache;
    std::unique_ptr<QTemporaryDir> m_local;
};

void PublishServerTest::initTestCase()
{
    if (const QString missing = ApacheServer::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral("; scripts/test.sh installs it")));
    QVERIFY2(m_apache.start(User, Password), qPrintable(m_apache.error()));
}

void PublishServerTest::init()
{
    m_local = std::make_unique<QTemporaryDir>();
    QVERIFY(m_apache.running() || m_apache.restart());
    QDir(m_apache.documentRoot()).removeRecursively();
    QVERIFY(m_apache.makeFolder(QString()));
}

void PublishServerTest::cleanup()
{
    m_local.reset();
}

void PublishServerTest::writeSite(const QMap<QString, QByteArray> &files)
{
    QDir(m_local->path()).removeRecursively();
    QDir().mkpath(m_local->path());
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        QVERIFY(writeFile(m_local->filePath(file.key()), file.value()));
}

PublishReport PublishServerTest::publish(const PublishOptions &options, const QString &password,
                                         const QUrl &site)
{
    QString error;
    const std::optional<QList<LocalFile>> files = filesToPublish(m_local->path(), error);
    if (!files) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    SitePublisher publisher(m_local->path(), *files,
                            site.isEmpty() ? m_apache.url(QStringLiteral("site/")) : site, options);
    publisher.setCredentials(User, password);
    QSignalSpy finished(&publisher, &SitePublisher::finished);
    publisher.start();
    if (!finished.wait(60000))
        qWarning("the publish did not end");
    if (publisher.report().status == PublishReport::Status::Failed)
        qInfo("The publish failed: %s", qPrintable(publisher.report().reason));
    return publisher.report();
}

void PublishServerTest::firstThenIncrementalPublish()
{
    // Someone else's file in the collection, which no publish may touch.
    QVERIFY(writeFile(served(QStringLiteral("theirs.html")), "theirs"));
    m_apache.giveToServer(QString());
    writeSite({{"index.html", "<a href=\"my%20page.html\"><img src=\"images/a.png\"></a>"
                              "<a href=\"caf%C3%A9/%C3%BCber%20uns.html\">x</a>"},
               {"my page.html", "<img src=\"images/a.png\">"},
               {"café/über uns.html", "<a href=\"../index.html\">home</a>"},
               {"images/a.png", "PNG a"},
               {"old.html", "old"}});

    PublishReport report = publish();
    QCOMPARE(report.status, PublishReport::Status::Published);
    QCOMPARE(report.uploaded, 5);
    QCOMPARE(report.published, 5);
    // Pictures first, and a page after the pages it links to.
    QCOMPARE(report.lines.first(), QStringLiteral("upload images/a.png"));
    QVERIFY(report.lines.indexOf(QStringLiteral("upload my page.html")) <
            report.lines.indexOf(QStringLiteral("upload index.html")));
    QCOMPARE(filesIn(served()), (QStringList{"café/über uns.html", "images/a.png", "index.html",
                                             "my page.html", "old.html", "theirs.html"}));
    QCOMPARE(readFile(served(QStringLiteral("café/über uns.html"))),
             QByteArray("<a href=\"../index.html\">home</a>"));
    QVERIFY(manifestFromBytes(readFile(served(PublishManifestName))));

    // Nothing changed: nothing sent but the reading.
    report = publish();
    QCOMPARE(report.status, PublishReport::Status::Published);
    QCOMPARE(report.lines, QStringList{});

    // One page changed, one removed, one new with the name of someone else's file.
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("my page.html")), "changed"));
    QVERIFY(QFile::remove(m_local->filePath(QStringLiteral("old.html"))));
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("theirs.html")), "mine"));
    report = publish();
    QCOMPARE(report.status, PublishReport::Status::Partly);
    QCOMPARE(report.lines,
             (QStringList{"theirs.html: kept: on the server already and not published by "
                          "Quorvane; left as it is",
                          "upload my page.html", "delete old.html"}));
    QCOMPARE(readFile(served(QStringLiteral("my page.html"))), QByteArray("changed"));
    QVERIFY(!QFileInfo::exists(served(QStringLiteral("old.html"))));
    QCOMPARE(readFile(served(QStringLiteral("theirs.html"))), QByteArray("theirs"));
}

void PublishServerTest::fileChangedOnTheServerIsKept()
{
    writeSite({{"a.html", "a1"}, {"b.html", "b1"}, {"gone.html", "g1"}});
    QCOMPARE(publish().status, PublishReport::Status::Published);

    // Someone changes two files on the server; here both change too, and one is removed.
    QVERIFY(writeFile(served(QStringLiteral("a.html")), "a by someone else"));
    QVERIFY(writeFile(served(QStringLiteral("gone.html")), "g by someone else"));
    m_apache.giveToServer(QString());
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("a.html")), "a2"));
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("b.html")), "b2"));
    QVERIFY(QFile::remove(m_local->filePath(QStringLiteral("gone.html"))));

    PublishReport report = publish();
    QCOMPARE(report.status, PublishReport::Status::Partly);
    QVERIFY(report.lines.contains(
        QStringLiteral("a.html: kept: changed on the server since the last publish")));
    QVERIFY(report.lines.contains(
        QStringLiteral("gone.html: kept: changed on the server since the last publish; not "
                       "deleted")));
    QVERIFY(report.lines.contains(QStringLiteral("upload b.html")));
    QCOMPARE(readFile(served(QStringLiteral("a.html"))), QByteArray("a by someone else"));
    QCOMPARE(readFile(served(QStringLiteral("gone.html"))), QByteArray("g by someone else"));

    // Still kept on the next publish; forced, overwritten and deleted.
    QCOMPARE(publish().status, PublishReport::Status::Partly);
    PublishOptions forced;
    forced.plan.force = true;
    report = publish(forced);
    QCOMPARE(report.status, PublishReport::Status::Published);
    QCOMPARE(readFile(served(QStringLiteral("a.html"))), QByteArray("a2"));
    QVERIFY(!QFileInfo::exists(served(QStringLiteral("gone.html"))));
}

void PublishServerTest::changeDuringThePublishIsCaught()
{
    writeSite({{"pic.png", "p1"}, {"page.html", "<img src=\"pic.png\">1"}});
    QCOMPARE(publish().status, PublishReport::Status::Published);
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("pic.png")), "p2"));
    QVERIFY(writeFile(m_local->filePath(QStringLiteral("page.html")), "<img src=\"pic.png\">2"));

    // The page is changed on the server after it was listed and before its upload, which waits
    // for the picture: its condition fails, whether it names a strong tag or, within the second of
    // the first publish, a weak one.
    PublishOptions options;
    options.betweenActions = [this](int ended) {
        if (ended == 1) {
            writeFile(served(QStringLiteral("page.html")), "changed meanwhile");
            m_apache.giveToServer(QStringLiteral("site/page.html"));
        }
        return true;
    };
    const PublishReport report = publish(options);
    QCOMPARE(report.status, PublishReport::Status::Partly);
    QCOMPARE(report.lines,
             (QStringList{"upload pic.png",
                          "page.html: kept: changed on the server since the last publish"}));
    QCOMPARE(readFile(served(QStringLiteral("page.html"))), QByteArray("changed meanwhile"));
}

void PublishServerTest::brokenOffMidwayThenCompleted()
{
    QMap<QString, QByteArray> site;
    for (int i = 0; i < 12; ++i) {
        site.insert(QStringLiteral("pics/p%1.png").arg(i),
                    QByteArray("picture ") + QByteArray::number(i));
        site.insert(QStringLiteral("page%1.html").arg(i),
                    QStringLiteral("<img src=\"pics/p%1.png\"><a href=\"page%2.html\">next</a>")
                        .arg(i)
                        .arg((i + 1) % 12)
                        .toUtf8());
    }
    writeSite(site);

    // The server goes away after three actions: the publish stops, says what was not done, and
    // leaves no page that refers to a file missing on the server.
    PublishOptions options;
    options.connections = 2;
    options.betweenActions = [this](int ended) {
        if (ended == 3)
            m_apache.stop();
        return true;
    };
    PublishReport report = publish(options);
    QCOMPARE(report.status, PublishReport::Status::Partly);
    QVERIFY(report.failed > 0);
    QVERIFY(
        report.lines.contains(QStringLiteral("page0.html: error: not uploaded; the next publish "
                                             "does it")));
    QVERIFY(report.uploaded < 24);
    QVERIFY2(brokenReferences(served()).isEmpty(),
             qPrintable(brokenReferences(served()).join(", ")));

    QVERIFY2(m_apache.restart(), qPrintable(m_apache.error()));
    const int before = int(filesIn(served()).size());
    report = publish();
    QCOMPARE(report.status, PublishReport::Status::Published);
    QCOMPARE(report.published, 24);
    // What arrived before is not uploaded again.
    QVERIFY2(report.uploaded <= 24 - before + 2, qPrintable(report.lines.join('\n')));
    QCOMPARE(filesIn(served()), filesIn(m_local->path()));
    QVERIFY(brokenReferences(served()).isEmpty());
}

void PublishServerTest::crashBetweenUploadsLeavesAManifest()
{
    writeSite(
        {{"a.png", "a"}, {"b.png", "b"}, {"c.png", "c"}, {"index.html", "<img src=\"a.png\">"}});
    // As a crash would: nothing more is sent after the second upload.
    PublishOptions options;
    options.connections = 1;
    options.betweenActions = [](int ended) { return ended < 2; };
    PublishReport report = publish(options);
    QCOMPARE(report.status, PublishReport::Status::BrokenOff);
    QCOMPARE(filesIn(served()), (QStringList{"a.png", "b.png"}));

    // The manifest names what was about to be uploaded; the next publish finds what arrived.
    const std::optional<PublishManifest> manifest =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    QCOMPARE(manifest->pending.size(), 4);
    report = publish();
    QCOMPARE(report.status, PublishReport::Status::Published);
    QCOMPARE(report.lines, (QStringList{"upload c.png", "upload index.html"}));
    QVERIFY(manifestFromBytes(readFile(served(PublishManifestName)))->pending.isEmpty());
}

void PublishServerTest::refusals_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong password")
        << "wrong" << false << "127.0.0.1 refused the user name and password";
    QTest::newRow("no server") << Password << true << "cannot reach 127.0.0.1";
}

void PublishServerTest::refusals()
{
    QFETCH(QString, password);
    QFETCH(bool, unreachable);
    QFETCH(QString, reason);
    writeSite({{"index.html", "home"}});
    QUrl site = m_apache.url(QStringLiteral("site/"));
    if (unreachable) {
        // A port nothing listens on.
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost));
        site.setPort(taken.serverPort());
        taken.close();
    }
    const PublishReport report = publish({}, password, site);
    QCOMPARE(report.status, PublishReport::Status::Failed);
    QVERIFY2(report.reason.startsWith(reason), qPrintable(report.reason));
    QCOMPARE(filesIn(served()), QStringList{});
}

void PublishServerTest::dryRunAndTooManyDeletionsChangeNothing()
{
    writeSite({{"a.html", "a"}, {"b.html", "b"}, {"c.html", "c"}});
    PublishOptions dryRun;
    dryRun.dryRun = true;
    PublishReport report = publish(dryRun);
    QCOMPARE(report.lines, (QStringList{"upload a.html", "upload b.html", "upload c.html"}));
    QCOMPARE(filesIn(served()), QStringList{});
    QVERIFY(!QFileInfo::exists(served(PublishManifestName)));

    QCOMPARE(publish().status, PublishReport::Status::Published);
    // A wrong folder: every file would go.
    writeSite({{"other.html", "o"}});
    PublishOptions few;
    few.plan.maxDeletes = 2;
    report = publish(few);
    QCOMPARE(report.status, PublishReport::Status::Failed);
    QVERIFY(report.reason.contains(QLatin1String("--max-deletes 3")));
    QCOMPARE(filesIn(served()), (QStringList{"a.html", "b.html", "c.html"}));
}

void PublishServerTest::programWithNetrcAndEnvironment()
{
    QTemporaryDir home;
    QFile netrc(home.filePath(QStringLiteral(".netrc")));
    QVERIFY(netrc.open(QIODevice::WriteOnly));
    // Quoted, with its backslash escaped, as curl reads it.
    netrc.write(
        QStringLiteral("machine 127.0.0.1 login %1 password \"%2\"\n")
            .arg(User, QString(Password).replace(QLatin1String("\\"), QLatin1String("\\\\")))
            .toUtf8());
    netrc.close();
    QTemporaryDir work;
    QVERIFY(QProcess::execute(QStringLiteral("cp"),
                              {QStringLiteral("-r"),
                               QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site"),
                               work.filePath(QStringLiteral("site"))}) == 0);

    const QString address = m_apache.url(QStringLiteral("site/")).toString();
    const auto run = [&](const QStringList &arguments, const QByteArray &password = {}) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.remove(QStringLiteral("QUORVANE_PASSWORD"));
        environment.remove(QStringLiteral("NETRC"));
        if (!password.isEmpty())
            environment.insert(QStringLiteral("QUORVANE_PASSWORD"), QString::fromUtf8(password));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUORVANE_BINARY), arguments);
        program.closeWriteChannel();
        program.waitForFinished(120000);
        // The password is nowhere on the command line.
        for (const QString &argument : arguments)
            [&] { QVERIFY(!argument.contains(Password)); }();
        return std::tuple(program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                          QString::fromUtf8(program.readAllStandardError()));
    };
    const QString site = work.filePath(QStringLiteral("site"));
    auto [status, out, err] = run({QStringLiteral("--publish"), site, address});
    QVERIFY2(status == 0, qPrintable(out + err));
    QVERIFY2(
        out.endsWith(
            QStringLiteral("Published 11 files to %1 (11 uploaded, 0 deleted)\n").arg(address)),
        qPrintable(out + err));
    QVERIFY(out.contains(QLatin1String("upload index.html\n")));
    QCOMPARE(readFile(served(QStringLiteral("index.html"))).left(15),
             QByteArray("<!DOCTYPE html>"));

    // One page changed: that page alone is uploaded, the user named and the password from the
    // environment.
    QFile page(site + QStringLiteral("/about.qvif"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray text = page.readAll().replace("Color=15921906", "Color=255");
    page.close();
    QVERIFY(writeFile(page.fileName(), text));
    std::tie(status, out, err) =
        run({QStringLiteral("--publish"), site, address, QStringLiteral("--user"), User},
            Password.toUtf8());
    QCOMPARE(status, 0);
    QCOMPARE(out, QStringLiteral("upload about.html\nPublished 11 files to %1 (1 uploaded, 0 "
                                 "deleted)\n")
                      .arg(address));

    std::tie(status, out, err) =
        run({QStringLiteral("--publish"), site, address, QStringLiteral("--user"), User}, "wrong");
    QCOMPARE(status, 2);
    QVERIFY2(err.contains(QLatin1String("refused the user name and password")), qPrintable(err));

    // The password was written nowhere: not in the manifest, nor in the program's folders.
    QVERIFY(!readFile(served(PublishManifestName)).contains(Password.toUtf8()));
    QDirIterator walk(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        if (!file.endsWith(QLatin1String(".netrc")))
            QVERIFY2(!readFile(file).contains(Password.toUtf8()), qPrintable(file));
    }
}

void PublishServerTest::programKilledMidwayIsCompletedNextRun()
{
    QTemporaryDir work;
    const QString site = work.filePath(QStringLiteral("site"));
    QVERIFY(writeChainOfPages(site));
    const QStringList arguments{QStringLiteral("--publish"), site,
                                m_apache.url(QStringLiteral("site/")).toString(),
                                QStringLiteral("--user"), User};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVANE_PASSWORD"), Password);

    // Killed once some pages are on the server, as a crash or a power cut would end it.
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_BINARY), arguments);
    QVERIFY(program.waitForStarted());
    const auto pagesServed = [this] {
        return QDir(served()).entryList({QStringLiteral("*.html")}, QDir::Files).size();
    };
    while (program.state() == QProcess::Running && pagesServed() < 30)
        program.waitForFinished(5);
    if (program.state() != QProcess::Running)
        QSKIP("the publish ended before it could be killed");
    const qint64 killedProcess = program.processId();
    program.kill();
    QVERIFY(program.waitForFinished());
    const qsizetype before = pagesServed();
    QVERIFY(before < Pages);
    QVERIFY2(brokenReferences(served()).isEmpty(),
             qPrintable(brokenReferences(served()).join(", ")));
    const std::optional<PublishManifest> manifest =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    QCOMPARE(manifest->pending.size(), Pages + 2);

    QProcess again;
    again.setProcessEnvironment(environment);
    again.start(QStringLiteral(QUORVANE_BINARY), arguments);
    QVERIFY(again.waitForFinished(120000));
    const QString out = QString::fromUtf8(again.readAllStandardOutput());
    QCOMPARE(again.exitCode(), 0);
    const QString last = out.trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(last.startsWith(QStringLiteral("Published %1 files to ").arg(Pages + 2)),
             qPrintable(last));
    // What arrived before the kill is not uploaded again (one upload may have been under way).
    QVERIFY2(out.count(QLatin1String("upload ")) <= Pages + 2 - before + 6, qPrintable(last));
    QCOMPARE(pagesServed(), Pages);
    QVERIFY(brokenReferences(served()).isEmpty());
    // The export the killed program left in memory or on disk was removed by the next run.
    for (const QString &parent : {QStringLiteral("/dev/shm"), QDir::tempPath()})
        QVERIFY(
            QDir(parent)
                .entryList({QStringLiteral("quorvane-publish-%1-*").arg(killedProcess)}, QDir::Dirs)
                .isEmpty());
    QVERIFY(manifestFromBytes(readFile(served(PublishManifestName)))->pending.isEmpty());
}

void PublishServerTest::programAskedToStopEndsInOrder()
{
    QTemporaryDir work;
    const QString site = work.filePath(QStringLiteral("site"));
    QVERIFY(writeChainOfPages(site));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVANE_PASSWORD"), Password);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_BINARY),
                  {QStringLiteral("--publish"), site,
                   m_apache.url(QStringLiteral("site/")).toString(), QStringLiteral("--user"),
                   User});
    QVERIFY(program.waitForStarted());
    while (program.state() == QProcess::Running &&
           QDir(served()).entryList({QStringLiteral("*.html")}, QDir::Files).size() < 30)
        program.waitForFinished(5);
    if (program.state() != QProcess::Running)
        QSKIP("the publish ended before it could be stopped");
    const qint64 process = program.processId();
    program.terminate();
    QVERIFY(program.waitForFinished(60000));

    // What was under way ended, the manifest names what arrived, and the export was removed.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(out.contains(QLatin1String("\nPublish stopped: ")), qPrintable(out.right(300)));
    const std::optional<PublishManifest> manifest =
        manifestFromBytes(readFile(served(PublishManifestName)));
    QVERIFY(manifest);
    QCOMPARE(manifest->files.size(), filesIn(served()).size());
    QVERIFY(manifest->pending.isEmpty());
    QVERIFY(brokenReferences(served()).isEmpty());
    for (const QString &parent : {QStringLiteral("/dev/shm"), QDir::tempPath()})
        QVERIFY(QDir(parent)
                    .entryList({QStringLiteral("quorvane-publish-%1-*").arg(process)}, QDir::Dirs)
                    .isEmpty());
}

QTEST_GUILESS_MAIN(PublishServerTest)
#include "tst_publish_server.moc"
