#include "app/main_window.h"

#include "app/canvas.h"
#include "app/canvas_area.h"
#include "app/common_dialog.h"
#include "app/debug_view.h"
#include "app/document_view.h"
#include "app/help_menu.h"
#include "app/page_output_commands.h"
#include "app/tag.h"
#include "app/zoom.h"
#include "browser/bookmarks.h"
#include "browser/browser_mouse.h"
#include "browser/find_bar.h"
#include "browser/inet.h"
#include "browser/picture_queue.h"
#include "browser/save_site_command.h"
#include "document/recovery_copy.h"
#include "document/unsaved_changes.h"
#include "editor/alt_keys.h"
#include "editor/element_selection.h"
#include "editor/group_frames.h"
#include "editor/layout_aids.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

constexpr int InnerWidth = 693;
constexpr int InnerHeight = 438;
constexpr int BrowserStripHeight = 33;
constexpr int ToolStripWidth = 89;
// Wide enough for a caption of 20 characters and an address in the panels' fields.
constexpr int PanelContainerWidth = 200;
constexpr int PanelContainerMinimumWidth = 97;
constexpr int PanelHeight = 241;
const QColor StripColour(64, 64, 64);
const QString PageFileFilter = QStringLiteral("QV Internet Files (*.qvif)|*.qvif");
// The address box's text at start-up: the root of the demo site served on this computer.
const QString DefaultHomeAddress = QStringLiteral("http://127.0.0.1:8080/");

QFrame *makeStrip(QWidget *parent, const char *name, const QColor &colour)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(QLatin1String(name));
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, colour);
    strip->setPalette(palette);
    return strip;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption,
                        const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

QListWidget *makeHiddenList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->hide();
    return list;
}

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

Form1::Form1(QWidget *parent)
    : PageWindow(parent), Common(std::make_unique<DesktopDialogs>()),
      m_inet(std::make_unique<Inet>())
{
    m_document = new PageDocument(this);
    m_editView = std::make_unique<WindowEditView>(*this);
    m_editor = new Editor(*this, std::make_unique<WindowEditorHost>(*this));
    // The private directory is made at start, and made again should it vanish later.
    programDirectory();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowIcon(programIcon());
    createUnsavedChanges();
    createControls();
    followDocument(*this);
    createActions();
    createMenus();
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    m_statusMessage = new QLabel(statusBar());
    m_statusMessage->setObjectName(QStringLiteral("statusMessage"));
    // Messages name addresses and files from pages: shown as they are, never as markup.
    m_statusMessage->setTextFormat(Qt::PlainText);
    m_statusMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(m_statusMessage, 1);
    connectBrowsing();
    const int chrome = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    resize(InnerWidth, InnerHeight + chrome);
    Form_Load();
}

Form1::~Form1()
{
    // The undo stack, a child of the window, empties itself when it is destroyed, and by then the
    // window's own members are gone: no one may hear of it. A recovery copy stays as it is.
    m_undoStack->disconnect();
}

std::unique_ptr<PageWindow> createPageWindow()
{
    return std::make_unique<Form1>();
}

void Form1::setCommonDialog(std::unique_ptr<CommonDialog> dialogs)
{
    dialogs->setFilter(Common->filter());
    Common = std::move(dialogs);
}

void Form1::createControls()
{
    form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    setCentralWidget(form);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    createBrowserStrip();
    column->addWidget(pctInternet);
    column->addWidget(createChangedOnDiskBar());

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addLayout(body, 1);

    createToolStrip();
    body->addWidget(Picture1);

    panelSplitter = new QSplitter(Qt::Horizontal, form);
    panelSplitter->setObjectName(QStringLiteral("panelSplitter"));
    panelSplitter->setChildrenCollapsible(false);
    body->addWidget(panelSplitter, 1);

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
    findBar = new FindBar(*this, form);
    column->addWidget(findBar);
    // The canvas takes what the window gains or loses; the panels keep the width given them.
    panelSplitter->setStretchFactor(0, 1);
    panelSplitter->setStretchFactor(1, 0);
    panelSplitter->setSizes(
        {InnerWidth - ToolStripWidth - PanelContainerWidth, PanelContainerWidth});

    picLoading = makeStrip(form, "picLoading", Qt::black);
    lblLoading = new QLabel(QStringLiteral("LOADING...."), picLoading);
    lblLoading->setObjectName(QStringLiteral("lblLoading"));
    QFont loadingFont(QStringLiteral("MS Sans Serif"));
    loadingFont.setPointSize(24);
    lblLoading->setFont(loadingFont);
    QPalette loadingPalette = lblLoading->palette();
    loadingPalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblLoading->setPalette(loadingPalette);
    lblLoading->setGeometry(0, 0, qMax(181, lblLoading->sizeHint().width()),
                            qMax(37, lblLoading->sizeHint().height()));
    picLoading->hide();

    RTB = new DebugView(form);
    RTB->setObjectName(QStringLiteral("RTB"));
    RTB->setAccessibleName(tr("Debug"));
    RTB->setGeometry(0, 0, 2, 2);
    RTB->hide();

    lstPictureUrls = makeHiddenList(form, "lstPictureUrls");
    m_pictureQueue = std::make_unique<PictureQueue>(form);
    lstPics = m_pictureQueue->references();
    lstPicsNum = m_pictureQueue->targets();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    createSlots();
}

