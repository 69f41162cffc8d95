#include "app/canvas.h"
#include "app/element_accessibility.h"
#include "app/element_events.h"
#include "app/element_pools.h"
#include "app/focus_order.h"
#include "app/main_window.h"
#include "browser/picture_queue.h"
#include "editor/editor.h"
#include "editor/element_selection.h"

#include <QListWidget>
#include <QUndoStack>

void Form1::createSlots()
{
    // Before the first element exists, so that screen readers see every element as one.
    installElementAccessibility();
    m_pools = std::make_unique<ElementPools>(static_cast<PageEvents *>(this), WorkSpace);
    auto *forwarder = new ElementEventForwarder(this);
    for (int slot = 0; slot <= SlotCount; ++slot) {
        button(slot)->installEventFilter(forwarder);
        label(slot)->installEventFilter(forwarder);
        picture(slot)->installEventFilter(forwarder);
    }
    // New buttons were created after the lower layer; keep every button above it.
    for (int slot = 0; slot <= SlotCount; ++slot)
        button(slot)->raise();
    shp->raise();
}

PageElement *Form1::element(ElementKind kind, int slot) const
{
    // Nothing before the slots are made.
    return m_pools ? m_pools->element(kind, slot) : nullptr;
}

void Form1::emptySlot(int slot)
{
    m_pools->resetSlot(slot);
    if (QListWidgetItem *source = lstPictureUrls->item(slot))
        source->setText(QString());
}

void Form1::LockElements()
{
    m_pools->setBrowsing(true);
    orderElementFocus(*this);
    m_editor->refreshEditing();
}

void Form1::UnlockElements()
{
    m_pools->setBrowsing(false);
    m_editor->refreshEditing();
}

// A cleared page holds nothing of the page before it: every slot is as it was at start-up, so that
// a new page, and the file saved from it, has only what the user puts there.
void Form1::ClearPage()
{
    ++m_pageGeneration;
    m_pageShown = true;
    m_editor->leavePage();
    m_pageFiles->forgetUnsavedChanges();
    // The pictures queued for the page go with it.
    m_pictureQueue->clear();
    button(0)->hide();
    label(0)->hide();
    picture(0)->hide();
    for (int slot = 1; slot <= SlotCount; ++slot)
        emptySlot(slot);
    m_document->replacePage(Page());
    m_document->setAddress(QString());
    m_pageFiles->setPageFilePath(QString());
    m_adoptedBase.clear();
    showStatus(QString());
    // The panels name nothing of the page before: the canvas is selected, its panel filled from
    // the new page, so that Apply writes only what the panel was filled from.
    selectCanvas();
}
