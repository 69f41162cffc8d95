#pragma once

#include "site/publish_plan.h"
#include "site/server_page_links.h"

#include <QString>
#include <QStringList>

// The pages a publish is to delete that need the pages they link to known, to order their
// deletions: only where two or more pages go, as one alone can leave no page of those leading to
// a missing one.
QStringList pageDeletionsToOrder(const PublishPlan &plan);

// Orders the plan's page deletions so that a page is deleted before the pages it links to, and
// each deletion waits for those of the pages linking to it: once one of them fails (or is kept,
// being changed on the server), the pages it links to stay, and the next publish deletes them.
// Pages that link to each other in a circle are deleted one after another, so that a failure
// stops the rest of it. `links` gives, by page, the pages of the site it links to, or nothing when
// they are not known: such a page is taken to link to every other page deleted.
void orderPageDeletions(PublishPlan &plan, const PageLinks &links);
