#include "editor/editor.h"

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "app/tag.h"
#include "browser/picture_queue.h"
#include "document/edit_commands.h"
#include "document/edited_fields.h"
#include "document/page_document.h"
#include "editor/editor_window.h"
#include "editor/element_panel.h"
#include "editor/element_state.h"
#include "editor/property_panels.h"
#include "page/value_forms.h"

#include <QLineEdit>
#include <QPushButton>
#include <QUndoStack>

namespace {

// The element of the slot the kind's panel names; nullptr for a panel that names none.
PageElement *slotOnPanel(const PageWindow &window, ElementKind kind, const QWidget *panel)
{
    const std::optional<qint16> slot = ValueForms::readWholeNumber(tagOf(panel));
    if (!slot || *slot < 1)
        return nullptr;
    return window.element(kind, *slot);
}

} // namespace

void Editor::cmdApply_Click()
{
    // Enter in a panel, too, waits for the page being built.
    if (!m_window.applyEnabled())
        return;
    // A complaint about an earlier Apply is stale now.
    m_page.showStatus(QString());

    // Apply is one undo step, made only when it changes something. Every Apply fetches the picture
    // it names again, whether or not that changes anything.
    if (tagOf(&m_window.panelContainer()) == QLatin1String("WorkSpace")) {
        const PageState before = m_page.document().pageState();
        PageState after = m_panels->pageAsApplied(before);
        // An emptied field takes the background picture off the page.
        const QString background = after.background;
        if (background.isEmpty())
            after.picture = QImage();
        if (after != before)
            m_page.undoStack().push(new ApplyPageCommand(m_window.editTarget(), tr("Change Page"),
                                                         before, after, background));
        else
            m_window.pictureRequests().append(background, PictureQueue::BackgroundTarget,
                                              m_window.editedPageAddress(background));
        return;
    }

    const std::optional<ElementKind> selected = kindNamed(tagOf(&m_window.panelContainer()));
    if (!selected)
        return;
    const ElementPanel &panel = panelOf(*selected);
    PageElement *element = slotOnPanel(m_page, *selected, panel.widget());
    if (!element)
        return;
    // Every field of the panel is read before anything changes: a field that holds no number, or a
    // negative size, applies nothing and is framed until it is edited.
    const ElementState before = captureElement(m_page, *selected, element->index());
    ElementState after = before;
    if (const std::optional<QString> problem = panel.read(after.block)) {
        m_page.showStatus(*problem);
        return;
    }
    QString pictureRequest;
    if (auto *block = std::get_if<PictureBlock>(&after.block)) {
        // An emptied field takes the picture out of the element.
        pictureRequest = block->source;
        if (pictureRequest.isEmpty())
            after.image = QImage();
        // The panel shows a picture without a size of its own at the size it is drawn at; left as
        // shown, the picture keeps taking its image's size.
        const ElementGeometry shown = shownGeometry(*element, geometryOf(*element));
        const ElementPicture *shownPicture = m_page.picture(element->index());
        if (!shownPicture->hasOwnSize() && panel.showsSize(shown.width, shown.height)) {
            const auto &was = std::get<PictureBlock>(before.block);
            block->width = was.width;
            block->height = was.height;
        }
    }
    if (applyToGroup(before, after, pictureRequest))
        return;
    if (after != before)
        m_page.undoStack().push(
            new ApplyCommand(m_window.editTarget(), tr("Change"), before, after, pictureRequest));
    else
        m_window.pictureRequests().append(pictureRequest, QString::number(slotOf(after.block)),
                                          m_window.editedPageAddress(pictureRequest));
}

// With several elements of the panel's kind selected, the fields edited on the primary's panel go
// to each of them, one step for all; their other fields stay. A picture whose source was edited is
// fetched for each.
bool Editor::applyToGroup(const ElementState &before, const ElementState &after,
                          const QString &pictureRequest)
{
    const ElementKind kind = kindOf(after.block);
    const int primary = slotOf(after.block);
    QList<PageElement *> members;
    QList<ElementRef> group;
    for (PageElement *member : selectedElements()) {
        group << ElementRef{member->kind(), member->index()};
        if (member->kind() == kind)
            members << member;
    }
    if (members.size() < 2 || members.last()->index() != primary)
        return false;
    const bool sourceEdited =
        kind == ElementKind::Picture &&
        std::get<PictureBlock>(before.block).source != std::get<PictureBlock>(after.block).source;
    auto *step = new GroupSlotEdit(m_window.editTarget(),
                                   groupStepText(tr("Change"), members.size()), group, group);
    for (const PageElement *member : std::as_const(members)) {
        const ElementState from = captureElement(m_page, kind, member->index());
        ElementState to = after;
        QString request = pictureRequest;
        if (member->index() != primary) {
            to = from;
            to.block = withEditedFields(from.block, before.block, after.block);
            if (sourceEdited && pictureRequest.isEmpty())
                to.image = QImage();
            if (!sourceEdited)
                request.clear();
        }
        if (to != from)
            new ApplyCommand(m_window.editTarget(), tr("Change"), from, to, request, step);
        else
            m_window.pictureRequests().append(request, QString::number(member->index()),
                                              m_window.editedPageAddress(request));
    }
    if (step->childCount() == 0)
        delete step;
    else
        m_page.undoStack().push(step);
    return true;
}
