/*
 * Tests that turn a folder of pages into a site map, lay it out and write it as SVG. Before each
 * test, init writes a fixed five-file site into a fresh temporary folder. Each test then reads
 * that folder with siteMapOf, or builds its own pages or map, and checks the result. The map is
 * checked as data, then as boxes and arrows from layOutSiteMap, then as the SVG from siteMapSvg.
 * The helpers give every page a 100 by 40 box, so layout results depend only on the links.
 */
#include "site/site_map.h"
#include "site/site_map_layout.h"
#include "site/site_map_svg.h"
#include "support/file_bytes.h"
#include "support/test_pages.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// The map of a site: its pages and links as data, laid out, and written as SVG.
class SiteMapTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void linksBetweenPagesBecomeArrows();
    void aBrokenLinkLeadsToAMissingPage();
    void aPageNoLinkReachesIsAnOrphan();
    void withoutAHomePageNoPageIsAnOrphan();
    void theLayoutRunsTheArrowsDownwards();
    void theLayoutKeepsTheBoxesApart();
    void aBigSiteGoesInAColumn();
    void theSvgShowsBrokenLinksInRedAndOrphans();

private:
    // Creates parent folders first, so a name such as news/today.qvif can be written; a failed
    // QVERIFY returns only from this helper, and the test goes on.
    void write(const QString &name, const TestPage &page)
    {
        const QString path = m_site->filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(writeBytes(path, page.bytes()));
    }
    int page(const SiteMap &map, const QString &file) const { return map.pageOf(file); }
    // Whether the map has an arrow between the two pages, and whether it is broken.
    std::optional<bool> link(const SiteMap &map, const QString &from, const QString &to) const
    {
        // Pages are compared by index through pageOf, so the first arrow matching both ends
        // decides the result, and its broken flag is returned.
        for (const SiteMap::Link &each : map.links) {
            if (each.from == map.pageOf(from) && each.to == map.pageOf(to))
                return each.broken;
        }
        // No arrow at all is nullopt, which tests tell apart from an unbroken link (false).
        return std::nullopt;
    }
    static QList<QSizeF> sizes(const SiteMap &map)
    {
        // One equal size per page, in page order, which is the order layOutSiteMap expects its
        // sizes in.
        return QList<QSizeF>(map.pages.size(), QSizeF(100, 40));
    }

    std::unique_ptr<QTemporaryDir> m_site;
};

void SiteMapTest::init()
{
    m_site = std::make_unique<QTemporaryDir>();
    // A fresh folder for every test, so a test that deletes or adds files cannot affect the next.
    QVERIFY(m_site->isValid());
    // index -> about, news/today (twice), gone.qvif (missing), the web; about -> index; news/today
    // -> about, index;
    // lonely.qvif is reached by nothing.
    write("index.qvif", TestPage()
                            .title("Home")
                            .button(1, "About", "about.qvif")
                            .label(1, "Today", "news/today.qvif")
                            .label(2, "News", "news/")
                            .button(2, "Gone", "gone.qvif")
                            .button(3, "Web", "http://127.0.0.1:9/page.qvif")
                            .button(4, "Self", "index.qvif"));
    // The angle brackets in the title are checked at the end of the SVG test, where the title must
    // come back intact from well-formed XML.
    write("about.qvif", TestPage().title("About <us>").button(1, "Home", "index.qvif"));
    write("news/index.qvif", TestPage().title("News"));
    write("news/today.qvif", TestPage()
                                 .title("Today")
                                 .button(1, "Up", "../about.qvif")
                                 .button(2, "Home", "/index.qvif#top"));
    write("lonely.qvif", TestPage().title("Lonely").button(1, "Home", "index.qvif"));
}

