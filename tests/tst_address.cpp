/*
 * Checks the browser's address helpers with table-driven QtTest pairs. Each _data slot fills rows
 * of inputs and expected results, and QtTest runs the matching slot once per row to fetch the
 * columns and compare one call. The helpers covered complete a page address, turn typed text into
 * a URL and a kind, resolve a link against the page holding it, split a link into page and rest,
 * decide which links a page may follow, and choose where a page is saved on disk. Only strings go
 * in and out; no server or file is touched.
 */
#include "browser/address.h"

#include <QtTest>

// QtTest pairs each slot ending in _data with the slot of the same name without it, so the two are
// declared together.
class AddressTest : public QObject
{
    Q_OBJECT

private slots:
    void completion_data();
    void completion();
    void urlOfAddress_data();
    void urlOfAddress();
    void resolution_data();
    void resolution();
    void linkParts_data();
    void linkParts();
    void followingRule_data();
    void followingRule();
    void pageFileOfAddress_data();
    void pageFileOfAddress();
};

void AddressTest::completion_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("completed");
    // A folder-like address, with or without its trailing slash, gets index.qvif appended. An
    // address already ending in the page suffix is left as it is.
    QTest::newRow("site root with slash") << "http://127.0.0.1:8080/"
                                          << "http://127.0.0.1:8080/index.qvif";
    QTest::newRow("bare site root") << "http://127.0.0.1:8080"
                                    << "http://127.0.0.1:8080/index.qvif";
    QTest::newRow("backslash") << "http://h\\dir\\"
                               << "http://h\\dir\\index.qvif";
    QTest::newRow("page file") << "http://h/a.qvif"
                               << "http://h/a.qvif";
    // The suffix test ignores case, and the case typed is kept.
    QTest::newRow("mixed case suffix") << "http://h/A.QvIf"
                                       << "http://h/A.QvIf";
    QTest::newRow("only the suffix") << ".qvif"
                                     << ".qvif";
    // The dot belongs to the suffix: aqvif ends in qvif but not in .qvif, so it is taken as a
    // folder and gets /index.qvif.
    QTest::newRow("suffix without dot") << "http://h/aqvif"
                                        << "http://h/aqvif/index.qvif";
    QTest::newRow("shorter than five") << "qvif"
                                       << "qvif/index.qvif";
    // Empty text is still completed, to /index.qvif, which urlOfAddress reads as a local path (see
    // the completed empty address row).
    QTest::newRow("empty") << ""
                           << "/index.qvif";
    // Only the raw end of the text is looked at. A query or a trailing space after the suffix
    // hides it, so the page name is appended after them; a leading space is not trimmed either.
    QTest::newRow("query string") << "http://h/a.qvif?x=1"
                                  << "http://h/a.qvif?x=1/index.qvif";
    QTest::newRow("trailing space") << "http://h/a.qvif "
                                    << "http://h/a.qvif /index.qvif";
    QTest::newRow("leading space kept") << " http://h/"
                                        << " http://h/index.qvif";
}

void AddressTest::completion()
{
    QFETCH(QString, address);
    QFETCH(QString, completed);
    QCOMPARE(completePageAddress(address), completed);
}

