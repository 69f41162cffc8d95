/*
 * Sends http and https GET and HEAD requests to BoundedReply, with this manager's cache and
 * redirect policy; every other scheme and operation goes to QNetworkAccessManager.
 */
#include "browser/bounded_network.h"

#include "browser/bounded_reply.h"

QNetworkReply *BoundedNetwork::createRequest(Operation operation, const QNetworkRequest &request,
                                             QIODevice *data)
{
    const QString scheme = request.url().scheme();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!web || (operation != GetOperation && operation != HeadOperation))
        return QNetworkAccessManager::createRequest(operation, request, data);
    auto *reply = new BoundedReply(operation, request, cache(), redirectPolicy(), this);
    // Passes each reply's end on through the manager's finished signal, so code listening on the
    // manager hears of these replies too.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { emit finished(reply); });
    return reply;
}
