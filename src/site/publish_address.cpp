#include "site/publish_address.h"

std::optional<QUrl> publishAddress(const QString &text, QString &error)
{
    // Tolerant of what a strict reading refuses: spaces, and a "%" that starts no escape.
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        error =
            QStringLiteral("%1 is not an http or https address of a WebDAV collection").arg(text);
        return std::nullopt;
    }
    // A WebDAV collection is named by its path alone: a query or a fragment would be dropped
    // from every request or sent to each file, neither what was typed.
    if (url.hasQuery() || url.hasFragment()) {
        error = QStringLiteral("%1 has a query (?...) or a fragment (#...); give the address of "
                               "the WebDAV collection without them")
                    .arg(text);
        return std::nullopt;
    }
    return QUrl::fromEncoded(url.toEncoded(), QUrl::StrictMode);
}
