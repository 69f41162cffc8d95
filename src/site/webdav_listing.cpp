/*
 * Builds the XML bodies of WebDAV PROPFIND and LOCK requests and reads the Multi-Status answers to
 * them, using Qt's streaming XML reader and writer. listedResources walks a multistatus answer one
 * response at a time. For each response it merges the properties of every propstat whose status is
 * 2xx into one ListedResource. It keeps only responses whose decoded href is the asked collection
 * or lies under it, and gives their paths relative to it. activeLocks collects the activelock
 * entries that carry a token, and every element is matched by its local name inside the DAV:
 * namespace, whatever prefix the server writes.
 */
#include "site/webdav_listing.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Namespace URI that every element is compared against; comparing URIs rather than prefixes
// accepts D:, d: or a default namespace alike.
const QString Dav = QStringLiteral("DAV:");

QString decodedPath(const QString &href)
{
    return QUrl(href.trimmed()).path(QUrl::FullyDecoded);
}

} // namespace

QByteArray listingRequestBody()
{
    // Asks only for the four properties that listedResources reads: resourcetype for collections,
    // content length, ETag and last-modified date.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<D:propfind xmlns:D=\"DAV:\"><D:prop>"
                             "<D:resourcetype/><D:getcontentlength/><D:getetag/>"
                             "<D:getlastmodified/>"
                             "</D:prop></D:propfind>\n");
}

std::optional<QList<ListedResource>> listedResources(const QByteArray &body,
                                                     const QString &collectionPath)
{
    QString base = decodedPath(collectionPath);
    // The base always ends in "/" so the prefix test cannot match a sibling: with base "/site/",
    // the href "/sitemap" is rejected, which a bare "/site" would let through.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QXmlStreamReader xml(body);
    QList<ListedResource> resources;
    // Set once a DAV multistatus start element is seen; without it the body is not treated as a
    // listing at all.
    bool multistatus = false;
    // The resource being read, and whether the propstat being read says 200.
    QString href;
    // current gathers the properties of the propstat being read, found those of every successful
    // propstat of the response, and anyOk records whether one succeeded.
    ListedResource current;
    ListedResource found;
    bool inPropstat = false;
    bool propstatOk = false;
    bool anyOk = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.namespaceUri() == Dav) {
            const QStringView name = xml.name();
            if (name == QLatin1String("multistatus")) {
                multistatus = true;
            } else if (name == QLatin1String("response")) {
                href.clear();
                // Each response starts from a blank resource, so nothing of the previous response
                // carries over.
                found = ListedResource();
                anyOk = false;
            } else if (name == QLatin1String("href") && !inPropstat) {
                href = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("propstat")) {
                inPropstat = true;
                propstatOk = false;
                // Properties are held per propstat because a server reports found and not-found
                // properties in separate propstats, and only a successful one's values may be
                // merged.
                current = ListedResource();
            } else if (name == QLatin1String("status") && inPropstat) {
                const QString status = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // Status text looks like "HTTP/1.1 200 OK": section 1 is the code, so "200" counts
                // as success and "HTTP/1.1 404 Not Found" does not.
                propstatOk = status.section(QLatin1Char(' '), 1, 1).startsWith(QLatin1Char('2'));
            } else if (name == QLatin1String("collection")) {
                // collection is an empty child of resourcetype; seeing it anywhere in the propstat
                // marks the resource as a collection.
                current.collection = true;
            } else if (name == QLatin1String("getcontentlength")) {
                bool ok = false;
                const qint64 size = xml.readElementText(QXmlStreamReader::IncludeChildElements)
                                        .trimmed()
                                        .toLongLong(&ok);
                // A missing or non-numeric length, such as "" or "12kB", leaves -1, the unknown
                // value that the merge skips.
                current.size = ok ? size : -1;
            } else if (name == QLatin1String("getetag")) {
                current.etag = xml.readElementText(QXmlStreamReader::IncludeChildElements)
                                   .trimmed()
                                   .toLatin1();
            } else if (name == QLatin1String("getlastmodified")) {
                current.lastModified = xml.readElementText(QXmlStreamReader::IncludeChildElements)
                                           .trimmed()
                                           .toLatin1();
            }
        } else if (xml.isEndElement() && xml.namespaceUri() == Dav) {
            const QStringView name = xml.name();
            if (name == QLatin1String("propstat")) {
                inPropstat = false;
                if (propstatOk) {
                    anyOk = true;
                    // The collection flag, once set, stays set, and a later successful propstat
                    // overrides only the values it actually carries, so an empty one cannot erase
                    // a size found earlier.
                    found.collection = found.collection || current.collection;
                    if (current.size >= 0)
                        found.size = current.size;
                    if (!current.etag.isEmpty())
                        found.etag = current.etag;
                    if (!current.lastModified.isEmpty())
                        found.lastModified = current.lastModified;
                }
            } else if (name == QLatin1String("response")) {
                // A response with no successful propstat, for instance one with only 404s, adds no
                // resource.
                if (!anyOk)
                    continue;
                const QString path = decodedPath(href);
                QString relative;
                // Both "/site/" and "/site" name the collection itself and give an empty path;
                // with base "/site/", "/site/a/b/" gives "a/b" once trailing slashes are chopped,
                // and "/other/x" is skipped.
                if (path == base || path + QLatin1Char('/') == base)
                    relative = QString();
                else if (path.startsWith(base))
                    relative = path.mid(base.size());
                else
                    continue;
                while (relative.endsWith(QLatin1Char('/')))
                    relative.chop(1);
                found.path = relative;
                resources << found;
            }
        }
    }
    // A reader error or a body with no multistatus element gives nullopt rather than an empty
    // list, even if some resources were already read, so a caller can tell a malformed answer from
    // an empty collection.
    if (xml.hasError() || !multistatus)
        return std::nullopt;
    return resources;
}

