#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "editor/element_selection.h"
#include "editor/spelling_underline.h"
#include "site/check_site_command.h"
#include "site/site_panel.h"
#include "support/http_server.h"
#include "support/page_fixtures.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

// Site > Check Site in the window: the check runs beside the window, its problems fill a dock, and
// a double-click on one opens its page with its element selected.
class CheckSiteWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void problemOpensItsPageAndSelectsItsElement();
    void unsavedChangesAreAskedAboutFirst();
    void thePageOnTheCanvasIsCheckedAsItShows();
    void escapeCancelsTheCheck();
    void pageWithNoFileHasNoSite();
    void webLinksAreCheckedWhenAsked();
    void checkNamesItsFolderAndOffersTheSiteAbove();
    void addToSiteWordsTakesAWordAndItsProblemsGo();
    void aWordListThatIsNoFileIsWarnedAbout();
    void captionFieldsUnderlineUnknownWords();
    void fieldsUnderlineWithoutAKeystroke();
    void underlinesTakeTheWordsOfTheSiteChecked();

private:
    QString path(const QString &name) const { return m_site->filePath(name); }
    // What the status bar says once a check of the folder has found so many problems.
    QString checked(const QString &count, const QString &folder = QString()) const
    {
        return count + " of " +
               QDir::toNativeSeparators(folder.isEmpty() ? m_site->path() : folder);
    }
    void write(const QString &name, const TestPage &page)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QVERIFY(writeBytes(path(name), page.bytes()));
    }
    QListWidget *problems() const
    {
        return m_window->findChild<QListWidget *>(QStringLiteral("lstProblems"));
    }
    // A double-click is a click and then a second press, as a mouse sends it.
    static void doubleClick(QListWidgetItem *item)
    {
        QListWidget *list = item->listWidget();
        const QPoint centre = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
    // Opens the home page and checks its site with F7.
    void checkFromHome();

    std::unique_ptr<QTemporaryDir> m_site;
    std::unique_ptr<PageWindow> m_window;
    ScriptedDialogs *m_dialogs = nullptr;
};

