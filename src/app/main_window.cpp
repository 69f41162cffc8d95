/*
 * Builds Form1, the program's main window. It owns the page document, the editor and its view, the
 * undo stack and the page-file handler, lays out the tool strip, canvas, panel container, browser
 * strip and find bar, and then makes the actions and menus, many through command objects that are
 * given the window. The construction order matters: the document and editor come before the
 * controls that use them, the controls before followDocument and the menus, and Form_Load runs
 * last. Mouse and drag events from the elements and the canvas arrive here and are passed to the
 * editor, with browser mode and the Shift or Ctrl keys deciding which editor method runs.
 */
#include "app/main_window.h"

#include "app/canvas.h"
#include "app/canvas_area.h"
#include "app/common_dialog.h"
#include "app/debug_view.h"
#include "app/document_view.h"
#include "app/element_pools.h"
#include "app/help_menu.h"
#include "app/page_output_commands.h"
#include "app/tag.h"
#include "app/window_strips.h"
#include "app/zoom.h"
#include "browser/bookmarks.h"
#include "browser/browser_strip.h"
#include "browser/find_bar.h"
#include "browser/picture_queue.h"
#include "browser/save_site_command.h"
#include "document/recovery_copy.h"
#include "document/unsaved_changes.h"
#include "editor/alt_keys.h"
#include "editor/editor.h"
#include "editor/element_selection.h"
#include "editor/group_frames.h"
#include "editor/layout_aids.h"
#include "editor/panel_numbers.h"
#include "editor/property_panels.h"
#include "editor/rubber_band.h"
#include "editor/selection_frame.h"
#include "editor/window_edit_view.h"
#include "editor/window_editor_host.h"
#include "site/check_site_command.h"
#include "site/export_site_command.h"
#include "site/new_page_from_link.h"
#include "site/publish_site_command.h"
#include "site/site_map_panel.h"
#include "site/site_panel.h"
#include "site/window_spelling.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// The area between the menu bar and the status bar at start; the constructor adds the bars'
// heights to get the window's size.
constexpr int InnerWidth = 693;
constexpr int InnerHeight = 438;
constexpr int ToolStripWidth = 89;
// Wide enough for a caption of 20 characters and an address in the panels' fields.
constexpr int PanelContainerWidth = 200;
// How narrow the panel container may be dragged in the splitter.
constexpr int PanelContainerMinimumWidth = 97;
constexpr int PanelHeight = 241;
// Set on the common dialog at load; setCommonDialog carries the dialog's current filter over to a
// replacement.
const QString PageFileFilter = QStringLiteral("QV Internet Files (*.qvif)|*.qvif");

// The list keeps rows of data for the window without ever showing; its parent owns it.
QListWidget *makeHiddenList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->hide();
    return list;
}

// The icon is painted in code at 32×32, so no image file is needed.
QIcon programIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(40, 90, 160));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(7, 8, 11, 7));
    painter.drawRect(QRectF(7, 18, 18, 3));
    painter.drawRect(QRectF(7, 23, 14, 3));
    painter.setBrush(QColor(250, 190, 60));
    painter.drawEllipse(QRectF(20, 7, 6, 6));
    return QIcon(pixmap);
}

} // namespace

Form1::Form1(QWidget *parent) : PageWindow(parent), Common(std::make_unique<DesktopDialogs>())
{
    // The document, editor and edit view must exist before createControls, which makes the
    // editor's group frames, selection frame and panels.
    m_document = new PageDocument(this);
    m_editor = new Editor(*this, std::make_unique<WindowEditorHost>(*this));
    m_editView = std::make_unique<WindowEditView>(*this, *m_editor);
    // The private directory is made at start, and made again should it vanish later.
    programDirectory();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowIcon(programIcon());
    m_undoStack = new QUndoStack(this);
    // m_pageFiles must exist before createControls, which asks it for the changed-on-disk bar.
    m_pageFiles = new PageFiles(*this, *this);
    createControls();
    // Needs lstPictureUrls, which createControls makes, so it cannot come earlier.
    followDocument(*this, *lstPictureUrls);
    createActions();
    // createMenus uses layoutAids and findBar from createControls and the m_menus actions from
    // createActions, so this order is required.
    createMenus();
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    // Until this label exists, showStatus and statusText do nothing.
    m_statusMessage = new QLabel(statusBar());
    m_statusMessage->setObjectName(QStringLiteral("statusMessage"));
    // Messages name addresses and files from pages: shown as they are, never as markup.
    m_statusMessage->setTextFormat(Qt::PlainText);
    m_statusMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(m_statusMessage, 1);
    connectBrowsing();
    // For example, a 22-pixel menu bar and a 20-pixel status bar make the window 693×480, leaving
    // the 693×438 area inside.
    const int chrome = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    resize(InnerWidth, InnerHeight + chrome);
    // Last, because it fills lstPictureUrls and focuses the address box, and both must already
    // exist.
    Form_Load();
}

