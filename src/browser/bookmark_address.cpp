/*
 * Converts between the addresses the program browses and the absolute URI text stored as bookmark
 * hrefs. Addresses that urlOfAddress understands go through QUrl: to encoded form for storage and
 * to readable form for display. Other text is kept when it already passes isAbsoluteUri. Failing
 * that, it goes through QUrl's tolerant parser when that yields a scheme, and otherwise it is kept
 * as it is.
 */
#include "browser/bookmark_address.h"

#include "browser/address.h"

#include <QUrl>

#include <optional>

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The unreserved and reserved characters of a URI; "%" is checked on its own.
bool isUriCharacter(QChar c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    return QStringView(u"-._~:/?#[]@!$&'()*+,;=").contains(c);
}

} // namespace

bool isAbsoluteUri(const QString &href)
{
    qsizetype i = 0;
    // The scheme must start with an ASCII letter; isLetter alone would also pass letters beyond
    // ASCII.
    if (href.isEmpty() || !href.front().isLetter() || href.front().unicode() > 0x7F)
        return false;
    while (i < href.size() && href[i] != u':') {
        const QChar c = href[i];
        const bool schemeCharacter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                                     (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
                                     c == u'.';
        if (!schemeCharacter)
            return false;
        ++i;
    }
    // No colon means no scheme, so "example.org/page" is refused.
    if (i == href.size())
        return false;
    for (; i < href.size(); ++i) {
        const QChar c = href[i];
        if (c == u'%') {
            // A "%" needs two hex digits after it: "a%2" fails, while "a%20" passes and the loop
            // skips the two digits.
            if (i + 2 >= href.size() || !isHexDigit(href[i + 1]) || !isHexDigit(href[i + 2]))
                return false;
            i += 2;
        } else if (!isUriCharacter(c)) {
            return false;
        }
    }
    return true;
}

QString hrefOfAddress(const QString &address)
{
    if (const std::optional<QUrl> url = urlOfAddress(address))
        return QString::fromLatin1(url->toEncoded());
    if (isAbsoluteUri(address))
        return address;
    // Tolerant parsing encodes spaces and similar characters; its result is used only when it
    // names a scheme, so text without one stays as typed.
    const QUrl other(address.trimmed(), QUrl::TolerantMode);
    if (other.isValid() && !other.scheme().isEmpty())
        return QString::fromLatin1(other.toEncoded());
    return address;
}

QString addressOfHref(const QString &href)
{
    if (const std::optional<QUrl> url = urlOfAddress(href))
        return url->toString();
    return href;
}