void SiteMapTest::linksBetweenPagesBecomeArrows()
{
    const SiteMap map = siteMapOf(m_site->path());
    // Five written files plus gone.qvif, which only appears because a link names it; the web link
    // adds no page.
    QCOMPARE(map.pages.size(), 6);
    QCOMPARE(map.pages[page(map, "about.qvif")].title, QString("About <us>"));
    QVERIFY(map.pages[page(map, "index.qvif")].home);
    QCOMPARE(link(map, "index.qvif", "about.qvif"), std::optional<bool>(false));
    QCOMPARE(link(map, "index.qvif", "news/today.qvif"), std::optional<bool>(false));
    // A link to a folder leads to its index.qvif.
    QCOMPARE(link(map, "index.qvif", "news/index.qvif"), std::optional<bool>(false));
    QCOMPARE(link(map, "news/today.qvif", "about.qvif"), std::optional<bool>(false));
    // A full path leads from the site's folder, the server's root once it is published.
    QCOMPARE(link(map, "news/today.qvif", "index.qvif"), std::optional<bool>(false));
    // The link from index to itself gives no arrow.
    QVERIFY(!link(map, "index.qvif", "index.qvif"));
    // One arrow for each pair of pages; the web is not on the map.
    QCOMPARE(map.links.size(), 8);
}

void SiteMapTest::aBrokenLinkLeadsToAMissingPage()
{
    const SiteMap map = siteMapOf(m_site->path());
    const int gone = page(map, "gone.qvif");
    // The missing page has an index even though no file exists for it.
    QVERIFY(gone >= 0);
    QVERIFY(map.pages[gone].missing);
    // A missing page is reached by a link, so it is not an orphan.
    QVERIFY(!map.pages[gone].orphan);
    QCOMPARE(link(map, "index.qvif", "gone.qvif"), std::optional<bool>(true));
}

void SiteMapTest::aPageNoLinkReachesIsAnOrphan()
{
    const SiteMap map = siteMapOf(m_site->path());
    for (const SiteMap::Page &each : map.pages)
        QCOMPARE(each.orphan, each.file == "lonely.qvif");
}

void SiteMapTest::withoutAHomePageNoPageIsAnOrphan()
{
    // With the home page gone, lonely.qvif and news/index.qvif are reached from no home, yet
    // neither counts as an orphan.
    QVERIFY(QFile::remove(m_site->filePath("index.qvif")));
    const SiteMap map = siteMapOf(m_site->path());
    // The links to it lead to a missing page now.
    QCOMPARE(map.pages.size(), 5);
    // The links from about, lonely and today still name index.qvif, so it stays on the map as a
    // missing page.
    QVERIFY(map.pages[map.pageOf("index.qvif")].missing);
    for (const SiteMap::Page &each : map.pages)
        QVERIFY(!each.orphan && !each.home);
}

void SiteMapTest::theLayoutRunsTheArrowsDownwards()
{
    // index -> a, b; a -> c, d; b -> d; c -> index, the one link back up; and the orphan above.
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const auto write = [&tree](const QString &name, const TestPage &page) {
        QVERIFY(writeBytes(tree.filePath(name), page.bytes()));
    };
    write("index.qvif", TestPage().button(1, "A", "a.qvif").button(2, "B", "b.qvif"));
    write("a.qvif", TestPage().button(1, "C", "c.qvif").button(2, "D", "d.qvif"));
    write("b.qvif", TestPage().button(1, "D", "d.qvif"));
    write("c.qvif", TestPage().button(1, "Home", "index.qvif"));
    write("d.qvif", TestPage());
    write("lonely.qvif", TestPage().button(1, "Home", "index.qvif"));
    const SiteMap map = siteMapOf(tree.path());
    // index to a and b, a to c and d, b to d, c to index, lonely to index: 7.
    QCOMPARE(map.links.size(), 7);
    const SiteMapLayout layout = layOutSiteMap(map, sizes(map));
    QCOMPARE(layout.arrows.size(), map.links.size());
    QStringList upwards;
    for (qsizetype i = 0; i < map.links.size(); ++i) {
        const QRectF from = layout.boxes[map.links[i].from];
        const QRectF to = layout.boxes[map.links[i].to];
        // Equal heights count as upwards too, so a link across one row would also fail the
        // comparison below.
        if (from.center().y() >= to.center().y())
            upwards << map.pages[map.links[i].from].file + " -> " + map.pages[map.links[i].to].file;
        // Each arrow leaves its page's box and ends at the other's.
        QVERIFY(layout.arrows[i].path.size() >= 4);
        // With 100 by 40 boxes, each end must lie within 140 of its box's centre.
        QVERIFY(QLineF(layout.arrows[i].path.first(), from.center()).length() <
                from.width() + from.height());
        QVERIFY(QLineF(layout.arrows[i].tip, to.center()).length() < to.width() + to.height());
    }
    // The expected string fixes both which links point up and the order they are listed in.
    QCOMPARE(upwards.join(", "), QString("c.qvif -> index.qvif, lonely.qvif -> index.qvif"));
    // The home page is alone at the top.
    const QRectF home = layout.boxes[map.pageOf("index.qvif")];
    // Every other box, the orphan included, must start below the home box's bottom edge.
    for (qsizetype i = 0; i < layout.boxes.size(); ++i) {
        if (i != map.pageOf("index.qvif"))
            QVERIFY(home.bottom() < layout.boxes[i].top());
    }
}