void CheckSiteWindowTest::init()
{
    // Spelling is judged in the language of the application's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_site = std::make_unique<QTemporaryDir>();
    QVERIFY(m_site->isValid());
    write("index.qvif", TestPage().title("Home").button(1, "About", "about.qvif"));
    write("about.qvif",
          TestPage().title("About").button(1, "Home", "index.qvif").button(2, "Gone", "gone.qvif"));
    m_window = createPageWindow();
    m_dialogs = scriptDialogs(*m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    control<QTimer>(*m_window, "Timer1")->stop();
}

void CheckSiteWindowTest::cleanup()
{
    m_window.reset();
    m_site.reset();
}

void CheckSiteWindowTest::checkFromHome()
{
    m_window->openPageFile(path("index.qvif"));
    QCOMPARE(m_window->document().page().title, QString("Home"));
    QTest::keyClick(m_window.get(), Qt::Key_F7);
    QTRY_VERIFY(!control<CheckSiteCommand>(*m_window, "checkSite")->isRunning());
}

void CheckSiteWindowTest::problemOpensItsPageAndSelectsItsElement()
{
    checkFromHome();
    QListWidget *list = problems();
    QVERIFY(list);
    QTRY_COMPARE(list->count(), 1);
    QVERIFY(list->isVisible());
    QCOMPARE(list->item(0)->text(),
             QString("about.qvif:Button 2: broken-link: \"gone.qvif\" leads to gone.qvif, which "
                     "does not exist"));
    QCOMPARE(m_window->statusText(), checked("1 problem in 2 pages"));

    doubleClick(list->item(0));
    QTRY_COMPARE(m_window->pageFilePath(), path("about.qvif"));
    QCOMPARE(m_window->document().page().title, QString("About"));
    QCOMPARE(m_window->selectedElement(), m_window->button(2));

    // Mended, the site checks clean.
    write("gone.qvif", TestPage().title("Gone").button(1, "Back", "about.qvif"));
    QTest::keyClick(m_window.get(), Qt::Key_F7);
    QTRY_COMPARE(m_window->statusText(), checked("0 problems in 3 pages"));
    QCOMPARE(list->count(), 0);
}

void CheckSiteWindowTest::unsavedChangesAreAskedAboutFirst()
{
    checkFromHome();
    QTRY_COMPARE(problems()->count(), 1);
    control<QLineEdit>(*m_window, "txtTitle")->setText("Changed");
    QTest::mouseClick(control<QPushButton>(*m_window, "cmdApply"), Qt::LeftButton);
    QVERIFY(m_window->hasUnsavedChanges());

    m_dialogs->saveChangesAnswers.enqueue(CommonDialog::SaveChangesAnswer::Cancel);
    doubleClick(problems()->item(0));
    QCOMPARE(m_dialogs->questions.size(), 1);
    QCOMPARE(m_window->pageFilePath(), path("index.qvif"));
    QCOMPARE(m_window->document().page().title, QString("Changed"));
}

// The page the user edits is checked as the canvas shows it, before it is saved, and its file is
// left as it is.
void CheckSiteWindowTest::thePageOnTheCanvasIsCheckedAsItShows()
{
    checkFromHome();
    QTRY_COMPARE(problems()->count(), 1);
    const QByteArray saved = readBytes(path("index.qvif"));
    control<QLineEdit>(*m_window, "txtTitle")->setText("Helo");
    QTest::mouseClick(control<QPushButton>(*m_window, "cmdApply"), Qt::LeftButton);
    QVERIFY(m_window->hasUnsavedChanges());
    QTest::keyClick(m_window.get(), Qt::Key_F7);
    QTRY_VERIFY(!control<CheckSiteCommand>(*m_window, "checkSite")->isRunning());
    QCOMPARE(problems()->count(), 2);
    QCOMPARE(problems()->item(1)->text(),
             QString("index.qvif:Page: spelling: \"Helo\" is not in the en-US dictionary"));
    QCOMPARE(readBytes(path("index.qvif")), saved);
    QVERIFY(m_window->hasUnsavedChanges());
}

void CheckSiteWindowTest::escapeCancelsTheCheck()
{
    // Enough pages that the check is still on its way when Escape comes.
    for (int i = 0; i < 2000; ++i)
        write(QString("many/page%1.qvif").arg(i),
              TestPage().title("Many").button(1, "Home", "../"));
    m_window->openPageFile(path("index.qvif"));
    QTest::keyClick(m_window.get(), Qt::Key_F7);
    QVERIFY(control<CheckSiteCommand>(*m_window, "checkSite")->isRunning());
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QTRY_VERIFY(!control<CheckSiteCommand>(*m_window, "checkSite")->isRunning());
    QCOMPARE(m_window->statusText(), QString("Site check cancelled"));
    QCOMPARE(problems()->count(), 0);
}

void CheckSiteWindowTest::pageWithNoFileHasNoSite()
{
    QTest::keyClick(m_window.get(), Qt::Key_F7);
    QVERIFY(!control<CheckSiteCommand>(*m_window, "checkSite")->isRunning());
    QCOMPARE(m_window->statusText(), QString("No site to check: open a page of the site first"));
}

void CheckSiteWindowTest::webLinksAreCheckedWhenAsked()
{
    HttpServer server;
    QVERIFY(server.listen());
    server.setAnswer("/gone.qvif", HttpServer::Answer::error(404, "Not Found"));
    write("index.qvif", TestPage()
                            .title("Home")
                            .button(1, "About", "about.qvif")
                            .label(1, "Away", server.url("/gone.qvif")));
    write("about.qvif", TestPage().title("About").button(1, "Home", "index.qvif"));
    m_window->openPageFile(path("index.qvif"));

    QTest::keyClick(m_window.get(), Qt::Key_F7);
    auto *checkSite = control<CheckSiteCommand>(*m_window, "checkSite");
    QTRY_VERIFY(!checkSite->isRunning());
    QCOMPARE(m_window->statusText(), checked("0 problems in 2 pages"));
    QCOMPARE(server.requests().size(), 0);

    checkSite->webLinksAction()->setChecked(true);
    QTest::keyClick(m_window.get(), Qt::Key_F7);
    QTRY_VERIFY(!checkSite->isRunning());
    QCOMPARE(m_window->statusText(), checked("1 problem in 2 pages"));
    QCOMPARE(problems()->item(0)->text(), "index.qvif:Label 1: broken-link: \"" +
                                              server.url("/gone.qvif") +
                                              "\": answered 404 Not Found");
}

void CheckSiteWindowTest::checkNamesItsFolderAndOffersTheSiteAbove()
{
    write("index.qvif", TestPage()
                            .title("Home")
                            .button(1, "About", "about.qvif")
                            .button(2, "News", "news/today.qvif"));
    write(
        "news/today.qvif",
        TestPage().title("Today").button(1, "Home", "../index.qvif").button(2, "Old", "old.qvif"));
    write("news/old.qvif", TestPage().title("Old").button(1, "Today", "today.qvif"));
    // A page of a subfolder opened alone makes that folder the site, with no home page of its own.
    m_window->openPageFile(path("news/today.qvif"));
    QTest::keyClick(m_window.get(), Qt::Key_F7);
    auto *checkSite = control<CheckSiteCommand>(*m_window, "checkSite");
    QTRY_VERIFY(!checkSite->isRunning());
    QVERIFY2(
        m_window->statusText().endsWith(" in 2 pages of " + QDir::toNativeSeparators(path("news"))),
        qPrintable(m_window->statusText()));
    QVERIFY(checkSite->dock()->windowTitle().endsWith(QDir::toNativeSeparators(path("news"))));
    auto *offer = m_window->findChild<QWidget *>("siteCheckOffer");
    QVERIFY(offer && offer->isVisible());
    QVERIFY(m_window->findChild<QLabel *>("lblSiteCheckOffer")
                ->text()
                .startsWith(QDir::toNativeSeparators(m_site->path()) + " holds the home page"));
    QPushButton *checkFromAbove = checkSite->checkFromAboveButton();
    QCOMPARE(checkFromAbove->text(), "Check from " + QDir(m_site->path()).dirName());

    // From there the news pages are reached from the home page.
    QTest::mouseClick(checkFromAbove, Qt::LeftButton);
    QTRY_VERIFY(!checkSite->isRunning());
    QCOMPARE(m_window->statusText(), checked("1 problem in 4 pages"));
    QCOMPARE(problems()->count(), 1);
    QVERIFY(problems()->item(0)->text().startsWith("about.qvif:Button 2: broken-link"));
    QCOMPARE(control<SitePanel>(*m_window, "sitePanel")->currentSite(), m_site->path());
    // The folder checked now is the site's own: nothing above it is offered.
    QVERIFY(!offer->isVisible());
    QVERIFY(siteFolderAbove(m_site->path()).isEmpty());
    QCOMPARE(siteFolderAbove(path("news/deeper")), m_site->path());
}

void CheckSiteWindowTest::addToSiteWordsTakesAWordAndItsProblemsGo()
{
    write("about.qvif", TestPage()
                            .title("About")
                            .button(1, "Home", "index.qvif")
                            .button(2, "Gone", "gone.qvif")
                            .label(1, "Welcom")
                            .label(2, "Quorvane")
                            .label(3, "Quorvane's"));
    checkFromHome();
    QListWidget *list = problems();
    QTRY_COMPARE(list->count(), 4);
    QCOMPARE(list->item(2)->text(),
             QString("about.qvif:Label 2: spelling: \"Quorvane\" is not in the en-US dictionary"));
    QCOMPARE(list->item(3)->text(), QString("about.qvif:Label 3: spelling: \"Quorvane's\" is "
                                            "not in the en-US dictionary"));
    auto *add = m_window->findChild<QAction *>(QStringLiteral("mnuAddToSiteWords"));
    QVERIFY(add);
    QVERIFY(list->actions().contains(add));
    QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);

    // Only a spelling problem has a word to add.
    list->setCurrentRow(0);
    QVERIFY(!add->isEnabled());
    list->setCurrentRow(2);
    QVERIFY(add->isEnabled());
    add->trigger();
    QCOMPARE(readBytes(path("site-words.txt")), QByteArray("Quorvane\n"));
    // The word's problems go, its possessive's too; the others stay.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QString("about.qvif:Button 2: broken-link: \"gone.qvif\" "
                                            "leads to gone.qvif, which does not exist"));
    QCOMPARE(list->item(1)->text(),
             QString("about.qvif:Label 1: spelling: \"Welcom\" is not in the en-US dictionary"));
    QVERIFY(m_dialogs->errors.isEmpty());

    // Checked again, the site has the word.
    QTest::keyClick(m_window.get(), Qt::Key_F7);
    QTRY_VERIFY(!control<CheckSiteCommand>(*m_window, "checkSite")->isRunning());
    QCOMPARE(list->count(), 2);
}

