/*
 * Drives the File menu's Export Site command from start to finish in a real page window, with its
 * dialogs answered from queued scripts. init builds a temporary site of two pages and a picture
 * and opens its home page. Each test then queues folder and text answers, triggers the action and
 * polls the status bar until the export reports how it ended. The scripted dialogs also record
 * what they offered (start folders, titles, suggested text) and every error they showed, and the
 * tests compare these afterwards. One test uses the desktop's own folder dialog instead, to show
 * that a folder not yet made can be chosen.
 */
#include "app/common_dialog.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "editor/element_selection.h"
#include "site/export_site_command.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

namespace {

// Makes the parent folders first so that nested paths such as more/index.qvif can be written;
// returns true only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The home page in CR LF key=value form. Counts are one below the number of elements, as pageOf in
// the standards test writes them: ButtonNum=0 is one button and LabelNum=-1 is none. Slot 1's keys
// carry the 1b and 1p prefixes. The button links to more/ and the picture shows logo.png, which is
// how an export of this site comes to 2 pages and 1 picture.
const QByteArray HomePage = "ButtonNum=0\r\nLabelNum=-1\r\nPictureNum=0\r\nTitle=Home\r\n"
                            "1bx=10\r\n1by=10\r\n1bwidth=80\r\n1bheight=30\r\n1bcap=More\r\n"
                            "1blink=more/\r\n1px=10\r\n1py=60\r\n1pwidth=0\r\n1pheight=0\r\n"
                            "1ppicture=logo.png\r\n1plink=\r\n1pborder=0\r\n";

} // namespace

// File > Export Site... asks for the site's folder, starting at the page's own, for the folder to
// export to and for the pages' language, and says in the status bar how the export ended.
class ExportSiteCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exportsTheSiteOfThePage();
    void refusesAFolderOfTheUsers();
    void warningsAreListedWithTheirElements();
    void cancelledDialogExportsNothing();
    void folderToExportToMayBeANewOne();

private:
    // Looks the action up by object name among the File menu's actions and returns null when it is
    // not there.
    QAction *exportAction() const;

    // A fresh temporary root for each test, so that every test starts with no output folder;
    // m_site and m_out are its "site" and "web" subfolders.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PageWindow> m_window;
    // The scripted dialogs of m_window, set again by init for each test.
    ScriptedDialogs *m_dialogs = nullptr;
    QString m_site;
    // init does not create this folder, so tests can check whether the export made it.
    QString m_out;
};

void ExportSiteCommandTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_site = m_folder->filePath("site");
    m_out = m_folder->filePath("web");
    QVERIFY(writeFile(m_site + "/index.qvif", HomePage));
    // The second page, reached through the home page button's link more/.
    QVERIFY(writeFile(m_site + "/more/index.qvif", "Title=More\r\n"));
    QImage logo(10, 8, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // Any PNG will do here: the export counts it as the site's one picture.
    QVERIFY(logo.save(m_site + "/logo.png"));
    m_window = createPageWindow();
    // Scripted before the window is shown, so that every dialog during a test takes its answers
    // from the queues.
    m_dialogs = scriptDialogs(*m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->openPageFile(m_site + "/index.qvif");
    // The title shows that the page file was read before any test triggers the export.
    QCOMPARE(m_window->document().page().title, QStringLiteral("Home"));
}

void ExportSiteCommandTest::cleanup()
{
    // The window goes before the folder that holds the page it has open.
    m_window.reset();
    m_folder.reset();
}

QAction *ExportSiteCommandTest::exportAction() const
{
    // control looks the menu up by its object name in the window.
    const auto *file = control<QMenu>(*m_window, "mnuFile");
    for (QAction *action : file->actions()) {
        if (action->objectName() == QLatin1String("mnuExportSite"))
            return action;
    }
    return nullptr;
}

void ExportSiteCommandTest::exportsTheSiteOfThePage()
{
    QAction *action = exportAction();
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Export Site..."));
    // The site folder first and the output folder second, in the order the command asks for them.
    m_dialogs->folderAnswers << m_site << m_out;
    // A tag Quorvane does not know is asked for again.
    m_dialogs->textAnswers << QStringLiteral("xx") << QStringLiteral("de_CH");
    // Two text answers are queued: "xx" is refused and the question is asked again, which takes
    // "de_CH".
    action->trigger();
    // The export ends after trigger returns, so the status text is polled until it shows the
    // result.
    QTRY_COMPARE(m_window->statusText(),
                 QStringLiteral("Exported 2 pages and 1 picture to %1").arg(m_out));
    // The first folder dialog started at the folder of the open page.
    QCOMPARE(m_dialogs->folderStarts.first(), m_site);
    QCOMPARE(m_dialogs->errors.size(), 1);
    // The refused tag led to exactly one error, shown before the second answer was taken.
    QVERIFY(m_dialogs->errors.first().startsWith("xx is no language tag"));
    // Cleared so that the check further down shows that the export itself reported no error.
    m_dialogs->errors.clear();
    QFile page(m_out + "/index.html");
    QVERIFY(page.open(QIODevice::ReadOnly));
    // The accepted tag de_CH is written into the page as de-CH.
    QVERIFY(page.readAll().contains("<html lang=\"de-CH\">"));
    QVERIFY(QFileInfo(m_out + "/index.html").isFile());
    QVERIFY(QFileInfo(m_out + "/more/index.html").isFile());
    QVERIFY(QFileInfo(m_out + "/logo.png").isFile());
    QVERIFY(!control<ExportSiteCommand>(*m_window, "siteExport")->running());
    // running() is already false once the status is shown, but progress is polled until it goes
    // away.
    QTRY_VERIFY(!control<ExportSiteCommand>(*m_window, "siteExport")->progress());
    QVERIFY(m_dialogs->errors.isEmpty());

    // The next export offers the language given last.
    m_dialogs->folderAnswers << m_site << m_out;
    m_dialogs->textAnswers << QStringLiteral("de-CH");
    exportAction()->trigger();
    QTRY_VERIFY(!control<ExportSiteCommand>(*m_window, "siteExport")->running());
    // The language question of the second export suggested de-CH, the form the first export wrote.
    QCOMPARE(m_dialogs->textSuggestions.last(), QStringLiteral("de-CH"));
}

void ExportSiteCommandTest::refusesAFolderOfTheUsers()
{
    // A file the export did not write makes the output folder one the export will not write into.
    QVERIFY(writeFile(m_out + "/thesis.txt", "mine"));
    m_dialogs->folderAnswers << m_site << m_out;
    m_dialogs->textAnswers << QStringLiteral("en");
    exportAction()->trigger();
    QTRY_VERIFY(m_window->statusText().startsWith("Site not exported: "));
    QVERIFY(m_window->statusText().contains("is not empty and no export made it"));
    // The error dialog showed the same single message as the status bar.
    QCOMPARE(m_dialogs->errors, QStringList(m_window->statusText()));
    // Only the user's file is there, hidden files included, so nothing was written.
    QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden), QStringList("thesis.txt"));
}

