#pragma once

#include <QString>

#include <optional>

// Whether a reference that starts with "/" names a file from the site's folder, as the site is
// published at its server's root, rather than by its full path on this computer.
bool isFromSiteRoot(const QString &reference, const QString &siteFolder);

// The file on this computer that a page's reference leads to, absolute and clean, a link completed
// to its page; "/x" leads from the site's folder, as the check and the export read it. Nothing for
// a reference to the web.
std::optional<QString> localTargetOf(const QString &reference, const QString &page, bool picture,
                                     const QString &siteFolder);
