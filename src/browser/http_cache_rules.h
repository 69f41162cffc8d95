#pragma once

#include "browser/http_answer.h"

#include <QList>
#include <QNetworkCacheMetaData>
#include <QNetworkRequest>
#include <QUrl>

#include <utility>

// How the answers of the program's own HTTP exchanges go into the disk cache and come back out of
// it, as Qt's network did before: a successful GET is kept unless the server forbids it, a copy
// with validators is asked about with them, and "304 Not Modified" renews it.

// Whether the answer to a GET may be kept.
bool mayStore(const HttpHead &head, const QNetworkRequest &request);
// What the cache keeps about the answer. Headers that describe the connection or the transfer
// are left out: the cache holds the body unpacked.
QNetworkCacheMetaData metaDataToStore(const QUrl &url, const HttpHead &head);
// The copy renewed by a "304 Not Modified", whose headers replace those of the same names.
QNetworkCacheMetaData renewedMetaData(QNetworkCacheMetaData copy, const HttpHead &notModified);
// If-None-Match and If-Modified-Since for the copy's validators; none when it has none.
QList<std::pair<QByteArray, QByteArray>> conditionalHeaders(const QNetworkCacheMetaData &copy);
// The copy may be used without asking its server.
bool isFresh(const QNetworkCacheMetaData &copy);
