/*
 * Classifies, completes, splits and resolves page addresses using QUrl and plain string tests.
 * schemeOf underlies most of it: kindOfAddress sorts an address by its scheme, and urlOfAddress
 * turns it into a URL according to that kind. resolveReference, mayFollow, refusalOf and
 * pageFileOfAddress are built on those two functions. splitLink separates a page's name from a
 * trailing place or query, and completePageAddress adds the index file to a folder address.
 */
#include "browser/address.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString PageFileSuffix = QStringLiteral(".qvif");
const QString IndexFileName = QStringLiteral("index.qvif");

// The scheme an address names, in lower case, or an empty text when it names none. "host:8080/x"
// names no scheme: what stands before the colon is a host when a port number follows it.
QString schemeOf(const QString &address)
{
    // The pattern is static, so it is compiled only once.
    static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
    const QRegularExpressionMatch match = schemePattern.match(address);
    if (!match.hasMatch())
        return {};
    const QStringView rest = QStringView(address).mid(match.capturedLength());
    if (!rest.startsWith(QLatin1String("//")) && !rest.isEmpty() && rest.front().isDigit())
        return {};
    // Lower case lets "HTTP:" and "http:" compare equal.
    return match.captured(1).toLower();
}

bool isNetworkScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Web browsers read a backslash in a network address as a slash; so does this program.
QString withSlashes(QString address)
{
    return address.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

LinkParts splitLink(const QString &link)
{
    const auto found = std::find_if(link.cbegin(), link.cend(), [](QChar c) {
        return c == QLatin1Char('#') || c == QLatin1Char('?');
    });
    if (found == link.cend())
        return {link, {}};
    const qsizetype mark = found - link.cbegin();
    const QStringView before = QStringView(link).left(mark);
    // "#top" splits into "" and "#top", and "dir/?x=1" splits at the "?"; in "my page#2.qvif" the
    // text before "#" ends in neither "/" nor ".qvif", so the whole link stays the page.
    if (before.isEmpty() || before.endsWith(QLatin1Char('/')) ||
        before.endsWith(PageFileSuffix, Qt::CaseInsensitive))
        return {before.toString(), link.mid(mark)};
    return {link, {}};
}

QString completePageAddress(const QString &address)
{
    // The comparison ignores letter case; an address shorter than the suffix compares as itself
    // and gets the index file added.
    if (address.right(PageFileSuffix.size()).toLower() == PageFileSuffix)
        return address;
    if (address.endsWith(QLatin1Char('/')) || address.endsWith(QLatin1Char('\\')))
        return address + IndexFileName;
    return address + QLatin1Char('/') + IndexFileName;
}

AddressKind kindOfAddress(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return AddressKind::Unsupported;
    const QString scheme = schemeOf(text);
    // With no scheme, an absolute path such as "/home/x" is local, and anything else, such as
    // "example.com/x", is taken as a network address.
    if (scheme.isEmpty())
        return QDir::isAbsolutePath(text) ? AddressKind::Local : AddressKind::Network;
    if (isNetworkScheme(scheme))
        return AddressKind::Network;
    if (scheme == QLatin1String("file"))
        return AddressKind::Local;
    return AddressKind::Unsupported;
}

std::optional<QUrl> urlOfAddress(const QString &address)
{
    const QString text = address.trimmed();
    const QString scheme = schemeOf(text);
    switch (kindOfAddress(text)) {
    case AddressKind::Unsupported:
        return std::nullopt;
    case AddressKind::Local: {
        // A bare path goes through fromLocalFile; an address with a "file:" scheme is parsed as a
        // URL.
        const QUrl url = scheme.isEmpty() ? QUrl::fromLocalFile(text) : QUrl(text);
        if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty())
            return std::nullopt;
        // A file on another computer would be a network share; only this computer's files count.
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            return std::nullopt;
        return url;
    }
    case AddressKind::Network: {
        const QString full = scheme.isEmpty() ? QStringLiteral("http://") + text : text;
        const QUrl url(withSlashes(full), QUrl::TolerantMode);
        // A network URL without a host is rejected.
        if (!url.isValid() || url.host().isEmpty())
            return std::nullopt;
        return url;
    }
    }
    return std::nullopt;
}

QString resolveReference(const QString &reference, const QString &pageAddress)
{
    // An empty reference, one with a scheme, or a page with no address leaves the reference
    // exactly as given.
    if (reference.isEmpty() || !schemeOf(reference.trimmed()).isEmpty() || pageAddress.isEmpty())
        return reference;

    switch (kindOfAddress(pageAddress)) {
    case AddressKind::Network: {
        const std::optional<QUrl> base = urlOfAddress(pageAddress);
        if (!base)
            return reference;
        QString relative = withSlashes(reference);
        // "name:thing" before the first slash would read as a scheme; it is a file name here.
        const qsizetype colon = relative.indexOf(QLatin1Char(':'));
        const qsizetype slash = relative.indexOf(QLatin1Char('/'));
        // "photo:1.png" has no scheme for schemeOf, because of the digit, but QUrl would read
        // "photo" as one; prefixing it gives "./photo:1.png", a file in the page's folder.
        if (colon >= 0 && (slash < 0 || colon < slash))
            relative.prepend(QStringLiteral("./"));
        return base->resolved(QUrl(relative, QUrl::TolerantMode)).toString();
    }
    case AddressKind::Local: {
        // Only the page part is kept; a place or query after it is dropped for local files.
        const QString file = splitLink(reference).page;
        if (QDir::isAbsolutePath(file))
            return file;
        const std::optional<QUrl> base = urlOfAddress(pageAddress);
        if (!base)
            return reference;
        // "#top" leads to a place in the page itself.
        if (file.isEmpty())
            return QFileInfo(base->toLocalFile()).absoluteFilePath();
        const QString folder = QFileInfo(base->toLocalFile()).absolutePath();
        // cleanPath folds "." and ".." away: folder "/p/site" with "../img/a.png" gives
        // "/p/img/a.png".
        return QDir::cleanPath(folder + QLatin1Char('/') + file);
    }
    case AddressKind::Unsupported:
        break;
    }
    return reference;
}

bool mayFollow(const QString &address, const QString &pageAddress)
{
    // With no page address, or a page that is not from the network, any address may be followed.
    if (pageAddress.isEmpty() || kindOfAddress(pageAddress) != AddressKind::Network)
        return true;
    return kindOfAddress(address) == AddressKind::Network;
}

QString refusalOf(const QString &address, const QString &pageAddress)
{
    if (mayFollow(address, pageAddress))
        return {};
    // Refusals name an unsupported address first; any other refusal is a local address reached
    // from a network page.
    if (kindOfAddress(address) == AddressKind::Unsupported)
        return QObject::tr("unsupported address");
    return QObject::tr("a page from the network may not open this computer's files");
}

QString pageFileOfAddress(const QString &pageAddress, const QString &folder)
{
    const std::optional<QUrl> url = urlOfAddress(pageAddress);
    if (!url)
        return {};
    if (url->isLocalFile())
        return QFileInfo(url->toLocalFile()).absoluteFilePath();
    QString name = QFileInfo(url->path()).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = IndexFileName;
    return folder + QLatin1Char('/') + name;
}
