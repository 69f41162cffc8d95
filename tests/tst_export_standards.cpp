// Exported sites held to the web's own checkers, each run once for every page of the program:
// the Nu HTML checker finds no error and no warning in any page or the stylesheet; axe-core in
// headless Chromium finds no serious or critical violation but the colour contrast of a page's own
// colours; Tab stops only at working links, in reading order, each ringed so that it shows; each
// label's text takes the width in Chromium that it takes on Quorvane's canvas; and linkchecker
// finds broken in an export exactly the links and pictures the site check calls broken.

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "site/export_look.h"
#include "site/exported_reference.h"
#include "site/page_html.h"
#include "site/site_check.h"
#include "site/site_export.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Makes the parent folders first; returns true only when the file opened and every byte was
// written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened, so callers fail on its contents rather than
// here.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A uniformly filled image encoded as PNG bytes in memory, so that it can sit in SiteFiles next to
// page text.
QByteArray pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A page file from its lines, each kind's count given first and joined with CR LF.
QByteArray pageOf(const QString &title, int buttons, int labels, int pictures,
                  const QStringList &lines, const QString &background = {},
                  qint64 colour = 16777215)
{
    // Each count is written one below the number of elements: 3 buttons gives ButtonNum=2 and 0
    // gives -1. The default colour 16777215 is 0xFFFFFF.
    QStringList all{QStringLiteral("ButtonNum=%1").arg(buttons - 1),
                    QStringLiteral("LabelNum=%1").arg(labels - 1),
                    QStringLiteral("PictureNum=%1").arg(pictures - 1),
                    "Title=" + title,
                    "Background=" + background,
                    QStringLiteral("Color=%1").arg(colour)};
    // The final CR LF ends the last line the same way as the others.
    return (all + lines).join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

QString button(int slot, int x, int y, int w, int h, const QString &caption,
               const QString &link = {})
{
    // Every key starts with the slot number and b: slot 2 gives 2bx to 2blink. An empty link still
    // writes the key, with an empty value.
    return QStringLiteral("%1bx=%2\r\n%1by=%3\r\n%1bwidth=%4\r\n%1bheight=%5\r\n%1bcap=%6\r\n"
                          "%1blink=%7")
        .arg(slot)
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .arg(caption, link);
}

// How a label looks; the defaults give black text on white, not opaque, no border, at 10 points.
struct LabelLook
{
    // Colours are 24-bit integers; 16777215 is 0xFFFFFF.
    qint64 back = 16777215;
    qint64 fore = 0;
    int opaque = 0;
    int align = 0;
    int border = 0;
    // Points are text, so values such as "8.25" and "0" go into the page file exactly as written.
    QString points = QStringLiteral("10");
};

QString label(int slot, int x, int y, int w, int h, const QString &caption,
              const QString &link = {}, const LabelLook &look = {})
{
    // The same slot and l prefix as button; the second string adds the opaque, align, border and
    // font size keys.
    return QStringLiteral("%1lx=%2\r\n%1ly=%3\r\n%1lwidth=%4\r\n%1lheight=%5\r\n%1lcap=%6\r\n"
                          "%1llink=%7\r\n%1lbcolor=%8\r\n%1lfcolor=%9\r\n")
               .arg(slot)
               .arg(x)
               .arg(y)
               .arg(w)
               .arg(h)
               .arg(caption, link)
               .arg(look.back)
               .arg(look.fore) +
           QStringLiteral("%1lopaque=%2\r\n%1lalign=%3\r\n%1lborder=%4\r\n%1lfontsize=%5")
               .arg(slot)
               .arg(look.opaque)
               .arg(look.align)
               .arg(look.border)
               .arg(look.points);
}

QString picture(int slot, int x, int y, int w, int h, const QString &source,
                const QString &link = {}, int border = 0)
{
    // Slot keys with the p prefix; border is written as a number, 0 when none is given.
    return QStringLiteral("%1px=%2\r\n%1py=%3\r\n%1pwidth=%4\r\n%1pheight=%5\r\n%1ppicture=%6\r\n"
                          "%1plink=%7\r\n%1pborder=%8")
        .arg(slot)
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .arg(source, link)
        .arg(border);
}

using SiteFiles = QMap<QString, QByteArray>;

// The sites whose exports the checkers judge: every kind of element, pictures without their
// files, links the export leaves out, text beyond ASCII.
QMap<QString, SiteFiles> judgedSites()
{
    // Both pictures are made in memory; backdrop.png becomes the each-kind page's background.
    const QByteArray red = pngOf({48, 36}, QColor(0xE0, 0x30, 0x30));
    const QByteArray backdrop = pngOf({300, 200}, QColor(0xF0, 0xE0, 0x90));
    // A plain target page with a button back to index.qvif and a label; several sites use it as a
    // second page.
    const QByteArray plain = pageOf("Plain", 1, 1, 0,
                                    {button(1, 10, 10, 90, 30, "Home", "index.qvif"),
                                     label(1, 10, 60, 200, 20, "A page to lead to.")});
    LabelLook framed;
    framed.opaque = 1;
    framed.border = 1;
    framed.back = 0xE0F0FF;
    LabelLook right;
    right.align = 1;
    LabelLook centred;
    centred.align = 2;
    centred.points = "0";
    QMap<QString, SiteFiles> sites;
    // Every element kind, with links to a page, to a folder, to a web address with a space in it,
    // and from a picture; one picture file is shown three times with different sizes and borders.
    sites["each-kind"] = SiteFiles{
        {"index.qvif",
         pageOf("Each kind", 3, 4, 3,
                {button(1, 20, 240, 100, 30, "Second", "second.qvif"),
                 button(2, 140, 240, 100, 30, "Does nothing"),
                 button(3, 260, 240, 100, 30, "The web", "https://example.org/a page"),
                 label(1, 20, 20, 300, 24, "A label that leads to the docs", "docs/"),
                 label(2, 20, 50, 300, 40, "Framed, opaque, wrapping over two lines of text", {},
                       framed),
                 label(3, 340, 20, 200, 24, "Right", {}, right),
                 label(4, 340, 50, 200, 24, "Centred, default size", "second.qvif", centred),
                 picture(1, 20, 120, 0, 0, "pictures/red.png", "second.qvif", 1),
                 picture(2, 120, 120, 80, 60, "pictures/red.png"),
                 picture(3, 240, 120, 60, 60, "pictures/red.png", "docs/index.qvif", 1)},
                "pictures/backdrop.png")},
        {"second.qvif", plain},
        {"docs/index.qvif", pageOf("Docs", 1, 0, 0, {button(1, 10, 10, 90, 30, "Up", "../")})},
        {"pictures/red.png", red},
        {"pictures/backdrop.png", backdrop}};
    // Pictures and a background whose files the site does not have.
    sites["missing-pictures"] = SiteFiles{
        {"index.qvif", pageOf("Missing pictures", 1, 0, 3,
                              {button(1, 10, 200, 90, 30, "Other", "other.qvif"),
                               picture(1, 10, 10, 0, 0, "gone.png", "other.qvif"),
                               picture(2, 100, 10, 60, 40, "pictures/gone.png", {}, 1),
                               picture(3, 200, 10, 60, 40, "pictures/also gone.png", "other.qvif")},
                              "no-backdrop.png")},
        {"other.qvif", plain}};
    // Links and pictures of schemes and forms that reach outside the site's own files: a script,
    // root-absolute paths, a URL without a host, mail, a parent folder, data and file URLs.
    sites["dropped-links"] =
        SiteFiles{{"index.qvif",
                   pageOf("Dropped links", 3, 2, 3,
                          {button(1, 10, 10, 120, 30, "Script", "javascript:alert(1)"),
                           button(2, 150, 10, 120, 30, "Home from the root", "/index.qvif"),
                           button(3, 290, 10, 120, 30, "No host", "http:///x"),
                           label(1, 10, 60, 200, 20, "Mail", "mailto:someone@example.org"),
                           label(2, 220, 60, 200, 20, "Out of the site", "../outside.qvif"),
                           picture(1, 10, 100, 50, 50, "data:image/png;base64,AAAA", "/index.qvif"),
                           picture(2, 80, 100, 50, 50, "file:///etc/hostname", {}, 1),
                           picture(3, 150, 100, 0, 0, "../outside.png", "index.qvif")})}};
    LabelLook dark;
    dark.opaque = 1;
    dark.back = 0x202020;
    dark.fore = 0xFFFFFF;
    // Text beyond ASCII in the title, captions and page file names, right-to-left scripts, an
    // emoji, a tab, control characters on a dark label, a caption of one space and a page with no
    // title.
    sites["non-ascii"] = SiteFiles{
        {"index.qvif",
         pageOf(QString::fromUtf8("Grüße aus Zürich – 東京"), 2, 4, 0,
                {button(1, 10, 10, 120, 30, QString::fromUtf8("Über uns"),
                        QString::fromUtf8("über uns.qvif")),
                 button(2, 150, 10, 120, 30, " ", "empty title.qvif"),
                 label(1, 10, 60, 300, 20, QString::fromUtf8("עברית ومعه العربية")),
                 label(2, 10, 90, 300, 20, QString::fromUtf8("Emoji 😀 and a tab\there")),
                 label(3, 10, 120, 300, 20, QString::fromUtf8("Control \u0001 and \u0085 text"), {},
                       dark),
                 label(4, 10, 150, 300, 20, QString(), QString::fromUtf8("über uns.qvif"))})},
        {QString::fromUtf8("über uns.qvif"), plain},
        {"empty title.qvif", pageOf(QString(), 0, 1, 0, {label(1, 10, 10, 200, 20, "Untitled")})}};
    return sites;
}

// The sites whose links and pictures the site check and a link checker of their export judge;
// "@SITE@" stands for the site's folder.
QMap<QString, SiteFiles> agreementSites()
{
    // Sites whose broken links and pictures runLinkChecker collects from both the site check and
    // linkchecker.
    const QByteArray red = pngOf({8, 8}, Qt::red);
    QMap<QString, SiteFiles> sites;
    // Relative references that work, that break, that climb into a subfolder and back, and a file
    // URL into the site; words.png has a picture's name but text inside it.
    sites["relative"] = SiteFiles{
        {"index.qvif",
         pageOf("Relative", 5, 1, 3,
                {button(1, 10, 10, 80, 30, "Here", "b.qvif"),
                 button(5, 10, 170, 80, 30, "By URL", "file://@SITE@/gone by url.qvif"),
                 button(2, 10, 50, 80, 30, "Gone", "gone.qvif"),
                 button(3, 10, 90, 80, 30, "No index", "empty/"),
                 button(4, 10, 130, 80, 30, "Deeper", "sub/c.qvif"),
                 label(1, 200, 10, 80, 20, "Up and back", "sub/../b.qvif"),
                 picture(1, 300, 10, 0, 0, "red.png"), picture(2, 300, 60, 10, 10, "none.png"),
                 picture(3, 300, 90, 10, 10, "words.png")},
                "no-backdrop.png")},
        {"words.png", "Not a picture: the site check calls it missing, and so the export."},
        {"b.qvif", pageOf("B", 1, 0, 0, {button(1, 10, 10, 80, 30, "Back", "index.qvif")})},
        {"empty/readme.qvif", pageOf("Readme", 0, 0, 0, {})},
        {"sub/c.qvif", pageOf("C", 2, 0, 1,
                              {button(1, 10, 10, 80, 30, "Up", "../"),
                               button(2, 10, 50, 80, 30, "Gone too", "../gone too.qvif"),
                               picture(1, 100, 10, 0, 0, "../red.png")})},
        {"red.png", red}};
    // Root-absolute references, including some that climb above the site's root.
    sites["site-root"] = SiteFiles{
        {"index.qvif", pageOf("Site root", 3, 0, 2,
                              {button(1, 10, 10, 80, 30, "Home", "/index.qvif"),
                               button(2, 10, 50, 80, 30, "Gone", "/gone.qvif"),
                               button(3, 10, 90, 80, 30, "Docs", "/docs/"),
                               picture(1, 300, 10, 0, 0, "/images/red.png"),
                               picture(2, 300, 60, 10, 10, "/images/none.png")})},
        {"deep/page.qvif", pageOf("Deep", 2, 0, 1,
                                  {button(1, 10, 10, 80, 30, "Home", "/"),
                                   button(2, 10, 50, 80, 30, "Up too far", "/../deep/none.qvif"),
                                   picture(1, 100, 10, 0, 0, "/../images/red.png")},
                                  "/images/gone.png")},
        {"images/red.png", red}};
    return sites;
}

// Gives the first of the two names found on the PATH, or an empty string when neither is there.
QString chromium()
{
    for (const char *name : {"chromium", "chromium-browser"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// The largest difference over the three channels, 0 to 255: (255,255,255) against (200,250,255)
// gives 55.
int channelDistance(QRgb a, QRgb b)
{
    return qMax(qAbs(qRed(a) - qRed(b)),
                qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
}

// The columns from the first to the last that hold a pixel of the text colour's ink.
std::pair<int, int> inkColumns(const QImage &image, QRect area, QRgb background)
{
    // -1 for both stays when no column holds ink.
    int first = -1;
    int last = -1;
    // Clipped to the image so that pixel() is never asked for a point outside it.
    area = area.intersected(image.rect());
    // Columns are walked left to right; a column counts as soon as one of its pixels differs from
    // the background by more than 60, and the break moves on to the next column. Ink in columns 12
    // to 611 gives {12, 611}.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (channelDistance(image.pixel(x, y), background) > 60) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The labels of the page that measures text: one line each, black on white, at many sizes.
struct MeasuredLabel
{
    QString points;
    QString caption;
};

// Each entry becomes label i+1 of the measure page, 40 pixels high at y = 10 + 44*i; "0" is the
// default size.
const QList<MeasuredLabel> MeasuredLabels = {
    {"0", "The default size: the quick brown fox jumps over the lazy dog"},
    {"8.25", "Eight and a quarter points, as a form's own labels have them"},
    {"10", "Ten points: 13 pixels on the canvas, not 13.33 as a browser takes them"},
    {"12", "Twelve points: Sphinx of black quartz, judge my vow"},
    {"16", "Sixteen points: Pack my box with five dozen jugs"},
    {"24", "Big: Waltz, bad nymph, for quick jigs"},
    {"11", QString::fromUtf8("Beyond ASCII: Grüße, Ærø, naïve façade, 1½ €")},
};

} // namespace

// Runs every tool once in initTestCase and keeps its findings; each data-driven test function only
// reads the stored results for its row.
class ExportStandardsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesAndStylesheetAreValid_data();
    void pagesAndStylesheetAreValid();
    void pagesAreAccessible_data();
    void pagesAreAccessible();
    void tabStopsAtLinksInReadingOrder_data();
    void tabStopsAtLinksInReadingOrder();
    void labelTextTakesItsWidthOnTheCanvas_data();
    void labelTextTakesItsWidthOnTheCanvas();
    void checkAndLinkCheckerAgree_data();
    void checkAndLinkCheckerAgree();

private:
    QString missingTools() const;
    void exportSites();
    void runNuChecker();
    void runChromium();
    void runLinkChecker();
    QImage canvasOfMeasuredPage();

    // Holds every site, its export, the screenshots and the job files.
    QTemporaryDir m_folder;
    // The folder whose node_modules holds playwright-core, axe-core and vnu-jar.
    QString m_tools;
    QString m_node;
    QString m_java;
    QString m_chromium;
    QString m_linkChecker;
    // Every web page judged, by its path relative to m_folder ("each-kind/out/index.html").
    QStringList m_pages;
    // Nu checker messages by page path relative to m_folder.
    QHash<QString, QStringList> m_checkerMessages;
    // Kept apart because a stylesheet message fails every page's row.
    QStringList m_stylesheetMessages;
    // The node script's result object for each page, by relative page path.
    QHash<QString, QJsonObject> m_browserResults;
    // The canvas grab and Chromium's screenshot of the measure page, compared column by column.
    QImage m_measuredCanvas;
    QImage m_measuredShot;
    // For each agreement site, its broken targets as "PAGE -> TARGET", from the site check and
    // from linkchecker.
    QHash<QString, QSet<QString>> m_checkBroken;
    QHash<QString, QSet<QString>> m_linkCheckerBroken;
};

// Names each tool that was not found, joined with commas; empty when all are there.
QString ExportStandardsTest::missingTools() const
{
    QStringList missing;
    if (m_node.isEmpty())
        missing << "node (Debian's nodejs)";
    if (m_java.isEmpty())
        missing << "java (Debian's default-jre-headless)";
    if (m_chromium.isEmpty())
        missing << "chromium";
    if (m_linkChecker.isEmpty())
        missing << "linkchecker";
    for (const char *package : {"playwright-core", "axe-core", "vnu-jar"}) {
        if (!QFileInfo::exists(m_tools + "/node_modules/" + package))
            missing << QStringLiteral("%1 (npm, in %2)").arg(package, m_tools);
    }
    return missing.join(", ");
}

void ExportStandardsTest::initTestCase()
{
    m_tools = QStringLiteral(QUORVANE_WEB_TOOLS);
    m_node = QStandardPaths::findExecutable("node");
    m_java = QStandardPaths::findExecutable("java");
    m_chromium = chromium();
    m_linkChecker = QStandardPaths::findExecutable("linkchecker");
    // A missing tool skips the whole test case rather than failing it.
    if (const QString missing = missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("The web's checkers are not installed (scripts/test.sh installs them): " +
                         missing));
    QVERIFY(m_folder.isValid());
    // linkchecker, run as root, reads the files as nobody.
    QVERIFY(QFile::setPermissions(
        m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // The order matters: the checkers read m_pages and the exports that exportSites writes;
    // runLinkChecker builds and exports its own sites.
    exportSites();
    runNuChecker();
    runChromium();
    runLinkChecker();
}

void ExportStandardsTest::exportSites()
{
    // Every export here uses the application's look.
    ExportLook look = applicationLook();
    const QMap<QString, SiteFiles> judged = judgedSites();
    for (auto site = judged.cbegin(); site != judged.cend(); ++site) {
        for (auto file = site->cbegin(); file != site->cend(); ++file)
            QVERIFY(writeFile(m_folder.filePath(site.key() + "/site/" + file.key()), file.value()));
    }
    // QMap keys, so the judged sites are exported in name order.
    QStringList exported = judged.keys();
    QVERIFY(QDir().mkpath(m_folder.filePath("demo")));
    // demo links to the program's example site, so that it is exported and judged with the rest.
    QVERIFY(QFile::link(QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site"),
                        m_folder.filePath("demo/site")));
    exported << "demo";
    for (const QString &name : std::as_const(exported)) {
        const SiteExportResult result =
            exportSite(m_folder.filePath(name + "/site"), m_folder.filePath(name + "/out"), look);
        // The status is compared as an int so that QCOMPARE can print both values.
        QCOMPARE(int(result.status), int(SiteExportResult::Status::Exported));
        QDirIterator pages(m_folder.filePath(name + "/out"), QStringList{"*.html"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (pages.hasNext())
            m_pages << QDir(m_folder.path()).relativeFilePath(pages.next());
    }
    m_pages.sort();
    // Requires at least ten judged pages across all exports.
    QVERIFY(m_pages.size() >= 10);

    // The page whose labels' text is measured, exported apart: it is shown in the window too.
    QStringList lines;
    // Label i sits at x 10, y 10 + 44*i, 780 by 40: i = 6 gives y 274, the same box
    // labelTextTakesItsWidthOnTheCanvas measures.
    for (qsizetype i = 0; i < MeasuredLabels.size(); ++i)
        lines << label(int(i + 1), 10, 10 + int(i) * 44, 780, 40, MeasuredLabels[i].caption, {},
                       LabelLook{16777215, 0, 0, 0, 0, MeasuredLabels[i].points});
    // Exported after m_pages is collected, so the measure page is never one of the pages the Nu
    // checker, axe or the Tab checks judge.
    QVERIFY(writeFile(m_folder.filePath("measure/site/index.qvif"),
                      pageOf("Text widths", 0, int(MeasuredLabels.size()), 0, lines)));
    QCOMPARE(
        int(exportSite(m_folder.filePath("measure/site"), m_folder.filePath("measure/out"), look)
                .status),
        int(SiteExportResult::Status::Exported));
}

// One run of the checker over every page and the stylesheets, as a web developer runs it.
void ExportStandardsTest::runNuChecker()
{
    // Every judged page, followed by every stylesheet, goes into one checker run.
    QStringList files;
    for (const QString &page : std::as_const(m_pages))
        files << m_folder.filePath(page);
    // One stylesheet for each export, found by name anywhere under m_folder.
    QDirIterator stylesheets(m_folder.path(), QStringList{SiteStylesheetName}, QDir::Files,
                             QDirIterator::Subdirectories);
    while (stylesheets.hasNext())
        files << stylesheets.next();
    QProcess checker;
    // --also-check-css makes vnu check the .css files too; its JSON report goes to standard
    // output.
    checker.start(m_java, QStringList{"-jar", m_tools + "/node_modules/vnu-jar/build/dist/vnu.jar",
                                      "--format", "json", "--stdout", "--also-check-css"} +
                              files);
    // Waits up to two minutes for the whole run.
    QVERIFY(checker.waitForFinished(120000));
    const QJsonDocument report = QJsonDocument::fromJson(checker.readAllStandardOutput());
    // When the output is not JSON, the checker's standard error is shown as the failure message.
    QVERIFY2(report.isObject(), checker.readAllStandardError().constData());
    for (const QJsonValue message : report.object().value("messages").toArray()) {
        const QJsonObject m = message.toObject();
        // The message's file URL becomes a local path so that it can be made relative like
        // m_pages.
        const QString file = QUrl(m.value("url").toString()).toLocalFile();
        const QString text = QStringLiteral("%1 %2 at line %3: %4 (%5)")
                                 .arg(m.value("type").toString(), m.value("subType").toString())
                                 .arg(m.value("lastLine").toInt())
                                 .arg(m.value("message").toString(), m.value("extract").toString());
        if (file.endsWith(SiteStylesheetName))
            m_stylesheetMessages << QDir(m_folder.path()).relativeFilePath(file) + ": " + text;
        else
            m_checkerMessages[QDir(m_folder.path()).relativeFilePath(file)] << text;
    }
}

QImage ExportStandardsTest::canvasOfMeasuredPage()
{
    // A window of its own, destroyed when the function returns.
    const std::unique_ptr<PageWindow> ownWindow = createPageWindow();
    PageWindow &window = *ownWindow;
    scriptDialogs(window);
    window.resize(1000, 760);
    window.show();
    // A null image on either failure makes runChromium's check fail.
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    const QString page = m_folder.filePath("measure/site/index.qvif");
    // The page is opened as a user would: its path in the address field and a click on Go.
    control<QLineEdit>(window, "txtAddress")->setText(page);
    QTest::mouseClick(control<QPushButton>(window, "cmdGo"), Qt::LeftButton);
    // Waits up to ten seconds for the window to show the page at that address.
    if (!QTest::qWaitFor([&] { return window.pageAddress() == page; }, 10000))
        return {};
    // RGB32, the format the screenshot is converted to as well, so that pixels compare alike.
    return window.canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// One Chromium for every page: axe-core, the Tab stops, and the measured page's screenshot.
void ExportStandardsTest::runChromium()
{
    // Grabbed first because its size becomes the viewport of the measure page in Chromium, so that
    // both images match pixel for pixel.
    m_measuredCanvas = canvasOfMeasuredPage();
    QVERIFY(!m_measuredCanvas.isNull());
    QJsonArray pages;
    for (const QString &page : std::as_const(m_pages)) {
        const QString file = m_folder.filePath(page);
        // Each judged page is opened at 800 by 600, screenshot to PAGE.png, run through axe and
        // walked with Tab, with the Tab data written beside it.
        pages.append(QJsonObject{{"url", QUrl::fromLocalFile(file).toString()},
                                 {"width", 800},
                                 {"height", 600},
                                 {"shot", file + ".png"},
                                 {"axe", true},
                                 {"tabs", file + ".tab"}});
    }
    // The measure page gets only a screenshot, with no axe run and no Tab walk.
    pages.append(QJsonObject{
        {"url", QUrl::fromLocalFile(m_folder.filePath("measure/out/index.html")).toString()},
        {"width", m_measuredCanvas.width()},
        {"height", m_measuredCanvas.height()},
        {"shot", m_folder.filePath("measure.png")}});
    // The job file tells check_pages.js where the npm tools and Chromium are, and which pages to
    // open.
    const QJsonObject job{{"tools", m_tools}, {"chromium", m_chromium}, {"pages", pages}};
    QVERIFY(writeFile(m_folder.filePath("job.json"), QJsonDocument(job).toJson()));
    QProcess node;
    // Node's error output goes straight to the test's log.
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node.start(m_node, {QStringLiteral(QUORVANE_TEST_DIR "/web/check_pages.js"),
                        m_folder.filePath("job.json"), m_folder.filePath("results.json")});
    // Waits up to four minutes for every page; a nonzero exit code fails the test case.
    QVERIFY(node.waitForFinished(240000));
    QCOMPARE(node.exitCode(), 0);
    const QJsonArray results =
        QJsonDocument::fromJson(readFile(m_folder.filePath("results.json"))).array();
    // One result for each page asked for, the measure page included.
    QCOMPARE(results.size(), pages.size());
    for (const QJsonValue result : results) {
        const QJsonObject object = result.toObject();
        // Keyed by the path relative to m_folder of the URL the result carries.
        m_browserResults.insert(
            QDir(m_folder.path())
                .relativeFilePath(QUrl(object.value("url").toString()).toLocalFile()),
            object);
    }
    // Converted like the canvas grab, so that inkColumns compares pixels in one format.
    m_measuredShot = QImage(m_folder.filePath("measure.png")).convertToFormat(QImage::Format_RGB32);
}

// The targets of links and pictures that cannot be reached, as "PAGE -> TARGET" with both paths
// relative to the export and pages as web pages.
void ExportStandardsTest::runLinkChecker()
{
    const QMap<QString, SiteFiles> sites = agreementSites();
    QStringList starts;
    for (auto site = sites.cbegin(); site != sites.cend(); ++site) {
        // Each agreement site gets its own folder, agree-NAME, which the CSV parsing below
        // matches.
        const QString folder = m_folder.filePath("agree-" + site.key());
        for (auto file = site->cbegin(); file != site->cend(); ++file)
            QVERIFY(writeFile(
                folder + "/site/" + file.key(),
                QByteArray(file.value()).replace("@SITE@", QFile::encodeName(folder + "/site"))));
        // Exported with the same look as the judged sites.
        QVERIFY(int(exportSite(folder + "/site", folder + "/out", applicationLook()).status) ==
                int(SiteExportResult::Status::Exported));
        // Every page is a start, so that a page no link reaches is checked too.
        for (auto file = site->cbegin(); file != site->cend(); ++file) {
            if (file.key().endsWith(".qvif"))
                starts << QUrl::fromLocalFile(folder + "/out/" + webPageOf(file.key())).toString();
        }

        // The site check runs over the source files, not over the export.
        const SiteCheck check = checkSiteFiles(folder + "/site");
        QSet<QString> &broken = m_checkBroken[site.key()];
        for (const SiteProblem &problem : check.problems) {
            // Only broken links and missing pictures are compared; other problems have nothing in
            // linkchecker's report to match.
            if (problem.category != ProblemCategory::BrokenLink &&
                problem.category != ProblemCategory::MissingPicture)
                continue;
            // The target is named in the detail: "LINK" leads to TARGET, or "PICTURE": why.
            static const QRegularExpression leadsTo(QStringLiteral("leads to (.*), which does"));
            static const QRegularExpression quoted(QStringLiteral("^\"(.*)\": "));
            QString target;
            if (const QRegularExpressionMatch match = leadsTo.match(problem.detail);
                match.hasMatch()) {
                // A link's target is the path after "leads to", turned into its web page name.
                target = webPageOf(match.captured(1));
            } else {
                // A picture's reference is the quoted text at the start of the detail.
                const QString reference = quoted.match(problem.detail).captured(1);
                // A reference starting with '/' is taken from the site root; any other from the
                // page's folder: "../red.png" on sub/c.qvif gives sub/../red.png, cleaned to
                // red.png.
                const QString from =
                    reference.startsWith('/') ? QString() : QFileInfo(problem.file).path() + "/";
                target = QDir::cleanPath(from + reference.mid(reference.startsWith('/') ? 1 : 0));
                // Steps above the root are dropped: "/../images/red.png" becomes ../images/red.png
                // after cleaning, then images/red.png.
                while (target.startsWith("../"))
                    target = target.mid(3);
            }
            // Pages are named by their web page, so that both sets name the same files.
            broken.insert(webPageOf(problem.file) + " -> " + target);
        }
    }

    QProcess checker;
    // CSV output without status lines or warnings, over four threads, starting at every page.
    checker.start(m_linkChecker,
                  QStringList{"--no-status", "--no-warnings", "--output", "csv", "--threads", "4"} +
                      starts);
    QVERIFY(checker.waitForFinished(120000));
    const QStringList rows =
        QString::fromUtf8(checker.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList columns;
    for (const QString &row : rows) {
        // Lines starting with '#' are comments in linkchecker's CSV; the first remaining row holds
        // the column names.
        if (row.startsWith('#'))
            continue;
        const QStringList cells = row.split(';');
        if (columns.isEmpty()) {
            columns = cells;
            continue;
        }
        // Cells are found by column name, so column order does not matter; value() gives an empty
        // string for a missing column.
        const QString parent = QUrl(cells.value(columns.indexOf("parentname"))).toLocalFile();
        const QString url = QUrl(cells.value(columns.indexOf("url"))).toLocalFile();
        // Only rows linkchecker marks as not valid are kept.
        if (cells.value(columns.indexOf("valid")) != "False")
            continue;
        // ".../agree-NAME/out/PAGE"
        static const QRegularExpression place(QStringLiteral("/agree-([^/]+)/out/(.*)$"));
        // The place pattern gives the site name and the path inside its export.
        const QRegularExpressionMatch from = place.match(parent);
        const QRegularExpressionMatch to = place.match(url);
        QVERIFY2(from.hasMatch(), qPrintable(row));
        // A target outside every export keeps its full path, so that it shows as a difference from
        // the site check's set.
        m_linkCheckerBroken[from.captured(1)].insert(from.captured(2) + " -> " +
                                                     (to.hasMatch() ? to.captured(2) : url));
    }
}

void ExportStandardsTest::pagesAndStylesheetAreValid_data()
{
    // One row for each judged page, named by its relative path.
    QTest::addColumn<QString>("page");
    for (const QString &page : std::as_const(m_pages))
        QTest::newRow(qPrintable(page)) << page;
}

void ExportStandardsTest::pagesAndStylesheetAreValid()
{
    QFETCH(QString, page);
    // Checked on every row, so one stylesheet message fails each page.
    QVERIFY2(m_stylesheetMessages.isEmpty(), qPrintable(m_stylesheetMessages.join('\n')));
    const QStringList messages = m_checkerMessages.value(page);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
}

void ExportStandardsTest::pagesAreAccessible_data()
{
    // The same page rows as validity.
    pagesAndStylesheetAreValid_data();
}

void ExportStandardsTest::pagesAreAccessible()
{
    QFETCH(QString, page);
    const QJsonObject result = m_browserResults.value(page);
    // An empty result means Chromium returned nothing for the page; an error key carries the
    // script's reason.
    QVERIFY2(!result.isEmpty() && !result.contains("error"),
             qPrintable(result.value("error").toString()));
    QStringList serious;
    for (const QJsonValue violation : result.value("violations").toArray()) {
        const QJsonObject v = violation.toObject();
        for (const QJsonValue node : v.value("nodes").toArray()) {
            const QString impact = node.toObject().value("impact").toString();
            const QString html = node.toObject().value("html").toString();
            if (impact != "serious" && impact != "critical")
                continue;
            // A label's colours are the page's own: their contrast is the page author's.
            if (v.value("id").toString() == "color-contrast" && html.contains(" class=\"l"))
                continue;
            // Each remaining serious or critical node is listed with its rule id and HTML.
            serious << QStringLiteral("%1 (%2): %3").arg(v.value("id").toString(), impact, html);
        }
    }
    QVERIFY2(serious.isEmpty(), qPrintable(serious.join('\n')));
    // The page draws with the font it carries, not the computer's.
    bool fontLoaded = false;
    // At least one font entry must be DejaVu Sans with the status loaded.
    for (const QJsonValue font : result.value("fonts").toArray())
        fontLoaded |= font.toObject().value("family").toString() == "DejaVu Sans" &&
                      font.toObject().value("status").toString() == "loaded";
    QVERIFY(fontLoaded);
}

void ExportStandardsTest::tabStopsAtLinksInReadingOrder_data()
{
    // The same page rows as validity.
    pagesAndStylesheetAreValid_data();
}

void ExportStandardsTest::tabStopsAtLinksInReadingOrder()
{
    QFETCH(QString, page);
    const QJsonObject result = m_browserResults.value(page);
    QVERIFY(!result.isEmpty());
    const QJsonArray stops = result.value("tabStops").toArray();
    const QString html = QString::fromUtf8(readFile(m_folder.filePath(page)));
    // Every link is a Tab stop, and nothing else is.
    QCOMPARE(stops.size(), html.count("<a href="));
    // The unfocused screenshot is the baseline each focused shot is compared with.
    const QImage unfocused =
        QImage(m_folder.filePath(page) + ".png").convertToFormat(QImage::Format_RGB32);
    QVERIFY(!unfocused.isNull());
    // Starts far above and to the left, so that the first stop always passes the order check.
    QPoint previous(-1000000, -1000000);
    for (const QJsonValue value : stops) {
        const QJsonObject stop = value.toObject();
        const QString name = stop.value("href").toString();
        QCOMPARE(stop.value("tag").toString(), QStringLiteral("a"));
        QVERIFY2(stop.value("focusVisible").toBool(), qPrintable(name));
        // A working link: to a web address, or to a file the export holds.
        const QUrl target(stop.value("resolved").toString());
        // A local target must be an existing file; any other target must be http or https.
        if (target.isLocalFile())
            QVERIFY2(QFileInfo(target.toLocalFile()).isFile(), qPrintable(target.toString()));
        else
            QVERIFY2(target.scheme() == "https" || target.scheme() == "http",
                     qPrintable(target.toString()));
        // Reading order: by top, then left.
        const QPoint place(qRound(stop.value("left").toDouble()),
                           qRound(stop.value("top").toDouble()));
        // A stop on the same top must not lie left of the one before: (140,240) after (20,240)
        // passes, (20,240) after (140,240) fails.
        QVERIFY2(place.y() > previous.y() ||
                     (place.y() == previous.y() && place.x() >= previous.x()),
                 qPrintable(QStringLiteral("%1 at %2,%3 comes after %4,%5")
                                .arg(name)
                                .arg(place.x())
                                .arg(place.y())
                                .arg(previous.x())
                                .arg(previous.y())));
        previous = place;
        // A clearly visible focus ring: a band five pixels wide around the box changes, its black
        // part on a light page, its white part on a dark one, both on any colour between; what
        // the box shows, a small caption too, stays as it was.
        const QImage focused =
            QImage(stop.value("shot").toString()).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!focused.isNull(), qPrintable(name));
        // The link's box in screenshot pixels, its size rounded like its place.
        const QRect box = QRect(place, QSize(qRound(stop.value("width").toDouble()),
                                             qRound(stop.value("height").toDouble())));
        // The box grown by five pixels on each side, clipped to the screenshot.
        const QRect ring = box.adjusted(-5, -5, 5, 5).intersected(focused.rect());
        int band = 0;
        int changed = 0;
        int inside = 0;
        for (int y = ring.top(); y <= ring.bottom(); ++y)
            for (int x = ring.left(); x <= ring.right(); ++x) {
                // A pixel differs when any channel changes by more than 48.
                const bool differs =
                    channelDistance(focused.pixel(x, y), unfocused.pixel(x, y)) > 48;
                if (box.contains(x, y)) {
                    // Inside pixels count only away from the box's one-pixel edge, so a ring
                    // reaching onto the edge still passes.
                    inside += differs && box.adjusted(1, 1, -1, -1).contains(x, y);
                    continue;
                }
                // Every pixel of the ring outside the box is in the band.
                ++band;
                changed += differs;
            }
        QVERIFY2(inside == 0,
                 qPrintable(
                     QStringLiteral("%1: %2 pixels inside the box changed").arg(name).arg(inside)));
        // At least 35% of the band must change: an unclipped 80 by 30 box has a band of 90*40 -
        // 80*30 = 1200 pixels and needs 420 changed.
        QVERIFY2(band > 0 && changed * 100 >= band * 35,
                 qPrintable(QStringLiteral("%1: %2 of %3 pixels of the ring changed")
                                .arg(name)
                                .arg(changed)
                                .arg(band)));
    }
}

void ExportStandardsTest::labelTextTakesItsWidthOnTheCanvas_data()
{
    // One row for each measured label, named by its size, e.g. "8.25 pt".
    QTest::addColumn<int>("index");
    for (qsizetype i = 0; i < MeasuredLabels.size(); ++i)
        QTest::newRow(qPrintable(MeasuredLabels[i].points + " pt")) << int(i);
}

void ExportStandardsTest::labelTextTakesItsWidthOnTheCanvas()
{
    QFETCH(int, index);
    QVERIFY(!m_measuredShot.isNull());
    // Both images must be the same size, since the same box is read from each.
    QCOMPARE(m_measuredShot.size(), m_measuredCanvas.size());
    // The box where exportSites placed label index.
    const QRect box(10, 10 + index * 44, 780, 40);
    // Ink is found against white, the measured labels' background.
    const auto [canvasFirst, canvasLast] = inkColumns(m_measuredCanvas, box, qRgb(255, 255, 255));
    const auto [shotFirst, shotLast] = inkColumns(m_measuredShot, box, qRgb(255, 255, 255));
    QVERIFY(canvasFirst >= 0 && shotFirst >= 0);
    // From first to last ink column inclusive: columns 10 to 609 give 600 pixels.
    const int inQuorvane = canvasLast - canvasFirst + 1;
    const int inChromium = shotLast - shotFirst + 1;
    // Within 2% of the canvas width: 600 pixels on the canvas allows 588 to 612 in Chromium.
    QVERIFY2(qAbs(inChromium - inQuorvane) <= 0.02 * inQuorvane,
             qPrintable(QStringLiteral("%1 px in Quorvane, %2 px in Chromium")
                            .arg(inQuorvane)
                            .arg(inChromium)));
    // Both widths are logged, even when the row passes.
    qInfo("%s: %d px in Quorvane, %d px in Chromium", qPrintable(MeasuredLabels[index].points),
          inQuorvane, inChromium);
}

void ExportStandardsTest::checkAndLinkCheckerAgree_data()
{
    QTest::addColumn<QString>("site");
    // The same names that key m_checkBroken and m_linkCheckerBroken.
    for (const QString &site : agreementSites().keys())
        QTest::newRow(qPrintable(site)) << site;
}

void ExportStandardsTest::checkAndLinkCheckerAgree()
{
    QFETCH(QString, site);
    QStringList byCheck = m_checkBroken.value(site).values();
    QStringList byLinkChecker = m_linkCheckerBroken.value(site).values();
    // Sorted lists, so that QCOMPARE shows where the two differ.
    byCheck.sort();
    byLinkChecker.sort();
    // A site with nothing broken would make the two agree trivially, so the check must find
    // something.
    QVERIFY(!byCheck.isEmpty());
    QCOMPARE(byLinkChecker, byCheck);
    qInfo("broken in both: %s", qPrintable(byCheck.join(", ")));
}

QTEST_MAIN(ExportStandardsTest)
#include "tst_export_standards.moc"
