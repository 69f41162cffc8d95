// What a publish reads and writes besides the site: the manifest and what a publish's outcome
// makes of it, the server's listings and locks, the lock's owner, the addresses of files and of
// the site, the messages of failed requests (a server that keeps silent too), and credentials from
// ~/.netrc and the environment.

#include "site/netrc.h"
#include "site/publish_address.h"
#include "site/publish_credentials.h"
#include "site/publish_lock_owner.h"
#include "site/publish_manifest.h"
#include "site/publish_outcome.h"
#include "site/webdav_client.h"
#include "site/webdav_listing.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a published record with size 1, a hash of 64 copies of the given character, the given tag
// (by default "\"1\"") and "D" as its last field; different characters give records that compare
// unequal.
PublishedFile published(char content, const QByteArray &etag = "\"1\"")
{
    return {1, QByteArray(64, content), etag, "D"};
}

// Builds an announced upload from only a size of 1 and a 64-character hash; unlike a published
// record it has no tag or date.
PendingUpload pending(char content)
{
    return {1, QByteArray(64, content)};
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data fills the rows that its namesake
// reads with QFETCH, and that namesake runs once for each row.
class PublishWireTest : public QObject
{
    Q_OBJECT

private slots:
    void manifestReadsBackWhatItWrites();
    void manifestRefusesWhatItDidNotWrite_data();
    void manifestRefusesWhatItDidNotWrite();
    void outcomeKeepsTheOtherPublishesRecords();
    void listings_data();
    void listings();
    void addressesArePercentEncoded_data();
    void addressesArePercentEncoded();
    void siteAddresses_data();
    void siteAddresses();
    void failuresNameTheRequest_data();
    void failuresNameTheRequest();
    void silenceIsToldAsSuch_data();
    void silenceIsToldAsSuch();
    void locks();
    void lockOwners();
    void netrc_data();
    void netrc();
    void credentialsComeFromTheEnvironmentOrNetrc();
};

// A manifest turned to bytes and read back must equal the one written, both with entries and when
// empty.
void PublishWireTest::manifestReadsBackWhatItWrites()
{
    PublishManifest manifest;
    // The path has a space, a slash and a non-ASCII letter, and the tag is a weak one with quotes,
    // so all of them must survive the byte form unchanged.
    manifest.files.insert(QStringLiteral("a b/ü.html"),
                          {12, QByteArray(64, 'a'), "W/\"1-2\"", "Sun, 13 Dec 2026 15:11:18 GMT"});
    // A zero size with an empty tag and date must read back as such, not be refused as incomplete.
    manifest.files.insert(QStringLiteral("x.png"), {0, QByteArray(64, 'f'), {}, {}});
    manifest.pending.insert(QStringLiteral("new.html"), {7, QByteArray(64, '0')});
    const std::optional<PublishManifest> read = manifestFromBytes(manifestBytes(manifest));
    QVERIFY(read);
    QCOMPARE(*read, manifest);
    // An empty manifest reads back as an empty manifest, not as nothing.
    QCOMPARE(manifestFromBytes(manifestBytes({})), PublishManifest{});
}

// Each row is bytes that manifestFromBytes must refuse: no bytes at all, an HTML page, another
// format name, a hash that is not of the 64-character form, paths that leave the site through ".."
// or start at "/", and a negative size. The last checks cover both the files and the pending maps.
void PublishWireTest::manifestRefusesWhatItDidNotWrite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a web page") << QByteArray("<html><body>Not found</body></html>");
    QTest::newRow("another format") << QByteArray("{\"format\":\"other 1\",\"files\":{}}");
    QTest::newRow("a bad hash") << QByteArray(
        "{\"format\":\"quorvane-publish 1\",\"files\":{\"a\":{\"size\":1,"
        "\"hash\":\"xyz\"}}}");
    QTest::newRow("a path out of the site") << QByteArray(
        "{\"format\":\"quorvane-publish 1\",\"files\":{\"../x\":{\"size\":1,\"hash\":\"" +
        QByteArray(64, 'a') + "\"}}}");
    QTest::newRow("an absolute path") << QByteArray(
        "{\"format\":\"quorvane-publish 1\",\"pending\":{\"/etc/x\":{\"size\":1,\"hash\":\"" +
        QByteArray(64, 'a') + "\"}}}");
    QTest::newRow("a negative size") << QByteArray(
        "{\"format\":\"quorvane-publish 1\",\"files\":{\"a\":{\"size\":-4,\"hash\":\"" +
        QByteArray(64, 'a') + "\"}}}");
}