void Form1::createBrowserStrip()
{
    pctInternet = makeStrip(form, "pctInternet", StripColour);
    pctInternet->setFixedHeight(BrowserStripHeight);
    pctInternet->hide();
    pctInternet->installEventFilter(this);
    Command1 = makeButton(pctInternet, "Command1", QStringLiteral("<<"), QRect(0, 8, 25, 17));
    Command2 = makeButton(pctInternet, "Command2", QStringLiteral(">>"), QRect(24, 8, 25, 17));
    Command3 = makeButton(pctInternet, "Command3", QStringLiteral("Reload"), QRect(48, 8, 49, 17));
    txtAddress = new QLineEdit(DefaultHomeAddress, pctInternet);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    txtAddress->setAccessibleName(tr("Address"));
    txtAddress->setGeometry(96, 8, 265, 19);
    txtAddress->installEventFilter(this);
    cmdGo = makeButton(pctInternet, "cmdGo", QStringLiteral("Go"), QRect(360, 8, 57, 17));
    cmdGo->setDefault(true);
    for (QPushButton *button : {Command1, Command2, Command3, cmdGo})
        button->setFocusPolicy(Qt::TabFocus);

    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(cmdGo, &QPushButton::clicked, this, &Form1::cmdGo_Click);
    // Go is the window's default button: Enter in the address box presses it.
    connect(txtAddress, &QLineEdit::returnPressed, cmdGo, &QPushButton::click);
}

void Form1::createToolStrip()
{
    Picture1 = makeStrip(form, "Picture1", StripColour);
    Picture1->setFixedWidth(ToolStripWidth);
    cmdAddButton =
        makeButton(Picture1, "cmdAddButton", QStringLiteral("Add Button"), QRect(8, 8, 73, 17));
    cmdAddLabel =
        makeButton(Picture1, "cmdAddLabel", QStringLiteral("Add Label"), QRect(8, 32, 73, 17));
    cmdAddPicture =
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
    Picture2->installEventFilter(this);

    cmdApply = makeButton(Picture2, "cmdApply", QStringLiteral("Apply"),
                          QRect(0, PanelHeight + 15, PanelContainerWidth, 21));
    connect(cmdApply, &QPushButton::clicked, m_editor, &Editor::cmdApply_Click);
    m_editor->createPanels(Picture2, QSize(PanelContainerWidth, PanelHeight));
}

