/*
 * Shares one QNetworkDiskCache among every network of the process. WebCache::shared hands out a
 * single instance held only through a weak pointer, and each CachedNetwork installs a
 * SharedCacheView that forwards to it. The view stamps every copy it stores or updates with the
 * current UTC time, and rewrites each copy's expiry at lookup so that Qt either revalidates it or
 * takes it as it is. For each request, CachedNetwork turns its CacheUse into Qt's cache load
 * control. When a reply finishes, it records whether the cache answered and the reply's error.
 * copyDate reads the stamp back, and copyMayStandIn sorts errors into those after which a cached
 * copy may serve.
 */
#include "browser/web_cache.h"

#include <QNetworkDiskCache>
#include <QStandardPaths>

namespace {

// Stamped on every copy the cache stores or its server confirms, in UTC.
const QByteArray StoredHeader = "X-Quorvane-Stored";

// Lets several networks share one disk cache; each network owns its own view.
class SharedCacheView : public QAbstractNetworkCache
{
public:
    // The view is parented to its network, so it goes with it; its shared_ptr keeps the disk cache
    // alive while any view exists.
    explicit SharedCacheView(CachedNetwork *network)
        : QAbstractNetworkCache(network), m_network(network), m_cache(WebCache::shared())
    {}

    QNetworkCacheMetaData metaData(const QUrl &url) override
    {
        QNetworkCacheMetaData data = m_cache->metaData(url);
        // A copy is never fresh by itself, whatever the server promised: it is revalidated
        // unless the network prefers the cache, which then takes it as it is.
        if (data.isValid()) {
            // Decided at each lookup, so a change made with setUse holds from the next request on.
            // An expiry a year ahead makes Qt serve the copy without asking, and the epoch makes
            // it stale, so Qt asks with the copy's validators.
            const bool fresh = m_network->use() == CacheUse::PreferCache;
            data.setExpirationDate(fresh ? QDateTime::currentDateTimeUtc().addYears(1)
                                         : QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
        }
        return data;
    }
    void updateMetaData(const QNetworkCacheMetaData &metaData) override
    {
        m_cache->updateMetaData(stamped(metaData));
    }
    QIODevice *data(const QUrl &url) override { return m_cache->data(url); }
    bool remove(const QUrl &url) override { return m_cache->remove(url); }
    qint64 cacheSize() const override { return m_cache->cacheSize(); }
    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override
    {
        // New copies are stamped before their body is written, so every stored copy carries the
        // time it was stored.
        return m_cache->prepare(stamped(metaData));
    }
    void insert(QIODevice *device) override { m_cache->insert(device); }
    void clear() override { m_cache->clear(); }

private:
    static QNetworkCacheMetaData stamped(QNetworkCacheMetaData metaData)
    {
        // Any earlier stamp is dropped first, whatever its case, so a copy carries exactly one
        // stamp and it is the latest.
        QNetworkCacheMetaData::RawHeaderList headers = metaData.rawHeaders();
        headers.removeIf([](const auto &header) {
            return header.first.compare(StoredHeader, Qt::CaseInsensitive) == 0;
        });
        headers.append(
            {StoredHeader, QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1()});
        metaData.setRawHeaders(headers);
        return metaData;
    }

    CachedNetwork *m_network;
    std::shared_ptr<QNetworkDiskCache> m_cache;
};

} // namespace

std::shared_ptr<QNetworkDiskCache> WebCache::shared()
{
    // Only a weak reference is kept: once the last view and caller let go, the cache is destroyed,
    // and the next call makes a new one on the same directory.
    static std::weak_ptr<QNetworkDiskCache> cache;
    std::shared_ptr<QNetworkDiskCache> existing = cache.lock();
    if (existing)
        return existing;
    existing = std::make_shared<QNetworkDiskCache>();
    existing->setCacheDirectory(directory());
    // QNetworkDiskCache expires older files once the directory passes this size.
    existing->setMaximumCacheSize(MaximumSize);
    cache = existing;
    return existing;
}

QString WebCache::directory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/web");
}

std::optional<QDateTime> WebCache::copyDate(const QUrl &url)
{
    const QNetworkCacheMetaData data = shared()->metaData(url);
    if (!data.isValid())
        return std::nullopt;
    // The stamp wins over the server's Last-Modified; a stamp that does not parse as an ISO date
    // is passed over.
    for (const auto &[name, value] : data.rawHeaders()) {
        if (name.compare(StoredHeader, Qt::CaseInsensitive) == 0) {
            const QDateTime stored = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
            if (stored.isValid())
                return stored;
        }
    }
    return data.lastModified().isValid() ? std::optional(data.lastModified()) : std::nullopt;
}

bool WebCache::holds(const QUrl &url)
{
    // Asking makes the shared cache if no network holds it yet.
    return shared()->metaData(url).isValid();
}

CachedNetwork::CachedNetwork(QObject *parent) : BoundedNetwork(parent)
{
    setCache(new SharedCacheView(this));
}

// Call before a request so that values left by an earlier reply are not read as its own; the
// values change only when some reply finishes.
void CachedNetwork::forgetLastReply()
{
    m_lastFromCache = false;
    m_lastError = QNetworkReply::NoError;
}

QNetworkReply *CachedNetwork::createRequest(Operation operation, const QNetworkRequest &request,
                                            QIODevice *data)
{
    QNetworkRequest cached = request;
    // Each CacheUse maps to exactly one load control, which is set on a copy because the request
    // arrives const.
    switch (m_use) {
    case CacheUse::Revalidate:
        cached.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                            QNetworkRequest::PreferNetwork);
        break;
    case CacheUse::PreferCache:
        cached.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                            QNetworkRequest::PreferCache);
        break;
    case CacheUse::Reload:
        cached.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                            QNetworkRequest::AlwaysNetwork);
        break;
    case CacheUse::OnlyCache:
        cached.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                            QNetworkRequest::AlwaysCache);
        break;
    }
    QNetworkReply *reply = BoundedNetwork::createRequest(operation, cached, data);
    // A server error is an error: the page download reads the cache's copy itself.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Set when a reply finishes, so these describe whichever reply finished last, not
        // necessarily the last one made.
        m_lastFromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
        m_lastError = reply->error();
    });
    return reply;
}

bool copyMayStandIn(QNetworkReply::NetworkError error)
{
    // Unreachable hosts, dropped or refused connections, proxy failures, timeouts and 5xx answers;
    // an aborted reply reports OperationCanceledError and counts too. Errors not listed, such as a
    // missing or forbidden page, fall to the default.
    switch (error) {
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}
