/*
 * Fetches every page without waiting for the others and gathers their references into one map,
 * then calls `done` once, after the last answer.
 */
#include "site/server_page_links.h"

#include "site/file_references.h"
#include "site/webdav_client.h"

#include <memory>

void readServerPageLinks(WebDavClient &client, const QStringList &pages,
                         const std::function<void(const PageLinks &)> &done)
{
    // With no pages there is no answer to wait for, so `done` gets an empty map at once.
    if (pages.isEmpty())
        return done({});
    struct Reading
    {
        PageLinks links;
        qsizetype left = 0;
    };
    // The shared state outlives this function, since each callback holds it until the count
    // reaches zero.
    auto reading = std::make_shared<Reading>();
    reading->left = pages.size();
    for (const QString &page : pages) {
        client.get(page, [reading, page, done](const DavAnswer &answer) {
            if (answer.succeeded())
                reading->links.insert(page, referencesOf(page, answer.body));
            else if (answer.status == 404)
                reading->links.insert(page, QStringList());
            else
                reading->links.insert(page, std::nullopt);
            if (--reading->left == 0)
                done(reading->links);
        });
    }
}