void PublishWireTest::manifestRefusesWhatItDidNotWrite()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!manifestFromBytes(bytes));
}

// applyOutcome merges one publish's results into whatever manifest is on the server now. For each
// announced entry, a recorded upload moves to files, an uncertain one stays pending and any other
// announcement is dropped; deleted entries leave files and refreshed entries take their new tags.
void PublishWireTest::outcomeKeepsTheOtherPublishesRecords()
{
    // What this publish read and announced: a, b as published, c and d about to be uploaded.
    PublishManifest read;
    // "gone" is in files only so that the outcome's deletion has something to remove.
    read.files = {{"a", published('a')}, {"b", published('b')}, {"gone", published('g')}};
    // "e" is announced but neither recorded nor uncertain, so the merge must drop its pending
    // entry.
    read.pending = {{"c", pending('c')}, {"d", pending('d')}, {"e", pending('e')}};
    PublishOutcome outcome;
    outcome.announced = read.pending;
    outcome.recorded = {{"c", published('c', "\"7\"")}};
    outcome.uncertain = {{"d", pending('d')}};
    outcome.deleted = {"gone"};
    outcome.refreshed = {{"a", published('a', "\"2\"")}};

    // Applied to what it read: e was not done, and its announcement goes.
    PublishManifest expected;
    expected.files = {
        {"a", published('a', "\"2\"")}, {"b", published('b')}, {"c", published('c', "\"7\"")}};
    expected.pending = {{"d", pending('d')}};
    // Traced: a takes tag 2, b is unchanged, c moves from pending to files with tag 7, d stays
    // pending, and gone and e vanish.
    QCOMPARE(applyOutcome(read, outcome), expected);

    // Applied to what another publish wrote meanwhile: its records and announcements stay, and
    // an entry it changed is not refreshed with this publish's tag.
    PublishManifest theirs = read;
    // Another publish put "a" back with other content and tag 9, so this publish's refresh to tag
    // 2 no longer applies to it.
    theirs.files.insert(QStringLiteral("a"), published('x', "\"9\""));
    theirs.files.insert(QStringLiteral("theirs"), published('t'));
    theirs.pending.insert(QStringLiteral("f"), pending('f'));
    expected.files.insert(QStringLiteral("a"), published('x', "\"9\""));
    expected.files.insert(QStringLiteral("theirs"), published('t'));
    expected.pending.insert(QStringLiteral("f"), pending('f'));
    // The deletion of "gone" still applies, because the other manifest still holds this publish's
    // copy of that entry.
    QCOMPARE(applyOutcome(theirs, outcome), expected);
}

// Each expected line is "path|dir" for a collection or "path|size|tag|date" for a file; the paths
// are percent-decoded and relative to the collection. "none" means that the body was not read as a
// listing at all.
void PublishWireTest::listings_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("collection");
    QTest::addColumn<QStringList>("expected");

    // As Apache's mod_dav_fs answers: absolute paths, the collection itself first.
    QTest::newRow("paths") << QByteArray(R"(<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:">
<D:response xmlns:lp1="DAV:"><D:href>/my%20site/</D:href><D:propstat><D:prop>
<lp1:resourcetype><D:collection/></lp1:resourcetype></D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response xmlns:lp1="DAV:"><D:href>/my%20site/caf%c3%a9%201.html</D:href><D:propstat><D:prop>
<lp1:resourcetype/><lp1:getcontentlength>42</lp1:getcontentlength>
<lp1:getetag>"2a-5f"</lp1:getetag><lp1:getlastmodified>Sun, 13 Dec 2026 15:11:18 GMT</lp1:getlastmodified>
</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
<D:response xmlns:lp1="DAV:"><D:href>/my%20site/images/</D:href><D:propstat><D:prop>
<lp1:resourcetype><D:collection/></lp1:resourcetype></D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
</D:multistatus>)") << "/my site/"
                           << QStringList{"|dir",
                                          "café 1.html|42|\"2a-5f\"|Sun, 13 Dec 2026 15:11:18 GMT",
                                          "images|dir"};
    // As other servers answer: full addresses, another prefix, a property not found beside the
    // ones found, and a resource that is not there at all.
    QTest::newRow("addresses") << QByteArray(R"(<?xml version="1.0"?>
<d:multistatus xmlns:d="DAV:">
<d:response><d:href>http://host:8080/dav/site/a.png</d:href>
<d:propstat><d:prop><d:getcontentlength>7</d:getcontentlength><d:resourcetype/></d:prop>
<d:status>HTTP/1.1 200 OK</d:status></d:propstat>
<d:propstat><d:prop><d:getetag/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>
</d:response>
<d:response><d:href>http://host:8080/dav/site/gone.png</d:href>
<d:status>HTTP/1.1 404 Not Found</d:status></d:response>
<d:response><d:href>/elsewhere/b.png</d:href>
<d:propstat><d:prop><d:getcontentlength>1</d:getcontentlength></d:prop>
<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>
</d:multistatus>)") << "/dav/site/"
                               << QStringList{"a.png|7||"};
    // A body with no multistatus gives no list at all, which is different from an empty list.
    QTest::newRow("no multistatus")
        << QByteArray("<html>Forbidden</html>") << "/" << QStringList{"none"};
}