// A FIFO where the word list should be is never waited for: the check ends, warns about it
// before the problems and counts the warning; Add to Site Words refuses it at once.
void CheckSiteWindowTest::aWordListThatIsNoFileIsWarnedAbout()
{
    write("about.qvif",
          TestPage().title("About").button(1, "Home", "index.qvif").label(1, "Quorvane"));
    QVERIFY(::mkfifo(QFile::encodeName(path("site-words.txt")).constData(), 0600) == 0);
    checkFromHome();
    QListWidget *list = problems();
    QCOMPARE(m_window->statusText(), checked("1 problem in 2 pages") + "; 1 warning");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(),
             QString("site-words.txt: warning: not an ordinary file: none of its words are taken"));
    QCOMPARE(list->item(1)->text(),
             QString("about.qvif:Label 1: spelling: \"Quorvane\" is not in the en-US dictionary"));
    // Opening the warning's line opens no page.
    doubleClick(list->item(0));
    QCOMPARE(m_window->pageFilePath(), path("index.qvif"));

    list->setCurrentRow(1);
    m_window->findChild<QAction *>(QStringLiteral("mnuAddToSiteWords"))->trigger();
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY2(m_dialogs->errors.last().contains("is not an ordinary file"),
             qPrintable(m_dialogs->errors.last()));
    QCOMPARE(list->count(), 2);
}