void Form1::createActions()
{
    mnuNew = new QAction(tr("New"), this);
    mnuNew->setObjectName(QStringLiteral("mnuNew"));
    mnuNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuNew->setStatusTip(tr("Start a new page in the workspace"));
    connect(mnuNew, &QAction::triggered, this, &Form1::mnuNew_Click);

    mnuOpen = new QAction(tr("Open"), this);
    mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
    mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuOpen->setStatusTip(tr("Open a page file in the workspace"));
    connect(mnuOpen, &QAction::triggered, this, &Form1::mnuOpen_Click);

    mnuSave = new QAction(tr("Save"), this);
    mnuSave->setObjectName(QStringLiteral("mnuSave"));
    mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSave->setStatusTip(tr("Save the page to its file"));
    connect(mnuSave, &QAction::triggered, this, &Form1::mnuSave_Click);

    mnuSaveAs = new QAction(tr("Save As..."), this);
    mnuSaveAs->setObjectName(QStringLiteral("mnuSaveAs"));
    mnuSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuSaveAs->setStatusTip(tr("Save the page to a file of a name and place you choose"));
    connect(mnuSaveAs, &QAction::triggered, this, &Form1::mnuSaveAs_Click);

    mnuQuit = new QAction(tr("Quit"), this);
    mnuQuit->setObjectName(QStringLiteral("mnuQuit"));
    mnuQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuQuit->setStatusTip(tr("End the program"));
    connect(mnuQuit, &QAction::triggered, this, &QWidget::close);

    mnuInternet = new QAction(tr("Internet"), this);
    mnuInternet->setObjectName(QStringLiteral("mnuInternet"));
    mnuInternet->setCheckable(true);
    mnuInternet->setStatusTip(tr("Browse pages"));
    // The handlers flip the check marks themselves, so the toolkit's own toggle is undone first.
    connect(mnuInternet, &QAction::triggered, this, [this] {
        mnuInternet->setChecked(!mnuInternet->isChecked());
        mnuInternet_Click();
    });

    mnuWorkspace = new QAction(tr("Workspace"), this);
    mnuWorkspace->setObjectName(QStringLiteral("mnuWorkspace"));
    mnuWorkspace->setCheckable(true);
    mnuWorkspace->setChecked(true);
    mnuWorkspace->setStatusTip(tr("Edit pages"));
    connect(mnuWorkspace, &QAction::triggered, this, [this] {
        mnuWorkspace->setChecked(!mnuWorkspace->isChecked());
        mnuWorkspace_Click();
    });

    mnuDebug = new QAction(tr("Debug"), this);
    mnuDebug->setObjectName(QStringLiteral("mnuDebug"));
    mnuDebug->setStatusTip(tr("Show or hide the text of the last save"));
    connect(mnuDebug, &QAction::triggered, this, &Form1::mnuDebug_Click);

    focusAddress = new QAction(tr("Focus Address"), this);
    focusAddress->setObjectName(QStringLiteral("focusAddress"));
    focusAddress->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(focusAddress, &QAction::triggered, this, [this] {
        if (!pctInternet->isVisible())
            return;
        txtAddress->setFocus(Qt::ShortcutFocusReason);
        txtAddress->selectAll();
    });
    addAction(focusAddress);

    createBrowserActions();
    m_editor->createActions();
}