// Each listed resource is flattened to one line, so that one comparison checks the order, the
// paths and every field.
void PublishWireTest::listings()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, collection);
    QFETCH(QStringList, expected);
    const std::optional<QList<ListedResource>> resources = listedResources(body, collection);
    QStringList lines;
    // This marks a missing result. The loop below then goes over an empty list and adds nothing.
    if (!resources)
        lines << QStringLiteral("none");
    for (const ListedResource &resource : resources.value_or(QList<ListedResource>())) {
        lines << (resource.collection ? resource.path + QStringLiteral("|dir")
                                      : QStringLiteral("%1|%2|%3|%4")
                                            .arg(resource.path)
                                            .arg(resource.size)
                                            .arg(QString::fromLatin1(resource.etag),
                                                 QString::fromLatin1(resource.lastModified)));
    }
    QCOMPARE(lines, expected);
}

// urlOf joins the site and a relative path with exactly one slash, whether or not the site ends in
// one. It percent-encodes each path segment, including '#' and '?', writes non-ASCII as UTF-8
// bytes in uppercase hex, and adds a trailing slash for collections.
void PublishWireTest::addressesArePercentEncoded_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("collection");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << "http://127.0.0.1:8080/site"
                           << "a/b.html" << false
                           << QByteArray("http://127.0.0.1:8080/site/a/b.html");
    // The site's own %20 is kept as it is, not encoded a second time into %2520.
    QTest::newRow("spaces and more")
        << "http://h/my%20site/"
        << "new folder/a b#1?.html" << false
        << QByteArray("http://h/my%20site/new%20folder/a%20b%231%3F.html");
    QTest::newRow("beyond ASCII") << "https://h/s/"
                                  << "café/über.png" << false
                                  << QByteArray("https://h/s/caf%C3%A9/%C3%BCber.png");
    QTest::newRow("a collection") << "https://h/s/"
                                  << "café" << true << QByteArray("https://h/s/caf%C3%A9/");
    // An empty path for a collection gives the site itself, with a trailing slash added.
    QTest::newRow("the site's own") << "https://h/s"
                                    << "" << true << QByteArray("https://h/s/");
}

void PublishWireTest::addressesArePercentEncoded()
{
    QFETCH(QString, site);
    QFETCH(QString, path);
    QFETCH(bool, collection);
    QFETCH(QByteArray, expected);
    // Only the address is given and nothing is sent, so urlOf is checked without a server.
    const WebDavClient client{QUrl(site)};
    QCOMPARE(client.urlOf(path, collection).toEncoded(), expected);
}

// publishAddress trims the text, encodes spaces and keeps a user name and a trailing slash only as
// typed. It refuses any scheme but http or https, a missing host, a bare path, and a query or
// fragment; an empty expected value stands for a refusal.
void PublishWireTest::siteAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << "https://dav.example/site/"
                           << QByteArray("https://dav.example/site/");
    QTest::newRow("spaces, as typed") << " http://h:8080/my site/new folder "
                                      << QByteArray("http://h:8080/my%20site/new%20folder");
    QTest::newRow("encoded already") << "http://h/my%20site/" << QByteArray("http://h/my%20site/");
    QTest::newRow("a user") << "http://alice@h/s/" << QByteArray("http://alice@h/s/");
    QTest::newRow("not http") << "ftp://h/site/" << QByteArray();
    QTest::newRow("no host") << "http:///site/" << QByteArray();
    QTest::newRow("a path alone") << "/var/www/site" << QByteArray();
    QTest::newRow("a query and a fragment") << "http://h/site/?x=1#top" << QByteArray();
    QTest::newRow("a fragment alone") << "http://h/site/#top" << QByteArray();
}