void ExportSiteCommandTest::warningsAreListedWithTheirElements()
{
    // A third page: button 1 links to the home page and button 2 to a page file the site does not
    // have, which gives the one warning.
    QVERIFY(writeFile(m_site + "/other.qvif", TestPage()
                                                  .title("Other")
                                                  .button(1, "Home", "index.qvif")
                                                  .button(2, "Gone", "gone.qvif")
                                                  .bytes()));
    m_dialogs->folderAnswers << m_site << m_out;
    m_dialogs->textAnswers << QStringLiteral("en");
    exportAction()->trigger();
    QTRY_COMPARE(m_window->statusText(),
                 QStringLiteral("Exported 3 pages and 1 picture to %1; 1 warning").arg(m_out));
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("lstProblems"));
    QVERIFY(list && list->isVisible());
    // The list names the site whose problems it lists.
    QCOMPARE(m_window->findChild<QDockWidget *>(QStringLiteral("problemsDock"))->windowTitle(),
             "Site Problems in " + QDir::toNativeSeparators(QDir::cleanPath(m_site)));
    QCOMPARE(list->count(), 1);
    // An entry reads page file, element key (here 2blink for button 2's link), severity and
    // message.
    QCOMPARE(list->item(0)->text(), m_site + "/other.qvif:2blink: warning: link gone.qvif leads to "
                                             "gone.qvif, which is not a page of the site");

    // A double-click opens the page with the element selected.
    const QPoint centre = list->visualItemRect(list->item(0)).center();
    // One click first makes the item current, then the double-click activates it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTRY_COMPARE(m_window->pageFilePath(), m_site + "/other.qvif");
    // The selected element is the button the warning named.
    QCOMPARE(m_window->selectedElement(), m_window->button(2));

    // A file of the export that the user then changed is kept, and said so in the list too.
    QVERIFY(writeFile(m_out + "/index.html", "edited"));
    m_dialogs->folderAnswers << m_site << m_out;
    m_dialogs->textAnswers << QStringLiteral("en");
    exportAction()->trigger();
    // Only 2 pages are written because index.html is kept; the two warnings are the dangling link
    // and the kept file.
    QTRY_COMPARE(m_window->statusText(),
                 QStringLiteral("Exported 2 pages and 1 picture to %1; 1 web page kept as the "
                                "folder had it; 2 warnings")
                     .arg(m_out));
    QCOMPARE(list->count(), 2);
    // The kept file's entry comes after the link warning and names the path in the output folder.
    QCOMPARE(list->item(1)->text(),
             m_out + "/index.html: warning: kept as it is: changed since an export wrote it, so "
                     "the exported one is not put here");
    // It is no page: a double-click leaves the page on the canvas.
    emit list->itemActivated(list->item(1));
    QCOMPARE(m_window->pageFilePath(), m_site + "/other.qvif");

    // An export with nothing to say leaves no list of the one before to be read as its own.
    QVERIFY(writeFile(m_site + "/other.qvif", TestPage().title("Other").bytes()));
    const QString clean = m_folder->filePath("clean");
    m_dialogs->folderAnswers << m_site << clean;
    m_dialogs->textAnswers << QStringLiteral("en");
    exportAction()->trigger();
    QTRY_COMPARE(m_window->statusText(),
                 QStringLiteral("Exported 3 pages and 1 picture to %1").arg(clean));
    // The list was emptied, not left with the two entries of the export before.
    QCOMPARE(list->count(), 0);
    QVERIFY(m_dialogs->errors.isEmpty());
}

void ExportSiteCommandTest::cancelledDialogExportsNothing()
{
    const QString before = m_window->statusText();
    m_dialogs->folderAnswers << m_site; // then the second dialog is cancelled
    exportAction()->trigger();
    // Both folder dialogs were shown, although only the first had an answer.
    QCOMPARE(m_dialogs->folderTitles.size(), 2);
    QVERIFY(!control<ExportSiteCommand>(*m_window, "siteExport")->running());
    QCOMPARE(m_window->statusText(), before);
    // A cancelled command does not make the output folder.
    QVERIFY(!QFileInfo::exists(m_out));
}

// The desktop's dialog for the folder to export to takes the name of a folder that is not there
// yet, as the command line does; the export makes it.
void ExportSiteCommandTest::folderToExportToMayBeANewOne()
{
    // The platform's own dialogs rather than scripted ones.
    DesktopDialogs desktop;
    // showOutputFolder blocks in the dialog's own event loop, so this zero timer runs once the
    // dialog is up and acts on it as the active modal widget.
    QTimer::singleShot(0, this, [] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // fileNameEdit is the name field of Qt's widget-based file dialog.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("web"));
        // Return accepts the typed name as the chosen folder.
        QTest::keyClick(name, Qt::Key_Return);
        // Should the dialog turn the name down, it is closed, and the test fails below.
        if (dialog->isVisible())
            dialog->reject();
    });
    const std::optional<QString> chosen = desktop.showOutputFolder(
        m_window.get(), QStringLiteral("Export Site: the Folder to Export To"), m_folder->path());
    // The dialog returns m_folder/web although no such folder exists.
    QCOMPARE(chosen, std::optional<QString>(m_out));
    // Choosing the folder in the dialog does not create it.
    QVERIFY(!QFileInfo::exists(m_out));

    // The folder the real dialog returned is then given to the scripted export, which creates it.
    m_dialogs->folderAnswers << m_site << *chosen;
    m_dialogs->textAnswers << QStringLiteral("en");
    exportAction()->trigger();
    QTRY_COMPARE(m_window->statusText(),
                 QStringLiteral("Exported 2 pages and 1 picture to %1").arg(m_out));
    QVERIFY(QFileInfo(m_out + "/index.html").isFile());
}

QTEST_MAIN(ExportSiteCommandTest)
#include "tst_export_site_command.moc"