void Form1::createMenus()
{
    mnuFile = menuBar()->addMenu(tr("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->addAction(mnuNew);
    mnuFile->addAction(mnuOpen);
    mnuFile->addAction(mnuSave);
    mnuFile->addAction(mnuSaveAs);
    saveSite = new SaveSiteCommand(*this);
    mnuFile->addAction(saveSite->action());
    siteExport = new ExportSiteCommand(*this);
    mnuFile->addAction(siteExport->action());
    sitePublish = new PublishSiteCommand(*this);
    mnuFile->addAction(sitePublish->action());
    pageOutput = new PageOutputCommands(*this);
    mnuFile->addAction(pageOutput->exportPictureAction());
    mnuFile->addAction(pageOutput->printAction());
    mnuFile->addAction(mnuEditPage);
    mnuFile->addAction(mnuWorkOffline);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuQuit);

    m_editor->createMenus();

    mnuType = menuBar()->addMenu(tr("Type"));
    mnuType->setObjectName(QStringLiteral("mnuType"));
    mnuType->addAction(mnuInternet);
    mnuType->addAction(mnuWorkspace);

    mnuView = menuBar()->addMenu(tr("View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuView->addActions({mnuBack, mnuForward, mnuReload, mnuReloadFromServer, mnuStop});
    zoom = new ZoomControl(*this);
    mnuView->addSeparator();
    mnuView->addActions({zoom->zoomInAction(), zoom->zoomOutAction(), zoom->actualSizeAction()});
    mnuView->addSeparator();
    mnuView->addActions({layoutAids->showGridAction(), layoutAids->snapToGridAction(),
                         layoutAids->snapToElementsAction(), layoutAids->gridSizeAction()});
    mnuView->addSeparator();
    mnuView->addActions(
        {findBar->findAction(), findBar->findNextAction(), findBar->findPreviousAction()});
    sitePanel = new SitePanel(*this);
    mnuView->addSeparator();
    mnuView->addAction(sitePanel->action());
    mnuOpenSiteFolder = new QAction(tr("Open Site Folder..."), this);
    mnuOpenSiteFolder->setObjectName(QStringLiteral("mnuOpenSiteFolder"));
    mnuOpenSiteFolder->setStatusTip(tr("Show, check and map the pages of a folder as a site"));
    connect(mnuOpenSiteFolder, &QAction::triggered, sitePanel, &SitePanel::chooseFolder);
    mnuFile->insertAction(mnuSave, mnuOpenSiteFolder);
    siteMap = new SiteMapPanel(*this);
    mnuView->addAction(siteMap->action());

    mnuSite = menuBar()->addMenu(tr("Site"));
    mnuSite->setObjectName(QStringLiteral("mnuSite"));
    checkSite = new CheckSiteCommand(*this);
    mnuSite->addAction(checkSite->action());
    mnuSite->addAction(checkSite->webLinksAction());
    spelling = new WindowSpelling(*this);
    mnuSite->addAction(siteMap->exportAction());
    mnuNewPageFromLink =
        mnuSite->addAction(tr("New Page from Link"), this, [this] { newPageFromLink(*this); });
    mnuNewPageFromLink->setObjectName(QStringLiteral("mnuNewPageFromLink"));
    mnuNewPageFromLink->setStatusTip(
        tr("Make the missing page that the selected element links to, and open it"));

    bookmarks = new BookmarksMenu(*this, menuBar()->addMenu(tr("Bookmarks")));

    menuBar()->addAction(mnuDebug);
    new HelpMenu(*this, menuBar()->addMenu(tr("Help")));
}

void Form1::Form_Load()
{
    Common->setFilter(PageFileFilter);
    for (int row = 0; row < ReservedRows; ++row)
        lstPictureUrls->addItem(QString());
    mnuInternet_Click();
    txtAddress->setFocus(Qt::OtherFocusReason);
    Timer1->start();
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pctInternet && event->type() == QEvent::Resize)
        layOutBrowserStrip();
    if (watched == Picture2 && m_editor->panelContainerEvent(event))
        return true;
    // A line edit takes Ctrl+E to move its cursor to the end; in the address box the window's
    // Edit This Page comes first.
    if (watched == txtAddress && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_E))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void Form1::Form_Resize()
{
    // The docked strips follow the layouts; the overlay covers everything below the browser strip.
    const int overlayTop = pctInternet->isVisible() ? pctInternet->height() : 0;
    picLoading->setGeometry(0, overlayTop, form->width(), qMax(0, form->height() - overlayTop));
    layOutBrowserStrip();
}

void Form1::layOutBrowserStrip()
{
    // The address box takes the width that the buttons left of it and Go leave. A window too
    // narrow for that keeps the last layout that fitted.
    const int addressWidth = pctInternet->width() - txtAddress->x() - cmdGo->width();
    if (addressWidth < 0)
        return;
    txtAddress->resize(addressWidth, txtAddress->height());
    cmdGo->move(txtAddress->x() + addressWidth, cmdGo->y());
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (!askToSaveChanges()) {
        event->ignore();
        return;
    }
    // Whatever was not saved was thrown away: nothing is left to recover.
    m_unsavedChanges->forget();
    // A page still arriving or being built is left unfinished, and nothing of it stays.
    if (m_navigating) {
        endNavigation();
        ClearPage();
    }
    Form_Unload();
    QMainWindow::closeEvent(event);
}

void Form1::Form_Unload()
{
    QFile::remove(temporaryPageFile());
}

void Form1::showStatus(const QString &message)
{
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
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

void Form1::elementClicked(PageElement *element)
{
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
    if (element->kind() == ElementKind::Button)
        m_editor->Buttonn_MouseDown(element->index(), int(button), 0, 0, 0);
}

void Form1::elementMouseMove(PageElement *element)
{
    m_editor->Element_MouseMove(element);
}

void Form1::canvasMouseDown(Qt::MouseButton button, QPointF position)
{
    int code = 0;
    if (button == Qt::LeftButton)
        code = 1;
    else if (button == Qt::RightButton)
        code = 2;
    else if (button == Qt::MiddleButton)
        code = 4;
    m_editor->WorkSpace_MouseDown(code, 0, float(position.x()), float(position.y()));
}
