/*
 * Checks the Help menu of a PageWindow whose dialogs are scripted. Every shortcut of the window's
 * actions and every key the README names before its "## Layout" heading must be listed in
 * keyboardShortcuts(), and the shortcuts dialog must show that list as a tree. The Getting Started
 * text must name the steps of a site in order, and its picture step is also carried out in the
 * window to check that it matches. shownChild finds a control only inside a dialog that is open,
 * so a null result also means the dialog did not show.
 */
#include "app/canvas.h"
#include "app/elements.h"
#include "app/help_menu.h"
#include "app/keyboard_shortcuts.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// The Help menu: the keys, a first walk through making a site, and what the program is.
class HelpTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyKeyOfTheWindowIsListed();
    void everyKeyOfTheReadmeIsListed();
    void shortcutsDialogShowsTheList();
    void gettingStartedWalksThroughASite();
    void gettingStartedPictureStepIsWhatTheWindowDoes();
    void aboutNamesTheProgramAndItsVersion();
    void helpWindowsLeaveTheWindowUsable();

private:
    // Forwards to the free action() helper for this test's window.
    QAction *action(const char *name) const { return ::action(*window, name); }
    template <typename Widget> Widget *shownChild(const char *dialog, const char *name) const
    {
        auto *shown = window->findChild<QDialog *>(QLatin1String(dialog));
        // A dialog that exists but is hidden counts as missing, so QVERIFY on the result checks
        // that the dialog is on screen.
        if (!shown || !shown->isVisible())
            return nullptr;
        return shown->findChild<Widget *>(QLatin1String(name));
    }
    // Every key string of every group, flattened into one list, in the form compared below.
    static QStringList listedKeys()
    {
        QStringList keys;
        for (const ShortcutGroup &group : keyboardShortcuts()) {
            for (const ShortcutGroup::Entry &entry : group.entries)
                keys << entry.keys;
        }
        return keys;
    }

    std::unique_ptr<PageWindow> window;
    ScriptedDialogs *dialogs = nullptr;
};