void PublishWireTest::siteAddresses()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QString error;
    const std::optional<QUrl> address = publishAddress(text, error);
    QCOMPARE(address ? address->toEncoded() : QByteArray(), expected);
    if (address)
        return;
    // Only the query-or-fragment rows contain '#', so that character picks the message; every
    // other refusal shares the general one.
    if (text.contains(QLatin1Char('#')))
        QCOMPARE(error, text + QStringLiteral(" has a query (?...) or a fragment (#...); give the "
                                              "address of the WebDAV collection without them"));
    else
        QCOMPARE(error, text + QStringLiteral(" is not an http or https address of a WebDAV "
                                              "collection"));
}

// describeFailure builds its text from the status, the error text, whether credentials were sent
// and the request. Status 0 means that no HTTP answer came and gives "cannot reach". A 401 reads
// as refused when credentials were sent and as asked for when none were; any other status is
// quoted after the request. The host is taken from the address that is passed in.
void PublishWireTest::failuresNameTheRequest_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("credentialsGiven");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a status") << 405 << "Method Not Allowed" << true
                              << "PROPFIND http://h/site/: 405 Method Not Allowed";
    QTest::newRow("credentials refused")
        << 401 << "Unauthorized" << true
        << "h refused the user name and password (PROPFIND http://h/site/: 401 Unauthorized)";
    QTest::newRow("credentials wanted")
        << 401 << "Unauthorized" << false
        << "h asks for a user name and password (PROPFIND http://h/site/: 401 Unauthorized)";
    QTest::newRow("no answer") << 0 << "Connection refused" << false
                               << "cannot reach h: Connection refused (PROPFIND http://h/site/)";
}

void PublishWireTest::failuresNameTheRequest()
{
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(bool, credentialsGiven);
    QFETCH(QString, expected);
    DavAnswer answer;
    answer.status = status;
    answer.error = error;
    answer.credentialsGiven = credentialsGiven;
    answer.request = QStringLiteral("PROPFIND http://h/site/");
    QCOMPARE(describeFailure(answer, QUrl(QStringLiteral("http://h/site/"))), expected);
}

// The rows set how the client comes to stop waiting. "before" sets a 400 ms answer timeout before
// the request, "under way" calls hurry once the server holds the connection, and "after" calls
// hurry before anything is sent and then sends a second request. The 400 ms shows as "0.4 s".
void PublishWireTest::silenceIsToldAsSuch_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QStringList>("expected");
    // A server that stops answering is not a request cancelled, nor one that cannot be reached.
    QTest::newRow("no answer in time")
        << "before" << QStringList{"no answer from 127.0.0.1 within 0.4 s (PUT URL)"};
    // Asked to stop: the request under way ends at once, said as a stop.
    QTest::newRow("stopped while under way")
        << "under way" << QStringList{"stopped before 127.0.0.1 answered (PUT URL)"};
    // After a stop, a request waits a little only, and once one got no answer the rest are not
    // sent.
    QTest::newRow("sent after a stop")
        << "after"
        << QStringList{"no answer from 127.0.0.1 within 0.4 s (PUT URL)",
                       "not sent, as 127.0.0.1 gave no answer to an earlier request (PUT URL)"};
}

void PublishWireTest::silenceIsToldAsSuch()
{
    QFETCH(QString, when);
    QFETCH(QStringList, expected);
    // Takes connections and never answers, as a server that hangs.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    // Connections are taken and kept in held, but they are never read or written, so every request
    // waits without an answer.
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (server.hasPendingConnections())
            held << server.nextPendingConnection();
    });
    const QUrl site(QStringLiteral("http://127.0.0.1:%1/site/").arg(server.serverPort()));
    WebDavClient client(site);
    // Row "under way" sets neither here, and its request would wait until hurry is called below.
    if (when == u"before")
        client.setAnswerTimeout(400);
    else if (when == u"after")
        client.hurry(400, true);
    QStringList said;
    // Every answer is turned into its failure text, because no request here can get a real reply.
    const auto put = [&] {
        client.put(QStringLiteral("a.html"), "page", {},
                   [&](const DavAnswer &answer) { said << describeFailure(answer, site); });
    };
    put();
    if (when == u"under way") {
        // The test waits until the server holds the connection, so that the stop hits a request
        // already sent and not one still being set up.
        QTRY_VERIFY(!held.isEmpty());
        client.hurry(400, true);
    }
    // The 10 s limit leaves the 0.4 s wait well inside it, and a client that never stopped would
    // still fail within the limit.
    QTRY_COMPARE_WITH_TIMEOUT(said.size(), 1, 10000);
    // Only row "after" expects two texts, and its second request must be refused without being
    // sent.
    if (expected.size() > 1) {
        put();
        QTRY_COMPARE_WITH_TIMEOUT(said.size(), 2, 10000);
    }
    // The address holds the port chosen at random, so it is replaced by "URL" to keep the expected
    // texts fixed.
    said.replaceInStrings(client.urlOf(QStringLiteral("a.html")).toString(), QStringLiteral("URL"));
    QCOMPARE(said, expected);
}

