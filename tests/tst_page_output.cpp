#include "app/canvas.h"
#include "app/elements.h"
#include "app/main_window.h"
#include "app/page_output_commands.h"
#include "browser/picture_queue.h"
#include "editor/selection_frame.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// A white page with a blue label near its corner, a red one far past the window's edge and a
// transparent one between them, and a button.
const QByteArray WidePage =
    "ButtonNum=0\r\nLabelNum=2\r\nPictureNum=-1\r\nTitle=Wide\r\nColor=16777215\r\n"
    "1lx=10\r\n1ly=10\r\n1lwidth=50\r\n1lheight=30\r\n1lcap=\r\n1lbcolor=16711680\r\n"
    "1lfcolor=0\r\n1lopaque=1\r\n1lalign=0\r\n1lborder=0\r\n1llink=\r\n1lfontsize=9\r\n"
    "2lx=1900\r\n2ly=1400\r\n2lwidth=100\r\n2lheight=40\r\n2lcap=\r\n2lbcolor=255\r\n"
    "2lfcolor=0\r\n2lopaque=1\r\n2lalign=0\r\n2lborder=0\r\n2llink=\r\n2lfontsize=9\r\n"
    "3lx=100\r\n3ly=100\r\n3lwidth=50\r\n3lheight=30\r\n3lcap=\r\n3lbcolor=255\r\n"
    "3lfcolor=0\r\n3lopaque=0\r\n3lalign=0\r\n3lborder=0\r\n3llink=\r\n3lfontsize=9\r\n"
    "1bx=300\r\n1by=300\r\n1bwidth=120\r\n1bheight=33\r\n1bcap=Wide button\r\n1blink=\r\n";

// What a tool of poppler-utils, which the tests' install line installs, says of a PDF file.
QString runPoppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(tool, process.errorString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF file as poppler's pdftotext reads it.
QString pdfText(const QString &pdf)
{
    return runPoppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
}

// A white page whose red picture of 160 x 96 pixels shows in a box of 30 x 30, with a button
// whose caption is wider than the button, and a label of words that fonts join into ligatures.
const QByteArray CutPage =
    "ButtonNum=0\r\nLabelNum=0\r\nPictureNum=0\r\nTitle=Cut\r\nColor=16777215\r\n"
    "1px=20\r\n1py=20\r\n1pwidth=30\r\n1pheight=30\r\n1ppicture=wide.png\r\n1plink=\r\n"
    "1pborder=0\r\n"
    "1lx=20\r\n1ly=130\r\n1lwidth=280\r\n1lheight=20\r\n1lcap=The official file\r\n"
    "1lbcolor=16777215\r\n1lfcolor=0\r\n1lopaque=0\r\n1lalign=0\r\n1lborder=0\r\n1llink=\r\n"
    "1lfontsize=10\r\n"
    "1bx=200\r\n1by=20\r\n1bwidth=60\r\n1bheight=30\r\n"
    "1bcap=Hidden Hidden Middle Hidden Hidden\r\n1blink=\r\n";

// The smallest rectangle that holds every clearly red pixel of the picture.
QRect redArea(const QImage &picture)
{
    QRect area;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.red() > 192 && colour.green() < 64 && colour.blue() < 64)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

// File > Export Page as Picture... and File > Print...: the whole page, however little of it the
// window shows, as a PNG and on paper.
class PageOutputTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pictureHoldsTheWholePage();
    void pictureLeavesOutTheEditorsMarks();
    void documentsHoldTheCaptionsAsText();
    void unknownKindIsRefused();
    void printingToPdfGivesAPdf();
    void printingCutsEachElementToItsBox();
    void cancelledDialogsDoNothing();
    void picturesFromTheSitesRoot_data();
    void picturesFromTheSitesRoot();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Form1> m_window;
    ScriptedDialogs *m_dialogs = nullptr;
};

void PageOutputTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(writeFile(m_folder->filePath("wide.qvif"), WidePage));
    m_window = std::make_unique<Form1>();
    m_dialogs = scriptDialogs(*m_window);
    m_window->resize(800, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->openPageFile(m_folder->filePath("wide.qvif"));
    QCOMPARE(m_window->document().page().title, QStringLiteral("Wide"));
}

void PageOutputTest::cleanup()
{
    m_window.reset();
    m_folder.reset();
}

void PageOutputTest::pictureHoldsTheWholePage()
{
    QVERIFY(m_window->width() < 1900);
    const QString path = m_folder->filePath("wide");
    m_dialogs->savePictureAnswers << path;
    action(*m_window, "mnuExportPicture")->trigger();
    QCOMPARE(m_dialogs->lastSuggestedPicture, m_folder->filePath("wide.png"));
    const QImage picture(path + ".png");
    QCOMPARE(picture.size(), QSize(2000, 1440));
    QCOMPARE(picture.pixelColor(30, 25), QColor(Qt::blue));
    QCOMPARE(picture.pixelColor(1950, 1420), QColor(Qt::red));
    QCOMPARE(picture.pixelColor(1000, 700), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(125, 115), QColor(Qt::white));
    QCOMPARE(m_window->statusText(),
             QStringLiteral("Saved the page, 2000 x 1440 pixels, to %1.png").arg(path));
}

