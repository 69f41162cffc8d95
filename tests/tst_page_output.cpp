#include "app/canvas.h"
#include "app/main_window.h"
#include "editor/selection_frame.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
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

// The text of a PDF file as poppler's pdftotext reads it, which the tests' install line installs.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: %1").arg(process.errorString());
    return QString::fromUtf8(process.readAllStandardOutput());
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
    void cancelledDialogsDoNothing();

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
    QCOMPARE(m_window->PageTitle, QStringLiteral("Wide"));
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
    QVERIFY(m_window->selectionFrame()->isVisible());
    const QString path = m_folder->filePath("selected.png");
    m_dialogs->savePictureAnswers << path;
    action(*m_window, "mnuExportPicture")->trigger();
    const QImage picture(path);
    QCOMPARE(picture.pixelColor(9, 9), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(10, 10), QColor(Qt::blue));
    QCOMPARE(picture.pixelColor(60, 40), QColor(Qt::white));
    QVERIFY(m_window->selectionFrame()->isVisible());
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
