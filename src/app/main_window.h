#pragma once

#include "app/elements.h"
#include "app/loader.h"
#include "app/menu_actions.h"
#include "app/page_files.h"
#include "app/page_window.h"
#include "app/program_directory.h"
#include "app/window_test_hooks.h"
#include "browser/history.h"
#include "browser/navigation.h"
#include "document/edit_view.h"
#include "document/page_document.h"
#include "editor/arrange.h"
#include "editor/element_geometry.h"
#include "editor/element_selection.h"
#include "page/page.h"
#include "page/page_text.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BookmarksMenu;
class BrowserStrip;
class Canvas;
class CanvasArea;
class CommonDialog;
class DebugView;
class DragOutline;
class ElementPools;
class FindBar;
struct ElementState;
class GroupFrames;
class LayoutAids;
class Inet;
class PictureQueue;
class SelectionFrame;
struct StartRequest;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDrag;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMimeData;
class QPushButton;
class QSplitter;
class QStackedLayout;
class QUndoStack;

// The one window of the program. It owns the controls and the state that the commands share;
// browsing (Navigation) and the page's file (PageFiles) are classes of their own that reach it
// through NavigationHost and PageFilesHost, and the editor's handlers are in src/editor.
class Form1 : public PageWindow, private PageEvents, public WindowTestHooks,
              private NavigationHost, private PageFilesHost
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 100;
    static constexpr int ReservedRows = 100;

    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    void setCommonDialog(std::unique_ptr<CommonDialog> dialogs) override;
    CommonDialog &commonDialog() const override { return *Common; }

    PageElement *element(ElementKind kind, int slot) const override;
    Canvas *canvas() const override { return WorkSpace; }
    DragOutline *outline() const { return shp; }
    Inet &transfer() const { return m_navigation->transfer(); }

    // Where this run keeps its temporary page file (ProgramDirectory).
    QString programDirectory() const override { return m_programDirectory.path(); }
    QString temporaryPageFile() const { return m_programDirectory.temporaryPageFile(); }

    // Window state shared by the commands.
    bool BrowserMode = false;
    QString PendingAdd;
    int OutlineLeft = 0;
    int OutlineTop = 0;
    int OutlineWidth = 0;
    int OutlineHeight = 0;

    // Element pools.
    void LockElements();
    void UnlockElements();
    void ClearPage() override;
    // Counts the pages the canvas has held: ClearPage starts a new one. A load that lets events
    // run stops when the page it builds is no longer the canvas's.
    quint64 pageGeneration() const { return m_pageGeneration; }
    PageDocument &document() override { return *m_document; }
    const PageDocument &document() const override { return *m_document; }
    // The page the undo steps edit and the window as its view.
    EditTarget editTarget() { return {*m_document, *m_editView}; }

    void refreshWindowTitle() override;

    // Page files: New, Open, Save, the unsaved changes and their recovery (PageFiles).
    QUndoStack &undoStack() const override { return *m_undoStack; }
    bool hasUnsavedChanges() const override { return m_pageFiles->hasUnsavedChanges(); }
    bool askToSaveChanges() override { return m_pageFiles->askToSaveChanges(); }
    bool offerRecovery() override { return m_pageFiles->offerRecovery(); }
    static QString recoveryDirectory() { return PageFiles::recoveryDirectory(); }
    QString ReadSetting(const QString &path, const QString &pattern) const
    {
        return m_pageFiles->ReadSetting(path, pattern);
    }
    std::optional<PageFileProblem> LoadPage(const QString &path)
    {
        return m_pageFiles->LoadPage(path);
    }
    void mnuSave_Click() { m_pageFiles->mnuSave_Click(); }
    bool savePage() override { return m_pageFiles->savePage(); }
    bool savePageAs() { return m_pageFiles->savePageAs(); }
    // The page on the canvas as data, and its text, as Save writes them.
    Page pageSnapshot() const { return m_document->page(); }
    QString pageText() const;
    void setPageFilePath(const QString &path) { m_pageFiles->setPageFilePath(path); }
    void openPageFile(const QString &path) override { m_pageFiles->openPageFile(path); }
    // The first thing the shown window does: open the page file or browse the address the
    // program was started with.
    void startWith(const StartRequest &request) override;

    // Browsing.
    void browse(const QString &address) override { m_navigation->browse(address); }
    bool browserMode() const override { return BrowserMode; }
    const History &history() const { return m_navigation->history(); }
    void Timer1_Timer() { m_navigation->Timer1_Timer(); }
    PictureQueue &pictureRequests() const { return *m_pictureQueue; }
    // The browser side of a click on an element: follows its link, if it has one.
    void followLink(PageElement *element) { m_navigation->followLink(element); }
    // The address the page on the canvas came from, against which its relative links and picture
    // references are resolved: the address of the last page downloaded, or the path of a page
    // opened from disk. ClearPage empties it; whoever loads a page sets it before LoadPage.
    void setPageAddress(const QString &address) { m_document->setAddress(address); }
    // What a picture the user applies in the editor is resolved against (pictureBaseFor).
    QString editedPageAddress(const QString &reference) const;
    // What the page's relative references lead from (referenceBaseOf); for a page with neither a
    // file nor an address, the page that elements were first pasted into it from.
    QString referenceBase() const override;

    // Editor.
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

    // Editing. Every edit is a step of the undo stack; undo, redo and the commands below act in
    // editor mode only.
    SelectionFrame *selectionFrame() const { return m_selectionFrame; }
    const ElementSelection &selection() const { return *m_selection; }
    // The element the selection names when it is shown; nullptr while the canvas is selected.
    PageElement *selectedElement() const override;
    void selectElement(PageElement *element) override;
    void selectCanvas() override;
    // Several elements selected at once. The selected elements that are shown, the primary last;
    // empty while the canvas is selected.
    QList<PageElement *> selectedElements() const override;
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
    GroupFrames *groupFrames() const { return m_groupFrames; }
    // After an undo or redo: selects the element when it is shown, or else the canvas when the
    // element was the selection.
    void showEdited(PageElement *element);
    // The place and size fields follow the element when its panel shows it.
    void refreshPanelPlace(const PageElement *element);
    // Shows the selection frame and enables the editing commands as the mode allows.
    void refreshEditing();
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
    // The data of an element's drag, held at the point `grab` of its widget, in the private MIME
    // type; and what drag data of this window names (no element for any other data).
    QMimeData *elementDragData(PageElement *element, QPoint grab = {}) const;
    ElementDrag dragOf(const QMimeData *data) const;
    PageElement *draggedElement(const QMimeData *data) const { return dragOf(data).element; }
    // Carries a started drag to its end and gives the drop's action, Qt::IgnoreAction when it was
    // released away from the canvas and its elements. Empty means QDrag::exec; tests set their
    // own, since a real drag runs an event loop of its own.
    std::function<Qt::DropAction(QDrag *drag)> dragRunner;

    // The status bar's message: it stays until the next Apply, placement or page replaces it, and
    // the tips shown while a menu is open only cover it for that time.
    void showStatus(const QString &message) override;
    // A note about a picture, unless it would hide why a page could not be shown.
    void showPictureStatus(const QString &message) { m_navigation->showPictureStatus(message); }
    QString statusText() const override;

    // WindowTestHooks (window_test_hooks.cpp).
    QMimeData *dragDataOf(PageElement *element, QPoint grab) const override;
    PageElement *draggedElementOf(const QMimeData *data) const override;
    void setDragRunner(std::function<Qt::DropAction(QDrag *drag)> runner) override;
    QRect dragOutlinePlace() const override;
    QString pendingPlacement() const override;
    void clearPage() override;
    void setPageOrigin(const QString &address) override;
    void setPageFile(const QString &path) override;
    std::optional<PageFileProblem> loadPageOntoCanvas(const QString &path) override;
    void lockElements(bool locked) override;
    const History &browsingHistory() const override;
    QString runDirectory() const override;
    QString temporaryPagePath() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createToolStrip();
    void createPanelContainer();
    void createPanelFields();
    void createActions();
    void createMenus();
    void createSlots();
    void createEditActions();
    void createEditMenus();
    // The panels take the width of their container; Enter in the container applies the panel.
    void layOutPanels();
    bool panelContainerEvent(QEvent *event);
    void resizeSelection(ResizeHandle handle, QPoint travel, bool finished);
    void removeSelection(const QString &verb);
    // Fills the panel of the element's kind from it, as a click does.
    void showElement(PageElement *element);
    // The selection as the handlers of a click take it: the element alone, or made the primary
    // while the panel is filled for a group.
    void takeSelection(ElementRef element);
    void createArrangeMenu();
    // Enables Select All, Escape and the Arrange menu for what is selected.
    void refreshGroupCommands();
    void pasteCopy(const ElementBlock &copy, const QString &verb);
    void pasteCopies(const QList<ElementBlock> &copies, const QString &verb);
    // Apply with several elements of the panel's kind selected; false when there are not.
    bool applyToGroup(const ElementState &before, const ElementState &after,
                      const QString &pictureRequest);
    // Returns slot i of every pool, and its picture source, to the template: nothing is there.
    void emptySlot(int slot);
    void Form_Resize();
    // Start-up, modes, debug view.
    void Form_Load();
    void mnuInternet_Click();
    void mnuWorkspace_Click();
    void mnuDebug_Click();
    // Switches to editor mode keeping the page, which Save then offers to write to its own file.
    void mnuEditPage_Click();
    void Form_Unload();
    void switchMode();
    // PageFilesHost: what the page files ask of the window.
    void enterEditorModeForOpen() override;
    void endNavigation() override;
    void startNewPage() override;
    void holdApply(bool held) override;
    void showPageReading(const PageReading &reading) override;
    void showSavedText(const QString &text) override;
    QList<ShownPicture> picturesShown() const override;
    void followRewrittenReferences(const ReferenceRewrite &rewrite) override;
    void askForPicturesAgain() override;
    void createBrowserActions();
    void connectBrowsing();
    // NavigationHost: what browsing asks of the window.
    void updateBrowserCommands() override;
    std::optional<PageFileProblem> showTemporaryPage(const QString &address) override;
    void raiseOutline() override;
    void pictureResized(const PageElement *element) override;

    // PageEvents: the elements and the canvas report here.
    void elementClicked(PageElement *element) override;
    void elementMouseDown(PageElement *element, Qt::MouseButton button) override;
    void elementMouseMove(PageElement *element) override;
    void elementDragStart(PageElement *element) override;
    void elementDragOver(PageElement *target, QDragMoveEvent *event) override;
    void elementDragDrop(PageElement *target, QDropEvent *event) override;
    void canvasMouseDown(Qt::MouseButton button, QPointF position) override;
    void canvasDragOver(QDragMoveEvent *event) override;
    void canvasDragDrop(QDropEvent *event) override;

