/*
 * Decides whether an HTTP answer head may go into Qt's disk cache, and builds the
 * QNetworkCacheMetaData kept for it without the headers of the connection or transfer, with
 * Last-Modified and Expires read as dates. A "304 Not Modified" head is merged into a stored copy,
 * and those dates are read again from the merged headers. The copy's ETag and Last-Modified become
 * the conditions of the next request, and the copy counts as fresh only while its expiration date
 * lies ahead.
 */
#include "browser/http_cache_rules.h"

#include <QDateTime>
#include <QLocale>

namespace {

// Headers of one connection or one transfer, which a copy read from the disk has no use for.
bool isTransferHeader(const QByteArray &name)
{
    // The header name is lowered before it is looked up, so every entry here must stay in lower
    // case. The two content headers are listed because the stored body is unpacked, so its old
    // coding and length would no longer describe it.
    static const QByteArrayList transfer = {
        "connection",          "keep-alive", "proxy-authenticate",
        "proxy-authorization", "te",         "trailer",
        "transfer-encoding",   "upgrade",    "content-encoding",
        "content-length",      "set-cookie",
    };
    return transfer.contains(name.toLower());
}

// Every Cache-Control value, joined by commas, is split on commas, trimmed and lowered. For
// example, "Public, No-Store" gives "public" and "no-store". A directive with an argument keeps
// it, as in "max-age=60".
QList<QByteArray> cacheControlOf(const HttpHead &head)
{
    QList<QByteArray> directives;
    for (const QByteArray &directive :
         head.value("Cache-Control").value_or(QByteArray()).split(','))
        directives.append(directive.trimmed().toLower());
    return directives;
}

QDateTime httpDate(const QByteArray &value)
{
    // The RFC 2822 form is tried first, then the fixed GMT form in the C locale, so English day
    // and month names are read whatever the user's locale. A value that neither form reads comes
    // back invalid.
    QDateTime date = QDateTime::fromString(QString::fromLatin1(value.trimmed()), Qt::RFC2822Date);
    if (!date.isValid())
        date = QLocale::c().toDateTime(QString::fromLatin1(value.trimmed()),
                                       QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    // HTTP dates are in GMT, so the fields read are taken as UTC.
    if (date.isValid())
        date.setTimeSpec(Qt::UTC);
    return date;
}

// A header repeated in the list leaves the date of its last occurrence. An unreadable value sets
// an invalid date.
void setDates(QNetworkCacheMetaData &data, const QNetworkCacheMetaData::RawHeaderList &headers)
{
    for (const auto &[name, value] : headers) {
        if (name.compare("Last-Modified", Qt::CaseInsensitive) == 0)
            data.setLastModified(httpDate(value));
        if (name.compare("Expires", Qt::CaseInsensitive) == 0)
            data.setExpirationDate(httpDate(value));
    }
}

} // namespace

bool mayStore(const HttpHead &head, const QNetworkRequest &request)
{
    // The attribute defaults to true, so storing is allowed unless the request turned it off.
    if (!request.attribute(QNetworkRequest::CacheSaveControlAttribute, true).toBool())
        return false;
    // Only a 200 is kept. "Vary: *" makes the answer depend on more than headers, so no later
    // request could be matched to the copy.
    if (head.status != 200 || head.value("Vary").value_or(QByteArray()).trimmed() == "*")
        return false;
    // On the request's side this is a substring test on the lowered header, so "no-store" anywhere
    // in it forbids storing.
    return !cacheControlOf(head).contains("no-store") &&
           !request.rawHeader("Cache-Control").toLower().contains("no-store");
}

QNetworkCacheMetaData metaDataToStore(const QUrl &url, const HttpHead &head)
{
    QNetworkCacheMetaData data;
    data.setUrl(url);
    data.setSaveToDisk(true);
    QNetworkCacheMetaData::RawHeaderList headers;
    for (const auto &[name, value] : head.headers) {
        if (!isTransferHeader(name))
            headers.append({name, value});
    }
    data.setRawHeaders(headers);
    setDates(data, headers);
    // The status and reason are kept as attributes so that a copy read back from disk reports the
    // answer's status line.
    data.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, head.status},
                        {QNetworkRequest::HttpReasonPhraseAttribute, head.reason}});
    return data;
}

QNetworkCacheMetaData renewedMetaData(QNetworkCacheMetaData copy, const HttpHead &notModified)
{
    QNetworkCacheMetaData::RawHeaderList headers = copy.rawHeaders();
    // Each header removes every stored header of its name, in any case, and is then appended. A
    // name repeated in the 304 therefore keeps only its last value. Example: stored "ETag: a",
    // "Expires: x" and a 304 with "etag: b" give "Expires: x", "etag: b".
    for (const auto &[name, value] : notModified.headers) {
        if (isTransferHeader(name))
            continue;
        const QByteArray &renewed = name;
        headers.removeIf([&renewed](const auto &header) {
            return header.first.compare(renewed, Qt::CaseInsensitive) == 0;
        });
        headers.append({name, value});
    }
    copy.setRawHeaders(headers);
    // The dates are set again after the merge, so a new Expires in the 304 renews the copy's
    // freshness.
    setDates(copy, headers);
    return copy;
}

QList<std::pair<QByteArray, QByteArray>> conditionalHeaders(const QNetworkCacheMetaData &copy)
{
    QList<std::pair<QByteArray, QByteArray>> conditions;
    // Values are sent as they were stored, in header order. Two stored ETag headers would give two
    // If-None-Match lines.
    for (const auto &[name, value] : copy.rawHeaders()) {
        if (name.compare("ETag", Qt::CaseInsensitive) == 0)
            conditions.append({"If-None-Match", value});
        else if (name.compare("Last-Modified", Qt::CaseInsensitive) == 0)
            conditions.append({"If-Modified-Since", value});
    }
    return conditions;
}

bool isFresh(const QNetworkCacheMetaData &copy)
{
    // Freshness rests only on the expiration date, which setDates takes from Expires. Without one,
    // the copy is never fresh and must be checked with its server.
    return copy.expirationDate().isValid() &&
           copy.expirationDate() > QDateTime::currentDateTimeUtc();
}
