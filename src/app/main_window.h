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
#include "editor/editor.h"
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
class LayoutAids;
class Inet;
class PictureQueue;
struct StartRequest;
class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QUndoStack;

// The one window of the program. It owns the controls and the state that the commands share;
// browsing (Navigation) and the page's file (PageFiles) are classes of their own that reach it
// through NavigationHost and PageFilesHost, and the editor's handlers are in src/editor.
class Form1 : public PageWindow, private PageEvents, public WindowTestHooks,
              private NavigationHost, private PageFilesHost
{
    Q_OBJECT
    // The editor reaches the window through it.
    friend class WindowEditorHost;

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

    // The editor: the selection, the panels, placing, Apply, dragging and the clipboard commands.
    Editor &editor() const { return *m_editor; }
    PageElement *selectedElement() const override { return m_editor->selectedElement(); }
    void selectElement(PageElement *element) override { m_editor->selectElement(element); }
    void selectCanvas() override { m_editor->selectCanvas(); }
    QList<PageElement *> selectedElements() const override { return m_editor->selectedElements(); }
    // Shows the selection frame and enables the editing commands as the mode allows.
    void refreshEditing() { m_editor->refreshEditing(); }
    // The place and size fields follow the element when its panel shows it.
    void refreshPanelPlace(const PageElement *element) { m_editor->refreshPanelPlace(element); }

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
    void createActions();
    void createMenus();
    void createSlots();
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
    QPushButton *cmdApply = nullptr;
    QListWidget *lstPictureUrls = nullptr;

    // Menus.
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
    Editor *m_editor = nullptr;
};
