/*
 * Builds the Help menu's three actions and opens their windows on demand. present makes each
 * dialog once through its make function, keeps it in a QPointer and on later triggers shows,
 * raises and activates the same window. makeDialog wraps one content widget in a dialog owned by
 * the main window with a Close button. The shortcuts list is filled from keyboardShortcuts and
 * given a width that shows both columns; gettingStartedText supplies the guide's rich text,
 * translated in HelpMenu's context.
 */
#include "app/help_menu.h"

#include "app/keyboard_shortcuts.h"
#include "app/page_window.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QAction *makeAction(QMenu *menu, const char *name, const QString &text, const QString &tip)
{
    QAction *action = menu->addAction(text);
    // The object name makes the action findable by name; the status tip shows in the window's
    // status bar while it is highlighted.
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(tip);
    return action;
}

// A window beside the main one, closed with its Close button or Escape.
QDialog *makeDialog(PageWindow &window, const char *name, const QString &title, QWidget *content)
{
    // Parented to the main window, so it is deleted with it.
    auto *dialog = new QDialog(&window);
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(title);
    auto *column = new QVBoxLayout(dialog);
    // Stretch 1 gives the content all extra height; the button row keeps its own.
    column->addWidget(content, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // close only hides the dialog, as no delete-on-close is set, so present can show the same one
    // again.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    column->addWidget(buttons);
    return dialog;
}

// The list's first width shows the keys and what they do whole, side by side, as far as the
// screen allows: the keys' column alone takes its widest entry.
int widthShowingBothColumns(const QTreeWidget &list, const QDialog &dialog)
{
    // Called through the QAbstractItemView base, where sizeHintForColumn is public; the tree
    // view's own version still answers.
    const QAbstractItemView &view = list;
    const QMargins margins = dialog.layout()->contentsMargins();
    // A few pixels more than the parts add up to, for the frame a style draws once it is shown.
    const int slack = 8;
    // With columns of 180 and 420, a frame of 1, a scroll bar of 15, margins of 11 on each side
    // and the slack: 180 + 420 + 2 + 15 + 22 + 8 = 647.
    int width = view.sizeHintForColumn(0) + view.sizeHintForColumn(1) + 2 * list.frameWidth() +
                list.verticalScrollBar()->sizeHint().width() + margins.left() + margins.right() +
                slack;
    if (const QScreen *screen = dialog.screen())
        width = qMin(width, screen->availableGeometry().width() * 9 / 10);
    // At least 400, even where the screen cap is smaller; the minimum wins.
    return qMax(width, 400);
}

} // namespace

HelpMenu::HelpMenu(PageWindow &window, QMenu *menu)
    : QObject(&window), m_window(window),
      m_gettingStarted(makeAction(menu, "mnuGettingStarted", tr("Getting Started"),
                                  tr("Make a site of two pages, check it and export it"))),
      m_shortcuts(makeAction(menu, "mnuKeyboardShortcuts", tr("Keyboard Shortcuts"),
                             tr("List every key the program answers to"))),
      m_about(makeAction(menu, "mnuAbout", tr("About Quorvane"), tr("What this program is")))
{
    menu->setObjectName(QStringLiteral("mnuHelp"));
    // The separator stands between Getting Started and Keyboard Shortcuts above it and About below
    // it.
    menu->insertSeparator(m_about);
    // F1 opens Getting Started; the other two items have no key.
    m_gettingStarted->setShortcut(QKeySequence(Qt::Key_F1));
    connect(m_shortcuts, &QAction::triggered, this, &HelpMenu::showShortcuts);
    connect(m_gettingStarted, &QAction::triggered, this, &HelpMenu::showGettingStarted);
    connect(m_about, &QAction::triggered, this, &HelpMenu::showAbout);
}

void HelpMenu::showShortcuts()
{
    present(m_shortcutsDialog, &HelpMenu::makeShortcuts);
}

void HelpMenu::showGettingStarted()
{
    present(m_gettingStartedDialog, &HelpMenu::makeGettingStarted);
}

void HelpMenu::showAbout()
{
    present(m_aboutDialog, &HelpMenu::makeAbout);
}

// The QPointer becomes null if the dialog is deleted, and then a new one is made.
void HelpMenu::present(QPointer<QDialog> &dialog, QDialog *(HelpMenu::*make)())
{
    if (!dialog)
        dialog = (this->*make)();
    dialog->show();
    dialog->raise();
    // Raised and activated as well as shown, so a dialog already open behind other windows comes
    // to the front.
    dialog->activateWindow();
}

QDialog *HelpMenu::makeShortcuts()
{
    auto *list = new QTreeWidget;
    list->setObjectName(QStringLiteral("tvwShortcuts"));
    list->setHeaderLabels({tr("Keys"), tr("What they do")});
    // No branch marks: the headings are the only parents and are all expanded.
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (const ShortcutGroup &group : keyboardShortcuts()) {
        auto *heading = new QTreeWidgetItem(list, {group.title});
        // The heading spans both columns, so a long title is not cut at the keys' column.
        heading->setFirstColumnSpanned(true);
        QFont bold = heading->font(0);
        bold.setBold(true);
        heading->setFont(0, bold);
        // A key to a line keeps the keys' column narrow, so that what they do has the room.
        for (const ShortcutGroup::Entry &entry : group.entries)
            new QTreeWidgetItem(heading, {entry.keys.join(QLatin1Char('\n')), entry.what});
    }
    // Expanded before any width is measured, so the entries' rows count in the column sizes.
    list->expandAll();
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    QDialog *dialog = makeDialog(m_window, "dlgKeyboardShortcuts", tr("Keyboard Shortcuts"), list);
    // The width is worked out once the list sits in the dialog, because the layout's margins are
    // part of it.
    dialog->resize(widthShowingBothColumns(*list, *dialog), 520);
    return dialog;
}

