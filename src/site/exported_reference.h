#pragma once

#include <QString>

// Where a link or a picture reference of a page leads once the site is exported as web pages.
struct ExportedReference
{
    enum class Kind
    {
        None,    // no reference
        Site,    // a file of the site: a page (its web page) or a picture (copied)
        Web,     // an http or https address, kept as it is
        Refused, // anything else: left out, with a warning
    };
    Kind kind = Kind::None;
    // What the web page writes, not yet escaped for its place: a relative URL or the web address.
    QString url;
    // For Site: the file the reference names, relative to the site's folder, with "/" between
    // folders (the page file for a link, the picture file for a picture).
    QString file;
    // For a link to the site: the file it names before it is completed to a page ("doc.txt" for
    // the page "doc.txt/index.qvif"); the same as `file` when the link names a page.
    QString named;
    // For Refused: why, in words for the user.
    QString reason;

    bool operator==(const ExportedReference &) const = default;
};

// The web page of a page file: ".html" in place of ".qvif".
QString webPageOf(const QString &pagePath);

// A link of the page at `pagePath` (relative to `siteFolder`) as a web page links it: to a page of
// the site, named relatively, from "/" as the site's folder, or by a file: URL, by a relative link
// to its web page, completed as Quorvane completes it ("sub/" and "sub" lead to "sub/index.html"),
// a place in it or a query kept after it ("other.qvif#top" leads to "other.html#top", "#top" to
// the place in the page itself; see splitLink); to http and https addresses as they are, with the
// characters no URL holds percent-encoded. A link of any other scheme, one that leaves the site,
// and a web address that holds a user name or a password, which a web page would give away to
// anyone who reads it, are refused.
ExportedReference exportedLink(const QString &link, const QString &pagePath,
                               const QString &siteFolder);

// A picture reference of the page the same way: a picture of the site by its relative path, a web
// picture as it is; anything else refused.
ExportedReference exportedPicture(const QString &reference, const QString &pagePath,
                                  const QString &siteFolder);