namespace {

// The pixels of the spell-check underline, which is red, within the field.
QList<QPoint> redPixels(QLineEdit *field)
{
    const QImage image = field->grab().toImage();
    QList<QPoint> red;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 150 && colour.green() < 110 && colour.blue() < 110)
                red.append({x, y});
        }
    }
    return red;
}

QStringList underlinedWords(QLineEdit *field)
{
    QStringList words;
    for (const TextWord &word : field->findChild<SpellingUnderline *>()->underlined())
        words.append(word.text);
    return words;
}

} // namespace

// As the user types, the caption and title fields underline the words the dictionary and the
// site's words do not know, in red under the word, and no longer once it is mended.
void CheckSiteWindowTest::captionFieldsUnderlineUnknownWords()
{
    QVERIFY(writeBytes(path("site-words.txt"), "Quorvane\n"));
    m_window->openPageFile(path("index.qvif"));
    m_window->selectElement(m_window->element(ElementKind::Button, 1));
    QLineEdit *caption = control<QLineEdit>(*m_window, "txtcmdCaption");
    QVERIFY(caption->isVisible());
    QVERIFY(caption->findChild<SpellingUnderline *>());
    caption->clear();
    QTest::keyClicks(caption, "Welcom to Quorvane");
    QTRY_COMPARE(underlinedWords(caption), QStringList{"Welcom"});
    const QList<QPoint> red = redPixels(caption);
    QVERIFY(!red.isEmpty());
    const int wordEnd = caption->fontMetrics().horizontalAdvance("Welcom") + 8;
    for (const QPoint &pixel : red)
        QVERIFY2(pixel.x() < wordEnd && pixel.y() > caption->height() / 2,
                 qPrintable(QString("red at %1, %2").arg(pixel.x()).arg(pixel.y())));

    caption->setCursorPosition(6);
    QTest::keyClick(caption, Qt::Key_E);
    QCOMPARE(caption->text(), QString("Welcome to Quorvane"));
    QCOMPARE(underlinedWords(caption), QStringList());
    QVERIFY(redPixels(caption).isEmpty());

    m_window->selectCanvas();
    control<QLineEdit>(*m_window, "txtTitle")->setText("Hom sweet hom");
    QCOMPARE(underlinedWords(control<QLineEdit>(*m_window, "txtTitle")),
             (QStringList{"Hom", "hom"}));
}