void AddressTest::urlOfAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    // Kinds travel through the table as int and are compared as int.
    const int network = int(AddressKind::Network);
    const int local = int(AddressKind::Local);
    const int unsupported = int(AddressKind::Unsupported);
    QTest::newRow("http") << "http://127.0.0.1:8080/index.qvif"
                          << "http://127.0.0.1:8080/index.qvif" << network;
    QTest::newRow("https") << "https://example.org/a.qvif"
                           << "https://example.org/a.qvif" << network;
    // The scheme and host come out in lower case.
    QTest::newRow("scheme in capitals") << "HTTP://Example.org/a"
                                        << "http://example.org/a" << network;
    QTest::newRow("no scheme, address and port") << "127.0.0.1:8080/x.qvif"
                                                 << "http://127.0.0.1:8080/x.qvif" << network;
    QTest::newRow("no scheme, host name and port") << "localhost:8080/x.qvif"
                                                   << "http://localhost:8080/x.qvif" << network;
    QTest::newRow("no scheme, host name") << "example.org/a.qvif"
                                          << "http://example.org/a.qvif" << network;
    // In web addresses backslashes become slashes. A space comes out as %20 because the result is
    // compared in QUrl::FullyEncoded form.
    QTest::newRow("backslashes in a web address") << "http://h\\dir\\a.qvif"
                                                  << "http://h/dir/a.qvif" << network;
    QTest::newRow("space encoded") << "http://h/a b.qvif"
                                   << "http://h/a%20b.qvif" << network;
    // A leading slash means a local path, turned into a file URL.
    QTest::newRow("absolute path") << "/tmp/a.qvif"
                                   << "file:///tmp/a.qvif" << local;
    QTest::newRow("completed empty address") << "/index.qvif"
                                             << "file:///index.qvif" << local;
    QTest::newRow("file url") << "file:///tmp/a.qvif"
                              << "file:///tmp/a.qvif" << local;
    // Only a file URL without a host is local. Every other scheme shown (qrc, data, ftp, mailto),
    // and an http address with no host, gives no URL.
    QTest::newRow("file url of another host") << "file://elsewhere/a.qvif"
                                              << "" << unsupported;
    QTest::newRow("resource") << "qrc:/x.qvif"
                              << "" << unsupported;
    QTest::newRow("data") << "data:text/plain,ButtonNum=0"
                          << "" << unsupported;
    QTest::newRow("ftp") << "ftp://h/a.qvif"
                         << "" << unsupported;
    QTest::newRow("mail") << "mailto:someone@example.org"
                          << "" << unsupported;
    QTest::newRow("no host") << "http:///a.qvif"
                             << "" << unsupported;
    QTest::newRow("empty") << ""
                           << "" << unsupported;
}

void AddressTest::urlOfAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, url);
    QFETCH(int, kind);
    // The leading :: reaches the free function, which the slot of the same name would hide inside
    // the class.
    const std::optional<QUrl> result = ::urlOfAddress(address);
    // An empty optional is compared as an empty string, which is what the unsupported rows expect.
    QCOMPARE(result ? result->toString(QUrl::FullyEncoded) : QString(), url);
    if (kind != int(AddressKind::Unsupported) || address.isEmpty())
        QCOMPARE(int(kindOfAddress(address)), kind);
}

