#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QUrl>

#include <utility>

// The text of a GET or HEAD request for the URL as the program sends it on a connection of its
// own: HTTP/1.1, the request's own headers, gzip and deflate accepted, the extra headers given,
// and the connection closed after the answer.
QByteArray httpRequestText(bool head, const QUrl &url, const QNetworkRequest &request,
                           const QList<std::pair<QByteArray, QByteArray>> &extraHeaders);
