#pragma once

#include <QString>

// quorvane --publish SRC URL [--user NAME] [--dry-run] [--force] [--max-deletes N]
struct SitePublishRequest
{
    QString source;
    QString address;
    QString user;
    bool dryRun = false;
    bool force = false;
    int maxDeletes = 256;
};
