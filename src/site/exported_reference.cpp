#include "site/exported_reference.h"

#include "browser/address.h"
#include "site/html_text.h"
#include "site/site_files.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString PageSuffix = QStringLiteral(".qvif");

// The scheme a reference names, in lower case, as the browser reads it: "host:8080/x" names none.
// Read by hand: it is asked of every link of every page of a site.
QString schemeOf(const QString &reference)
{
    const QStringView text = QStringView(reference).trimmed();
    const auto isLetter = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    };
    if (text.isEmpty() || !isLetter(text.front()))
        return {};
    qsizetype colon = 1;
    while (colon < text.size() &&
           (isLetter(text[colon]) || text[colon].isDigit() || text[colon] == QLatin1Char('+') ||
            text[colon] == QLatin1Char('.') || text[colon] == QLatin1Char('-')))
        ++colon;
    if (colon >= text.size() || text[colon] != QLatin1Char(':'))
        return {};
    const QStringView rest = text.mid(colon + 1);
    if (!rest.startsWith(QLatin1String("//")) && !rest.isEmpty() && rest.front().isDigit())
        return {};
    return text.left(colon).toString().toLower();
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

bool leavesSite(const QString &sitePath)
{
    return sitePath == QLatin1String("..") || sitePath.startsWith(QLatin1String("../")) ||
           QDir::isAbsolutePath(sitePath);
}

ExportedReference refused(const QString &reason)
{
    ExportedReference reference;
    reference.kind = ExportedReference::Kind::Refused;
    reference.reason = reason;
    return reference;
}

// The path of a file: URL of this computer; nothing for one of another computer.
std::optional<QString> localPath(const QString &reference)
{
    const QUrl url(reference.trimmed());
    if (!url.isLocalFile() || (!url.host().isEmpty() && url.host() != QLatin1String("localhost")))
        return std::nullopt;
    return url.toLocalFile();
}

// A web address as a web page may write it: every character a URL may not hold percent-encoded.
// One with no host, or one that is no address at all, is refused.
ExportedReference webAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return refused(QStringLiteral("not a web address"));
    if (!url.userInfo().isEmpty())
        return refused(QStringLiteral("the address holds a user name or password, which the web "
                                      "page would show to anyone"));
    ExportedReference reference;
    reference.kind = ExportedReference::Kind::Web;
    reference.url = QString::fromLatin1(url.toEncoded());
    return reference;
}

enum class FullPath
{
    FromSiteRoot, // "/x" names x in the site's folder, unless it is a path into that folder
    AsGiven,      // a path of this computer, from a file: URL
};

// A reference of the page resolved to a file: its path relative to the site's folder and the
// relative URL that reaches it from the page; refused when it leaves the site.
ExportedReference siteFile(const QString &reference, const QString &pagePath,
                           const QString &siteFolder, FullPath fullPath = FullPath::FromSiteRoot)
{
    const QString pageFolder = folderOf(pagePath);
    QString path;
    QString relative;
    if (QDir::isAbsolutePath(reference)) {
        path = fullPath == FullPath::FromSiteRoot
                   ? QDir(siteFolder).relativeFilePath(siteRootPath(reference, siteFolder))
                   : QDir(siteFolder).relativeFilePath(QDir::cleanPath(reference));
        if (leavesSite(path))
            return refused(QStringLiteral("a file outside the site"));
        relative = QDir(QDir(siteFolder).filePath(pageFolder))
                       .relativeFilePath(QDir(siteFolder).filePath(path));
    } else {
        path = QDir::cleanPath(pageFolder.isEmpty() ? reference
                                                    : pageFolder + QLatin1Char('/') + reference);
        if (leavesSite(path))
            return refused(QStringLiteral("leads out of the site's folder"));
        relative = reference;
    }
    ExportedReference target;
    target.kind = ExportedReference::Kind::Site;
    target.url = relative;
    target.file = path;
    target.named = path;
    return target;
}

// A place in a page or a query, as a URL writes it after the page: "#top", "?x=1#y".
QString encodedRest(const QString &rest)
{
    QUrl url;
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (rest.startsWith(QLatin1Char('?')))
        url.setQuery(rest.mid(1, hash < 0 ? -1 : hash - 1), QUrl::TolerantMode);
    if (hash >= 0)
        url.setFragment(rest.mid(hash + 1), QUrl::TolerantMode);
    return QString::fromLatin1(url.toEncoded());
}

// A link to a page of the site, by its page part: the page it names completed, with the file it
// names before.
ExportedReference sitePage(const QString &page, const QString &pagePath, const QString &siteFolder,
                           FullPath fullPath)
{
    ExportedReference target = siteFile(completePageAddress(page), pagePath, siteFolder, fullPath);
    if (target.kind == ExportedReference::Kind::Site)
        target.named = siteFile(page, pagePath, siteFolder, fullPath).file;
    return target;
}

} // namespace

QString webPageOf(const QString &pagePath)
{
    return pagePath.left(pagePath.size() - PageSuffix.size()) + QStringLiteral(".html");
}

ExportedReference exportedLink(const QString &link, const QString &pagePath,
                               const QString &siteFolder)
{
    if (link.isEmpty())
        return {};
    const QString scheme = schemeOf(link);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return webAddress(link);
    ExportedReference target;
    QString rest;
    if (scheme == QLatin1String("file")) {
        // A page of the site named by its file: URL, as the site check follows it.
        const std::optional<QString> path = localPath(link);
        if (!path)
            return refused(QStringLiteral("a file of another computer"));
        const QUrl url(link.trimmed());
        if (url.hasQuery())
            rest += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
        if (url.hasFragment())
            rest += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
        target = sitePage(*path, pagePath, siteFolder, FullPath::AsGiven);
    } else if (!scheme.isEmpty()) {
        return refused(QStringLiteral("a link of the %1: scheme").arg(scheme));
    } else if (isNetworkPath(link)) {
        return refused(QStringLiteral("a path of another computer"));
    } else {
        const LinkParts parts = splitLink(link);
        rest = parts.rest;
        // "#top" is a place in the page itself.
        if (parts.page.isEmpty()) {
            target.kind = ExportedReference::Kind::Site;
            target.file = pagePath;
            target.named = pagePath;
            target.url = encodedRest(rest);
            return target;
        }
        target = sitePage(parts.page, pagePath, siteFolder, FullPath::FromSiteRoot);
    }
    if (target.kind == ExportedReference::Kind::Site)
        target.url = urlOfPath(webPageOf(target.url)) + encodedRest(rest);
    return target;
}

ExportedReference exportedPicture(const QString &reference, const QString &pagePath,
                                  const QString &siteFolder)
{
    if (reference.isEmpty())
        return {};
    const QString scheme = schemeOf(reference);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return webAddress(reference);
    if (scheme == QLatin1String("file")) {
        const std::optional<QString> path = localPath(reference);
        if (!path)
            return refused(QStringLiteral("a file of another computer"));
        ExportedReference target = siteFile(*path, pagePath, siteFolder, FullPath::AsGiven);
        target.url = urlOfPath(target.url);
        return target;
    }
    if (!scheme.isEmpty())
        return refused(QStringLiteral("a picture of the %1: scheme").arg(scheme));
    if (isNetworkPath(reference))
        return refused(QStringLiteral("a path of another computer"));
    ExportedReference target = siteFile(reference, pagePath, siteFolder);
    target.url = urlOfPath(target.url);
    return target;
}
