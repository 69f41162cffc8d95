#pragma once

#include "site/publish_request.h"

// quorvane --publish: exports the site as --export-site does into a private temporary folder and
// publishes that folder to the WebDAV collection, with no window and no display. Prints a line per
// action ("upload PATH", "delete PATH", "FILE: kept: DETAIL", "FILE: error: DETAIL") and a last
// line that counts them. Exit status 0, 1 when some file was kept or failed, 2 when nothing could
// be done.
int runPublish(int &argc, char **argv, const SitePublishRequest &request);