Form1::~Form1()
{
    // The undo stack, a child of the window, empties itself when it is destroyed, and by then the
    // window's own members are gone: no one may hear of it. A recovery copy stays as it is.
    m_undoStack->disconnect();
}

PageElement *Form1::selectedElement() const
{
    return m_editor->selectedElement();
}

void Form1::selectElement(PageElement *element)
{
    m_editor->selectElement(element);
}

void Form1::selectCanvas()
{
    m_editor->selectCanvas();
}

QList<PageElement *> Form1::selectedElements() const
{
    return m_editor->selectedElements();
}

// The program gets its window through this factory, typed as a PageWindow.
std::unique_ptr<PageWindow> createPageWindow()
{
    return std::make_unique<Form1>();
}

// dialogs must not be null. The new dialogs take the old ones' filter before replacing them, so
// the page-file filter set at load survives the swap.
void Form1::setCommonDialog(std::unique_ptr<CommonDialog> dialogs)
{
    dialogs->setFilter(Common->filter());
    Common = std::move(dialogs);
}

void Form1::createControls()
{
    // The column holds, top to bottom: the browser strip, the changed-on-disk bar, the body (which
    // takes the extra height), and the find bar added further down.
    form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    setCentralWidget(form);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_strip = new BrowserStrip(form);
    column->addWidget(m_strip->pctInternet);
    column->addWidget(m_pageFiles->createChangedOnDiskBar(form));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addLayout(body, 1);

    createToolStrip();
    body->addWidget(Picture1);

    // Holds the canvas and the panel container, whose width the user can drag.
    auto *panelSplitter = new QSplitter(Qt::Horizontal, form);
    panelSplitter->setObjectName(QStringLiteral("panelSplitter"));
    panelSplitter->setChildrenCollapsible(false);
    body->addWidget(panelSplitter, 1);

    // The canvas is splitter index 0 through its CanvasArea; the panel container added below is
    // index 1, which is what the stretch factors and sizes refer to.
    WorkSpace = new Canvas(this, panelSplitter);
    WorkSpace->setAccessibleName(tr("Page"));
    canvasArea = new CanvasArea(WorkSpace, panelSplitter);
    panelSplitter->addWidget(canvasArea);
    shp = new DragOutline(WorkSpace);
    m_editor->createGroupFrames();
    // The canvas owns the band that selects what it touches.
    new RubberBand(
        WorkSpace, [this] { return !BrowserMode && m_editor->PendingAdd.isEmpty(); },
        [this](const QRect &band, bool adding) { m_editor->selectTouching(band, adding); });
    layoutAids = new LayoutAids(*this);
    lblPlace = new QLabel(statusBar());
    lblPlace->setObjectName(QStringLiteral("lblPlace"));
    lblPlace->hide();
    statusBar()->addPermanentWidget(lblPlace);
    m_editor->createSelectionFrame();
    WorkSpace->keepAbove(shp);

    createPanelContainer();
    panelSplitter->addWidget(Picture2);
    findBar = new FindBar(*this, canvasArea, form);
    column->addWidget(findBar);
    // The canvas takes what the window gains or loses; the panels keep the width given them.
    panelSplitter->setStretchFactor(0, 1);
    panelSplitter->setStretchFactor(1, 0);
    // The canvas starts at 693 − 89 − 200 = 404 pixels and the panels at 200.
    panelSplitter->setSizes(
        {InnerWidth - ToolStripWidth - PanelContainerWidth, PanelContainerWidth});

    m_strip->createLoadingOverlay();

    // The debug view starts hidden at a 2×2 size.
    RTB = new DebugView(form);
    RTB->setObjectName(QStringLiteral("RTB"));
    RTB->setAccessibleName(tr("Debug"));
    RTB->setGeometry(0, 0, 2, 2);
    RTB->hide();

    lstPictureUrls = makeHiddenList(form, "lstPictureUrls");
    m_pictureQueue = std::make_unique<PictureQueue>(form);
    // Made under the form, then given the window as its parent, so it lives as long as the window.
    m_pictureQueue->setParent(this);
    m_pictureQueue->setObjectName(QStringLiteral("pictureRequests"));

    m_navigation = new Navigation(*this, *this, *m_strip, m_menus, *m_pictureQueue);

    createSlots();
}

