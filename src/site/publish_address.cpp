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
    return QUrl::fromEncoded(url.toEncoded(), QUrl::StrictMode);
}