public:
    // Controls, named as the program's documents name them. Public so that commands in every
    // subsystem and the tests reach them the same way; each is also found by its objectName.
    QFrame *Picture1 = nullptr;
    QPushButton *cmdAddButton = nullptr;
    QPushButton *cmdAddLabel = nullptr;
    QPushButton *cmdAddPicture = nullptr;
    Canvas *WorkSpace = nullptr;
    // Scrolls the canvas when the page is larger than the window.
    CanvasArea *canvasArea = nullptr;
    DragOutline *shp = nullptr;
    // Holds the canvas and the panel container, whose width the user can drag.
    QSplitter *panelSplitter = nullptr;
    QFrame *Picture2 = nullptr;
    QStackedLayout *panelStack = nullptr;
    QWidget *pctWorkspace = nullptr;
    QWidget *pctPicture = nullptr;
    QWidget *pctLabel = nullptr;
    QWidget *pctButton = nullptr;
    QWidget *Idle = nullptr;
    QPushButton *cmdApply = nullptr;
    QListWidget *lstPictureUrls = nullptr;

    // Workspace panel fields.
    QLineEdit *txtTitle = nullptr;
    QFrame *pctWorkColor = nullptr;
    QLineEdit *txtBackPic = nullptr;
    QPushButton *cmdBackPicBrowse = nullptr;
    // Button panel fields.
    QLineEdit *txtcmdCaption = nullptr;
    QLineEdit *txtcmdX = nullptr;
    QLineEdit *txtcmdY = nullptr;
    QLineEdit *txtcmdWidth = nullptr;
    QLineEdit *txtcmdHeight = nullptr;
    QLineEdit *txtcmdLink = nullptr;
    // Label panel fields.
    QLineEdit *txtlblCaption = nullptr;
    QLineEdit *txtlblX = nullptr;
    QLineEdit *txtlblY = nullptr;
    QLineEdit *txtlblWidth = nullptr;
    QLineEdit *txtlblHeight = nullptr;
    QFrame *pctLabelForeColor = nullptr;
    QFrame *pctLabelBackColor = nullptr;
    QCheckBox *chklblOpaque = nullptr;
    QCheckBox *chklblBorder = nullptr;
    QComboBox *cmblblAlign = nullptr;
    QLineEdit *txtlblFontSize = nullptr;
    QLineEdit *txtlblLink = nullptr;
    // Picture panel fields.
    QLineEdit *txtpicX = nullptr;
    QLineEdit *txtpicY = nullptr;
    QLineEdit *txtpicWidth = nullptr;
    QLineEdit *txtpicHeight = nullptr;
    QLineEdit *txtPicPicture = nullptr;
    QPushButton *cmdPicBrowse = nullptr;
    QCheckBox *chkPicBorder = nullptr;
    QLineEdit *txtpicLink = nullptr;

    // Menus.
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
    // View > Show Grid, Snap to Grid and Snap to Elements.
    LayoutAids *layoutAids = nullptr;
    // "X: 20  Y: 40  W: 81  H: 33" in the status bar while an element is dragged or sized: its
    // place as the panel will show it after the drop.
    QLabel *lblPlace = nullptr;
    // Shows the place in lblPlace; nothing hides it.
    void showPlace(const ElementGeometry *place);

