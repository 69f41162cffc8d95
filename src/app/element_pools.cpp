#include "app/element_pools.h"

#include "app/element_blocks.h"
#include "app/elements.h"

namespace {

template <typename Element>
Element *slotOf(const std::array<Element *, ElementPools::SlotCount + 1> &pool, int slot)
{
    if (slot < 0 || slot > ElementPools::SlotCount)
        return nullptr;
    return pool[std::size_t(slot)];
}

} // namespace

ElementPools::ElementPools(PageEvents *events, QWidget *canvas)
{
    auto *buttonTemplate = new ElementButton(0, events, canvas);
    applyBlock(*buttonTemplate, ButtonBlock{});
    buttonTemplate->hide();
    m_buttons[0] = buttonTemplate;
    auto *labelTemplate = new ElementLabel(0, events, canvas);
    applyBlock(*labelTemplate, LabelBlock{});
    labelTemplate->hide();
    m_labels[0] = labelTemplate;
    auto *pictureTemplate = new ElementPicture(0, events, canvas);
    applyBlock(*pictureTemplate, PictureBlock{});
    pictureTemplate->hide();
    m_pictures[0] = pictureTemplate;

    for (std::size_t slot = 1; slot <= SlotCount; ++slot) {
        m_buttons[slot] = new ElementButton(int(slot), events, canvas);
        m_labels[slot] = new ElementLabel(int(slot), events, canvas);
        m_pictures[slot] = new ElementPicture(int(slot), events, canvas);
        resetSlot(int(slot));
    }
}

PageElement *ElementPools::element(ElementKind kind, int slot) const
{
    switch (kind) {
    case ElementKind::Button:
        return slotOf(m_buttons, slot);
    case ElementKind::Label:
        return slotOf(m_labels, slot);
    case ElementKind::Picture:
        return slotOf(m_pictures, slot);
    }
    return nullptr;
}

void ElementPools::resetSlot(int slot)
{
    const auto at = std::size_t(slot);
    m_buttons[at]->resetTo(*m_buttons[0]);
    m_labels[at]->resetTo(*m_labels[0]);
    m_pictures[at]->resetTo(*m_pictures[0]);
}

void ElementPools::setBrowsing(bool browsing)
{
    const DragMode mode = browsing ? DragMode::Manual : DragMode::Automatic;
    for (std::size_t slot = 0; slot <= SlotCount; ++slot) {
        m_buttons[slot]->setDragMode(mode);
        m_labels[slot]->setDragMode(mode);
        m_pictures[slot]->setDragMode(mode);
    }
    for (std::size_t slot = 0; slot <= SlotCount; ++slot) {
        m_buttons[slot]->setBrowsing(browsing);
        m_labels[slot]->setBrowsing(browsing);
        m_pictures[slot]->setBrowsing(browsing);
    }
}