// Reads activelock elements wherever they occur, so the same code serves a PROPFIND's
// lockdiscovery and a LOCK answer.
QList<ActiveLock> activeLocks(const QByteArray &body)
{
    QXmlStreamReader xml(body);
    QList<ActiveLock> locks;
    ActiveLock current;
    // inLock limits matching to the inside of an activelock; inToken tells the lock token's href
    // apart from other hrefs in the lock.
    bool inLock = false;
    bool inToken = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.namespaceUri() == Dav) {
            const QStringView name = xml.name();
            if (name == QLatin1String("activelock")) {
                inLock = true;
                current = ActiveLock();
            } else if (!inLock) {
                continue;
            } else if (name == QLatin1String("locktoken")) {
                inToken = true;
            } else if (name == QLatin1String("href") && inToken) {
                current.token =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toUtf8();
            } else if (name == QLatin1String("owner")) {
                // The owner may hold child elements; their text is gathered and simplified, which
                // collapses whitespace and line breaks into single spaces.
                current.owner =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            } else if (name == QLatin1String("timeout")) {
                const QString timeout =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                bool ok = false;
                const int seconds =
                    timeout.startsWith(QLatin1String("Second-")) ? timeout.mid(7).toInt(&ok) : -1;
                current.secondsLeft = ok ? seconds : -1;
            }
        } else if (xml.isEndElement() && xml.namespaceUri() == Dav) {
            if (xml.name() == QLatin1String("locktoken")) {
                inToken = false;
            } else if (xml.name() == QLatin1String("activelock")) {
                inLock = false;
                // Only a lock whose token was found is returned.
                if (!current.token.isEmpty())
                    locks << current;
            }
        }
    }
    return locks;
}

QByteArray lockDiscoveryRequestBody()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:lockdiscovery/></D:prop>"
                             "</D:propfind>\n");
}

// Written with QXmlStreamWriter so the owner text is escaped: an owner of "a<b" is written as
// "a&lt;b".
QByteArray lockRequestBody(const QString &owner)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    // Declaring the namespace before the first element puts xmlns:D on lockinfo, and every element
    // below it is written with the D: prefix.
    xml.writeNamespace(Dav, QStringLiteral("D"));
    xml.writeStartElement(Dav, QStringLiteral("lockinfo"));
    xml.writeStartElement(Dav, QStringLiteral("lockscope"));
    xml.writeEmptyElement(Dav, QStringLiteral("exclusive"));
    xml.writeEndElement();
    xml.writeStartElement(Dav, QStringLiteral("locktype"));
    xml.writeEmptyElement(Dav, QStringLiteral("write"));
    xml.writeEndElement();
    xml.writeTextElement(Dav, QStringLiteral("owner"), owner);
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}