void Form1::createToolStrip()
{
    Picture1 = makeStrip(form, "Picture1", StripColour);
    // The fixed width matches the ToolStripWidth that the splitter's starting sizes subtract.
    Picture1->setFixedWidth(ToolStripWidth);
    QPushButton *cmdAddButton =
        makeButton(Picture1, "cmdAddButton", QStringLiteral("Add Button"), QRect(8, 8, 73, 17));
    QPushButton *cmdAddLabel =
        makeButton(Picture1, "cmdAddLabel", QStringLiteral("Add Label"), QRect(8, 32, 73, 17));
    QPushButton *cmdAddPicture =
        makeButton(Picture1, "cmdAddPicture", QStringLiteral("Add Picture"), QRect(8, 56, 73, 17));
    cmdAddPicture->hide();
    connect(cmdAddButton, &QPushButton::clicked, m_editor, &Editor::cmdAddButton_Click);
    connect(cmdAddLabel, &QPushButton::clicked, m_editor, &Editor::cmdAddLabel_Click);
    connect(cmdAddPicture, &QPushButton::clicked, m_editor, &Editor::cmdAddPicture_Click);
}

void Form1::createPanelContainer()
{
    Picture2 = new QFrame(form);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setMinimumWidth(PanelContainerMinimumWidth);
    // Events of the container go through eventFilter, which lets the editor take them first.
    Picture2->installEventFilter(this);

    // Apply sits just under the panels, at y = 241 + 15 = 256, and spans the container's width.
    cmdApply = makeButton(Picture2, "cmdApply", QStringLiteral("Apply"),
                          QRect(0, PanelHeight + 15, PanelContainerWidth, 21));
    connect(cmdApply, &QPushButton::clicked, m_editor, &Editor::cmdApply_Click);
    m_editor->createPanels(Picture2, QSize(PanelContainerWidth, PanelHeight));
}

