#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_drawing.h"
#include "app/page_window.h"
#include "browser/picture_queue.h"
#include "document/page_document.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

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

#include <cerrno>

#include <sys/resource.h>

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
Run runProgram(const QStringList &arguments, const QString &workingDirectory = QString(),
               rlim_t fileSizeLimit = RLIM_INFINITY)
{
    QProcess program;
    // A file size limit fails a write part of the way through, as a full disk does.
    program.setChildProcessModifier([fileSizeLimit] {
        if (fileSizeLimit == RLIM_INFINITY)
            return;
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = fileSizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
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

// The share of the pixels of two pictures of one size that differ clearly, by more than a quarter
// of a colour channel's range: the edges of letters, which two rasterisers smooth each their own
// way, differ less; an area drawn in one and not in the other more.
double clearlyDifferent(const QImage &first, const QImage &second)
{
    if (first.size() != second.size() || first.isNull())
        return 1.0;
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int most = std::max({std::abs(qRed(left[x]) - qRed(right[x])),
                                       std::abs(qGreen(left[x]) - qGreen(right[x])),
                                       std::abs(qBlue(left[x]) - qBlue(right[x]))});
            if (most > 64)
                ++different;
        }
    }
    return double(different) / (qint64(a.width()) * a.height());
}

// Whether every pixel of the area is white, give or take the smoothing of a rasteriser.
bool isWhite(const QImage &picture, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.red() < 224 || colour.green() < 224 || colour.blue() < 224)
                return false;
        }
    }
    return true;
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
    // The font sizes of the texts.
    QStringList fontSizes;
    // The rectangles of the clip paths by their ids.
    QHash<QString, QRect> clipBoxes;
    // The text and pictures that no group cuts to a clip path.
    int uncut = 0;
    bool wellFormed = false;
};

SvgContent readSvg(const QByteArray &svg)
{
    SvgContent content;
    QXmlStreamReader reader(svg);
    QStringList clipPaths;
    QString clipPathId;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("g") && !clipPaths.isEmpty())
            clipPaths.removeLast();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("svg")) {
            content.viewBox = attributes.value("viewBox").toString();
        } else if (reader.name() == QLatin1String("g")) {
            clipPaths << attributes.value("clip-path").toString();
        } else if (reader.name() == QLatin1String("clipPath")) {
            clipPathId = attributes.value("id").toString();
        } else if (reader.name() == QLatin1String("rect") && !clipPathId.isEmpty()) {
            content.clipBoxes.insert(clipPathId, QRect(attributes.value("x").toInt(),
                                                       attributes.value("y").toInt(),
                                                       attributes.value("width").toInt(),
                                                       attributes.value("height").toInt()));
            clipPathId.clear();
        } else if (reader.name() == QLatin1String("text") ||
                   reader.name() == QLatin1String("image")) {
            if (clipPaths.filter(QRegularExpression(R"(^url\(#.+\)$)")).isEmpty())
                ++content.uncut;
            if (reader.name() == QLatin1String("image")) {
                ++content.images;
            } else {
                content.fontSizes << attributes.value("font-size").toString();
                content.texts << reader.readElementText();
            }
        }
    }
    content.wellFormed = !reader.hasError();
    return content;
}

