#pragma once

#include "app/elements.h"
#include "app/menu_actions.h"
#include "app/page_files.h"
#include "app/page_window.h"
#include "app/program_directory.h"
#include "app/window_test_hooks.h"
#include "browser/navigation.h"
#include "document/page_document.h"

#include <memory>
#include <optional>

class BookmarksMenu;
class BrowserStrip;
class CanvasArea;
class DebugView;
class DragOutline;
class EditView;
class Editor;
class ElementPools;
class FindBar;
class LayoutAids;
class PictureQueue;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

// The one window of the program. It owns the controls and the state that the commands share;
// features reach it as a PageWindow, browsing (Navigation) through NavigationHost, the page's file
// (PageFiles) through PageFilesHost and the editor through EditorWindow (WindowEditorHost).
class Form1 : public PageWindow,
              private PageEvents,
              public WindowTestHooks,
              private NavigationHost,
              private PageFilesHost
{
    Q_OBJECT
    friend class WindowEditorHost;

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // PageWindow.
    PageDocument &document() override { return *m_document; }
    const PageDocument &document() const override { return *m_document; }
    QUndoStack &undoStack() const override { return *m_undoStack; }
    Canvas *canvas() const override { return WorkSpace; }
    PageElement *element(ElementKind kind, int slot) const override;
    bool browserMode() const override { return BrowserMode; }
    bool hasUnsavedChanges() const override { return m_pageFiles->hasUnsavedChanges(); }
    bool askToSaveChanges() override { return m_pageFiles->askToSaveChanges(); }
    bool savePage() override { return m_pageFiles->savePage(); }
    void openPageFile(const QString &path) override { m_pageFiles->openPageFile(path); }
    void browse(const QString &address) override { m_navigation->browse(address); }
    void startWith(const StartRequest &request) override;
    bool offerRecovery() override { return m_pageFiles->offerRecovery(); }
    PageElement *selectedElement() const override;
    void selectElement(PageElement *element) override;
    void selectCanvas() override;
    QList<PageElement *> selectedElements() const override;
    void showStatus(const QString &message) override;
    QString statusText() const override;
    CommonDialog &commonDialog() const override { return *Common; }
    void setCommonDialog(std::unique_ptr<CommonDialog> dialogs) override;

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
    static constexpr int SlotCount = 100;
    static constexpr int ReservedRows = 100;

    void createControls();
    void createToolStrip();
    void createPanelContainer();
    void createActions();
    void createMenus();
    void createSlots();
    // Returns slot i of every pool, and its picture source, to the template: nothing is there.
    void emptySlot(int slot);
    void LockElements();
    void UnlockElements();
    void Form_Resize();
    void Form_Load();
    void mnuInternet_Click();
    void mnuWorkspace_Click();
    void mnuDebug_Click();
    // Switches to editor mode keeping the page, which Save then offers to write to its own file.
    void mnuEditPage_Click();
    void Form_Unload();
    void switchMode();
    void createBrowserActions();
    void connectBrowsing();
    // "X: 20  Y: 40  W: 81  H: 33" in lblPlace, as the panel will show the place after the drop.
    void showPlace(const ElementGeometry *place);
    // What a picture the user applies in the editor is resolved against (pictureBaseFor).
    QString editedPageAddress(const QString &reference) const;
    QString pageText() const;

    // PageFilesHost.
    void endNavigation() override;
    void enterEditorModeForOpen() override;
    void ClearPage() override;
    void startNewPage() override;
    void holdApply(bool held) override;
    void showPageReading(const PageReading &reading) override;
    void showSavedText(const QString &text) override;
    // What the page's relative references lead from (referenceBaseOf); for a page with neither a
    // file nor an address, the page that elements were first pasted into it from.
    QString referenceBase() const override;
    QList<ShownPicture> picturesShown() const override;
    void followRewrittenReferences(const ReferenceRewrite &rewrite) override;
    void askForPicturesAgain() override;
    void refreshWindowTitle() override;
    // NavigationHost.
    QString programDirectory() const override { return m_programDirectory.path(); }
    std::optional<PageFileProblem> showTemporaryPage(const QString &address) override;
    void updateBrowserCommands() override;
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

    // Counts the pages the canvas has held: ClearPage starts a new one. A load that lets events
    // run stops when the page it builds is no longer the canvas's.
    quint64 pageGeneration() const { return m_pageGeneration; }
    PictureQueue &pictureRequests() const { return *m_pictureQueue; }

    // The order of the members is the order they are made in and the reverse of their end.
    std::unique_ptr<CommonDialog> Common;
    // Controls, named as the program's documents name them; each is found by its objectName.
    QWidget *form = nullptr;
    QFrame *Picture1 = nullptr;
    Canvas *WorkSpace = nullptr;
    CanvasArea *canvasArea = nullptr;
    DragOutline *shp = nullptr;
    QFrame *Picture2 = nullptr;
    QPushButton *cmdApply = nullptr;
    // The picture source of each picture slot, a mirror of the page document's.
    QListWidget *lstPictureUrls = nullptr;
    // View > Show Grid, Snap to Grid and Snap to Elements.
    LayoutAids *layoutAids = nullptr;
    // The place of an element being dragged or sized, in the status bar.
    QLabel *lblPlace = nullptr;
    BookmarksMenu *bookmarks = nullptr;
    FindBar *findBar = nullptr;
    // The text of the last save, shown by Debug.
    DebugView *RTB = nullptr;
    // The strip of back, forward, reload, the address box and Go, and the loading overlay.
    BrowserStrip *m_strip = nullptr;
    MenuActions m_menus;
    std::unique_ptr<PictureQueue> m_pictureQueue;
    QUndoStack *m_undoStack = nullptr;
    bool BrowserMode = false;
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
    Navigation *m_navigation = nullptr;
    PageFiles *m_pageFiles = nullptr;
    Editor *m_editor = nullptr;
};