void PublishWireTest::locks()
{
    // As Apache's mod_dav answers a PROPFIND of lockdiscovery.
    const QByteArray body = R"(<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:ns0="DAV:">
<D:response xmlns:g0="DAV:"><D:href>/site/.quorvane-publish.json</D:href>
<D:propstat><D:prop><D:lockdiscovery><D:activelock>
<D:locktype><D:write/></D:locktype><D:lockscope><D:exclusive/></D:lockscope><D:depth>0</D:depth>
<ns0:owner xmlns:ns0="DAV:">Quorvane publish by alice on
 desk; process 12</ns0:owner><D:timeout>Second-287</D:timeout>
<D:locktoken><D:href>opaquelocktoken:f741153f-d403-4ee6-80e9-52fb9768be9c</D:href></D:locktoken>
</D:activelock></D:lockdiscovery></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
</D:response></D:multistatus>)";
    // The owner's line break and the indent after it read back as a single space, and "Second-287"
    // gives 287 seconds left.
    const QList<ActiveLock> locks = activeLocks(body);
    QCOMPARE(locks.size(), 1);
    QCOMPARE(locks.first().token,
             QByteArray("opaquelocktoken:f741153f-d403-4ee6-80e9-52fb9768be9c"));
    QCOMPARE(locks.first().owner, QStringLiteral("Quorvane publish by alice on desk; process 12"));
    QCOMPARE(locks.first().secondsLeft, 287);
    // An empty multistatus and text that is not XML both give no locks, not an error.
    QVERIFY(activeLocks("<D:multistatus xmlns:D=\"DAV:\"/>").isEmpty());
    QVERIFY(activeLocks("not XML").isEmpty());

    // The owner a LOCK names, escaped as XML, reads back.
    const QString owner = QStringLiteral("Quorvane publish by <a&b> on host");
    // The owner holds '<' and '&', so it reads back only if lockRequestBody escapes them and
    // activeLocks unescapes them.
    const QByteArray request = lockRequestBody(owner);
    const qsizetype start = request.indexOf("<D:owner>");
    // Adding 10, the length of "</D:owner>", makes the cut end after the closing tag, so the
    // element is taken whole.
    const qsizetype end = request.indexOf("</D:owner>") + 10;
    QVERIFY(start > 0 && end > start);
    // The cut owner element is wrapped in a minimal lockdiscovery whose token is "t". value(0)
    // yields an empty lock when nothing is found, so a parse failure shows up as a mismatch.
    QCOMPARE(activeLocks("<D:prop xmlns:D=\"DAV:\"><D:lockdiscovery><D:activelock><D:locktoken>"
                         "<D:href>t</D:href></D:locktoken>" +
                         request.mid(start, end - start) +
                         "</D:activelock></D:lockdiscovery></D:prop>")
                 .value(0)
                 .owner,
             owner);
}

void PublishWireTest::lockOwners()
{
    // The owner names this process together with the id of one publish, "one"; as text it must
    // read back equal, and text of any other form is refused.
    const PublishLockOwner here = lockOwnerHere(QStringLiteral("one"));
    QCOMPARE(lockOwnerFromText(lockOwnerText(here)), here);
    QVERIFY(!lockOwnerFromText(QStringLiteral("alice's editor")));

    // This process: gone when it no longer runs that publish.
    QVERIFY(!lockOwnerGone(here, {QStringLiteral("one")}));
    QVERIFY(lockOwnerGone(here, {QStringLiteral("two")}));
    // A process that has ended.
    QProcess ended;
    // "true" ends at once. Its id is read before waitForFinished, because QProcess reports 0 as
    // the id once the process is no longer running.
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    PublishLockOwner other = here;
    other.process = ended.processId();
    QVERIFY(ended.waitForFinished());
    QVERIFY(lockOwnerGone(other, {}));
    // Another run of the system, or another process namespace: nothing can be told.
    other.boot = QStringLiteral("another-boot");
    QVERIFY(!lockOwnerGone(other, {}));
    other.boot = here.boot;
    other.processNamespace = QStringLiteral("pid:[1]");
    QVERIFY(!lockOwnerGone(other, {}));
}

