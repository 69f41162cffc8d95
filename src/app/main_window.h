#pragma once

#include "app/elements.h"
#include "app/loader.h"
#include "app/page_window.h"
#include "browser/history.h"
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
class BrowserMouse;
class Canvas;
class CheckSiteCommand;
class CanvasArea;
class CommonDialog;
class DebugView;
class DragOutline;
class FileWatch;
class FindBar;
class LayoutAids;
class Inet;
class PictureNotice;
class PictureQueue;
class RecoveryCopy;
class ExportSiteCommand;
class PublishSiteCommand;
class PageOutputCommands;
class SaveSiteCommand;
class SitePanel;
class SiteMapPanel;
class UnsavedChanges;
class WindowSpelling;
class ZoomControl;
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
class QTimer;
class QUndoStack;

// The one window of the program. It owns every control, the element pools and the state that
// the commands share. Its handlers are implemented in the file of their subsystem: page files in
// src/page, the editor in src/editor, browsing in src/browser.
class Form1 : public PageWindow, private PageEvents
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
    Inet &transfer() const { return *m_inet; }

    // Where this run keeps its temporary page file: a private directory, made anew when the one
    // in use has vanished (a cleaner of old files in /tmp), empty when none can be.
    QString programDirectory() const;
    QString temporaryPageFile() const;

    // Window state shared by the commands.
    bool BrowserMode = false;

    // Element pools.
    void LockElements();
    void UnlockElements();
    void ClearPage();
    // Counts the pages the canvas has held: ClearPage starts a new one. A load that lets events
    // run stops when the page it builds is no longer the canvas's.
    quint64 pageGeneration() const { return m_pageGeneration; }
    PageDocument &document() override { return *m_document; }
    const PageDocument &document() const override { return *m_document; }
    // The page the undo steps edit and the window as its view.
    EditTarget editTarget() { return {*m_document, *m_editView}; }

    // Start-up, modes, debug view.
    void Form_Load();
    void mnuInternet_Click();
    void mnuWorkspace_Click();
    void mnuDebug_Click();
    void refreshWindowTitle();

    // Page files.
    QUndoStack &undoStack() const override { return *m_undoStack; }
    bool hasUnsavedChanges() const override;
    bool askToSaveChanges() override;
    // Offers the unsaved changes that an ended run of the program left; true when one was
    // recovered onto the canvas.
    bool offerRecovery();
    // Where recovery copies are kept.
    static QString recoveryDirectory();

    QString ReadSetting(const QString &path, const QString &pattern) const;
    // Builds the page from the file; tells what kept the file from giving a page, if anything.
    std::optional<PageFileProblem> LoadPage(const QString &path);
    void mnuSave_Click();
    void mnuSaveAs_Click();
    // Saves the page to its own file at once, or through the Save dialog when it has none (a new
    // page, a page taken from the web); true when the page was written.
    bool savePage() override;
    // Saves through the Save dialog; true when the page was written.
    bool savePageAs();
    // The page on the canvas as data, as Save writes it.
    Page pageSnapshot() const;
    // The page text as Save writes it.
    QString pageText() const;
    void mnuNew_Click();
    void mnuOpen_Click();
    // The file is watched from then on for changes made by other programs.
    void setPageFilePath(const QString &path);
    // Where the Save dialog starts: the page's own file, or "Untitled.qvif" in the documents
    // folder.
    QString suggestedSavePath() const;
    void openPageFile(const QString &path) override;
    // The first thing the shown window does: open the page file or browse the address the
    // program was started with.
    void startWith(const StartRequest &request);

    // Browsing.
    enum class NavigationKind
    {
        Go,
        Link,
        Reload,
        Back,
        Forward
    };
    // Every navigation the user starts comes through here, whichever command started it.
    void navigateTo(const QString &address, NavigationKind how);
    void browse(const QString &address) override { navigateTo(address, NavigationKind::Go); }
    bool browserMode() const override { return BrowserMode; }
    void Navigate(QString &address, NavigationKind how = NavigationKind::Go);
    void cmdGo_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // Stops the page download and the pictures still arriving, in browser mode.
    void mnuStop_Click();
    // Switches to editor mode keeping the page, which Save then offers to write to its own file.
    void mnuEditPage_Click();
    const History &history() const { return m_history; }
    void Timer1_Timer();
    PictureQueue &pictureRequests() const { return *m_pictureQueue; }
    // The browser side of a click on an element: follows its link, if it has one.
    void followLink(PageElement *element);
    // The address the page on the canvas came from, against which its relative links and picture
    // references are resolved: the address of the last page downloaded, or the path of a page
    // opened from disk. ClearPage empties it; whoever loads a page sets it before LoadPage.
    void setPageAddress(const QString &address) { m_document->setAddress(address); }
    // What a picture the user applies in the editor is resolved against (pictureBaseFor).
    QString editedPageAddress(const QString &reference) const;
    // What the page's relative references lead from (referenceBaseOf); for a page with neither a
    // file nor an address, the page that elements were first pasted into it from.
    QString referenceBase() const;

    // The editor: the selection, the panels, placing, Apply, dragging and the clipboard commands.
    Editor &editor() const { return *m_editor; }
    PageElement *selectedElement() const override { return m_editor->selectedElement(); }
    void selectElement(PageElement *element) override { m_editor->selectElement(element); }
    void selectCanvas() override { m_editor->selectCanvas(); }
    // Shows the selection frame and enables the editing commands as the mode allows.
    void refreshEditing() { m_editor->refreshEditing(); }
    // The place and size fields follow the element when its panel shows it.
    void refreshPanelPlace(const PageElement *element) { m_editor->refreshPanelPlace(element); }

    // The status bar's message: it stays until the next Apply, placement or page replaces it, and
    // the tips shown while a menu is open only cover it for that time.
    void showStatus(const QString &message) override;
    // A note about a picture, unless it would hide why a page could not be shown.
    void showPictureStatus(const QString &message);
    // The size a picture target shows of its picture: the element's own size, else empty.
    QSize shownPictureSize(const QString &target) const;
    // What the pictures on the canvas take, decoded.
    qint64 pictureBytesHeld() const;
    QString statusText() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createBrowserStrip();
    void createToolStrip();
    void createPanelContainer();
    void createActions();
    void createMenus();
    void createSlots();
    void createUnsavedChanges();
    // The bar that tells that the page's file was changed by another program.
    QFrame *createChangedOnDiskBar();
    void pageFileChangedOnDisk();
    void reloadChangedPage();
    // Asked before the page's own file is replaced when another program has changed it since.
    bool mayOverwrite(const QString &path);
    // Writes the page to the file, asking first where the file is not the page's own; true when
    // it was written.
    bool savePageTo(const QString &path);
    // Returns slot i of every pool, and its picture source, to the template: nothing is there.
    void emptySlot(int slot);
    void Form_Resize();
    void layOutBrowserStrip();
    void Form_Unload();
    void switchMode();
    void enterEditorModeForOpen();
    // The page now lives in the file: Save offers it, its relative references lead from its
    // folder, and the Open dialog starts there.
    void belongToFile(const QString &path);
    // Loads a page file onto the cleared canvas and says in the status bar when it gives no page.
    void loadPageFile(const QString &path);
    // Says so and answers true when the path names something other than a file, such as a pipe.
    bool refuseIrregularFile(const QString &path);
    void runNavigation(QString &address, NavigationKind how);
    void recordVisit(const QString &address, NavigationKind how);
    void createBrowserActions();
    void connectBrowsing();
    // Enables back, forward, stop and the rest for what the window can do now.
    void updateBrowserCommands();
    // The user's command wins: a navigation still running ends without building its page.
    void endNavigation();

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
    QWidget *form = nullptr;
    QFrame *pctInternet = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QLineEdit *txtAddress = nullptr;
    QPushButton *cmdGo = nullptr;
    QFrame *picLoading = nullptr;
    QLabel *lblLoading = nullptr;
    QFrame *Picture1 = nullptr;
    QPushButton *cmdAddButton = nullptr;
    QPushButton *cmdAddLabel = nullptr;
    QPushButton *cmdAddPicture = nullptr;
    Canvas *WorkSpace = nullptr;
    // Scrolls the canvas when the page is larger than the window.
    CanvasArea *canvasArea = nullptr;
    DragOutline *shp = nullptr;
    // Finds text on the page, under the canvas.
    FindBar *findBar = nullptr;
    // Holds the canvas and the panel container, whose width the user can drag.
    QSplitter *panelSplitter = nullptr;
    QFrame *Picture2 = nullptr;
    QPushButton *cmdApply = nullptr;
    DebugView *RTB = nullptr;
    QFrame *fileChangedBar = nullptr;
    QLabel *lblFileChanged = nullptr;
    QPushButton *cmdReloadChanged = nullptr;
    QListWidget *lstPictureUrls = nullptr;
    QListWidget *lstPics = nullptr;
    QListWidget *lstPicsNum = nullptr;
    QTimer *Timer1 = nullptr;

    // Menus.
    QMenu *mnuFile = nullptr;
    QAction *mnuNew = nullptr;
    QAction *mnuOpen = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuSaveAs = nullptr;
    QAction *mnuQuit = nullptr;
    QMenu *mnuType = nullptr;
    QAction *mnuInternet = nullptr;
    QAction *mnuWorkspace = nullptr;
    QAction *mnuDebug = nullptr;
    QAction *focusAddress = nullptr;
    QMenu *mnuView = nullptr;
    QAction *mnuBack = nullptr;
    QAction *mnuForward = nullptr;
    QAction *mnuReload = nullptr;
    QAction *mnuReloadFromServer = nullptr;
    // Pages and pictures come from the cache only while it is checked.
    QAction *mnuWorkOffline = nullptr;
    QAction *mnuStop = nullptr;
    QAction *mnuEditPage = nullptr;
    BookmarksMenu *bookmarks = nullptr;
    ZoomControl *zoom = nullptr;
    // File > Save Site As...
    SaveSiteCommand *saveSite = nullptr;
    QMenu *mnuSite = nullptr;
    // Site > Check Site
    CheckSiteCommand *checkSite = nullptr;
    // The panels' underlined words and Add to Site Words
    WindowSpelling *spelling = nullptr;
    QAction *mnuNewPageFromLink = nullptr;
    // View > Site
    SitePanel *sitePanel = nullptr;
    // File > Open Site Folder...
    QAction *mnuOpenSiteFolder = nullptr;
    // View > Site Map
    SiteMapPanel *siteMap = nullptr;
    // File > Export Site...
    ExportSiteCommand *siteExport = nullptr;
    // File > Publish Site...
    PublishSiteCommand *sitePublish = nullptr;
    // File > Export Page as Picture... and File > Print...
    PageOutputCommands *pageOutput = nullptr;
    // "Pictures: 3 of 12" in the status bar while a page's pictures arrive.
    QLabel *pictureProgress = nullptr;
    // View > Show Grid, Snap to Grid and Snap to Elements.
    LayoutAids *layoutAids = nullptr;
    // "X: 20  Y: 40  W: 81  H: 33" in the status bar while an element is dragged or sized: its
    // place as the panel will show it after the drop.
    QLabel *lblPlace = nullptr;
    // Shows the place in lblPlace; nothing hides it.
    void showPlace(const ElementGeometry *place);

    std::array<ElementButton *, SlotCount + 1> Buttonn{};
    std::array<ElementLabel *, SlotCount + 1> Labell{};
    std::array<ElementPicture *, SlotCount + 1> Picturee{};