// A caption shows its unknown words underlined as soon as its element is selected, before any
// key is pressed: the dictionary is loaded once a field first shows words.
void CheckSiteWindowTest::fieldsUnderlineWithoutAKeystroke()
{
    write("index.qvif", TestPage().title("Hom").label(1, "Welcom to our galery"));
    m_window->openPageFile(path("index.qvif"));
    m_window->selectElement(m_window->element(ElementKind::Label, 1));
    QLineEdit *caption = control<QLineEdit>(*m_window, "txtlblCaption");
    QCOMPARE(caption->text(), QString("Welcom to our galery"));
    QTRY_COMPARE(underlinedWords(caption), (QStringList{"Welcom", "galery"}));
    QTRY_VERIFY(!redPixels(caption).isEmpty());
    m_window->selectCanvas();
    QTRY_COMPARE(underlinedWords(control<QLineEdit>(*m_window, "txtTitle")), QStringList{"Hom"});
}

// A page of a subfolder opened from its site's home page stays in that site: its fields take the
// words of the site's list, as the check of the site does, whether the site panel shows or not.
void CheckSiteWindowTest::underlinesTakeTheWordsOfTheSiteChecked()
{
    QVERIFY(writeBytes(path("site-words.txt"), "galery\n"));
    QVERIFY(QFile::remove(path("about.qvif")));
    write("index.qvif", TestPage().title("Home").button(1, "Sub", "sub/page.qvif"));
    write("sub/page.qvif", TestPage()
                               .title("Sub")
                               .button(1, "Home", "../index.qvif")
                               .label(1, "Our galery and the museeum"));
    checkFromHome();
    // The caption is too long for the label's box, too.
    QCOMPARE(problems()->count(), 2);
    QCOMPARE(
        problems()->item(1)->text(),
        QString("sub/page.qvif:Label 1: spelling: \"museeum\" is not in the en-US dictionary"));
    QVERIFY(control<SitePanel>(*m_window, "sitePanel")->dock()->isHidden());

    doubleClick(problems()->item(1));
    QTRY_COMPARE(m_window->pageFilePath(), path("sub/page.qvif"));
    QCOMPARE(control<SitePanel>(*m_window, "sitePanel")->currentSite(), m_site->path());
    QLineEdit *caption = control<QLineEdit>(*m_window, "txtlblCaption");
    QCOMPARE(caption->text(), QString("Our galery and the museeum"));
    QTRY_COMPARE(underlinedWords(caption), QStringList{"museeum"});

    // Checked from there, the site is still the one of the home page.
    QTest::keyClick(m_window.get(), Qt::Key_F7);
    QTRY_VERIFY(!control<CheckSiteCommand>(*m_window, "checkSite")->isRunning());
    QCOMPARE(m_window->statusText(), checked("2 problems in 2 pages"));
}

QTEST_MAIN(CheckSiteWindowTest)
#include "tst_check_site_window.moc"
