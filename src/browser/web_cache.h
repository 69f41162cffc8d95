#pragma once

#include "browser/bounded_network.h"

#include <QAbstractNetworkCache>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkDiskCache;

// How the requests of a network may use the disk cache.
enum class CacheUse
{
    Revalidate,  // a cached copy is asked about with its validators and used when unchanged
    PreferCache, // a cached copy is used as it is; only what is missing is fetched
    Reload,      // everything comes from the server again, and the cache keeps it
    OnlyCache,   // working offline: what the cache does not hold cannot be had
};

// Every page and picture goes through one disk cache of the process, in the user's cache folder.
// A copy never counts as fresh by itself: unless the use says otherwise, it is revalidated.
class WebCache
{
public:
    static constexpr qint64 MaximumSize = 100 * 1024 * 1024;

    // The process's cache, made when first asked for; it lives while any network uses it.
    static std::shared_ptr<QNetworkDiskCache> shared();
    static QString directory();

    // When the cached copy of the address was stored or last confirmed by its server; none when
    // the cache holds no copy.
    static std::optional<QDateTime> copyDate(const QUrl &url);
    // Whether the cache holds a copy of the address.
    static bool holds(const QUrl &url);
};

// A network whose requests go through the shared cache as its use says, and which remembers how
// its last request ended.
class CachedNetwork : public BoundedNetwork
{
    Q_OBJECT
public:
    explicit CachedNetwork(QObject *parent = nullptr);

    CacheUse use() const { return m_use; }
    void setUse(CacheUse use) { m_use = use; }

    // Of the last request that finished: whether the cache answered it, and its error.
    void forgetLastReply();
    bool lastAnsweredFromCache() const { return m_lastFromCache; }
    QNetworkReply::NetworkError lastError() const { return m_lastError; }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *data) override;

private:
    CacheUse m_use = CacheUse::Revalidate;
    bool m_lastFromCache = false;
    QNetworkReply::NetworkError m_lastError = QNetworkReply::NoError;
};

// Whether a failure leaves the cached copy the best there is: the server could not be reached,
// or failed itself (5xx). An answer that the page is missing or forbidden stands.
bool copyMayStandIn(QNetworkReply::NetworkError error);
