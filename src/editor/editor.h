#pragma once

#include "document/element_state.h"
#include "editor/arrange.h"
#include "editor/element_geometry.h"
#include "editor/element_selection.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ElementPanel;
class EditorWindow;
class PageWindow;
class GroupFrames;
class PageElement;
class PropertyPanels;
class SelectionFrame;
class QAction;
class QActionGroup;
class QDrag;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QFrame;
class QLineEdit;
class QMenu;
class QMimeData;
class QRect;
class QWidget;

// The editor: what is selected and the panels that show it, placing new elements, Apply, dragging,
// sizing and nudging, and cut, copy, paste, duplicate and delete. Every edit is a step of the undo
// stack; the commands act in editor mode only. The window owns it; the editor reaches it as a page
// window (the page, its canvas and elements, the undo stack, the status bar, the dialogs) and
// through the little more an editor needs (EditorWindow).
class Editor : public QObject
{
    Q_OBJECT
public:
    Editor(PageWindow &page, std::unique_ptr<EditorWindow> window);
    ~Editor() override;

    // The Edit, Insert and Arrange commands, and the keys that move and size the selection; then
    // the Edit, Insert and Arrange menus on the window's menu bar.
    void createActions();
    void createMenus()
    {
        createEditMenus();
        createArrangeMenu();
    }

    // The frames on the canvas: around the members of a group, and the selected element's, with
    // its handles.
    void createGroupFrames();
    void createSelectionFrame();
    // The property panels in the top part of the panel container, above Apply: the container
    // carries the selection kind.
    void createPanels(QWidget *container, QSize stackSize);

    // The kind an add tool has armed ("Button", "Label", "Picture"), which the next press on the
    // canvas places; empty when none is.
    QString PendingAdd;
    // The drag outline's place and size while an element is dragged, in canvas pixels.
    int OutlineLeft = 0;
    int OutlineTop = 0;
    int OutlineWidth = 0;
    int OutlineHeight = 0;

    void cmdAddButton_Click();
    void cmdAddLabel_Click();
    void cmdAddPicture_Click();
    void WorkSpace_MouseDown(int button, int shift, float x, float y);
    void Buttonn_Click(int index);
    void Buttonn_MouseDown(int index, int button, int shift, float x, float y);
    void Labell_Click(int index);
    void Picturee_Click(int index);
    void cmdApply_Click();
    void pctWorkColor_Click();
    void pctLabelForeColor_Click();
    void pctLabelBackColor_Click();
    void cmdBackPicBrowse_Click();
    void cmdPicBrowse_Click();

    SelectionFrame *selectionFrame() const { return m_selectionFrame; }
    GroupFrames *groupFrames() const { return m_groupFrames; }
    PropertyPanels &propertyPanels() const { return *m_panels; }
    const ElementSelection &selection() const { return *m_selection; }
    // The element the selection names when it is shown; nullptr while the canvas is selected.
    PageElement *selectedElement() const;
    void selectElement(PageElement *element);
    void selectCanvas();
    // Fills the panel of the element's kind from it, as a click does.
    void showElement(PageElement *element);
    // Several elements selected at once. The selected elements that are shown, the primary last;
    // empty while the canvas is selected.
    QList<PageElement *> selectedElements() const;
    // Selects the elements of the list that are shown, the last of them the primary, whose panel
    // shows; the canvas when none is.
    void selectElements(const QList<ElementRef> &elements);
    // Shift+click or Ctrl+click: adds the element to the selection or takes it out.
    void toggleElement(PageElement *element);
    // Edit > Select All (Ctrl+A): every element of the page.
    void mnuSelectAll_Click();
    // Escape: the canvas is selected, and so no element.
    void clearSelection();
    // A rubber band let go: selects what it touches, in the canvas's coordinates, or adds it.
    void selectTouching(const QRect &band, bool adding);
    // A command of the Arrange menu on the selected elements, one undo step.
    void arrangeSelection(Arrangement arrangement);
    // The page on the canvas was replaced: the selection names nothing on it.
    void leavePage();
    // After an undo or redo: selects the element when it is shown, or else the canvas when the
    // element was the selection.
    void showEdited(PageElement *element);
    // The place and size fields follow the element when its panel shows it.
    void refreshPanelPlace(const PageElement *element);
    // Shows the selection frame and enables the editing commands as the mode allows.
    void refreshEditing();
    // Enables Select All, Escape and the Arrange menu for what is selected.
    void refreshGroupCommands();
    // The slot a new element of the kind takes; none when the kind is full, which the status bar
    // then says.
    std::optional<int> nextFreeSlot(ElementKind kind);
    void mnuCut_Click();
    void mnuCopy_Click();
    void mnuPaste_Click();
    void mnuDuplicate_Click();
    void mnuDelete_Click();
    // The arrow keys: moves the selected element by (dx, dy), or with `resize` sizes it.
    void nudgeSelection(int dx, int dy, bool resize);
    void cancelPlacement();
    // A handle of the selection frame dragged by `travel`; one undo step once it is let go.
    void resizeSelection(ResizeHandle handle, QPoint travel, bool finished);
    // The selection frame's handles size the selected element.
    void connectResizing();

