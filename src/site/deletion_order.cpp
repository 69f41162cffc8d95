/*
 * Plans the order of a publish plan's deletions. serverPagesToRead picks the pages whose links on
 * the server must be fetched. orderPageDeletions rewrites the run of page deletions into link
 * order and fills each deletion's `after` list. holdBackDeletionsKeptPagesNeed then reads those
 * `after` lists to decide which deletions to hold back, so it must run after the ordering.
 */
#include "site/deletion_order.h"

#include <algorithm>

namespace {

bool isPageDeletion(const PublishAction &action)
{
    return action.kind == PublishAction::Kind::Delete && isWebPage(action.path);
}

// The indexes of the plan's page deletions, which the plan keeps together.
QList<int> pageDeletions(const PublishPlan &plan)
{
    QList<int> pages;
    for (int i = 0; i < plan.actions.size(); ++i) {
        if (isPageDeletion(plan.actions.at(i)))
            pages << i;
    }
    return pages;
}

} // namespace

QStringList serverPagesToRead(const PublishPlan &plan)
{
    QStringList paths;
    for (const int i : pageDeletions(plan))
        paths << plan.actions.at(i).path;
    // One page deletion has nothing to be ordered against. For one page deletion and two kept
    // pages, only the two kept pages are read.
    if (paths.size() < 2)
        paths.clear();
    // Kept pages only matter when something is deleted, because only a deletion can leave them
    // linking to a missing file.
    if (plan.count(PublishAction::Kind::Delete) == 0)
        return paths;
    for (const KeptOnServer &kept : plan.kept) {
        if (isWebPage(kept.path))
            paths << kept.path;
    }
    return paths;
}

void orderPageDeletions(PublishPlan &plan, const PageLinks &links)
{
    const QList<int> pages = pageDeletions(plan);
    // Only a contiguous run of two or more is reordered, because the result is written back into
    // the run's own slots.
    if (pages.size() < 2 || pages.last() - pages.first() + 1 != pages.size())
        return;
    QHash<QString, int> position;
    for (int k = 0; k < pages.size(); ++k)
        position.insert(plan.actions.at(pages.at(k)).path, k);
    // Each deletion waits for the deletions of the pages that link to it.
    QList<QList<int>> linkedFrom(pages.size());
    for (int k = 0; k < pages.size(); ++k) {
        const std::optional<QStringList> targets =
            links.value(plan.actions.at(pages.at(k)).path, std::nullopt);
        for (int t = 0; t < pages.size(); ++t) {
            // linkedFrom[t] collects the pages linking to t. A page whose links are unknown is
            // added to every other page's list.
            if (t != k && (!targets || targets->contains(plan.actions.at(pages.at(t)).path)))
                linkedFrom[t] << k;
        }
    }
    const QList<QList<int>> groups = referenceGroups(linkedFrom);
    QList<int> groupOf(pages.size(), -1);
    QList<int> placed(pages.size(), -1);
    QList<PublishAction> ordered;
    const int first = pages.first();
    for (int group = 0; group < groups.size(); ++group) {
        for (const int member : groups.at(group))
            groupOf[member] = group;
        // Within a group each deletion waits for the one before it, so one failure stops the rest
        // of the group.
        int previous = -1;
        for (const int member : groups.at(group)) {
            PublishAction action = plan.actions.at(pages.at(member));
            if (previous >= 0)
                action.after << previous;
            for (const int linking : linkedFrom.at(member)) {
                // A link from another group waits for that page's new plan index. Links inside the
                // group are already covered by the chain.
                if (groupOf.at(linking) != group)
                    action.after << placed.at(linking);
            }
            // The chain and a link can name the same index, so the list is sorted and
            // deduplicated.
            std::sort(action.after.begin(), action.after.end());
            action.after.erase(std::unique(action.after.begin(), action.after.end()),
                               action.after.end());
            // `after` holds plan indexes, and the run starts at `first`, so the k-th ordered
            // action lands at first + k.
            placed[member] = previous = first + int(ordered.size());
            ordered << action;
        }
    }
    for (int k = 0; k < ordered.size(); ++k)
        plan.actions[first + k] = ordered.at(k);
}

void holdBackDeletionsKeptPagesNeed(PublishPlan &plan, const PageLinks &links)
{
    QSet<QString> needed;
    bool everything = false;
    for (const KeptOnServer &kept : std::as_const(plan.kept)) {
        if (!isWebPage(kept.path))
            continue;
        const std::optional<QStringList> targets = links.value(kept.path, std::nullopt);
        // One kept page with unknown links holds back every deletion.
        if (!targets)
            everything = true;
        else
            needed.unite(QSet<QString>(targets->cbegin(), targets->cend()));
    }
    if (!everything && needed.isEmpty())
        return;
    // The deletions of pages come first, each after those of the pages linking to it, then the
    // rest, which a page held back may use.
    bool pageHeld = false;
    for (PublishAction &action : plan.actions) {
        if (action.kind != PublishAction::Kind::Delete)
            continue;
        const bool page = isWebPage(action.path);
        // A deletion is held back when a kept page needs it, when it is a non-page deletion coming
        // after a held page, or when any deletion it waits for is held.
        action.heldBack = everything || needed.contains(action.path) || (!page && pageHeld) ||
                          std::any_of(action.after.cbegin(), action.after.cend(),
                                      [&](int before) { return plan.actions.at(before).heldBack; });
        // Once a page deletion is held, every later deletion of a file that is not a page is held
        // too.
        pageHeld = pageHeld || (page && action.heldBack);
    }
}
