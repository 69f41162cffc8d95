#include "editor/pasted_references.h"

#include "browser/address.h"
#include "editor/picture_reference.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <optional>

namespace {

// Where a page's relative references lead from: a folder of this computer, or the folder of a web
// address.
struct Base
{
    bool local = false;
    // The folder's absolute path, for a page of this computer.
    QString folder;
    // The page's address, for a page from the web.
    QUrl url;
};

std::optional<Base> baseOf(const QString &page)
{
    const std::optional<QUrl> url = page.isEmpty() ? std::nullopt : urlOfAddress(page);
    if (!url)
        return std::nullopt;
    if (url->isLocalFile())
        return Base{true, QDir::cleanPath(QFileInfo(url->toLocalFile()).absolutePath()), {}};
    return Base{false, {}, *url};
}

// Two web addresses on the same server, where a path alone leads from one to the other.
bool sameServer(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port() &&
           a.userInfo() == b.userInfo();
}

// The folder part of a web address's path, "/" at least.
QString folderOfPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool sameFolder(const Base &a, const Base &b)
{
    if (a.local != b.local)
        return false;
    if (a.local)
        return a.folder == b.folder;
    return sameServer(a.url, b.url) && folderOfPath(a.url.path()) == folderOfPath(b.url.path());
}

// The web address as a reference from a page in the folder of `page` on the same server.
QString relativeWebReference(const QUrl &address, const QUrl &page)
{
    QString relative =
        QDir(folderOfPath(page.path())).relativeFilePath(address.path(QUrl::FullyEncoded));
    if (address.hasQuery())
        relative += QLatin1Char('?') + address.query(QUrl::FullyEncoded);
    if (address.hasFragment())
        relative += QLatin1Char('#') + address.fragment(QUrl::FullyEncoded);
    return relative;
}

} // namespace

bool leadsWithinItsPage(const QString &reference)
{
    const QString text = reference.trimmed();
    return text.startsWith(QLatin1Char('#')) || text.startsWith(QLatin1Char('?'));
}

QString referenceBaseOf(const QString &pageAddress, const QString &pageFilePath)
{
    // A page taken from the web reads its relative references from there until it is saved.
    if (kindOfAddress(pageAddress) == AddressKind::Network || pageFilePath.isEmpty())
        return pageAddress;
    return pageFilePath;
}

QString rebasedReference(const QString &reference, const QString &fromPage, const QString &toPage)
{
    if (!isRelativeReference(reference) || leadsWithinItsPage(reference))
        return reference;
    const std::optional<Base> from = baseOf(fromPage);
    if (!from)
        return reference;
    const std::optional<Base> to = baseOf(toPage);
    if (to && sameFolder(*from, *to))
        return reference;
    if (from->local) {
        // A file of this computer is found by the name before a place or a query; these follow the
        // rebased name unchanged. Spaces around the name are part of it, as where it is followed.
        const LinkParts parts = splitLink(reference);
        const QString named = resolveReference(parts.page, fromPage);
        // A page with no file yet, or one of the web, reads a file of this computer by its path.
        QString rebased = !to || !to->local ? named : QDir(to->folder).relativeFilePath(named);
        // A link to a folder stays one, so that it still opens the folder's index page.
        if (parts.page.endsWith(QLatin1Char('/')) && !rebased.endsWith(QLatin1Char('/')))
            rebased += QLatin1Char('/');
        return rebased + parts.rest;
    }
    const QString named = resolveReference(reference, fromPage);
    const QUrl address(named);
    if (to && !to->local && sameServer(address, to->url))
        return relativeWebReference(address, to->url);
    return named;
}

ElementBlock withRebasedReferences(ElementBlock element, const QString &fromPage,
                                   const QString &toPage)
{
    std::visit([&](auto &block) { block.link = rebasedReference(block.link, fromPage, toPage); },
               element);
    if (auto *picture = std::get_if<PictureBlock>(&element))
        picture->source = rebasedReference(picture->source, fromPage, toPage);
    return element;
}