void AddressTest::resolution_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("resolved");
    // There are two base pages, one on the web and one a plain path on disk; relative references
    // resolve against the folder holding the page.
    const QString web = QStringLiteral("http://127.0.0.1:8080/dir/index.qvif");
    const QString disk = QStringLiteral("/home/user/site/index.qvif");
    // The page's own file name is replaced: page2.qvif against .../dir/index.qvif gives
    // .../dir/page2.qvif.
    QTest::newRow("file name") << "page2.qvif" << web << "http://127.0.0.1:8080/dir/page2.qvif";
    QTest::newRow("sub folder") << "images/logo.png" << web
                                << "http://127.0.0.1:8080/dir/images/logo.png";
    QTest::newRow("backslashes") << "images\\logo.png" << web
                                 << "http://127.0.0.1:8080/dir/images/logo.png";
    QTest::newRow("parent") << "../up.qvif" << web << "http://127.0.0.1:8080/up.qvif";
    QTest::newRow("root relative") << "/top.qvif" << web << "http://127.0.0.1:8080/top.qvif";
    // A reference starting with // keeps the page's scheme and takes the new host.
    QTest::newRow("other host, same scheme")
        << "//other.example/x.png" << web << "http://other.example/x.png";
    // name:1.png is resolved as a file name in the page's folder, while a:b.png comes back
    // untouched as an address of its own.
    QTest::newRow("name and number")
        << "name:1.png" << web << "http://127.0.0.1:8080/dir/name:1.png";
    QTest::newRow("unknown scheme stays") << "a:b.png" << web << "a:b.png";
    QTest::newRow("whole address")
        << "http://other.example/x.qvif" << web << "http://other.example/x.qvif";
    // Complete addresses of any scheme, file and qrc included, come back unchanged here; whether
    // they may be followed is mayFollow's concern.
    QTest::newRow("file url stays") << "file:///etc/hostname" << web << "file:///etc/hostname";
    QTest::newRow("resource stays") << "qrc:/x.png" << web << "qrc:/x.png";
    // A page typed without a scheme is read as an http address before resolving.
    QTest::newRow("page typed without scheme") << "page2.qvif"
                                               << "127.0.0.1:8080/index.qvif"
                                               << "http://127.0.0.1:8080/page2.qvif";
    // The page's query goes with its file name: a.qvif?v=2 in /new/ makes b.qvif resolve to
    // /new/b.qvif.
    QTest::newRow("page after a redirect") << "b.qvif"
                                           << "http://127.0.0.1:8080/new/a.qvif?v=2"
                                           << "http://127.0.0.1:8080/new/b.qvif";
    // Against a disk page the result is a plain path, not a file URL, even when the page itself is
    // a file URL.
    QTest::newRow("disk, file name") << "page2.qvif" << disk << "/home/user/site/page2.qvif";
    QTest::newRow("disk, parent") << "../pics/p.png" << disk << "/home/user/pics/p.png";
    QTest::newRow("disk, absolute path") << "/srv/p.png" << disk << "/srv/p.png";
    QTest::newRow("disk, file url page") << "page2.qvif"
                                         << "file:///home/user/site/index.qvif"
                                         << "/home/user/site/page2.qvif";
    // A file has no places and no queries: a page link leads to the page file itself.
    QTest::newRow("disk, place in a page")
        << "other.qvif#top" << disk << "/home/user/site/other.qvif";
    // On disk, the # or ? part of a link is dropped. So #top alone gives the page itself, and
    // docs/#intro gives the folder path without its slash.
    QTest::newRow("disk, query") << "index.qvif?x=1" << disk << "/home/user/site/index.qvif";
    QTest::newRow("disk, place in the page itself") << "#top" << disk << disk;
    QTest::newRow("disk, place in a folder's page")
        << "docs/#intro" << disk << "/home/user/site/docs";
    // The # inside this file name is kept, since splitLink does not cut there (see linkParts).
    QTest::newRow("disk, hash in a file name")
        << "my page#2.qvif" << disk << "/home/user/site/my page#2.qvif";
    // On the web the place after # is kept.
    QTest::newRow("web, place in a page")
        << "other.qvif#top" << web << "http://127.0.0.1:8080/dir/other.qvif#top";
    // With no page, the reference comes back as typed. An empty reference gives an empty result.
    QTest::newRow("no page") << "page2.qvif"
                             << ""
                             << "page2.qvif";
    QTest::newRow("empty reference") << "" << web << "";
}

void AddressTest::resolution()
{
    QFETCH(QString, reference);
    QFETCH(QString, page);
    QFETCH(QString, resolved);
    QCOMPARE(resolveReference(reference, page), resolved);
}

void AddressTest::linkParts_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("rest");
    // The rows show where splitLink cuts: after a name ending in the suffix, in any case; at the
    // very start; or right after a slash. A # or ? elsewhere, as in my page#2.qvif or
    // what?/a.qvif, stays in the page part.
    QTest::newRow("a page") << "other.qvif"
                            << "other.qvif"
                            << "";
    QTest::newRow("a place in a page") << "other.qvif#top"
                                       << "other.qvif"
                                       << "#top";
    QTest::newRow("in capitals") << "Other.QVIF#top"
                                 << "Other.QVIF"
                                 << "#top";
    QTest::newRow("a query") << "index.qvif?x=1"
                             << "index.qvif"
                             << "?x=1";
    QTest::newRow("a query and a place") << "index.qvif?x=1#y"
                                         << "index.qvif"
                                         << "?x=1#y";
    QTest::newRow("the page itself") << "#top"
                                     << ""
                                     << "#top";
    QTest::newRow("a folder's page") << "docs/#intro"
                                     << "docs/"
                                     << "#intro";
    QTest::newRow("a hash in a file name") << "my page#2.qvif"
                                           << "my page#2.qvif"
                                           << "";
    QTest::newRow("a question mark in a folder name") << "what?/a.qvif"
                                                      << "what?/a.qvif"
                                                      << "";
    QTest::newRow("no link") << ""
                             << ""
                             << "";
}

