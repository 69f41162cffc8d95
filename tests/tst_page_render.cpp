#include "app/canvas.h"
#include "app/main_window.h"
#include "app/page_drawing.h"
#include "browser/picture_queue.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString DemoPage = QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site/index.qvif");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a run of the program gave.
struct Run
{
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the real program as a script would on a machine with no display and no session.
Run runProgram(const QStringList &arguments, const QString &workingDirectory = QString())
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workingDirectory);
    program.start(QStringLiteral(QUORVANE_BINARY), arguments);
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

// A tool of poppler-utils, which the tests' install line installs.
QString runPoppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(tool, process.errorString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text as a reader compares it: ligatures taken apart ("ﬁ" is "fi"), runs of white space one space.
QString comparable(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).simplified();
}

// Every caption the demo page shows, buttons and labels.
QStringList demoCaptions()
{
    const PageReading reading = readPage(readPageFile(DemoPage).text);
    QStringList captions;
    for (int slot = 1; slot <= Page::SlotCount; ++slot) {
        if (reading.page.button(slot).shown)
            captions << reading.page.button(slot).caption;
        if (reading.page.label(slot).shown)
            captions << reading.page.label(slot).caption;
    }
    return captions;
}

// The texts of an SVG document's <text> elements, and how many <image> elements it has.
struct SvgContent
{
    QStringList texts;
    int images = 0;
    QString viewBox;
};

SvgContent readSvg(const QByteArray &svg)
{
    SvgContent content;
    QXmlStreamReader reader(svg);
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("svg"))
            content.viewBox = reader.attributes().value("viewBox").toString();
        else if (reader.name() == QLatin1String("text"))
            content.texts << reader.readElementText();
        else if (reader.name() == QLatin1String("image"))
            ++content.images;
    }
    return content;
}

} // namespace

// quorvane --render PAGE OUT with no display, and File > Export Page as Picture... writing what it
// writes: the page as the window draws it, its captions as text in a PDF and an SVG.
class PageRenderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void pdfHoldsTheCaptionsAsText();
    void svgHoldsTheCaptionsAsText();
    void pngIsWhatTheWindowExports();
    void nothingIsWrittenOnAnError_data();
    void nothingIsWrittenOnAnError();
    void picturesNotShownAreWarnedOf();
    void replacesOnlyItsOwnDrawings_data();
    void replacesOnlyItsOwnDrawings();
    void largeButtonKeepsItsFace();
    void elementsLieInTheirOrder();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_folder;
};

void PageRenderTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void PageRenderTest::pdfHoldsTheCaptionsAsText()
{
    const Run run = runProgram({"--render", DemoPage, "page.pdf"}, m_folder->path());
    QCOMPARE(run.exitCode, 0);
    // No toolkit message on either stream: scripts read them.
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.output, "Drew " + DemoPage + " into page.pdf, 700 x 420 pixels\n");

    const QString text = comparable(runPoppler("pdftotext", {path("page.pdf"), "-"}));
    for (const QString &caption : demoCaptions())
        QVERIFY2(text.contains(comparable(caption)), qPrintable(caption + " not in: " + text));
    // The text is set in a font embedded in the file, not painted as pixels.
    const QString fonts = runPoppler("pdffonts", {path("page.pdf")});
    QVERIFY2(fonts.split('\n').filter(QRegularExpression(R"(\byes\b)")).size() >= 1,
             qPrintable(fonts));
    // The page is the page's size at 96 pixels to the inch, its title the page's.
    const QString info = runPoppler("pdfinfo", {path("page.pdf")});
    QVERIFY2(info.contains(QRegularExpression(R"(Page size:\s+525 x 315 pts)")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(R"(Title:\s+Quorvane demo: home)")),
             qPrintable(info));
}