void Form1::createActions()
{
    m_menus.mnuNew = new QAction(tr("New"), this);
    m_menus.mnuNew->setObjectName(QStringLiteral("mnuNew"));
    m_menus.mnuNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_menus.mnuNew->setStatusTip(tr("Start a new page in the workspace"));
    connect(m_menus.mnuNew, &QAction::triggered, m_pageFiles, &PageFiles::mnuNew_Click);

    m_menus.mnuOpen = new QAction(tr("Open"), this);
    m_menus.mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
    m_menus.mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_menus.mnuOpen->setStatusTip(tr("Open a page file in the workspace"));
    connect(m_menus.mnuOpen, &QAction::triggered, m_pageFiles, &PageFiles::mnuOpen_Click);

    m_menus.mnuSave = new QAction(tr("Save"), this);
    m_menus.mnuSave->setObjectName(QStringLiteral("mnuSave"));
    m_menus.mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_menus.mnuSave->setStatusTip(tr("Save the page to its file"));
    connect(m_menus.mnuSave, &QAction::triggered, m_pageFiles, &PageFiles::mnuSave_Click);

    m_menus.mnuSaveAs = new QAction(tr("Save As..."), this);
    m_menus.mnuSaveAs->setObjectName(QStringLiteral("mnuSaveAs"));
    m_menus.mnuSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_menus.mnuSaveAs->setStatusTip(tr("Save the page to a file of a name and place you choose"));
    connect(m_menus.mnuSaveAs, &QAction::triggered, m_pageFiles, &PageFiles::mnuSaveAs_Click);

    m_menus.mnuQuit = new QAction(tr("Quit"), this);
    m_menus.mnuQuit->setObjectName(QStringLiteral("mnuQuit"));
    m_menus.mnuQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_menus.mnuQuit->setStatusTip(tr("End the program"));
    connect(m_menus.mnuQuit, &QAction::triggered, this, &QWidget::close);

    m_menus.mnuInternet = new QAction(tr("Internet"), this);
    m_menus.mnuInternet->setObjectName(QStringLiteral("mnuInternet"));
    m_menus.mnuInternet->setCheckable(true);
    m_menus.mnuInternet->setStatusTip(tr("Browse pages"));
    // The handlers flip the check marks themselves, so the toolkit's own toggle is undone first.
    connect(m_menus.mnuInternet, &QAction::triggered, this, [this] {
        m_menus.mnuInternet->setChecked(!m_menus.mnuInternet->isChecked());
        mnuInternet_Click();
    });

    m_menus.mnuWorkspace = new QAction(tr("Workspace"), this);
    m_menus.mnuWorkspace->setObjectName(QStringLiteral("mnuWorkspace"));
    m_menus.mnuWorkspace->setCheckable(true);
    // Workspace starts checked in the menu; Form_Load then calls the Internet handler.
    m_menus.mnuWorkspace->setChecked(true);
    m_menus.mnuWorkspace->setStatusTip(tr("Edit pages"));
    connect(m_menus.mnuWorkspace, &QAction::triggered, this, [this] {
        m_menus.mnuWorkspace->setChecked(!m_menus.mnuWorkspace->isChecked());
        mnuWorkspace_Click();
    });

    m_menus.mnuDebug = new QAction(tr("Debug"), this);
    m_menus.mnuDebug->setObjectName(QStringLiteral("mnuDebug"));
    m_menus.mnuDebug->setStatusTip(tr("Show or hide the text of the last save"));
    connect(m_menus.mnuDebug, &QAction::triggered, this, &Form1::mnuDebug_Click);

    m_menus.focusAddress = new QAction(tr("Focus Address"), this);
    m_menus.focusAddress->setObjectName(QStringLiteral("focusAddress"));
    m_menus.focusAddress->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // Ctrl+L does nothing while the browser strip is hidden. Selecting all lets a typed address
    // replace the old one.
    connect(m_menus.focusAddress, &QAction::triggered, this, [this] {
        if (!m_strip->pctInternet->isVisible())
            return;
        m_strip->txtAddress->setFocus(Qt::ShortcutFocusReason);
        m_strip->txtAddress->selectAll();
    });
    // Added to the window rather than to a menu, so its shortcut works even though no menu lists
    // it.
    addAction(m_menus.focusAddress);

    createBrowserActions();
    m_editor->createActions();
}