void AddressTest::linkParts()
{
    QFETCH(QString, link);
    QFETCH(QString, page);
    QFETCH(QString, rest);
    // rest keeps its leading ? or #, so page followed by rest rebuilds the link in every row.
    const LinkParts parts = splitLink(link);
    QCOMPARE(parts.page, page);
    QCOMPARE(parts.rest, rest);
}

void AddressTest::followingRule_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("allowed");
    // A web page, http or https, may lead to web addresses only. File URLs, plain paths and qrc
    // resources are refused.
    const QString web = QStringLiteral("http://127.0.0.1:8080/index.qvif");
    QTest::newRow("web to web") << "http://127.0.0.1:8080/b.qvif" << web << true;
    QTest::newRow("web to address without scheme") << "example.org/b.qvif" << web << true;
    QTest::newRow("web to file url") << "file:///etc/hostname" << web << false;
    QTest::newRow("web to local path") << "/etc/hostname" << web << false;
    QTest::newRow("secure web to local path") << "/etc/hostname"
                                              << "https://h/a.qvif" << false;
    QTest::newRow("web to resource") << "qrc:/x.png" << web << false;
    // A page on disk may lead anywhere. An address typed with no page behind it is allowed too.
    QTest::newRow("disk to disk") << "/home/user/b.qvif"
                                  << "/home/user/a.qvif" << true;
    QTest::newRow("disk to web") << "http://h/b.qvif"
                                 << "/home/user/a.qvif" << true;
    QTest::newRow("typed local path") << "/home/user/b.qvif"
                                      << "" << true;
}

void AddressTest::followingRule()
{
    QFETCH(QString, address);
    QFETCH(QString, page);
    QFETCH(bool, allowed);
    // mayFollow and refusalOf must agree: the refusal text is empty exactly when following is
    // allowed.
    QCOMPARE(mayFollow(address, page), allowed);
    QCOMPARE(refusalOf(address, page).isEmpty(), allowed);
}

void AddressTest::pageFileOfAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("file");
    // A web page is saved in this folder under its last path segment, without the query. A local
    // address keeps its own path, cleaned of .. segments, and ignores the folder.
    const QString folder = QStringLiteral("/home/user/Documents");
    QTest::newRow("page from the web")
        << "http://example.com/dir/page.qvif" << folder + "/page.qvif";
    QTest::newRow("query left out") << "https://example.com/a.qvif?x=1" << folder + "/a.qvif";
    // A root, or a last segment of .., names no file, so index.qvif is used.
    QTest::newRow("site root") << "http://example.com/" << folder + "/index.qvif";
    QTest::newRow("dots name no file") << "http://example.com/.." << folder + "/index.qvif";
    QTest::newRow("file url") << "file:///srv/pages/page.qvif"
                              << "/srv/pages/page.qvif";
    QTest::newRow("local path") << "/srv/pages/page.qvif"
                                << "/srv/pages/page.qvif";
    QTest::newRow("local path, cleaned") << "/srv/pages/../other.qvif"
                                         << "/srv/other.qvif";
    // No page, or an unsupported address, gives an empty path.
    QTest::newRow("no page") << ""
                             << "";
    QTest::newRow("unsupported") << "mailto:someone@example.com"
                                 << "";
}

void AddressTest::pageFileOfAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, file);
    // The folder must match the one the _data slot builds its expected paths from.
    QCOMPARE(::pageFileOfAddress(address, QStringLiteral("/home/user/Documents")), file);
}

// QTEST_GUILESS_MAIN gives a QCoreApplication, which is enough because no widget is made.
QTEST_GUILESS_MAIN(AddressTest)
#include "tst_address.moc"
