#include "app/canvas.h"
#include "app/element_accessibility.h"
#include "app/element_blocks.h"
#include "app/element_events.h"
#include "app/focus_order.h"
#include "app/main_window.h"
#include "browser/picture_queue.h"
#include "document/unsaved_changes.h"
#include "editor/element_selection.h"

#include <QListWidget>
#include <QUndoStack>

namespace {

template <typename Element>
Element *slotOf(const std::array<Element *, Form1::SlotCount + 1> &pool, int slot)
{
    if (slot < 0 || slot > Form1::SlotCount)
        return nullptr;
    return pool[std::size_t(slot)];
}

// Every slot, 100 included, follows the mode for the keyboard.
void setBrowsing(const Form1 &window, bool browsing)
{
    for (int slot = 0; slot <= Form1::SlotCount; ++slot) {
        window.button(slot)->setBrowsing(browsing);
        window.label(slot)->setBrowsing(browsing);
        window.picture(slot)->setBrowsing(browsing);
    }
}

} // namespace

void Form1::createSlots()
{
    // Before the first element exists, so that screen readers see every element as one.
    installElementAccessibility();
    // Slot 0 of each pool is the template with the design values; a slot never used is saved
    // with exactly these values.
    auto *buttonTemplate = new ElementButton(0, this, WorkSpace);
    applyBlock(*buttonTemplate, ButtonBlock{});
    buttonTemplate->hide();
    Buttonn[0] = buttonTemplate;
    auto *labelTemplate = new ElementLabel(0, this, WorkSpace);
    applyBlock(*labelTemplate, LabelBlock{});
    labelTemplate->hide();
    Labell[0] = labelTemplate;
    auto *pictureTemplate = new ElementPicture(0, this, WorkSpace);
    applyBlock(*pictureTemplate, PictureBlock{});
    pictureTemplate->hide();
    Picturee[0] = pictureTemplate;

    for (int slot = 1; slot <= SlotCount; ++slot) {
        Buttonn[slot] = new ElementButton(slot, this, WorkSpace);
        Labell[slot] = new ElementLabel(slot, this, WorkSpace);
        Picturee[slot] = new ElementPicture(slot, this, WorkSpace);
        emptySlot(slot);
    }
    auto *forwarder = new ElementEventForwarder(this);
    for (int slot = 0; slot <= SlotCount; ++slot) {
        Buttonn[slot]->installEventFilter(forwarder);
        Labell[slot]->installEventFilter(forwarder);
        Picturee[slot]->installEventFilter(forwarder);
    }
    // New buttons were created after the lower layer; keep every button above it.
    for (ElementButton *element : Buttonn)
        element->raise();
    shp->raise();
}

PageElement *Form1::element(ElementKind kind, int slot) const
{
    switch (kind) {
    case ElementKind::Button:
        return slotOf(Buttonn, slot);
    case ElementKind::Label:
        return slotOf(Labell, slot);
    case ElementKind::Picture:
        return slotOf(Picturee, slot);
    }
    return nullptr;
}

void Form1::emptySlot(int slot)
{
    Buttonn[slot]->resetTo(*Buttonn[0]);
    Labell[slot]->resetTo(*Labell[0]);
    Picturee[slot]->resetTo(*Picturee[0]);
    if (QListWidgetItem *source = lstPictureUrls->item(slot))
        source->setText(QString());
}

void Form1::LockElements()
{
    for (int slot = 0; slot <= SlotCount; ++slot) {
        Buttonn[slot]->setDragMode(DragMode::Manual);
        Labell[slot]->setDragMode(DragMode::Manual);
        Picturee[slot]->setDragMode(DragMode::Manual);
    }
    setBrowsing(*this, true);
    orderElementFocus(*this);
    refreshEditing();
}

void Form1::UnlockElements()
{
    for (int slot = 0; slot <= SlotCount; ++slot) {
        Buttonn[slot]->setDragMode(DragMode::Automatic);
        Labell[slot]->setDragMode(DragMode::Automatic);
        Picturee[slot]->setDragMode(DragMode::Automatic);
    }
    setBrowsing(*this, false);
    refreshEditing();
}

// A cleared page holds nothing of the page before it: every slot is as it was at start-up, so that
// a new page, and the file saved from it, has only what the user puts there.
void Form1::ClearPage()
{
    ++m_pageGeneration;
    m_pageShown = true;
    m_editor->leavePage();
    m_unsavedChanges->forget();
    // The pictures queued for the page go with it.
    m_pictureQueue->clear();
    Buttonn[0]->hide();
    Labell[0]->hide();
    Picturee[0]->hide();
    for (int slot = 1; slot <= SlotCount; ++slot)
        emptySlot(slot);
    m_document->replacePage(Page());
    setPageAddress(QString());
    setPageFilePath(QString());
    m_adoptedBase.clear();
    showStatus(QString());
    // The panels name nothing of the page before: the canvas is selected, its panel filled from
    // the new page, so that Apply writes only what the panel was filled from.
    selectCanvas();
}