// The file has a comment, a macdef whose body runs until the blank line (and so hides "machine
// fake"), an entry spread over several lines with a quoted password holding escaped quotes, and
// two entries for dav.example. Without a login the first match wins and the host is compared
// without regard to case; with a login the entry for that login is used. default serves any host
// without an entry, and an unknown "account" token is skipped.
void PublishWireTest::netrc_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("expected");

    const QString file = QStringLiteral(
        "# my machines\n"
        "machine other.example login bob password b0b\n"
        "macdef init\ncd /pub\nmachine fake login no password no\n\n"
        "machine dav.example\n  login alice\n  password \"s3cret with \\\"quotes\\\"\"\n"
        "machine dav.example login carol password c4rol account x\n"
        "default login anonymous password guest\n");
    QTest::newRow("by host") << file << "dav.example"
                             << ""
                             << "alice:s3cret with \"quotes\"";
    QTest::newRow("host in any case") << file << "DAV.example"
                                      << ""
                                      << "alice:s3cret with \"quotes\"";
    QTest::newRow("by host and user") << file << "dav.example"
                                      << "carol"
                                      << "carol:c4rol";
    QTest::newRow("default") << file << "nowhere.example"
                             << ""
                             << "anonymous:guest";
    QTest::newRow("inside a macro: not a machine") << file << "fake"
                                                   << ""
                                                   << "anonymous:guest";
    // This text has no default entry, so an unknown host gives nothing.
    QTest::newRow("none") << "machine a login b password c"
                          << "d"
                          << ""
                          << "none";
    QTest::newRow("one line") << "machine 127.0.0.1 login u password p"
                              << "127.0.0.1"
                              << "u"
                              << "u:p";
}

void PublishWireTest::netrc()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(QString, login);
    QFETCH(QString, expected);
    const std::optional<NetrcLogin> found = netrcLogin(text, host, login);
    QCOMPARE(found ? found->login + QLatin1Char(':') + found->password : QStringLiteral("none"),
             expected);
}

// NETRC points to a temporary file and QUORVANE_PASSWORD is cleared, so that only this test's
// sources are read. The cases check where the password comes from, what happens with no entry, and
// that a password in the address is refused.
void PublishWireTest::credentialsComeFromTheEnvironmentOrNetrc()
{
    QTemporaryDir home;
    QFile netrc(home.filePath(QStringLiteral("netrc")));
    QVERIFY(netrc.open(QIODevice::WriteOnly));
    netrc.write("machine dav.example login alice password fromnetrc\n");
    netrc.close();
    qputenv("NETRC", QFile::encodeName(netrc.fileName()));
    qunsetenv("QUORVANE_PASSWORD");

    QString error;
    std::optional<PublishCredentials> found =
        publishCredentials(QUrl(QStringLiteral("https://dav.example/site/")), {}, error);
    QVERIFY(found);
    QCOMPARE(found->user, QStringLiteral("alice"));
    QCOMPARE(found->password, QStringLiteral("fromnetrc"));

    // With the user given, the environment comes first.
    qputenv("QUORVANE_PASSWORD", "fromenvironment");
    found = publishCredentials(QUrl(QStringLiteral("https://dav.example/site/")),
                               QStringLiteral("alice"), error);
    QVERIFY(found);
    QCOMPARE(found->password, QStringLiteral("fromenvironment"));
    qunsetenv("QUORVANE_PASSWORD");
    // The user named in the address counts as given.
    found = publishCredentials(QUrl(QStringLiteral("https://alice@dav.example/site/")), {}, error);
    QVERIFY(found);
    QCOMPARE(found->password, QStringLiteral("fromnetrc"));

    // No entry and nothing needed: no credentials.
    found = publishCredentials(QUrl(QStringLiteral("http://open.example/")), {}, error);
    QVERIFY(found);
    QVERIFY(found->user.isEmpty());

    // A password in the address is refused: it would show in the list of processes.
    QVERIFY(!publishCredentials(QUrl(QStringLiteral("https://alice:pw@dav.example/")), {}, error));
    QVERIFY(error.contains(QLatin1String("no password in the address")));
    // NETRC is cleared so that later tests in this process do not read the temporary file.
    qunsetenv("NETRC");
}

QTEST_GUILESS_MAIN(PublishWireTest)
#include "tst_publish_wire.moc"