void Form1::createMenus()
{
    m_menus.mnuFile = menuBar()->addMenu(tr("File"));
    m_menus.mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_menus.mnuFile->addAction(m_menus.mnuNew);
    m_menus.mnuFile->addAction(m_menus.mnuOpen);
    m_menus.mnuFile->addAction(m_menus.mnuSave);
    m_menus.mnuFile->addAction(m_menus.mnuSaveAs);
    auto *saveSite = new SaveSiteCommand(*this);
    m_menus.mnuFile->addAction(saveSite->action());
    auto *siteExport = new ExportSiteCommand(*this);
    m_menus.mnuFile->addAction(siteExport->action());
    auto *sitePublish = new PublishSiteCommand(*this);
    m_menus.mnuFile->addAction(sitePublish->action());
    auto *pageOutput = new PageOutputCommands(*this);
    m_menus.mnuFile->addAction(pageOutput->exportPictureAction());
    m_menus.mnuFile->addAction(pageOutput->printAction());
    m_menus.mnuFile->addAction(m_menus.mnuEditPage);
    m_menus.mnuFile->addAction(m_menus.mnuWorkOffline);
    m_menus.mnuFile->addSeparator();
    m_menus.mnuFile->addAction(m_menus.mnuQuit);

    m_editor->createMenus();

    m_menus.mnuType = menuBar()->addMenu(tr("Type"));
    m_menus.mnuType->setObjectName(QStringLiteral("mnuType"));
    m_menus.mnuType->addAction(m_menus.mnuInternet);
    m_menus.mnuType->addAction(m_menus.mnuWorkspace);

    m_menus.mnuView = menuBar()->addMenu(tr("View"));
    m_menus.mnuView->setObjectName(QStringLiteral("mnuView"));
    m_menus.mnuView->addActions({m_menus.mnuBack, m_menus.mnuForward, m_menus.mnuReload,
                                 m_menus.mnuReloadFromServer, m_menus.mnuStop});
    auto *zoom = new ZoomControl(*this);
    m_menus.mnuView->addSeparator();
    m_menus.mnuView->addActions(
        {zoom->zoomInAction(), zoom->zoomOutAction(), zoom->actualSizeAction()});
    m_menus.mnuView->addSeparator();
    m_menus.mnuView->addActions({layoutAids->showGridAction(), layoutAids->snapToGridAction(),
                                 layoutAids->snapToElementsAction(), layoutAids->gridSizeAction()});
    m_menus.mnuView->addSeparator();
    m_menus.mnuView->addActions(
        {findBar->findAction(), findBar->findNextAction(), findBar->findPreviousAction()});
    auto *sitePanel = new SitePanel(*this);
    m_menus.mnuView->addSeparator();
    m_menus.mnuView->addAction(sitePanel->action());
    auto *mnuOpenSiteFolder = new QAction(tr("Open Site Folder..."), this);
    mnuOpenSiteFolder->setObjectName(QStringLiteral("mnuOpenSiteFolder"));
    mnuOpenSiteFolder->setStatusTip(tr("Show, check and map the pages of a folder as a site"));
    connect(mnuOpenSiteFolder, &QAction::triggered, sitePanel, &SitePanel::chooseFolder);
    // Made here because it needs sitePanel, then placed in the File menu just before Save.
    m_menus.mnuFile->insertAction(m_menus.mnuSave, mnuOpenSiteFolder);
    auto *siteMap = new SiteMapPanel(*this, *sitePanel);
    m_menus.mnuView->addAction(siteMap->action());

    QMenu *mnuSite = menuBar()->addMenu(tr("Site"));
    mnuSite->setObjectName(QStringLiteral("mnuSite"));
    auto *checkSite = new CheckSiteCommand(*this, *sitePanel);
    mnuSite->addAction(checkSite->action());
    mnuSite->addAction(checkSite->webLinksAction());
    // Saving and exporting a site list their problems where the check lists its own.
    saveSite->listProblemsIn(*checkSite);
    siteExport->listProblemsIn(*checkSite);
    new WindowSpelling(*this, *checkSite, *sitePanel);
    mnuSite->addAction(siteMap->exportAction());
    QAction *mnuNewPageFromLink =
        mnuSite->addAction(tr("New Page from Link"), this, [this] { newPageFromLink(*this); });
    mnuNewPageFromLink->setObjectName(QStringLiteral("mnuNewPageFromLink"));
    mnuNewPageFromLink->setStatusTip(
        tr("Make the missing page that the selected element links to, and open it"));

    bookmarks = new BookmarksMenu(*this, menuBar()->addMenu(tr("Bookmarks")));

    // Debug is a bare action on the menu bar, not a menu of its own.
    menuBar()->addAction(m_menus.mnuDebug);
    new HelpMenu(*this, menuBar()->addMenu(tr("Help")));
}