private:
    std::unique_ptr<CommonDialog> Common;
    std::unique_ptr<Inet> m_inet;
    std::unique_ptr<PictureQueue> m_pictureQueue;
    // The status bar's note that a picture is not shown, taken back once its cause is undone.
    PictureNotice *m_pictureNotice = nullptr;
    QUndoStack *m_undoStack = nullptr;
    std::unique_ptr<RecoveryCopy> m_recoveryCopy;
    UnsavedChanges *m_unsavedChanges = nullptr;
    FileWatch *m_fileWatch = nullptr;
    // Whether the canvas has held a page since start: before, the title names the program alone.
    bool m_pageShown = false;
    mutable std::unique_ptr<QTemporaryDir> m_temporaryDirectory;
    QLabel *m_statusMessage = nullptr;
    quint64 m_pageGeneration = 0;
    PageDocument *m_document = nullptr;
    std::unique_ptr<EditView> m_editView;
    // A new page takes the folder of the page it is first pasted into from, so that what it was
    // given keeps naming its files until the page is saved, and Save rewrites them from there.
    QString m_adoptedBase;
    // The page's file holds more than the canvas shows: it was not read whole as a page.
    bool m_pageFileReadInPart = false;
    // The folder of the last page opened or saved, where the Open dialog starts.
    QString m_lastPageFolder;
    // Where the page in the temporary page file was downloaded from.
    QString m_temporaryPageAddress;
    bool m_navigating = false;
    // Set while Reload from Server runs its navigation.
    bool m_reloadFromServer = false;
    bool m_navigationEnded = false;
    // The status bar tells why the page asked for could not be shown.
    bool m_pageFailureShown = false;
    struct PendingNavigation
    {
        QString address;
        NavigationKind how;
    };
    std::optional<PendingNavigation> m_pendingNavigation;
    // Set by Stop; the address box and Reload then return to what they were before.
    bool m_navigationStopped = false;
    QString m_addressBeforeNavigation;
    QString m_lastAddressBeforeNavigation;
    History m_history;
    std::unique_ptr<BrowserMouse> m_browserMouse;
    Editor *m_editor = nullptr;
};
