#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class WebDavClient;

// By page, the files of the site it refers to, or nothing where that is not known.
using PageLinks = QHash<QString, std::optional<QStringList>>;

// Reads the server's copies of the site's `pages` and calls `done` with the files each refers to:
// none for a page gone already, nothing known for one that could not be read. For the order of a
// publish's page deletions, as what the server holds is what a deletion may leave broken.
void readServerPageLinks(WebDavClient &client, const QStringList &pages,
                         const std::function<void(const PageLinks &)> &done);
