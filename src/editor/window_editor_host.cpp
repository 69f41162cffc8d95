/*
 * Answers the editor's requests for its window by handing out parts of the Form1 window. The edit
 * target pairs the window's document with its edit view. The outline, layout aids, picture-source
 * list, picture queue and panel container are references reached through the window. Page
 * addresses, the reference base, placement display and link following are forwarded to the
 * window's own methods.
 */
#include "editor/window_editor_host.h"

#include "app/canvas.h"
#include "app/main_window.h"
#include "editor/layout_aids.h"

#include <QFrame>
#include <QListWidget>
#include <QPushButton>

EditTarget WindowEditorHost::editTarget()
{
    return {*m_window.m_document, *m_window.m_editView};
}

DragOutline &WindowEditorHost::outline()
{
    return *m_window.shp;
}

LayoutAids &WindowEditorHost::layoutAids()
{
    return *m_window.layoutAids;
}

QList<ElementGeometry> WindowEditorHost::othersOnPage(const QList<PageElement *> &except)
{
    // The global ::othersOnPage does the work; without the qualifier this call would name this
    // member and recurse.
    return ::othersOnPage(m_window, except);
}

void WindowEditorHost::showPlace(const ElementGeometry *place)
{
    m_window.showPlace(place);
}

QString WindowEditorHost::editedPageAddress(const QString &reference) const
{
    return m_window.editedPageAddress(reference);
}

QString WindowEditorHost::referenceBase() const
{
    return m_window.referenceBase();
}

// Only stores the page in the window's adopted base; nothing is refreshed here.
void WindowEditorHost::adoptReferenceBase(const QString &page)
{
    m_window.m_adoptedBase = page;
}

QListWidget &WindowEditorHost::pictureSources()
{
    return *m_window.lstPictureUrls;
}

PictureQueue &WindowEditorHost::pictureRequests()
{
    return m_window.pictureRequests();
}

void WindowEditorHost::followLink(PageElement *element)
{
    m_window.m_navigation->followLink(element);
}

bool WindowEditorHost::applyEnabled() const
{
    return m_window.cmdApply->isEnabled();
}

QWidget &WindowEditorHost::panelContainer()
{
    return *m_window.Picture2;
}
