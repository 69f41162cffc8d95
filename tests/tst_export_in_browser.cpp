// Exported pages shown by a real web browser, headless Chromium, against the same pages on
// Quorvane's own canvas: every element's box lands within a pixel of where the canvas draws it,
// in the same colours, and the place of a linked element leads to the right web page. Text may
// differ by font hinting, so boxes are found from the pixels that differ from the canvas colour
// and text-only elements are left out of the comparison. One Chromium renders every page.

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/address.h"
#include "document/page_document.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "site/export_look.h"
#include "site/exported_reference.h"
#include "site/site_export.h"
#include "support/browsing_fixture.h"
#include "support/test_pages.h"
#include "support/window_parts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The canvas colour of the pages below: no element is drawn in it.
constexpr quint32 CanvasGreen = 0x40A020; // as a colour value: red 0x20, green 0xA0, blue 0x40

// Creates the parent folders and truncates any old file. Returns true only if the file opened and
// every byte was written; callers wrap it in QVERIFY.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Page text from lines given as "key=value", joined with CR LF.
QByteArray pageText(const QStringList &lines)
{
    // Appends a final CR LF, which join alone would leave off the last line.
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Keys are the slot number followed by a b-prefixed name. For example, slot 2 at x 160 gives
// "2bx=160". The link line is written even when empty.
QStringList buttonLines(int slot, int x, int y, int w, int h, const QString &caption,
                        const QString &link = {})
{
    const QString n = QString::number(slot);
    return {n + "bx=" + QString::number(x),
            n + "by=" + QString::number(y),
            n + "bwidth=" + QString::number(w),
            n + "bheight=" + QString::number(h),
            n + "bcap=" + caption,
            n + "blink=" + link};
}

// The font size is kept as text and written into the page unchanged.
struct LabelLook
{
    qint64 back = 16777215;
    qint64 fore = 0;
    int opaque = 1;
    int align = 0;
    int border = 0;
    QString font = QStringLiteral("9");
};

// Same layout as buttonLines with the prefix "l". Colours go out as signed decimals, so a value
// passed through qint32, as the system-colour page does, is written with a minus sign.
QStringList labelLines(int slot, int x, int y, int w, int h, const QString &caption,
                       const LabelLook &look, const QString &link = {})
{
    const QString n = QString::number(slot);
    return {n + "lx=" + QString::number(x),
            n + "ly=" + QString::number(y),
            n + "lwidth=" + QString::number(w),
            n + "lheight=" + QString::number(h),
            n + "lcap=" + caption,
            n + "lbcolor=" + QString::number(look.back),
            n + "lfcolor=" + QString::number(look.fore),
            n + "lopaque=" + QString::number(look.opaque),
            n + "lalign=" + QString::number(look.align),
            n + "lborder=" + QString::number(look.border),
            n + "llink=" + link,
            n + "lfontsize=" + look.font};
}

// A width and height of 0, as in picture 1 of "each kind", are probed as the picture's own 48×36
// in showTable.
QStringList pictureLines(int slot, int x, int y, int w, int h, const QString &source, int border,
                         const QString &link = {})
{
    const QString n = QString::number(slot);
    return {n + "px=" + QString::number(x),
            n + "py=" + QString::number(y),
            n + "pwidth=" + QString::number(w),
            n + "pheight=" + QString::number(h),
            n + "ppicture=" + source,
            n + "plink=" + link,
            n + "pborder=" + QString::number(border)};
}

// For example, pageLines(2, 2, 3, ...) writes ButtonNum=1, LabelNum=1 and PictureNum=2. An empty
// background leaves the Background key with no value.
QStringList pageLines(int buttons, int labels, int pictures, const QString &title,
                      qint64 colour = CanvasGreen, const QString &background = {})
{
    // Each count is one less than the slots given, so that the slot after the last is read too.
    return {QStringLiteral("ButtonNum=%1").arg(buttons - 1),
            QStringLiteral("LabelNum=%1").arg(labels - 1),
            QStringLiteral("PictureNum=%1").arg(pictures - 1),
            "Title=" + title,
            "Background=" + background,
            QStringLiteral("Color=%1").arg(colour)};
}

// Every fourth row, starting at row 0, is drawn across in the stripe colour over the fill. The
// image is returned as PNG bytes for writeFile.
QByteArray pngOf(QSize size, QColor colour, QColor stripe)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = 0; y < size.height(); y += 4)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, stripe.rgb());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The largest difference among the three channels, ignoring alpha. For example, (10,20,30) against
// (14,25,28) gives 5.
int channelDistance(QRgb a, QRgb b)
{
    return qMax(qAbs(qRed(a) - qRed(b)),
                qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
}

// The smallest rectangle within `area` that holds every pixel unlike the canvas colour.
QRect drawnBox(const QImage &image, QRect area, QRgb canvas)
{
    // Starts as a null rectangle. Uniting a null rectangle with the first differing pixel gives
    // that pixel, and the result stays null if no pixel differs.
    QRect box;
    // Clipping keeps pixel() inside the image, since probe areas grown by 6 px can reach past its
    // edges.
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (channelDistance(image.pixel(x, y), canvas) > 12)
                box |= QRect(x, y, 1, 1);
    return box;
}

bool within(QRect a, QRect b, int pixels)
{
    // Compares each edge, not the size, so a box of equal size shifted by 2 px fails with pixels
    // 1.
    return qAbs(a.left() - b.left()) <= pixels && qAbs(a.top() - b.top()) <= pixels &&
           qAbs(a.right() - b.right()) <= pixels && qAbs(a.bottom() - b.bottom()) <= pixels;
}

QString describe(QRect r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString chromium()
{
    // Tries the names in this order through PATH and returns the first found. An empty result
    // makes initTestCase skip the whole test.
    for (const char *name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// One element to compare: where the page puts it, whether its box can be found from its pixels
// (not for text alone), a point whose colour is compared, and the link it has.
struct Probe
{
    QString name;
    QRect box;
    // False for a label that is neither opaque nor framed; only its colour point and link are then
    // checked.
    bool boxed = true;
    QPoint colourPoint;
    QString link;
};

// One page of the table below, shown in Quorvane and in Chromium.
struct Shown
{
    QString site;
    QString out;
    quint32 colour = CanvasGreen;
    QImage canvas;
    QList<Probe> probes;
    QImage shot;
    // One link per probe, in probe order, as check_pages.js reports for a click at each probe's
    // centre.
    QJsonArray links;
};

// The pages of the table, by name: each kind of element, alignments and sizes, borders, the
// desktop's colours, a background picture.
QList<std::pair<QString, QByteArray>> tablePages()
{
    QList<std::pair<QString, QByteArray>> pages;

    LabelLook opaque;
    opaque.back = 0x3060E0; // a blue that is not the canvas's
    opaque.fore = 0xFFFFFF;
    // Two buttons, two labels and three pictures: picture 1 has zero size, picture 2 is framed and
    // linked, and picture 3 is smaller than the 48×36 PNG.
    QStringList kinds = pageLines(2, 2, 3, "Each kind");
    kinds << buttonLines(1, 20, 20, 120, 40, "Plain")
          << buttonLines(2, 160, 20, 90, 28, "Linked", "second.qvif")
          << labelLines(1, 20, 90, 150, 44, "Opaque", opaque)
          << labelLines(2, 200, 90, 150, 44, "Linked label", opaque, "docs/")
          << pictureLines(1, 20, 170, 0, 0, "pictures/red.png", 0)
          << pictureLines(2, 200, 170, 70, 50, "pictures/red.png", 1, "second.qvif")
          << pictureLines(3, 320, 170, 30, 20, "pictures/red.png", 0);
    pages.append({QStringLiteral("each kind"), pageText(kinds)});

    QStringList alignments = pageLines(1, 4, 1, "Alignments");
    LabelLook left = opaque, right = opaque, centred = opaque, large = opaque, none = opaque;
    right.align = 1;
    centred.align = 2;
    large.font = "16";
    none.font = "0";
    alignments << buttonLines(1, 8, 0, 81, 33, FreeSlotMarker)
               << labelLines(1, 20, 20, 200, 50, "Left", left)
               << labelLines(2, 240, 20, 200, 50, "Right", right)
               << labelLines(3, 20, 100, 200, 60, "Centred and large", large)
               << labelLines(4, 240, 100, 200, 50, "Default size, centred", centred);
    pages.append({QStringLiteral("alignments and sizes"), pageText(alignments)});

    QStringList borders = pageLines(1, 2, 2, "Borders");
    LabelLook framed = opaque;
    framed.border = 1;
    LabelLook transparentFramed = framed;
    // A transparent framed label is still probed as boxed, because its border style is nonzero.
    transparentFramed.opaque = 0;
    transparentFramed.fore = 0;
    borders << buttonLines(1, 300, 200, 40, 60, "B")
            << labelLines(1, 20, 20, 150, 40, "Framed", framed)
            << labelLines(2, 200, 20, 150, 40, "Transparent, framed", transparentFramed)
            << pictureLines(1, 20, 100, 80, 60, "", 1)
            << pictureLines(2, 200, 100, 80, 60, "pictures/red.png", 1);
    pages.append({QStringLiteral("borders"), pageText(borders)});

    // The desktop's colours: the window background, the button face behind window text, the
    // highlight behind its text.
    QStringList system = pageLines(1, 2, 1, "System colours", qint64(qint32(0x80000005u)));
    LabelLook face;
    face.back = qint32(0x8000000Fu);
    face.fore = qint32(0x80000008u);
    LabelLook highlight;
    highlight.back = qint32(0x8000000Du);
    highlight.fore = qint32(0x8000000Eu);
    system << buttonLines(1, 300, 20, 100, 30, "Button")
           << labelLines(1, 20, 20, 120, 40, "Face", face)
           << labelLines(2, 160, 20, 120, 40, "Highlight", highlight)
           << pictureLines(1, 20, 100, 40, 40, "pictures/red.png", 1);
    pages.append({QStringLiteral("system colours"), pageText(system)});

    QStringList background =
        pageLines(1, 1, 1, "Background picture", CanvasGreen, "pictures/backdrop.png");
    // Every element sits at x 420 or, for the button, at y 300. Both lie beyond the 400×280
    // backdrop, so each box is found against the canvas colour and not the picture.
    background << buttonLines(1, 420, 300, 100, 30, "Over the canvas")
               << labelLines(1, 420, 20, 120, 40, "Beside", opaque)
               << pictureLines(1, 420, 120, 0, 0, "pictures/red.png", 0);
    pages.append({QStringLiteral("background picture"), pageText(background)});
    return pages;
}

} // namespace

class ExportInBrowserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesLookAsOnTheCanvas_data();
    void pagesLookAsOnTheCanvas();
    void demoSiteLooksAsOnTheCanvas_data();
    void demoSiteLooksAsOnTheCanvas();

private:
    QImage canvasOf(const QString &pageFile);
    void showTable();
    void showDemoSite();
    void runChromium();

    // m_table and m_demo are keyed by page name. initTestCase fills them, the data functions read
    // their keys, and runChromium adds shots and links.
    QString m_chromium;
    QString m_node;
    QTemporaryDir m_folder;
    BrowsingFixture m_fixture;
    QMap<QString, Shown> m_table;
    QMap<QString, Shown> m_demo;
};

void ExportInBrowserTest::initTestCase()
{
    m_chromium = chromium();
    m_node = QStandardPaths::findExecutable("node");
    // With no browser, node or playwright-core, every test is skipped before the fixture starts.
    if (m_chromium.isEmpty() || m_node.isEmpty() ||
        !QFileInfo::exists(QStringLiteral(QUORVANE_WEB_TOOLS "/node_modules/playwright-core")))
        QSKIP("No Chromium, node or playwright-core (in " QUORVANE_WEB_TOOLS
              ") to render the exported pages with; scripts/test.sh installs them");
    m_fixture.start();
    m_fixture.window->resize(1000, 760);
    // QTRY_VERIFY waits for the layout to apply the resize. The later canvas point at 600,500
    // needs a canvas at least that big.
    QTRY_VERIFY(m_fixture.window->canvas()->width() >= 720);
    showTable();
    showDemoSite();
    runChromium();
}

QImage ExportInBrowserTest::canvasOf(const QString &pageFile)
{
    PageWindow &window = *m_fixture.window;
    m_fixture.goTo(pageFile);
    // Waits up to 10 s for the window to reach the page, then up to 10 s for picture requests to
    // finish, so the grab includes pictures. A timeout returns a null image, which callers reject.
    if (!QTest::qWaitFor([&] { return window.pageAddress() == pageFile; }, 10000))
        return {};
    if (!QTest::qWaitFor([&] { return pictureRequests(window).isEmpty(); }, 10000))
        return {};
    // RGB32 matches the format the screenshots are converted to, so pixels compare directly.
    return window.canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Each page of the table in a site of its own, exported and shown on the canvas, with the elements
// to compare.
void ExportInBrowserTest::showTable()
{
    for (const auto &[name, page] : tablePages()) {
        Shown &shown = m_table[name];
        // One folder per page, with spaces turned into hyphens. For example, "each kind" gives
        // each-kind/site and each-kind/out.
        const QString folder = m_folder.filePath(QString(name).replace(' ', '-'));
        shown.site = folder + "/site";
        shown.out = folder + "/out";
        const QString &site = shown.site;
        QVERIFY(writeFile(site + "/index.qvif", page));
        // These pages exist only as link targets. pageLines(1, 0, 0, ...) gives them one button
        // slot and negative label and picture counts.
        QVERIFY(writeFile(site + "/second.qvif", pageText(pageLines(1, 0, 0, "Second"))));
        QVERIFY(writeFile(site + "/docs/index.qvif", pageText(pageLines(1, 0, 0, "Docs"))));
        QVERIFY(writeFile(site + "/pictures/red.png",
                          pngOf({48, 36}, QColor(0xE0, 0x30, 0x30), Qt::black)));
        QVERIFY(writeFile(site + "/pictures/backdrop.png",
                          pngOf({400, 280}, QColor(0xF0, 0xE0, 0x90), QColor(0x90, 0x60, 0x20))));
        const SiteExportResult result = exportSite(site, shown.out, applicationLook());
        QCOMPARE(int(result.status), int(SiteExportResult::Status::Exported));
        shown.canvas = canvasOf(site + "/index.qvif");
        QVERIFY(!shown.canvas.isNull());

        // Probes come from the page as read back, so they follow the reader's values rather than
        // the helper arguments.
        const Page read = readPage(PageText::fromBytes(page)).page;
        shown.colour = read.colour;
        // Rounds x, y, width and height separately, so 10.5 and 20.4 become 11 and 20.
        const auto placed = [](float x, float y, float w, float h) {
            return QRect(qRound(x), qRound(y), qRound(w), qRound(h));
        };
        for (int slot = 1; slot <= Page::SlotCount; ++slot) {
            const ButtonBlock &b = read.button(slot);
            if (b.shown) {
                const QRect box = placed(b.left, b.top, b.width, b.height);
                // The button's colour is sampled 4 px in from its left edge at mid-height.
                shown.probes << Probe{"button " + b.caption, box, true,
                                      QPoint(box.left() + 4, box.center().y()), b.link};
            }
            const LabelBlock &l = read.label(slot);
            if (l.shown) {
                const QRect box = placed(l.left, l.top, l.width, l.height);
                // A label's colour is sampled 3 px in from its bottom-right corner.
                shown.probes << Probe{"label " + l.caption, box,
                                      l.backStyle != 0 || l.borderStyle != 0,
                                      box.bottomRight() - QPoint(3, 3), l.link};
            }
            const PictureBlock &p = read.picture(slot);
            // A picture with zero size and no source gets no probe.
            if (p.shown && (p.width != 0 || p.height != 0 || !p.source.isEmpty())) {
                QRect box = placed(p.left, p.top, p.width, p.height);
                if (box.isEmpty())
                    box.setSize({48, 36});
                shown.probes << Probe{QStringLiteral("picture %1").arg(slot), box, true,
                                      box.topLeft() + QPoint(5, 5), p.link};
            }
        }
        QVERIFY(!shown.probes.isEmpty());
    }
}

void ExportInBrowserTest::showDemoSite()
{
    const QString site = QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site");
    const QString out = m_folder.filePath("demo");
    const SiteExportResult result = exportSite(site, out, applicationLook());
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Exported));
    // The demo export must finish with no messages at all.
    QCOMPARE(result.messages, QStringList());
    for (const char *page : {"index.qvif", "about.qvif", "colours.qvif", "gallery.qvif"}) {
        Shown &shown = m_demo[QString::fromLatin1(page)];
        shown.site = site;
        shown.out = out;
        shown.canvas = canvasOf(site + "/" + page);
        QVERIFY(!shown.canvas.isNull());
    }
}

// One Chromium shows every web page at its canvas's size and tells what a click at the middle of
// each element of the table follows.
void ExportInBrowserTest::runChromium()
{
    QJsonArray pages;
    QList<Shown *> order;
    // Each job entry carries the page's file URL, the canvas size, a screenshot path and the probe
    // centres; demo pages have no probes. order records which Shown each entry belongs to, because
    // results come back in job order.
    const auto add = [&](Shown &shown, const QString &webPage, const QString &shot) {
        QJsonArray points;
        for (const Probe &probe : std::as_const(shown.probes))
            points.append(QJsonArray{probe.box.center().x(), probe.box.center().y()});
        pages.append(QJsonObject{{"url", QUrl::fromLocalFile(webPage).toString()},
                                 {"width", shown.canvas.width()},
                                 {"height", shown.canvas.height()},
                                 {"shot", shot},
                                 {"points", points}});
        order << &shown;
    };
    int shots = 0;
    // QMap iterates by key, and the shot counter continues across both maps, so every screenshot
    // path is distinct.
    for (Shown &shown : m_table)
        add(shown, shown.out + "/index.html",
            m_folder.filePath(QStringLiteral("shot%1.png").arg(shots++)));
    for (auto page = m_demo.begin(); page != m_demo.end(); ++page)
        add(*page, page->out + "/" + webPageOf(page.key()),
            m_folder.filePath(QStringLiteral("shot%1.png").arg(shots++)));
    const QJsonObject job{
        {"tools", QStringLiteral(QUORVANE_WEB_TOOLS)}, {"chromium", m_chromium}, {"pages", pages}};
    QVERIFY(writeFile(m_folder.filePath("job.json"), QJsonDocument(job).toJson()));
    QProcess node;
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // check_pages.js reads the job file and writes results.json. Its error output is forwarded to
    // the test's own.
    node.start(m_node, {QStringLiteral(QUORVANE_TEST_DIR "/web/check_pages.js"),
                        m_folder.filePath("job.json"), m_folder.filePath("results.json")});
    // One node run renders every page, so it gets up to 240 s.
    QVERIFY(node.waitForFinished(240000));
    QCOMPARE(node.exitCode(), 0);
    QFile file(m_folder.filePath("results.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray results = QJsonDocument::fromJson(file.readAll()).array();
    // One result per job entry, matched to its Shown by index through order.
    QCOMPARE(results.size(), pages.size());
    for (qsizetype i = 0; i < results.size(); ++i) {
        const QJsonObject result = results.at(i).toObject();
        QVERIFY2(!result.contains("error"), qPrintable(result.value("error").toString()));
        // The screenshot is loaded from the path the job gave for this entry.
        order[i]->shot = QImage(pages.at(i).toObject().value("shot").toString())
                             .convertToFormat(QImage::Format_RGB32);
        order[i]->links = result.value("links").toArray();
    }
}

void ExportInBrowserTest::pagesLookAsOnTheCanvas_data()
{
    QTest::addColumn<QString>("name");
    // initTestCase has already filled m_table by the time the data function runs, so its keys
    // become the rows.
    for (const QString &name : m_table.keys())
        QTest::newRow(qPrintable(name)) << name;
}

void ExportInBrowserTest::pagesLookAsOnTheCanvas()
{
    QFETCH(QString, name);
    const Shown &shown = m_table[name];
    const QImage &canvas = shown.canvas;
    const QImage &shot = shown.shot;
    QVERIFY2(!shot.isNull(), "Chromium made no screenshot");
    QCOMPARE(shot.size(), canvas.size());
    // The canvas itself: its colour, or its picture.
    for (QPoint point : {QPoint(5, 5), QPoint(390, 270), QPoint(600, 500)})
        QVERIFY2(channelDistance(canvas.pixel(point), shot.pixel(point)) <= 4,
                 qPrintable(QStringLiteral("canvas at %1,%2: %3 in Quorvane, %4 in the browser")
                                .arg(point.x())
                                .arg(point.y())
                                .arg(QColor(canvas.pixel(point)).name(),
                                     QColor(shot.pixel(point)).name())));

    const QString &site = shown.site;
    const QString &out = shown.out;

    // The canvas's own colour, far from every element and the background picture.
    const QRgb canvasColour = canvas.pixel(canvas.width() - 3, canvas.height() - 3);
    // Masking drops the alpha byte before comparing with the look's RGB for the page colour.
    QCOMPARE(canvasColour & 0xFFFFFF, applicationLook().rgbOf(shown.colour));
    for (const Probe &probe : std::as_const(shown.probes)) {
        // Growing the area by 6 px each way lets a box drawn slightly off its place still fall
        // inside the search.
        const QRect area = probe.box.adjusted(-6, -6, 6, 6);
        if (probe.boxed) {
            const QRect inQuorvane = drawnBox(canvas, area, canvasColour);
            const QRect inBrowser = drawnBox(shot, area, canvasColour);
            QVERIFY2(within(inQuorvane, inBrowser, 1),
                     qPrintable(QStringLiteral("%1: %2 in Quorvane, %3 in the browser")
                                    .arg(probe.name, describe(inQuorvane), describe(inBrowser))));
        }
        // Colour is compared for every probe, boxed or not, within 8 per channel.
        const QRgb expected = canvas.pixel(probe.colourPoint);
        const QRgb seen = shot.pixel(probe.colourPoint);
        QVERIFY2(channelDistance(expected, seen) <= 8,
                 qPrintable(QStringLiteral("%1: %2 in Quorvane, %3 in the browser")
                                .arg(probe.name, QColor(expected).name(), QColor(seen).name())));
    }

    // A click on a linked element's place leads to the web page of the page Quorvane goes to.
    QList<QPoint> points;
    QStringList expected;
    for (const Probe &probe : std::as_const(shown.probes)) {
        // Every probe gets a point. An unlinked one expects an empty link string.
        points << probe.box.center();
        if (probe.link.isEmpty()) {
            expected << QString();
            continue;
        }
        // The link is resolved against index.qvif and completed to a page address. Its path
        // relative to the site is mapped to its web page and expected as a file URL under out.
        const QString target =
            completePageAddress(resolveReference(probe.link, site + "/index.qvif"));
        expected << QUrl::fromLocalFile(out + "/" + webPageOf(QDir(site).relativeFilePath(target)))
                        .toString();
    }
    const QJsonArray &links = shown.links;
    QCOMPARE(links.size(), points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        QCOMPARE(links.at(i).toString(), expected.at(i));
}

void ExportInBrowserTest::demoSiteLooksAsOnTheCanvas_data()
{
    QTest::addColumn<QString>("page");
    for (const QString &page : m_demo.keys())
        QTest::newRow(qPrintable(page)) << page;
}

// The demo site, pictures, background and all: apart from the glyphs of its text, which font
// hinting draws a little differently, the browser shows the pixels Quorvane shows.
void ExportInBrowserTest::demoSiteLooksAsOnTheCanvas()
{
    QFETCH(QString, page);
    const QImage &canvas = m_demo[page].canvas;
    const QImage &shot = m_demo[page].shot;
    QVERIFY(!shot.isNull());
    QCOMPARE(shot.size(), canvas.size());
    // Counts pixels that differ by more than 32 in any channel. For example, a 720×600 canvas has
    // 432000 pixels, so fewer than 8640 may differ for the share to stay under 0.02.
    qsizetype unlike = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            unlike += channelDistance(canvas.pixel(x, y), shot.pixel(x, y)) > 32;
    const double share = double(unlike) / (double(canvas.width()) * canvas.height());
    QVERIFY2(share < 0.02,
             qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100)));
}

QTEST_MAIN(ExportInBrowserTest)
#include "tst_export_in_browser.moc"
