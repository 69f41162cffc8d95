#pragma once

#include "site/publish_plan.h"
#include "site/server_page_links.h"

#include <QString>
#include <QStringList>

// The pages whose links on the server the deletions need known: the pages to delete, to order
// their deletions, where two or more go (one alone can leave no page of those leading to a missing
// one); and the pages the plan keeps on the server, where it deletes anything.
QStringList serverPagesToRead(const PublishPlan &plan);

// Orders the plan's page deletions so that a page is deleted before the pages it links to, and
// each deletion waits for those of the pages linking to it: once one of them fails (or is kept,
// being changed on the server), the pages it links to stay, and the next publish deletes them.
// Pages that link to each other in a circle are deleted one after another, so that a failure
// stops the rest of it. `links` gives, by page, the pages of the site it links to, or nothing when
// they are not known: such a page is taken to link to every other page deleted.
void orderPageDeletions(PublishPlan &plan, const PageLinks &links);

// Holds back the deletions of the files that a page the plan keeps on the server refers to (as
// `links` gives the server's copy of it; one whose links are not known is taken to refer to every
// file deleted), and of what those pages refer to in turn: the deletions after a page's deletion
// held back, as orderPageDeletions leaves them, and every deletion of a file that is no page.
// A page left on the server so leads to no missing file; the next publish deletes them.
void holdBackDeletionsKeptPagesNeed(PublishPlan &plan, const PageLinks &links);
