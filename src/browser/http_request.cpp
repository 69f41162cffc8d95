/*
 * Builds the bytes of a GET or HEAD request, ending with the blank line that closes the head. The
 * origin-form target and Host come from the URL, then the request's own headers except those this
 * connection decides, a User-Agent unless the request gave one, the accepted encodings, the extra
 * headers and "Connection: close".
 */
#include "browser/http_request.h"

QByteArray httpRequestText(bool head, const QUrl &url, const QNetworkRequest &request,
                           const QList<std::pair<QByteArray, QByteArray>> &extraHeaders)
{
    QByteArray target =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal contains colons, so it is bracketed in Host.
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());

    QByteArray text = (head ? "HEAD " : "GET ") + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    // These say how this connection carries the exchange: the request has no say in them.
    static const QByteArrayList connectionHeaders = {"host", "connection", "accept-encoding",
                                                     "content-length", "transfer-encoding"};
    bool agent = false;
    for (const QByteArray &name : request.rawHeaderList()) {
        if (connectionHeaders.contains(name.toLower()))
            continue;
        agent = agent || name.compare("User-Agent", Qt::CaseInsensitive) == 0;
        text += name + ": " + request.rawHeader(name) + "\r\n";
    }
    if (!agent)
        text += "User-Agent: Quorvane\r\n";
    text += "Accept-Encoding: gzip, deflate\r\n";
    for (const auto &[name, value] : extraHeaders)
        text += name + ": " + value + "\r\n";
    return text + "Connection: close\r\n\r\n";
}
