/*
 * Searches the captions of the page's buttons and labels in every slot and sorts the hits into
 * reading order, and computes a wrapping step between match indices.
 */
#include "browser/find_in_page.h"

#include "app/elements.h"
#include "app/page_window.h"
#include "page/page.h"

#include <algorithm>

namespace {

template <typename Element>
void collect(QList<PageElement *> &found, Element *element, const QString &text)
{
    // A template serves buttons and labels alike. Empty slots and hidden elements are skipped.
    if (element && !element->isHidden() && element->caption().contains(text, Qt::CaseInsensitive))
        found.append(element);
}

} // namespace

QList<PageElement *> findOnPage(const PageWindow &window, const QString &text)
{
    QList<PageElement *> found;
    if (text.isEmpty())
        return found;
    // The slots are numbered from 1 through SlotCount inclusive.
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        collect(found, window.button(slot), text);
        collect(found, window.label(slot), text);
    }
    // The stable sort keeps a slot's button before its label when both sit at the same point.
    std::stable_sort(found.begin(), found.end(), [](PageElement *a, PageElement *b) {
        const QPoint first = a->widget()->pos();
        const QPoint second = b->widget()->pos();
        return first.y() != second.y() ? first.y() < second.y() : first.x() < second.x();
    });
    return found;
}

int stepMatch(int current, int count, bool forward)
{
    if (count <= 0)
        return -1;
    if (current < 0 || current >= count)
        return forward ? 0 : count - 1;
    // For example, with 5 matches forward from 4 gives 0, and back from 0 gives (0 + 5 - 1) % 5 =
    // 4.
    return forward ? (current + 1) % count : (current + count - 1) % count;
}