// A page file of the lines given, CRLF after each.
QByteArray pageFile(const QStringList &lines)
{
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

QStringList pictureLines(int slot, QPoint at, QSize size, const QString &picture)
{
    const QString n = QString::number(slot);
    return {n + "px=" + QString::number(at.x()),
            n + "py=" + QString::number(at.y()),
            n + "pwidth=" + QString::number(size.width()),
            n + "pheight=" + QString::number(size.height()),
            n + "ppicture=" + picture,
            n + "plink=",
            n + "pborder=0"};
}

QStringList labelLines(int slot, QRect box, const QString &caption, int alignment = 0,
                       int points = 10)
{
    const QString n = QString::number(slot);
    return {n + "lx=" + QString::number(box.x()),
            n + "ly=" + QString::number(box.y()),
            n + "lwidth=" + QString::number(box.width()),
            n + "lheight=" + QString::number(box.height()),
            n + "lcap=" + caption,
            n + "lbcolor=16711680",
            n + "lfcolor=0",
            n + "lopaque=" + QString(caption.isEmpty() ? "1" : "0"),
            n + "lalign=" + QString::number(alignment),
            n + "lborder=0",
            n + "llink=",
            n + "lfontsize=" + QString::number(points)};
}

// The boxes of the page that CutPage describes, and what they hold.
const QRect PictureBox(20, 20, 30, 30);
const QSize PictureSize(160, 96);
const QRect ButtonBox(200, 20, 60, 30);
const QRect LongWordBox(20, 130, 60, 20);
const QRect LigaturesBox(100, 130, 280, 20);
const QRect WrappingBox(20, 170, 150, 30);
const QRect CornerBox(380, 220, 20, 20);

// A white page of 400 x 240 pixels whose elements show more than their boxes hold, as the window
// shows them: a picture larger than its box, a button whose caption is wider than the button, a
// label whose one word is wider than the label, a label whose second line is cut off, and a
// right-aligned label of words that fonts join into ligatures. Nothing lies in the 130 x 96 pixels
// right of and below the picture's box but what the window cuts off.
QByteArray cutPage()
{
    QStringList lines{"ButtonNum=0", "LabelNum=3", "PictureNum=0", "Title=Cut", "Color=16777215"};
    lines << pictureLines(1, PictureBox.topLeft(), PictureBox.size(), "wide.png");
    lines << labelLines(1, LongWordBox, "Beginningmiddleandhiddenend");
    lines << labelLines(2, LigaturesBox, "The official file", 1);
    lines << labelLines(3, WrappingBox, "Visible Secondline", 0, 18);
    lines << labelLines(4, CornerBox, QString());
    lines << "1bx=" + QString::number(ButtonBox.x()) << "1by=" + QString::number(ButtonBox.y())
          << "1bwidth=" + QString::number(ButtonBox.width())
          << "1bheight=" + QString::number(ButtonBox.height())
          << "1bcap=Hidden Hidden Middle Hidden Hidden"
          << "1blink=";
    return pageFile(lines);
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
    void aPageBeyondTheLargestDrawingIsToldCut();
    void aDrawingTheDiskCannotTakeKeepsTheOneBefore_data();
    void aDrawingTheDiskCannotTakeKeepsTheOneBefore();
    void elementsLieInTheirOrder();
    void pdfShowsWhatTheWindowShows();
    void svgShowsWhatTheWindowShows();
    void fullPathsLeadFromTheSite_data();
    void fullPathsLeadFromTheSite();

private:
    QString path(const QString &name) const { return m_folder->filePath(name); }
    // Writes the cut page and its picture into the folder, and draws it into a PNG and OUT.
    bool drawCutPage(const QString &output);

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

    const std::unique_ptr<PageWindow> ownWindow = createPageWindow();

    PageWindow &window = *ownWindow;
    ScriptedDialogs *dialogs = scriptDialogs(window);
    window.resize(1100, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.openPageFile(DemoPage);
    QTRY_VERIFY(pictureRequests(window).isEmpty());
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
        << "absent/out.pdf: error: cannot be written: there is no folder absent";
    QTest::newRow("a folder") << DemoPage << "drawing.svg"
                              << "drawing.svg: error: a folder is there; name a file to draw into";
    QTest::newRow("a file of the user's")
        << DemoPage << "mine.png"
        << "mine.png: error: a file that Quorvane did not draw, or changed since it drew it, is "
           "there; it is left as it is";
    // OUT is looked at first: no warning is printed about a page that will not be drawn.
    QTest::newRow("a file of the user's for a page with warnings")
        << "warned.qvif"
        << "mine.png"
        << "mine.png: error: a file that Quorvane did not draw, or changed since it drew it, is "
           "there; it is left as it is";
}

void PageRenderTest::nothingIsWrittenOnAnError()
{
    QFETCH(QString, page);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QVERIFY(writeFile(path("notes.qvif"), "Shopping: bread, milk\n"));
    QVERIFY(writeFile(path("mine.png"), "my own picture"));
    QVERIFY(writeFile(path("warned.qvif"),
                      pageFile(QStringList{"PictureNum=0"}
                               << pictureLines(1, QPoint(0, 0), QSize(9, 9), "absent.png"))));
    QVERIFY(QDir(m_folder->path()).mkdir("drawing.svg"));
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
    // Pictures: one that shows, one missing, one that is no picture, one on the web; the
    // background on the web too.
    QByteArray page = "ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=4\r\nTitle=Pictures\r\n"
                      "Color=16777215\r\nBackground=http://127.0.0.1:9/sky.png\r\n";
    // And one that holds its picture in a data: address, which is cut short in the warning.
    const QString data = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAAD"
                         "ElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC";
    const QStringList sources{"images/square.png", "images/absent.png", "images/broken.png",
                              "http://127.0.0.1:9/cat.png", data};
    for (int slot = 1; slot <= 5; ++slot)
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
                          "pictures.qvif:Picture 5: warning: picture " + data.left(57) +
                              "... not shown: pictures at data: addresses are not drawn",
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

    // A copy carries the program's mark, but nothing tells it was not changed since.
    const QByteArray drawn = readFile(path(name));
    QVERIFY(writeFile(path("copy-" + name), drawn));
    QCOMPARE(runProgram({"--render", DemoPage, path("copy-" + name)}).exitCode, 2);
    QCOMPARE(readFile(path("copy-" + name)), drawn);

    // Changed since, the drawing keeps the program's mark but is the user's now, by whatever name.
    QVERIFY(QFile::link(m_folder->path(), path("alias")));
    QFile drawing(path(name));
    QVERIFY(drawing.open(QIODevice::Append));
    QVERIFY(drawing.write("\n% my notes\n") > 0);
    drawing.close();
    const QByteArray edited = readFile(path(name));
    const Run refused = runProgram({"--render", DemoPage, path(name)});
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.errors.contains("or changed since it drew it"), qPrintable(refused.errors));
    QCOMPARE(runProgram({"--render", DemoPage, path("alias/" + name)}).exitCode, 2);
    QCOMPARE(readFile(path(name)), edited);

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
    QVERIFY2(run.errors.contains("a file that Quorvane did not draw, or changed since it drew it"),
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

void PageRenderTest::aDrawingTheDiskCannotTakeKeepsTheOneBefore_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << "page.png";
    QTest::newRow("PDF") << "page.pdf";
    QTest::newRow("SVG") << "page.svg";
}

// A drawing that the disk takes only in part is told as not written, with the system's reason,
// and the drawing written before stays whole.
void PageRenderTest::aDrawingTheDiskCannotTakeKeepsTheOneBefore()
{
    QFETCH(QString, name);
    QCOMPARE(runProgram({"--render", DemoPage, path(name)}).exitCode, 0);
    const QByteArray before = readFile(path(name));
    QVERIFY(before.size() > 4096);
    const Run run = runProgram({"--render", DemoPage, path(name)}, QString(), 4096);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errors,
             path(name) + ": error: cannot be written: " + qt_error_string(EFBIG) + "\n");
    QVERIFY2(!run.output.contains("Drew"), qPrintable(run.output));
    QCOMPARE(readFile(path(name)), before);
}

// An element placed farther than any drawing reaches is left out of it, and said to be.
void PageRenderTest::aPageBeyondTheLargestDrawingIsToldCut()
{
    QVERIFY(writeFile(path("far.qvif"),
                      pageFile(QStringList{"PictureNum=1"}
                               << pictureLines(1, QPoint(9000, 10), QSize(20, 20), QString()))));
    const Run run = runProgram({"--render", path("far.qvif"), path("far.png")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(
        run.output.split('\n'),
        QStringList({path("far.qvif") + ":Page: warning: drawn only up to 8192 x 30 pixels, "
                                        "of the 9020 x 30 its elements reach",
                     "Drew " + path("far.qvif") + " into " + path("far.png") + ", 8192 x 30 pixels",
                     ""}));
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

bool PageRenderTest::drawCutPage(const QString &output)
{
    QImage wide(PictureSize, QImage::Format_RGB32);
    wide.fill(Qt::red);
    if (!wide.save(path("wide.png")) || !writeFile(path("cut.qvif"), cutPage()))
        return false;
    const Run png = runProgram({"--render", "cut.qvif", "cut.png"}, m_folder->path());
    const Run drawn = runProgram({"--render", "cut.qvif", output}, m_folder->path());
    return png.exitCode == 0 && drawn.exitCode == 0 && drawn.errors.isEmpty();
}

void PageRenderTest::pdfShowsWhatTheWindowShows()
{
    QVERIFY(drawCutPage("cut.pdf"));
    // The window, and so the PNG, cut the picture to its box.
    const QImage png(path("cut.png"));
    QCOMPARE(png.size(), QSize(400, 240));
    const QRect pastThePicture(PictureBox.right() + 2, PictureBox.top() + 2, 120, 90);
    const QRect belowThePicture(PictureBox.left() + 2, PictureBox.bottom() + 2, 150, 60);
    QVERIFY(isWhite(png, pastThePicture) && isWhite(png, belowThePicture));
    QCOMPARE(png.pixelColor(PictureBox.center()), QColor(Qt::red));

    // The PDF, drawn into pixels by poppler, is the PNG but for the smoothing of the letters.
    runPoppler("pdftoppm", {"-r", "96", "-png", path("cut.pdf"), path("cut-pdf")});
    const QImage pdf(path("cut-pdf-1.png"));
    QCOMPARE(pdf.size(), png.size());
    QVERIFY(isWhite(pdf, pastThePicture) && isWhite(pdf, belowThePicture));
    const double different = clearlyDifferent(png, pdf);
    QVERIFY2(different < 0.02, qPrintable(QString::number(different)));

    // Its text holds what the window shows of each caption and nothing it cuts off, in plain
    // letters that can be searched for: no ligature.
    const QString text = runPoppler("pdftotext", {path("cut.pdf"), "-"});
    QVERIFY2(text.contains("Middle") && !text.contains("Hidden"), qPrintable(text));
    QVERIFY2(text.contains("Begin") && !text.contains("middle") && !text.contains("hiddenend"),
             qPrintable(text));
    QVERIFY2(text.contains("The official file"), qPrintable(text));
    QVERIFY2(text.contains("Visible"), qPrintable(text));

    // The picture stays lossless, and the button is drawn as paths, not as a picture of it.
    const QStringList images =
        runPoppler("pdfimages", {"-list", path("cut.pdf")}).split('\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(images.size(), 1);
    QVERIFY2(images.first().contains(QRegularExpression(R"(\b160\s+96\s+rgb\b.*\bimage\b)")),
             qPrintable(images.first()));
}

void PageRenderTest::svgShowsWhatTheWindowShows()
{
    QVERIFY(drawCutPage("cut.svg"));
    const SvgContent svg = readSvg(readFile(path("cut.svg")));
    QVERIFY(svg.wellFormed);
    QCOMPARE(svg.viewBox, QStringLiteral("0 0 400 240"));
    // Every element is cut to its box by a clip path, as the window cuts it, and so is every text
    // and picture.
    QList<QRect> boxes = svg.clipBoxes.values();
    std::sort(boxes.begin(), boxes.end(), [](const QRect &a, const QRect &b) {
        return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
    });
    QCOMPARE(boxes, QList<QRect>({QRect(0, 0, 400, 240), PictureBox, ButtonBox, LongWordBox,
                                  LigaturesBox, WrappingBox, CornerBox}));
    QCOMPARE(svg.uncut, 0);
    QCOMPARE(svg.images, 1);
    // What the cut hides is not there to be found.
    const QString texts = svg.texts.join(' ');
    QVERIFY2(texts.contains("Middle") && !texts.contains("Hidden"), qPrintable(texts));
    QVERIFY2(!texts.contains("hiddenend"), qPrintable(texts));
    // Fonts are given in the whole pixels the window draws them at: 13 for 10 points, 24 for 18,
    // 12 for the buttons' 9.
    QVERIFY2(svg.fontSizes.filter(QRegularExpression(R"(^\d+$)")).size() == svg.fontSizes.size(),
             qPrintable(svg.fontSizes.join(' ')));
    QVERIFY2(svg.fontSizes.contains("13") && svg.fontSizes.contains("24") &&
                 svg.fontSizes.contains("12"),
             qPrintable(svg.fontSizes.join(' ')));
}

void PageRenderTest::fullPathsLeadFromTheSite_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("warning");
    // "{site}" stands for the site's folder, "{other}" for a folder outside it.
    QTest::newRow("from the site's folder") << "/images/square.png" << QString();
    QTest::newRow("into the site's folder") << "{site}/images/square.png" << QString();
    QTest::newRow("a file outside the site") << "{other}/square.png" << QString();
    QTest::newRow("missing") << "/images/absent.png"
                             << "picture {site}/images/absent.png not shown: no such file";
}

void PageRenderTest::fullPathsLeadFromTheSite()
{
    QFETCH(QString, reference);
    QFETCH(QString, warning);
    // The site's home page lies a folder above the page drawn.
    const QString site = path("site");
    const QString other = path("other");
    for (const QString &folder : {site + "/images", site + "/pages", other})
        QVERIFY(QDir().mkpath(folder));
    QImage square(20, 20, QImage::Format_RGB32);
    square.fill(Qt::green);
    QVERIFY(square.save(site + "/images/square.png") && square.save(other + "/square.png"));
    reference.replace("{site}", site).replace("{other}", other);
    warning.replace("{site}", site);
    const QByteArray page = pageFile(
        QStringList{"ButtonNum=-1", "LabelNum=-1", "PictureNum=0", "Title=Square", "Color=16777215"}
        << pictureLines(1, QPoint(10, 10), QSize(0, 0), reference));
    QVERIFY(writeFile(site + "/index.qvif", page));
    QVERIFY(writeFile(site + "/pages/square.qvif", page));

    const Run run = runProgram({"--render", "pages/square.qvif", "square.png"}, site);
    QCOMPARE(run.errors, QString());
    if (warning.isEmpty()) {
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QImage(site + "/square.png").pixelColor(15, 15), QColor(Qt::green));
    } else {
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.output.split('\n').first(),
                 "pages/square.qvif:Picture 1: warning: " + warning);
    }
}

QTEST_MAIN(PageRenderTest)
#include "tst_page_render.moc"