void SiteMapTest::theLayoutKeepsTheBoxesApart()
{
    const SiteMap map = siteMapOf(m_site->path());
    QList<QSizeF> boxSizes = sizes(map);
    // Whichever page is first gets a wider, taller box, so the layout must space boxes by their
    // real sizes, not a shared one.
    boxSizes[0] = QSizeF(220, 60);
    const SiteMapLayout layout = layOutSiteMap(map, boxSizes);
    const QRectF whole(QPointF(0, 0), layout.size);
    for (qsizetype i = 0; i < layout.boxes.size(); ++i) {
        QCOMPARE(layout.boxes[i].size(), boxSizes[i]);
        // All boxes must fit inside the rectangle from the origin to layout.size.
        QVERIFY(whole.contains(layout.boxes[i]));
        for (qsizetype j = i + 1; j < layout.boxes.size(); ++j)
            QVERIFY(!layout.boxes[i].intersects(layout.boxes[j]));
    }
}

void SiteMapTest::aBigSiteGoesInAColumn()
{
    // A chain of pages, each also linking home: the kind of site Graphviz takes longest over.
    SiteMap map;
    // One page over the limit, the smallest site that must take the column path.
    const int pages = MaximumLaidOutPages + 1;
    for (int i = 0; i < pages; ++i) {
        map.pages.append({QString("page%1.qvif").arg(i), {}, i == 0, false, false});
        if (i > 0)
            map.links.append({i - 1, i, false});
        if (i > 1)
            map.links.append({i, 0, false});
    }
    const SiteMapLayout layout = layOutSiteMap(map, sizes(map));
    QCOMPARE(layout.boxes.size(), pages);
    QCOMPARE(layout.arrows.size(), map.links.size());
    for (qsizetype i = 1; i < layout.boxes.size(); ++i) {
        // Same left edge and each box below the one before: one column in page index order.
        QCOMPARE(layout.boxes[i].left(), layout.boxes[0].left());
        QVERIFY(layout.boxes[i - 1].bottom() < layout.boxes[i].top());
    }
    QVERIFY(QRectF(QPointF(0, 0), layout.size).contains(layout.boxes.last()));
}

void SiteMapTest::theSvgShowsBrokenLinksInRedAndOrphans()
{
    const SiteMap map = siteMapOf(m_site->path());
    const QString svg = siteMapSvg(map, layOutSiteMap(map, sizes(map)));
    QXmlStreamReader xml(svg);
    int pages = 0;
    int orphans = 0;
    int missing = 0;
    QStringList linkColours;
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Empty when the element has no class attribute.
        const QString kind = xml.attributes().value("class").toString();
        // Every g element counts as a page, so the SVG may hold no other groups.
        pages += xml.name() == QLatin1String("g");
        orphans += kind == "orphan";
        missing += kind == "missing";
        // Each arrow is recorded as its class and stroke colour, so the counts below check both
        // together.
        if (xml.name() == QLatin1String("path"))
            linkColours << kind + "=" + xml.attributes().value("stroke").toString();
        // readElementText decodes the escaped title back to About <us>.
        if (xml.name() == QLatin1String("text"))
            texts << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(pages, 6);
    QCOMPARE(orphans, 1);
    QCOMPARE(missing, 1);
    QCOMPARE(linkColours.count("broken-link=#cc0000"), 1);
    // One broken and seven sound links make up the 8 arrows of the site.
    QCOMPARE(linkColours.count("link=#555555"), 7);
    QVERIFY(texts.contains("About <us>"));
    QVERIFY(texts.contains("orphan"));
}

QTEST_GUILESS_MAIN(SiteMapTest)
#include "tst_site_map.moc"