void PageOutputTest::documentsHoldTheCaptionsAsText()
{
    m_dialogs->savePictureAnswers << m_folder->filePath("wide.pdf")
                                  << m_folder->filePath("wide.svg");
    action(*m_window, "mnuExportPicture")->trigger();
    action(*m_window, "mnuExportPicture")->trigger();
    QVERIFY(m_dialogs->errors.isEmpty());
    const QString text = pdfText(m_folder->filePath("wide.pdf"));
    QVERIFY2(text.contains("Wide button"), qPrintable(text));
    QFile svg(m_folder->filePath("wide.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    QVERIFY(drawing.contains(R"(viewBox="0 0 2000 1440")"));
    QVERIFY(drawing.contains(">Wide button</text>"));
}

void PageOutputTest::unknownKindIsRefused()
{
    const QString path = m_folder->filePath("wide.jpg");
    m_dialogs->savePictureAnswers << path;
    action(*m_window, "mnuExportPicture")->trigger();
    QCOMPARE(m_dialogs->errors,
             QStringList("Could not save " + path + ": name it .png, .pdf or .svg"));
    QVERIFY(!QFile::exists(path));
}

void PageOutputTest::pictureLeavesOutTheEditorsMarks()
{
    // The first label selected: the editor frames it with handles.
    m_window->selectElement(m_window->label(1));
    QVERIFY(m_window->editor().selectionFrame()->isVisible());
    const QString path = m_folder->filePath("selected.png");
    m_dialogs->savePictureAnswers << path;
    action(*m_window, "mnuExportPicture")->trigger();
    const QImage picture(path);
    QCOMPARE(picture.pixelColor(9, 9), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(10, 10), QColor(Qt::blue));
    QCOMPARE(picture.pixelColor(60, 40), QColor(Qt::white));
    QVERIFY(m_window->editor().selectionFrame()->isVisible());
}

void PageOutputTest::printingToPdfGivesAPdf()
{
    QCOMPARE(action(*m_window, "mnuPrint")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    const QString pdf = m_folder->filePath("wide.pdf");
    m_dialogs->printAnswers << pdf;
    action(*m_window, "mnuPrint")->trigger();
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(file.size() > 1000);
    // 2000 pixels are wider than a sheet: the page is scaled down to fit.
    QVERIFY2(m_window->statusText().startsWith("Printed the page at "),
             qPrintable(m_window->statusText()));
    // Its captions are printed as text, not as a picture of them.
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains("Wide button"), qPrintable(text));
}

void PageOutputTest::printingCutsEachElementToItsBox()
{
    QImage wide(160, 96, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QVERIFY(wide.save(m_folder->filePath("wide.png")));
    QVERIFY(writeFile(m_folder->filePath("cut.qvif"), CutPage));
    m_window->openPageFile(m_folder->filePath("cut.qvif"));
    QTRY_VERIFY(m_window->pictureRequests().isEmpty());
    QVERIFY(!m_window->picture(1)->image().isNull());
    const QString pdf = m_folder->filePath("cut.pdf");
    m_dialogs->printAnswers << pdf;
    control<PageOutputCommands>(*m_window, "pageOutput")->printAction()->trigger();
    QCOMPARE(m_window->statusText(), QStringLiteral("Printed the page"));

    // On paper at its own size, where the sheet's margins put it, the picture is cut to its box.
    runPoppler("pdftoppm", {"-r", "96", "-png", pdf, m_folder->filePath("cut")});
    const QRect red = redArea(QImage(m_folder->filePath("cut-1.png")));
    QVERIFY2(qAbs(red.width() - 30) <= 1 && qAbs(red.height() - 30) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(red.width()).arg(red.height())));
    // Of the captions only what the window shows is printed, in plain letters.
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains("Middle") && !text.contains("Hidden"), qPrintable(text));
    QVERIFY2(text.contains("The official file"), qPrintable(text));
    // The picture is printed lossless, and the button as paths.
    const QStringList images =
        runPoppler("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(images.size(), 1);
    QVERIFY2(!images.first().contains("jpeg"), qPrintable(images.first()));
}

void PageOutputTest::picturesFromTheSitesRoot_data()
{
    QTest::addColumn<bool>("browsing");
    QTest::newRow("opened in the editor") << false;
    QTest::newRow("browsed at its file:// address") << true;
}

void PageOutputTest::picturesFromTheSitesRoot()
{
    QFETCH(bool, browsing);
    // A page a folder below its site's home page names its picture from the site's folder.
    const QString site = m_folder->filePath("site");
    QVERIFY(QDir().mkpath(site + "/images") && QDir().mkpath(site + "/pages"));
    QImage square(20, 20, QImage::Format_RGB32);
    square.fill(Qt::green);
    QVERIFY(square.save(site + "/images/square.png"));
    const QByteArray page = "ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=0\r\nTitle=Square\r\n"
                            "Color=16777215\r\n1px=10\r\n1py=10\r\n1pwidth=0\r\n1pheight=0\r\n"
                            "1ppicture=/images/square.png\r\n1plink=\r\n1pborder=0\r\n";
    QVERIFY(writeFile(site + "/index.qvif", page));
    QVERIFY(writeFile(site + "/pages/square.qvif", page));

    if (browsing) {
        m_window->findChild<QAction *>("mnuInternet")->trigger();
        QVERIFY(m_window->BrowserMode);
        control<QLineEdit>(*m_window, "txtAddress")
            ->setText(QUrl::fromLocalFile(site + "/pages/square.qvif").toString());
        QTest::mouseClick(control<QPushButton>(*m_window, "cmdGo"), Qt::LeftButton);
    } else {
        m_window->openPageFile(site + "/pages/square.qvif");
    }
    QTRY_COMPARE(m_window->document().page().title, QStringLiteral("Square"));
    QTRY_VERIFY(m_window->pictureRequests().isEmpty());
    QCOMPARE(m_window->picture(1)->image().size(), QSize(20, 20));

    const QString exported = m_folder->filePath("square.png");
    m_dialogs->savePictureAnswers << exported;
    control<PageOutputCommands>(*m_window, "pageOutput")->exportPictureAction()->trigger();
    QCOMPARE(QImage(exported).pixelColor(20, 20), QColor(Qt::green));
}

void PageOutputTest::cancelledDialogsDoNothing()
{
    const QString before = m_window->statusText();
    action(*m_window, "mnuExportPicture")->trigger();
    action(*m_window, "mnuPrint")->trigger();
    QCOMPARE(m_window->statusText(), before);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList("wide.qvif"));
}

QTEST_MAIN(PageOutputTest)
#include "tst_page_output.moc"