QDialog *HelpMenu::makeGettingStarted()
{
    auto *page = new QTextBrowser;
    page->setObjectName(QStringLiteral("txtGettingStarted"));
    // Clicking an anchor does not replace the guide's page.
    page->setOpenLinks(false);
    page->setHtml(gettingStartedText());
    QDialog *dialog = makeDialog(m_window, "dlgGettingStarted", tr("Getting Started"), page);
    dialog->resize(600, 560);
    return dialog;
}

QDialog *HelpMenu::makeAbout()
{
    auto *text = new QLabel;
    text->setObjectName(QStringLiteral("lblAbout"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    // The program's version is fixed at build time; qVersion gives the Qt version loaded at run
    // time.
    text->setText(
        tr("<h2>Quorvane %1</h2>"
           "<p>Browses and edits pages of QV Internet Files (.qvif): a canvas with a title, a "
           "background colour and picture, and buttons, labels and pictures at exact places, "
           "any of which may link to another page.</p>"
           "<p>Checks, maps and exports sites of linked pages as web pages.</p>"
           "<p>Built with Qt %2.</p>")
            .arg(QStringLiteral(QUORVANE_VERSION), QString::fromLatin1(qVersion())));
    return makeDialog(m_window, "dlgAbout", tr("About Quorvane"), text);
}

QString gettingStartedText()
{
    // Translated through HelpMenu's context, though this is a free function; the rich text writes
    // greater-than signs as entities.
    return HelpMenu::tr(
        "<h2>Your first site</h2>"
        "<p>A site is a folder of page files that link to each other; its home page is "
        "<b>index.qvif</b>. These steps make a site of two pages, check it and export it as web "
        "pages.</p>"
        "<h3>1. The home page</h3>"
        "<ol>"
        "<li>Choose <b>File &gt; New</b> (Ctrl+N). The canvas is an empty page in the "
        "workspace.</li>"
        "<li>Press the right mouse button on the canvas: the panel on the right shows the page. "
        "Type a <b>Title</b>, such as <i>Home</i>, choose a colour and press <b>Apply</b> (or "
        "Enter).</li>"
        "<li>Choose <b>Insert &gt; Label</b> and click the canvas where the label goes. Click the "
        "label, type its <b>Caption</b> in the panel and press Apply.</li>"
        "<li>Choose <b>Insert &gt; Button</b> and click the canvas. Click the button, give it the "
        "caption <i>About us</i> and the <b>Link</b> <i>about.qvif</i>, and press Apply.</li>"
        "<li>Choose <b>File &gt; Save As...</b> (Ctrl+Shift+S), make a new folder for the site and "
        "save the page in it as <b>index.qvif</b>. From now on Ctrl+S saves it there at "
        "once.</li>"
        "</ol>"
        "<h3>2. The second page</h3>"
        "<ol>"
        "<li>With the <i>About us</i> button selected, choose <b>Site &gt; New Page from "
        "Link</b>. The page <i>about.qvif</i> is made beside the home page, titled with the "
        "button's caption, and opened.</li>"
        "<li>Place a button on it with the link <i>index.qvif</i>, so that readers find their way "
        "back, and save it with Ctrl+S.</li>"
        "<li>Pictures go in with <b>Insert &gt; Picture</b>: click the canvas where the picture "
        "goes, and an empty box stands there. Click the box, so that the panel shows the "
        "picture, then choose its file with the panel's browse button and press Apply. A picture "
        "kept in the site's folder is named relative to the page, so the site can move as a "
        "whole.</li>"
        "<li>Choose <b>Type &gt; Internet</b> and click the buttons: their links lead from page to "
        "page as readers will follow them.</li>"
        "</ol>"
        "<h3>3. Check the site</h3>"
        "<ol>"
        "<li>Choose <b>Site &gt; Check Site</b> (F7). Every page of the folder is checked for "
        "links "
        "to pages that do not exist, missing pictures, pages no link reaches, captions that do not "
        "fit and elements off the page; the problems are listed below the canvas. Double-click "
        "one to open its page with the element selected.</li>"
        "<li><b>View &gt; Site</b> lists the pages by folder, and <b>View &gt; Site Map</b> draws "
        "them with the links between them.</li>"
        "<li>On a terminal, <tt>quorvane --check-site FOLDER</tt> checks it the same way.</li>"
        "</ol>"
        "<h3>4. Export it</h3>"
        "<ol>"
        "<li>Choose <b>File &gt; Export Site...</b>, then the site's folder and an empty folder to "
        "export to. Every page becomes a web page, with its pictures, that any web browser "
        "shows as Quorvane does: put the folder on any web server.</li>"
        "<li>On a terminal, <tt>quorvane --export-site FOLDER OUT</tt> does the same.</li>"
        "</ol>"
        "<p><b>Help &gt; Keyboard Shortcuts</b> lists every key.</p>");
}