private:
    // The menus' features, which reach the window through PageWindow; those not kept here are
    // children of the window, found by their objectNames.
    BookmarksMenu *bookmarks = nullptr;
    // Finds text on the page, under the canvas.
    FindBar *findBar = nullptr;

    std::unique_ptr<CommonDialog> Common;
    QWidget *form = nullptr;
    // The text of the last save, shown by Debug.
    DebugView *RTB = nullptr;
    // The picture queue's addresses and targets, as lists.
    QListWidget *lstPics = nullptr;
    QListWidget *lstPicsNum = nullptr;
    // The strip of back, forward, reload, the address box and Go, and the loading overlay.
    BrowserStrip *m_strip = nullptr;
    MenuActions m_menus;
    std::unique_ptr<PictureQueue> m_pictureQueue;
    QUndoStack *m_undoStack = nullptr;
    // Whether the canvas has held a page since start: before, the title names the program alone.
    bool m_pageShown = false;
    ProgramDirectory m_programDirectory;
    QLabel *m_statusMessage = nullptr;
    quint64 m_pageGeneration = 0;
    PageDocument *m_document = nullptr;
    std::unique_ptr<EditView> m_editView;
    // A new page takes the folder of the page it is first pasted into from, so that what it was
    // given keeps naming its files until the page is saved, and Save rewrites them from there.
    QString m_adoptedBase;
    // The button, label and picture slots on the canvas.
    std::unique_ptr<ElementPools> m_pools;
    // Browsing: downloads, the history, the pictures' ticks.
    Navigation *m_navigation = nullptr;
    PageFiles *m_pageFiles = nullptr;
    SelectionFrame *m_selectionFrame = nullptr;
    GroupFrames *m_groupFrames = nullptr;
    // Set while the panel is filled from the primary of a group, which stays selected.
    bool m_keepGroup = false;
    // The Arrange menu's commands and what each arranges.
    QList<std::pair<QAction *, Arrangement>> m_arrangeActions;
    // The panels keep naming the slot selected on a page before, but neither the frame nor a key
    // acts on what the slot holds now.
    std::unique_ptr<ElementSelection> m_selection;
    // The commands that only editor mode offers.
    QActionGroup *m_editorActions = nullptr;
    // The selected element's geometry when a handle was pressed.
    std::optional<ElementGeometry> m_resizeStart;
};