void PageRenderTest::svgHoldsTheCaptionsAsText()
{
    const Run run = runProgram({"--render", DemoPage, path("page.svg")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, QString());
    const SvgContent svg = readSvg(readFile(path("page.svg")));
    QCOMPARE(svg.viewBox, QStringLiteral("0 0 700 420"));
    const QString texts = comparable(svg.texts.join(' '));
    for (const QString &caption : demoCaptions())
        QVERIFY2(texts.contains(comparable(caption)), qPrintable(caption + " not in: " + texts));
    // The background and the three pictures stay pictures.
    QVERIFY2(svg.images >= 4, qPrintable(QString::number(svg.images)));
}

void PageRenderTest::pngIsWhatTheWindowExports()
{
    const Run run = runProgram({"--render", DemoPage, path("rendered.png")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, QString());

    Form1 window;
    ScriptedDialogs *dialogs = scriptDialogs(window);
    window.resize(1100, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.openPageFile(DemoPage);
    QTRY_VERIFY(window.pictureRequests().isEmpty());
    for (int slot = 1; slot <= 3; ++slot)
        QVERIFY(!window.picture(slot)->image().isNull());
    // What the window shows of the page at 100 %, nothing selected, is what is drawn.
    QTRY_VERIFY(window.canvas()->width() >= 700 && window.canvas()->height() >= 420);
    const QImage shown = window.canvas()->grab(QRect(0, 0, 700, 420)).toImage();
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
             QImage(path("rendered.png")).convertToFormat(QImage::Format_RGB32));

    window.selectElement(window.label(1));
    // At 200 %, with the first label selected, the export is still the page at 100 %, without
    // the editor's marks.
    window.findChild<QAction *>("mnuZoomIn")->trigger();
    window.findChild<QAction *>("mnuZoomIn")->trigger();
    QTRY_VERIFY(window.canvas()->width() > 700);
    dialogs->savePictureAnswers << path("exported.png");
    action(window, "mnuExportPicture")->trigger();

    const QImage rendered(path("rendered.png"));
    const QImage exported(path("exported.png"));
    QCOMPARE(rendered.size(), QSize(700, 420));
    QCOMPARE(exported.convertToFormat(rendered.format()), rendered);
}

void PageRenderTest::nothingIsWrittenOnAnError_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing page") << "absent.qvif"
                                  << "out.png"
                                  << "absent.qvif: error: no such file";
    QTest::newRow("a folder") << "."
                              << "out.png"
                              << ".: error: not a regular file";
    QTest::newRow("no page") << "notes.qvif"
                             << "out.pdf"
                             << "notes.qvif: error: holds no page lines";
    QTest::newRow("too large to be a page")
        << "huge.qvif"
        << "out.svg"
        << "huge.qvif: error: The file is too large to be a page.";
    QTest::newRow("unknown kind of file")
        << DemoPage << "out.jpg"
        << "out.jpg: error: cannot draw into a file of this kind; name it .png, .pdf or .svg";
    QTest::newRow("no suffix") << DemoPage << "out"
                               << "out: error: cannot draw into a file of this kind; name it "
                                  ".png, .pdf or .svg";
    QTest::newRow("folder missing")
        << DemoPage << "absent/out.pdf"
        << "absent/out.pdf: error: cannot be written: No such file or directory";
    QTest::newRow("a file of the user's")
        << DemoPage << "mine.png"
        << "mine.png: error: a file that Quorvane did not draw is there; it is left as it is";
}

void PageRenderTest::nothingIsWrittenOnAnError()
{
    QFETCH(QString, page);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QVERIFY(writeFile(path("notes.qvif"), "Shopping: bread, milk\n"));
    QVERIFY(writeFile(path("mine.png"), "my own picture"));
    {
        QFile huge(path("huge.qvif"));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(MaximumPageFileSize + 1));
    }
    const QStringList before = QDir(m_folder->path()).entryList(QDir::Files);

    const Run run = runProgram({"--render", page, output}, m_folder->path());
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errors, error + '\n');
    QCOMPARE(run.output, QString());
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), before);
    QCOMPARE(readFile(path("mine.png")), QByteArray("my own picture"));
}

void PageRenderTest::picturesNotShownAreWarnedOf()
{
    QVERIFY(QDir(m_folder->path()).mkdir("images"));
    QImage square(20, 20, QImage::Format_RGB32);
    square.fill(Qt::green);
    QVERIFY(square.save(path("images/square.png")));
    QVERIFY(writeFile(path("images/broken.png"), "not a picture"));
    // Four pictures: one that shows, one missing, one that is no picture, one on the web; the
    // background on the web too.
    QByteArray page = "ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=3\r\nTitle=Pictures\r\n"
                      "Color=16777215\r\nBackground=http://127.0.0.1:9/sky.png\r\n";
    const QStringList sources{"images/square.png", "images/absent.png", "images/broken.png",
                              "http://127.0.0.1:9/cat.png"};
    for (int slot = 1; slot <= 4; ++slot)
        page += QStringLiteral("%1px=%2\r\n%1py=10\r\n%1pwidth=0\r\n%1pheight=0\r\n"
                               "%1ppicture=%3\r\n%1plink=\r\n%1pborder=0\r\n")
                    .arg(slot)
                    .arg(10 + 30 * (slot - 1))
                    .arg(sources.at(slot - 1))
                    .toUtf8();
    QVERIFY(writeFile(path("pictures.qvif"), page));

    const Run run = runProgram({"--render", "pictures.qvif", "pictures.png"}, m_folder->path());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.errors, QString());
    const QString folder = m_folder->path();
    QCOMPARE(run.output.split('\n'),
             QStringList({"pictures.qvif:Page: warning: background picture "
                          "http://127.0.0.1:9/sky.png not fetched: pictures on the web are not "
                          "drawn",
                          "pictures.qvif:Picture 2: warning: picture " + folder +
                              "/images/absent.png not shown: no such file",
                          "pictures.qvif:Picture 3: warning: picture " + folder +
                              "/images/broken.png not shown: not a picture in a format this "
                              "program reads",
                          "pictures.qvif:Picture 4: warning: picture http://127.0.0.1:9/cat.png "
                          "not fetched: pictures on the web are not drawn",
                          "Drew pictures.qvif into pictures.png, 30 x 30 pixels", ""}));
    // The picture that could be shown is drawn at its own size.
    const QImage drawn(path("pictures.png"));
    QCOMPARE(drawn.size(), QSize(30, 30));
    QCOMPARE(drawn.pixelColor(15, 15), QColor(Qt::green));
    QCOMPARE(drawn.pixelColor(5, 5), QColor(Qt::white));
}