    // Dragging. The dragged element moves by the pointer's travel, so the point of it that was
    // pressed stays under the pointer. A drop point over an element is its offset within that
    // element, in pixels.
    struct ElementDrag
    {
        PageElement *element = nullptr;
        // The point pressed, in the element's widget.
        QPoint grab;
        // Alt held: the drag snaps to nothing.
        bool free = false;
    };
    void WorkSpace_DragOver(const ElementDrag &source, float x, float y);
    void WorkSpace_DragDrop(const ElementDrag &source, float x, float y);
    void Buttonn_DragOver(int index, const ElementDrag &source, float x, float y);
    void Labell_DragOver(int index, const ElementDrag &source, float x, float y);
    void Picturee_DragOver(int index, const ElementDrag &source, float x, float y);
    void Buttonn_DragDrop(int index, const ElementDrag &source, float x, float y);
    void Labell_DragDrop(int index, const ElementDrag &source, float x, float y);
    void Picturee_DragDrop(int index, const ElementDrag &source, float x, float y);
    void Element_MouseMove(PageElement *element);
    // What the elements and the canvas report of a drag.
    void elementDragStart(PageElement *element);
    void elementDragOver(PageElement *target, QDragMoveEvent *event);
    void elementDragDrop(PageElement *target, QDropEvent *event);
    void canvasDragOver(QDragMoveEvent *event);
    void canvasDragDrop(QDropEvent *event);
    // The data of an element's drag, held at the point `grab` of its widget, in the private MIME
    // type; and what drag data of this window names (no element for any other data).
    QMimeData *elementDragData(PageElement *element, QPoint grab = {}) const;
    ElementDrag dragOf(const QMimeData *data) const;
    PageElement *draggedElement(const QMimeData *data) const { return dragOf(data).element; }
    // Carries a started drag to its end and gives the drop's action, Qt::IgnoreAction when it was
    // released away from the canvas and its elements. Empty means QDrag::exec; tests set their
    // own, since a real drag runs an event loop of its own.
    std::function<Qt::DropAction(QDrag *drag)> dragRunner;

    // The panels take the width of their container; Enter in the container applies the panel.
    void layOutPanels();
    bool panelContainerEvent(QEvent *event);

    PageWindow &page() const { return m_page; }
    EditorWindow &host() const { return *m_host; }

private:
    void removeSelection(const QString &verb);
    // Selects the element of the kind and slot and fills its kind's panel from it.
    void showSelected(ElementKind kind, int index);
    // The selection as the handlers of a click take it: the element alone, or made the primary
    // while the panel is filled for a group.
    void takeSelection(ElementRef element);
    void pasteCopy(const ElementBlock &copy, const QString &verb);
    void pasteCopies(const QList<ElementBlock> &copies, const QString &verb);
    // Apply with several elements of the panel's kind selected; false when there are not.
    bool applyToGroup(const ElementState &before, const ElementState &after,
                      const QString &pictureRequest);
    // The property panel of an element kind.
    ElementPanel &panelOf(ElementKind kind) const;
    // What a swatch's click and a picture field's "..." button ask for; Apply takes the choice.
    void chooseSwatchColour(QFrame *swatch);
    void choosePictureFile(QLineEdit *field);
    // Connects the panels' swatches and "..." buttons to the handlers named after them.
    void connectPanelButtons();

    void createEditMenus();
    void createArrangeMenu();

    PageWindow &m_page;
    std::unique_ptr<EditorWindow> m_host;
    EditorWindow &m_window;
    SelectionFrame *m_selectionFrame = nullptr;
    GroupFrames *m_groupFrames = nullptr;
    // Set while the panel is filled from the primary of a group, which stays selected.
    bool m_keepGroup = false;
    // The panels keep naming the slot selected on a page before, but neither the frame nor a key
    // acts on what the slot holds now.
    std::unique_ptr<ElementSelection> m_selection;
    // The selected element's geometry when a handle was pressed.
    std::optional<ElementGeometry> m_resizeStart;
    std::unique_ptr<PropertyPanels> m_panels;

    // The commands that only editor mode offers.
    QActionGroup *m_editorActions = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuUndo = nullptr;
    QAction *mnuRedo = nullptr;
    QAction *mnuCut = nullptr;
    QAction *mnuCopy = nullptr;
    QAction *mnuPaste = nullptr;
    QAction *mnuDuplicate = nullptr;
    QAction *mnuDelete = nullptr;
    QAction *mnuSelectAll = nullptr;
    QAction *clearSelectionAction = nullptr;
    // Arrange: the six alignments, the two distributions, Same Width and Same Height.
    QMenu *mnuArrange = nullptr;
    QAction *mnuAlignLeft = nullptr;
    QAction *mnuAlignHorizontalCentres = nullptr;
    QAction *mnuAlignRight = nullptr;
    QAction *mnuAlignTop = nullptr;
    QAction *mnuAlignVerticalCentres = nullptr;
    QAction *mnuAlignBottom = nullptr;
    QAction *mnuDistributeHorizontally = nullptr;
    QAction *mnuDistributeVertically = nullptr;
    QAction *mnuSameWidth = nullptr;
    QAction *mnuSameHeight = nullptr;
    QMenu *mnuInsert = nullptr;
    QAction *mnuInsertButton = nullptr;
    QAction *mnuInsertLabel = nullptr;
    QAction *mnuInsertPicture = nullptr;
    QAction *cancelPlacementAction = nullptr;
    // The Arrange menu's commands and what each arranges.
    QList<std::pair<QAction *, Arrangement>> m_arrangeActions;
};