void HelpTest::init()
{
    window = createPageWindow();
    // Dialog answers, such as the picture file chosen, are queued on this object instead of being
    // asked from the user.
    dialogs = scriptDialogs(*window);
    window->show();
    // Waits until the window is on screen, so key and mouse events reach it.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void HelpTest::cleanup()
{
    window.reset();
}

void HelpTest::everyKeyOfTheWindowIsListed()
{
    // Each shortcut of each action is written in PortableText form, the form listedKeys must use,
    // and any missing ones are named as "keys of action".
    const QStringList listed = listedKeys();
    int found = 0;
    QStringList missing;
    for (const QAction *each : window->findChildren<QAction *>()) {
        for (const QKeySequence &key : each->shortcuts()) {
            ++found;
            // An action with several shortcuts needs each of them listed.
            const QString text = key.toString(QKeySequence::PortableText);
            if (!listed.contains(text))
                missing << QStringLiteral("%1 of %2").arg(text, each->objectName());
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    // The window's menus and keys, not an empty search.
    QVERIFY(found > 50);
}

void HelpTest::everyKeyOfTheReadmeIsListed()
{
    // The keys the README names in its user's part, as it writes them.
    QFile readme(QStringLiteral(QUORVANE_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(readme.readAll());
    // Only the part before "\n## Layout" is the user's part. If that heading is missing, left(-1)
    // keeps the whole text.
    text = text.left(text.indexOf(QLatin1String("\n## Layout")));
    // Matches one or more of Ctrl+, Shift+ or Alt+ followed by a key name, or a bare F-key. The
    // lookahead rejects a match followed by a letter, so part of a longer word is not taken as a
    // key.
    static const QRegularExpression key(
        QStringLiteral("\\b((?:(?:Ctrl|Shift|Alt)\\+)+(?:Left|Right|Plus|Minus|F\\d+|[A-Z0-9=])|"
                       "F\\d+)(?![A-Za-z])"));
    const QStringList listed = listedKeys();
    QStringList missing;
    // The README spells out Plus and Minus. For example, "Ctrl+Plus" becomes "Ctrl++" before it is
    // read as a key sequence and compared.
    for (const QRegularExpressionMatch &match : key.globalMatch(text)) {
        // Written as the menus write them.
        const QString written =
            QKeySequence(match.captured(1)
                             .replace(QLatin1String("Plus"), QLatin1String("+"))
                             .replace(QLatin1String("Minus"), QLatin1String("-")))
                .toString(QKeySequence::PortableText);
        // A missing key is reported as the README writes it, not in its converted form.
        if (!listed.contains(written))
            missing << match.captured(1);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

void HelpTest::shortcutsDialogShowsTheList()
{
    action("mnuKeyboardShortcuts")->trigger();
    QTreeWidget *list = shownChild<QTreeWidget>("dlgKeyboardShortcuts", "tvwShortcuts");
    QVERIFY(list);
    const QList<ShortcutGroup> groups = keyboardShortcuts();
    // One top-level row per group, with the same title and number of entries, in the same order.
    QCOMPARE(list->topLevelItemCount(), groups.size());
    for (int g = 0; g < groups.size(); ++g) {
        QTreeWidgetItem *heading = list->topLevelItem(g);
        QCOMPARE(heading->text(0), groups[g].title);
        QCOMPARE(heading->childCount(), groups[g].entries.size());
    }
    // Searches both levels of the tree for the exact key text, which must appear once and be
    // described as a save.
    const QList<QTreeWidgetItem *> save =
        list->findItems(QStringLiteral("Ctrl+Shift+S"), Qt::MatchExactly | Qt::MatchRecursive, 0);
    QCOMPARE(save.size(), 1);
    QVERIFY(save.first()->text(1).contains("Save"));
    // At its first size both columns show whole, none of their text cut off.
    QTRY_VERIFY(list->isVisible());
    const QAbstractItemView *view = list;
    // A column whose width is below its size hint would cut off some of its text.
    for (int column : {0, 1})
        QVERIFY2(list->header()->sectionSize(column) >= view->sizeHintForColumn(column),
                 qPrintable(QStringLiteral("column %1: %2 < %3")
                                .arg(column)
                                .arg(list->header()->sectionSize(column))
                                .arg(view->sizeHintForColumn(column))));
    // The columns together fit in the viewport, with no sideways scrolling.
    QVERIFY(list->header()->length() <= list->viewport()->width());
}

void HelpTest::gettingStartedWalksThroughASite()
{
    // F1 opens Getting Started without going through the menu.
    QTest::keyClick(window.get(), Qt::Key_F1);
    auto *page = shownChild<QTextBrowser>("dlgGettingStarted", "txtGettingStarted");
    QVERIFY(page);
    const QString text = page->toPlainText();
    // Two pages, linked, checked and exported, with the commands that do each.
    for (const char *step :
         {"File > New", "index.qvif", "Save As", "New Page from Link", "about.qvif", "Check Site",
          "Export Site", "--check-site", "--export-site"})
        QVERIFY2(text.contains(QLatin1String(step)), step);
    // The guide checks the site before it exports it.
    QVERIFY(text.indexOf("Check Site") < text.indexOf("Export Site"));
}

// The guide's picture step, done in the window as it says: placing shows an empty box but does
// not select it, so the guide has the box clicked before its file is chosen.
void HelpTest::gettingStartedPictureStepIsWhatTheWindowDoes()
{
    QTest::keyClick(window.get(), Qt::Key_F1);
    auto *page = shownChild<QTextBrowser>("dlgGettingStarted", "txtGettingStarted");
    QVERIFY(page);
    const QString text = page->toPlainText();
    // Each step is searched for after the Insert step, so the order Insert, click the box, browse
    // is enforced.
    const qsizetype insert = text.indexOf("Insert > Picture");
    const qsizetype click = text.indexOf("Click the box", insert);
    const qsizetype browse = text.indexOf("browse button", insert);
    QVERIFY(insert >= 0);
    QVERIFY(click > insert);
    QVERIFY(browse > click);

    QTemporaryDir folder;
    QImage logo(6, 4, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QVERIFY(logo.save(folder.filePath("logo.png")));
    // Starts a new page, then places a picture with a click on the canvas.
    action("mnuNew")->trigger();
    action("mnuInsertPicture")->trigger();
    QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, QPoint(120, 120));
    QCOMPARE(window->document().page().pictureCount, 1);
    // Placing the picture adds it but does not select it, so the picture panel is not shown yet.
    QVERIFY(control<QStackedLayout>(*window, "panelStack")->currentWidget() !=
            control<QWidget>(*window, "pctPicture"));
    // Clicking the new box selects it and brings up its panel, as the guide says.
    QTest::mouseClick(window->picture(1), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(control<QStackedLayout>(*window, "panelStack")->currentWidget(),
             control<QWidget>(*window, "pctPicture"));
    // The browse button's file dialog takes this queued answer instead of asking.
    dialogs->pictureAnswers.enqueue(folder.filePath("logo.png"));
    QTest::mouseClick(control<QPushButton>(*window, "cmdPicBrowse"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    // After Apply, the chosen file appears in the picture's URL list at row 1.
    QCOMPARE(control<QListWidget>(*window, "lstPictureUrls")->item(1)->text(),
             folder.filePath("logo.png"));
}

void HelpTest::aboutNamesTheProgramAndItsVersion()
{
    action("mnuAbout")->trigger();
    auto *about = shownChild<QLabel>("dlgAbout", "lblAbout");
    QVERIFY(about);
    // The version comes from the QUORVANE_VERSION build macro, so the text and the build cannot
    // drift apart.
    QVERIFY(about->text().contains(QStringLiteral("Quorvane " QUORVANE_VERSION)));
    QCOMPARE(window->findChild<QDialog *>("dlgAbout")->windowTitle(),
             QStringLiteral("About Quorvane"));
}

void HelpTest::helpWindowsLeaveTheWindowUsable()
{
    // The Help menu is found by object name under the menu bar, and its title is checked.
    auto *menu = window->menuBar()->findChild<QMenu *>("mnuHelp");
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("Help"));
    action("mnuGettingStarted")->trigger();
    // Triggering a second time shows the same dialog again; it does not make a second one.
    action("mnuGettingStarted")->trigger();
    // Shown again, not twice.
    QCOMPARE(window->findChildren<QDialog *>("dlgGettingStarted").size(), 1);
    auto *dialog = window->findChild<QDialog *>("dlgGettingStarted");
    // The dialog is not modal, so the main window still takes commands while it is open.
    QVERIFY(!dialog->isModal());
    // The window goes on working while the steps are read.
    action("mnuWorkspace")->trigger();
    // The workspace command switched the window out of browser mode while the guide stayed open.
    QVERIFY(!window->browserMode());
    QVERIFY(dialog->isVisible());
    dialog->close();
    QVERIFY(!dialog->isVisible());
}

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