void PageRenderTest::replacesOnlyItsOwnDrawings_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << "page.png";
    QTest::newRow("PDF") << "page.PDF";
    QTest::newRow("SVG") << "page.svg";
}

void PageRenderTest::replacesOnlyItsOwnDrawings()
{
    QFETCH(QString, name);
    // An empty file holds nothing to lose; the drawing written over it is the program's own, and
    // is replaced by the next.
    QVERIFY(writeFile(path(name), QByteArray()));
    QCOMPARE(runProgram({"--render", DemoPage, path(name)}).exitCode, 0);
    QVERIFY(readFile(path(name)).size() > 1000);
    QCOMPARE(runProgram({"--render", DemoPage, path(name)}).exitCode, 0);

    // A file of the same kind that another program made is the user's.
    QFile::remove(path(name));
    if (name.endsWith(".png")) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path(name), "PNG"));
    } else if (name.endsWith(".PDF")) {
        QPdfWriter writer(path(name));
        writer.setCreator("A word processor");
        QPainter painter(&writer);
        painter.drawText(QPoint(100, 100), "Quorvane");
    } else {
        QVERIFY(writeFile(path(name), "<?xml version=\"1.0\"?>\n<svg><desc>A page drawn by hand"
                                      "</desc><text>Quorvane</text></svg>\n"));
    }
    const QByteArray mine = readFile(path(name));
    QVERIFY(!mine.isEmpty());
    const Run run = runProgram({"--render", DemoPage, path(name)});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains("a file that Quorvane did not draw is there"),
             qPrintable(run.errors));
    QCOMPARE(readFile(path(name)), mine);
}

void PageRenderTest::largeButtonKeepsItsFace()
{
    // The window renders the face of a large button only where it is in view; a drawing is in
    // no view, and still has the whole face.
    PageContent content;
    content.page.colour = 0xFFFFFF;
    ButtonBlock &button = content.page.button(1);
    button.left = 10;
    button.top = 10;
    button.width = 1200;
    button.height = 1000;
    button.caption = QStringLiteral("Large");
    button.shown = true;
    const PageDrawing drawing(content);
    QCOMPARE(drawing.size(), QSize(1210, 1010));
    const QImage picture = drawing.picture();
    const QColor page(Qt::white);
    QCOMPARE(picture.pixelColor(5, 500), page);
    // Its frame all round, and its face shaded down to its bottom.
    for (const QPoint edge :
         {QPoint(10, 500), QPoint(1209, 500), QPoint(600, 10), QPoint(600, 1009)})
        QVERIFY2(picture.pixelColor(edge) != page,
                 qPrintable(QStringLiteral("%1, %2").arg(edge.x()).arg(edge.y())));
    QVERIFY(picture.pixelColor(600, 990) != page);
}

void PageRenderTest::elementsLieInTheirOrder()
{
    // Two opaque labels over each other, blue in slot 1 and red in slot 2.
    PageContent content;
    for (const auto &[slot, colour] : {std::pair(1, 0xFF0000u), std::pair(2, 0x0000FFu)}) {
        LabelBlock &label = content.page.label(slot);
        label.left = 0;
        label.top = 0;
        label.width = 40;
        label.height = 20;
        label.caption = QString();
        label.backColour = colour;
        label.shown = true;
    }
    // As a page file is shown, the later slot lies on top...
    QCOMPARE(PageDrawing(content).picture().pixelColor(20, 10), QColor(Qt::red));
    // ...unless the window holds them in another order.
    content.stacking = {{ElementKind::Label, 2}, {ElementKind::Label, 1}};
    QCOMPARE(PageDrawing(content).picture().pixelColor(20, 10), QColor(Qt::blue));
}

QTEST_MAIN(PageRenderTest)
#include "tst_page_render.moc"