void Form1::Form_Load()
{
    // The page-file filter the open and save dialogs use.
    Common->setFilter(PageFileFilter);
    for (int row = 0; row < ReservedRows; ++row)
        lstPictureUrls->addItem(QString());
    mnuInternet_Click();
    // At start the keyboard is in the address box.
    m_strip->txtAddress->setFocus(Qt::OtherFocusReason);
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Keeps the loading overlay laid out over the new size.
    Form_Resize();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // The editor gets first refusal of the panel container's events; anything it does not take
    // goes to the default handling.
    if (watched == Picture2 && m_editor->panelContainerEvent(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void Form1::Form_Resize()
{
    m_strip->layOutOverlay();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Declining to save keeps the window open and leaves everything as it is.
    if (!askToSaveChanges()) {
        event->ignore();
        return;
    }
    // Whatever was not saved was thrown away: nothing is left to recover.
    m_pageFiles->forgetUnsavedChanges();
    // A page still arriving or being built is left unfinished, and nothing of it stays.
    if (m_navigation->navigating()) {
        m_navigation->endNavigation();
        ClearPage();
    }
    // Runs only once the close goes ahead, removing the temporary page file.
    Form_Unload();
    QMainWindow::closeEvent(event);
}

void Form1::Form_Unload()
{
    QFile::remove(m_programDirectory.temporaryPageFile());
}

// The message stays until the next Apply, placement or page replaces it; the tips shown while a
// menu is open only cover it for that time.
void Form1::showStatus(const QString &message)
{
    // Messages sent during construction, before the label exists, are dropped.
    if (m_statusMessage)
        m_statusMessage->setText(message);
}

QString Form1::statusText() const
{
    return m_statusMessage ? m_statusMessage->text() : QString();
}

namespace {

// Shift or Ctrl with a click adds to the selection or takes out, as in every design tool.
bool addsToSelection(Qt::KeyboardModifiers modifiers)
{
    // True when Shift, Ctrl or both are held.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

void Form1::elementClicked(PageElement *element)
{
    // In browser mode the modifiers are ignored and every click goes to showElement.
    if (!BrowserMode && addsToSelection(element->pressModifiers())) {
        m_editor->toggleElement(element);
        return;
    }
    m_editor->showElement(element);
}

void Form1::elementMouseDown(PageElement *element, Qt::MouseButton button)
{
    if (!BrowserMode && button == Qt::LeftButton) {
        // The click that follows adds the element to the selection or takes it out.
        if (addsToSelection(element->pressModifiers()))
            return;
        // A press on one of several selected elements keeps them all, for a drag of them all; the
        // click that may follow selects that one alone.
        if (m_editor->selection().contains({element->kind(), element->index()}) &&
            m_editor->selectedElements().size() > 1)
            return;
    }
    // Only buttons reach Buttonn_MouseDown, which is given Qt's button value as an int and zeros
    // for the other arguments. Labels and pictures stop here.
    if (element->kind() == ElementKind::Button)
        m_editor->Buttonn_MouseDown(element->index(), int(button), 0, 0, 0);
}

void Form1::elementMouseMove(PageElement *element)
{
    m_editor->Element_MouseMove(element);
}

void Form1::canvasMouseDown(Qt::MouseButton button, QPointF position)
{
    // Left maps to 1, right to 2 and middle to 4; any other button, such as a mouse's back button,
    // maps to 0.
    int code = 0;
    if (button == Qt::LeftButton)
        code = 1;
    else if (button == Qt::RightButton)
        code = 2;
    else if (button == Qt::MiddleButton)
        code = 4;
    // The position is narrowed to float, and the second argument is always 0.
    m_editor->WorkSpace_MouseDown(code, 0, float(position.x()), float(position.y()));
}

void Form1::showPlace(const ElementGeometry *place)
{
    // A null place hides the label until the next place is shown.
    if (!place) {
        lblPlace->hide();
        return;
    }
    // Each value goes through panelNumber, so it reads the same as in the panels' fields.
    lblPlace->setText(tr("X: %1  Y: %2  W: %3  H: %4")
                          .arg(panelNumber(place->left), panelNumber(place->top),
                               panelNumber(place->width), panelNumber(place->height)));
    lblPlace->show();
}

// The elements and the canvas report a drag to the window, which hands it to the editor.
void Form1::elementDragStart(PageElement *element)
{
    m_editor->elementDragStart(element);
}

void Form1::canvasDragOver(QDragMoveEvent *event)
{
    m_editor->canvasDragOver(event);
}

void Form1::canvasDragDrop(QDropEvent *event)
{
    m_editor->canvasDragDrop(event);
}

void Form1::elementDragOver(PageElement *target, QDragMoveEvent *event)
{
    m_editor->elementDragOver(target, event);
}

void Form1::elementDragDrop(PageElement *target, QDropEvent *event)
{
    m_editor->elementDragDrop(target, event);
}
