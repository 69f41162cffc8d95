#pragma once

#include "browser/web_cache.h"

#include <QDir>

// Empties the web cache that a test program's windows and downloads share, so that a test starts
// with no copies: its server may listen on a port that an earlier test's server had, and a page
// revalidated as unchanged would have its pictures taken from that server's copies.
inline bool emptyWebCache()
{
    return QDir(WebCache::directory()).removeRecursively();
}
