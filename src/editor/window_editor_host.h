/*
 * Adapts the Form1 main window to the EditorWindow interface, so the editor reaches the window's
 * document, panels and picture fetching only through these overrides.
 */
#pragma once

#include "editor/editor_window.h"

class Form1;

// The window as the editor's window.
class WindowEditorHost : public EditorWindow
{
public:
    explicit WindowEditorHost(Form1 &window) : m_window(window) {}

    EditTarget editTarget() override;
    DragOutline &outline() override;
    LayoutAids &layoutAids() override;
    QList<ElementGeometry> othersOnPage(const QList<PageElement *> &except) override;
    void showPlace(const ElementGeometry *place) override;
    QString editedPageAddress(const QString &reference) const override;
    QString referenceBase() const override;
    void adoptReferenceBase(const QString &page) override;
    QListWidget &pictureSources() override;
    PictureQueue &pictureRequests() override;
    void followLink(PageElement *element) override;
    bool applyEnabled() const override;
    QWidget &panelContainer() override;

private:
    // Held by reference, so the window must outlive this host; each override reads from it or
    // forwards to it.
    Form1 &m_window;
};
