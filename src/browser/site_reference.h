#pragma once

#include <QString>

// Where a link or picture reference of a page leads, as resolveReference has it, with one
// exception: on a page of this computer a full path such as "/imgs/logo.png" or "/index.qvif" names
// the file at that path from the page's site's folder (siteFolderOfPage), as the site check and the
// export read it, because the site is published at its server's root. A full path into the site's
// folder stays as it is, and so does one that names a file of this computer where the site has
// none, as the editor writes a picture chosen outside the page's folder. A page on the web resolves
// against its server's root.
QString resolveSiteReference(const QString &reference, const QString &pageAddress);
