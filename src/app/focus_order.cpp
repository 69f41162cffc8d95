#include "app/focus_order.h"

#include "app/elements.h"
#include "app/page_window.h"
#include "page/page.h"
#include "page/reading_order.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The pixel an element's place stands on, as the widget and the exported web page round it.
qint64 toPixels(float value)
{
    if (!std::isfinite(value))
        return 0;
    return qint64(qBound(-1e6, std::floor(double(value) + 0.5), 1e6));
}

} // namespace

void orderElementFocus(const PageWindow &window)
{
    struct Placed
    {
        ReadingPlace place;
        PageElement *element;
    };
    std::vector<Placed> elements;
    elements.reserve(3 * Page::SlotCount);
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        for (PageElement *element : {static_cast<PageElement *>(window.picture(slot)),
                                     static_cast<PageElement *>(window.label(slot)),
                                     static_cast<PageElement *>(window.button(slot))}) {
            // Qt's setTabOrder leaves the chain as it is when either widget takes no focus, so
            // such an element between two that do would keep the second where the page before
            // left it. Tab never stops at them; they stay out of the chain made here.
            if (element->widget()->focusPolicy() == Qt::NoFocus)
                continue;
            elements.push_back({{toPixels(element->exactTop()), toPixels(element->exactLeft()),
                                 stackingOrder(element->kind(), slot)},
                                element});
        }
    }
    std::sort(elements.begin(), elements.end(),
              [](const Placed &a, const Placed &b) { return a.place < b.place; });
    // setTabOrder moves the second widget right after the first: the elements end up together, in
    // this order, where the first of them stood in the window's chain.
    for (std::size_t i = 1; i < elements.size(); ++i)
        QWidget::setTabOrder(elements[i - 1].element->widget(), elements[i].element->widget());
}
