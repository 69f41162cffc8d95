#include "document/page_font.h"
#include "page/page.h"
#include "page/page_text.h"
#include "site/export_language.h"
#include "site/exported_reference.h"
#include "site/html_text.h"
#include "site/page_html.h"
#include "site/site_export.h"
#include "site/site_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QByteArray readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page file of one button linking somewhere and one label, titled as given.
QByteArray linkingPage(const QString &title, const QString &link)
{
    return QStringLiteral(
               "ButtonNum=0\r\nLabelNum=0\r\nPictureNum=-1\r\nTitle=%1\r\nColor=16777215\r\n"
               "1bx=10\r\n1by=20\r\n1bwidth=80\r\n1bheight=30\r\n1bcap=Go\r\n1blink=%2\r\n"
               "1lx=10\r\n1ly=60\r\n1lwidth=100\r\n1lheight=20\r\n1lcap=Text\r\n"
               "1lfontsize=10\r\n1lopaque=0\r\n1lalign=0\r\n1lborder=0\r\n1lbcolor=0\r\n"
               "1lfcolor=0\r\n1llink=\r\n")
        .arg(title, link)
        .toUtf8();
}

ButtonBlock shownButton(int slot, const QString &caption, const QString &link = {})
{
    ButtonBlock button;
    button.slot = slot;
    button.caption = caption;
    button.link = link;
    button.shown = true;
    return button;
}

LabelBlock shownLabel(int slot, const QString &caption, const QString &link = {})
{
    LabelBlock label;
    label.slot = slot;
    label.caption = caption;
    label.link = link;
    label.shown = true;
    return label;
}

PictureBlock shownPicture(int slot, const QString &source, const QString &link = {})
{
    PictureBlock picture;
    picture.slot = slot;
    picture.source = source;
    picture.link = link;
    picture.shown = true;
    return picture;
}

} // namespace

// Exporting a site as web pages: what each page becomes, where its links and pictures lead, and
// the folder the export goes to.
class SiteExportTest : public QObject
{
    Q_OBJECT

private slots:
    void sitePageFilesAreFoundRecursively();
    void escaping_data();
    void escaping();
    void links_data();
    void links();
    void pictures_data();
    void pictures();
    void hostileTextStaysText();
    void hiddenElementsAndEmptySlotsAreLeftOut();
    void elementsReadInOrderAndStackAsOnTheCanvas();
    void elementsStandAtTheirPixels();
    void systemColoursTakeTheDesktopsColours();
    void exportWritesPagesPicturesAndStylesheet();
    void unreadablePageAmongGoodOnes();
    void linksToWhatIsNoExportedPage();
    void picturesWithoutTheirFiles_data();
    void picturesWithoutTheirFiles();
    void pagesSayTheirLanguageAndTitle_data();
    void pagesSayTheirLanguageAndTitle();
    void languageOfLocaleNames_data();
    void languageOfLocaleNames();
    void linksWithoutWordsAreNamed();
    void outputFolder_data();
    void outputFolder();
    void cancelledExportLeavesTheOutputAsItWas();
    void commandLineRunsWithoutDisplay();

private:
    QTemporaryDir m_folder;
    QString path(const QString &name) const { return m_folder.filePath(name); }
};

void SiteExportTest::sitePageFilesAreFoundRecursively()
{
    const QString site = path("files");
    for (const char *name :
         {"index.qvif", "b/Page.QVIF", "a/c/d.qvif", ".hidden.qvif", "notes.txt", "a/x.qvif.bak"})
        QVERIFY(writeText(site + '/' + name, "Title=x\r\n"));
    // A symbolic link to a folder above is not entered.
    QVERIFY(QFile::link(site, site + "/a/loop"));
    QCOMPARE(sitePageFiles(site),
             QStringList({".hidden.qvif", "a/c/d.qvif", "b/Page.QVIF", "index.qvif"}));
}

void SiteExportTest::escaping_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("script in text") << "text"
                                    << "<script>alert(1)</script>"
                                    << "&lt;script&gt;alert(1)&lt;/script&gt;";
    QTest::newRow("ampersand in text") << "text"
                                       << "Fish & Chips &amp;"
                                       << "Fish &amp; Chips &amp;amp;";
    QTest::newRow("quotes in attribute") << "attribute"
                                         << "a\" onclick='x'"
                                         << "a&quot; onclick=&#39;x&#39;";
    // A web page may hold no control but tab and line breaks, no noncharacter and no half of a
    // surrogate pair; every character else stays, whatever its script.
    const QString replacement(QChar(0xFFFD));
    QTest::newRow("NUL in text") << "text" << QString(QChar(0)) + "a" << replacement + "a";
    QTest::newRow("controls in text")
        << "text" << QString::fromUtf16(u"a\u0001b\tc\u007F\u0085d\ne")
        << "a" + replacement + "b\tc" + replacement + replacement + "d\ne";
    QTest::newRow("noncharacters in attribute")
        << "attribute" << QString::fromUtf16(u"\uFDD0x\uFFFE") + QString::fromUcs4(U"\U0001FFFF")
        << replacement + "x" + replacement + replacement;
    QTest::newRow("lone surrogates in text")
        << "text" << QString(QChar(0xD800)) + "a" + QString(QChar(0xDC00))
        << replacement + "a" + replacement;
    QTest::newRow("other scripts and emoji stay")
        << "text" << QString::fromUtf8("Grüße 東京 עברית 😀")
        << QString::fromUtf8("Grüße 東京 עברית 😀");
    QTest::newRow("css string") << "css"
                                << "a\"b\\c)</style>"
                                << "\"a\\22 b\\5c c)\\3c /style\\3e \"";
    QTest::newRow("css line break") << "css"
                                    << "a\nb"
                                    << "\"a\\a b\"";
    QTest::newRow("path with fragment and query") << "path"
                                                  << "my pics/a#1?.png"
                                                  << "my%20pics/a%231%3F.png";
    QTest::newRow("path with colon and quote") << "path"
                                               << "c:x\"y.png"
                                               << "c%3Ax%22y.png";
    QTest::newRow("path with backslash and percent") << "path"
                                                     << "a\\b%20.png"
                                                     << "a%5Cb%2520.png";
    QTest::newRow("path outside ASCII") << "path"
                                        << "été.png"
                                        << "%C3%A9t%C3%A9.png";
}

void SiteExportTest::escaping()
{
    QFETCH(QString, function);
    QFETCH(QString, input);
    QFETCH(QString, output);
    if (function == "text")
        QCOMPARE(htmlText(input), output);
    else if (function == "attribute")
        QCOMPARE(htmlAttribute(input), output);
    else if (function == "css")
        QCOMPARE(cssString(input), output);
    else
        QCOMPARE(urlOfPath(input), output);
}

void SiteExportTest::links_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("file");
    using Kind = ExportedReference::Kind;
    const QString site = QStringLiteral("/srv/site");
    QTest::newRow("none") << "index.qvif"
                          << "" << int(Kind::None) << ""
                          << "";
    QTest::newRow("relative page") << "index.qvif"
                                   << "about.qvif" << int(Kind::Site) << "about.html"
                                   << "about.qvif";
    QTest::newRow("suffix in capitals") << "index.qvif"
                                        << "About.QVIF" << int(Kind::Site) << "About.html"
                                        << "About.QVIF";
    QTest::newRow("folder with slash") << "index.qvif"
                                       << "docs/" << int(Kind::Site) << "docs/index.html"
                                       << "docs/index.qvif";
    QTest::newRow("folder without slash") << "index.qvif"
                                          << "docs" << int(Kind::Site) << "docs/index.html"
                                          << "docs/index.qvif";
    QTest::newRow("up from a folder") << "docs/a.qvif"
                                      << "../index.qvif" << int(Kind::Site) << "../index.html"
                                      << "index.qvif";
    QTest::newRow("current folder") << "docs/a.qvif"
                                    << "./b.qvif" << int(Kind::Site) << "./b.html"
                                    << "docs/b.qvif";
    QTest::newRow("name with space and hash")
        << "index.qvif"
        << "my page#2.qvif" << int(Kind::Site) << "my%20page%232.html"
        << "my page#2.qvif";
    QTest::newRow("host and port is a file name")
        << "index.qvif"
        << "host:8080/x" << int(Kind::Site) << "host%3A8080/x/index.html"
        << "host:8080/x/index.qvif";
    QTest::newRow("full path in the site")
        << "docs/a.qvif" << site + "/more/b.qvif" << int(Kind::Site) << "../more/b.html"
        << "more/b.qvif";
    // A place in a page or a query stays in the link, after the page's web page.
    QTest::newRow("place in a page") << "index.qvif"
                                     << "about.qvif#top" << int(Kind::Site) << "about.html#top"
                                     << "about.qvif";
    QTest::newRow("place in the page itself") << "docs/a.qvif"
                                              << "#top" << int(Kind::Site) << "#top"
                                              << "docs/a.qvif";
    QTest::newRow("query") << "index.qvif"
                           << "index.qvif?x=1" << int(Kind::Site) << "index.html?x=1"
                           << "index.qvif";
    QTest::newRow("place with a space") << "index.qvif"
                                        << "about.qvif#a b" << int(Kind::Site) << "about.html#a%20b"
                                        << "about.qvif";
    QTest::newRow("place in a folder's page")
        << "index.qvif"
        << "docs/#intro" << int(Kind::Site) << "docs/index.html#intro"
        << "docs/index.qvif";
    QTest::newRow("file URL with a place")
        << "docs/a.qvif"
        << "file:///srv/site/about.qvif#top" << int(Kind::Site) << "../about.html#top"
        << "about.qvif";
    QTest::newRow("site root with a place")
        << "docs/a.qvif"
        << "/index.qvif#top" << int(Kind::Site) << "../index.html#top"
        << "index.qvif";
    // A user name and password in a web page would be anyone's to read.
    QTest::newRow("web address with a password")
        << "index.qvif"
        << "https://user:secret@example.org/" << int(Kind::Refused) << ""
        << "";
    QTest::newRow("web address with a user name")
        << "index.qvif"
        << "http://user@example.org/a.qvif" << int(Kind::Refused) << ""
        << "";
    QTest::newRow("http") << "index.qvif"
                          << "http://example.org/a.qvif?q=1&r=2" << int(Kind::Web)
                          << "http://example.org/a.qvif?q=1&r=2"
                          << "";
    QTest::newRow("https in capitals")
        << "index.qvif"
        << "HTTPS://example.org/" << int(Kind::Web) << "https://example.org/"
        << "";
    QTest::newRow("web address with spaces and quotes")
        << "index.qvif"
        << "http://example.org/a b\"<c>.qvif" << int(Kind::Web)
        << "http://example.org/a%20b%22%3Cc%3E.qvif"
        << "";
    QTest::newRow("web address without a host") << "index.qvif"
                                                << "http:///a.qvif" << int(Kind::Refused) << ""
                                                << "";
    QTest::newRow("javascript") << "index.qvif"
                                << "javascript:alert(1)" << int(Kind::Refused) << ""
                                << "";
    QTest::newRow("javascript with spaces") << "index.qvif"
                                            << "  JavaScript:alert(1)" << int(Kind::Refused) << ""
                                            << "";
    QTest::newRow("data") << "index.qvif"
                          << "data:text/html,<script>x</script>" << int(Kind::Refused) << ""
                          << "";
    QTest::newRow("file URL in the site")
        << "docs/a.qvif"
        << "file:///srv/site/about.qvif" << int(Kind::Site) << "../about.html"
        << "about.qvif";
    QTest::newRow("file URL outside") << "index.qvif"
                                      << "file:///srv/about.qvif" << int(Kind::Refused) << ""
                                      << "";
    QTest::newRow("file URL of another computer")
        << "index.qvif"
        << "file://host/srv/site/about.qvif" << int(Kind::Refused) << ""
        << "";
    QTest::newRow("mailto") << "index.qvif"
                            << "mailto:a@b.c" << int(Kind::Refused) << ""
                            << "";
    QTest::newRow("out of the site") << "docs/a.qvif"
                                     << "../../etc/x.qvif" << int(Kind::Refused) << ""
                                     << "";
    // The site is published at its server's root: a full path that is not in the site's folder
    // leads from that folder.
    QTest::newRow("site root") << "docs/a.qvif"
                               << "/index.qvif" << int(Kind::Site) << "../index.html"
                               << "index.qvif";
    QTest::newRow("site root folder") << "index.qvif"
                                      << "/docs/" << int(Kind::Site) << "docs/index.html"
                                      << "docs/index.qvif";
    QTest::newRow("site root, not up out of it")
        << "docs/a.qvif"
        << "/../etc/x.qvif" << int(Kind::Site) << "../etc/x.html"
        << "etc/x.qvif";
    // Another computer's path would become an address of the site that nothing is at.
    QTest::newRow("network path") << "index.qvif"
                                  << "//example.com/x" << int(Kind::Refused) << ""
                                  << "";
    QTest::newRow("Windows share") << "docs/a.qvif"
                                   << "\\\\server\\share" << int(Kind::Refused) << ""
                                   << "";
}

void SiteExportTest::links()
{
    QFETCH(QString, page);
    QFETCH(QString, link);
    QFETCH(int, kind);
    QFETCH(QString, url);
    QFETCH(QString, file);
    const ExportedReference target = exportedLink(link, page, QStringLiteral("/srv/site"));
    QCOMPARE(int(target.kind), kind);
    QCOMPARE(target.url, url);
    QCOMPARE(target.file, file);
    QCOMPARE(target.reason.isEmpty(), kind != int(ExportedReference::Kind::Refused));
}

void SiteExportTest::pictures_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("file");
    using Kind = ExportedReference::Kind;
    QTest::newRow("beside") << "index.qvif"
                            << "logo.png" << int(Kind::Site) << "logo.png"
                            << "logo.png";
    QTest::newRow("in a folder from a folder")
        << "docs/a.qvif"
        << "../images/a b.png" << int(Kind::Site) << "../images/a%20b.png"
        << "images/a b.png";
    QTest::newRow("full path in the site")
        << "docs/a.qvif"
        << "/srv/site/images/x.png" << int(Kind::Site) << "../images/x.png"
        << "images/x.png";
    QTest::newRow("network path") << "index.qvif"
                                  << "//example.com/x.png" << int(Kind::Refused) << ""
                                  << "";
    QTest::newRow("file URL in the site")
        << "index.qvif"
        << "file:///srv/site/images/x.png" << int(Kind::Site) << "images/x.png"
        << "images/x.png";
    QTest::newRow("quote in the name")
        << "index.qvif"
        << "x\" onerror=\"alert(1).png" << int(Kind::Site) << "x%22%20onerror%3D%22alert%281%29.png"
        << "x\" onerror=\"alert(1).png";
    QTest::newRow("web") << "index.qvif"
                         << "https://example.org/p.png" << int(Kind::Web)
                         << "https://example.org/p.png"
                         << "";
    QTest::newRow("data") << "index.qvif"
                          << "data:image/png;base64,AAAA" << int(Kind::Refused) << ""
                          << "";
    QTest::newRow("outside") << "index.qvif"
                             << "../secret.png" << int(Kind::Refused) << ""
                             << "";
    QTest::newRow("site root") << "docs/a.qvif"
                               << "/images/x.png" << int(Kind::Site) << "../images/x.png"
                               << "images/x.png";
    QTest::newRow("file URL outside") << "index.qvif"
                                      << "file:///etc/passwd" << int(Kind::Refused) << ""
                                      << "";
    QTest::newRow("web picture with a password")
        << "index.qvif"
        << "https://user:secret@example.org/p.png" << int(Kind::Refused) << ""
        << "";
}

void SiteExportTest::pictures()
{
    QFETCH(QString, page);
    QFETCH(QString, reference);
    QFETCH(int, kind);
    QFETCH(QString, url);
    QFETCH(QString, file);
    const ExportedReference target = exportedPicture(reference, page, QStringLiteral("/srv/site"));
    QCOMPARE(int(target.kind), kind);
    QCOMPARE(target.url, url);
    QCOMPARE(target.file, file);
}

void SiteExportTest::hostileTextStaysText()
{
    Page page;
    page.title = QStringLiteral("</title><script>alert('t')</script>");
    page.background = QStringLiteral("bg.png\");background:url(\"http://x/");
    page.button(1) = shownButton(1, QStringLiteral("<script>alert(\"b\")</script>"),
                                 QStringLiteral("a.qvif\" onclick=\"alert(1)"));
    page.label(1) = shownLabel(1, QStringLiteral("\"Fish\" & 'Chips' <b>bold</b>"),
                               QStringLiteral("http://x/\" onmouseover=\"alert(1)"));
    page.picture(1) = shownPicture(1, QStringLiteral("https://x/\"><script>alert(2)</script>"));
    page.picture(1).link = QStringLiteral("http://x/<i>.qvif");
    const SiteIndex site{path("hostile"), {}};
    const QString html = pageHtml(page, QStringLiteral("index.qvif"), site, ExportLook()).html;
    QVERIFY2(!html.contains("<script", Qt::CaseInsensitive), qPrintable(html));
    QVERIFY(!html.contains("<b>") && !html.contains("<i>"));
    QVERIFY(!html.contains("\" onclick") && !html.contains("\" onmouseover"));
    QVERIFY(html.contains("<title>&lt;/title&gt;&lt;script&gt;alert(&#39;t&#39;)&lt;/script&gt;"
                          "</title>"));
    QVERIFY(html.contains(">&lt;script&gt;alert(&quot;b&quot;)&lt;/script&gt;</a>"));
    QVERIFY(html.contains(">&quot;Fish&quot; &amp; &#39;Chips&#39; &lt;b&gt;bold&lt;/b&gt;</a>"));
    QVERIFY(html.contains("href=\"http://x/%22%20onmouseover=%22alert(1)\""));
    // Every tag is one the export writes.
    static const QRegularExpression tag(QStringLiteral("<(/?[a-zA-Z!]+)"));
    QSet<QString> tags;
    for (const QRegularExpressionMatch &match : tag.globalMatch(html))
        tags.insert(match.captured(1).toLower());
    const QSet<QString> written{"!doctype", "html",   "/html", "head", "/head", "meta",
                                "title",    "/title", "link",  "body", "/body", "a",
                                "/a",       "img",    "div",   "/div"};
    QVERIFY2(written.contains(tags), qPrintable(QStringList(tags.values()).join(' ')));
}

void SiteExportTest::hiddenElementsAndEmptySlotsAreLeftOut()
{
    Page page;
    page.button(1) = shownButton(1, QStringLiteral("Shown"));
    page.button(2) = shownButton(2, QStringLiteral("Hidden"));
    page.button(2).shown = false;
    page.button(3).slot = 3; // a free slot, never shown
    page.label(1) = shownLabel(1, QStringLiteral("Label"));
    page.label(2) = shownLabel(2, FreeSlotMarker);
    page.label(2).shown = false;
    page.picture(1) = shownPicture(1, QString());
    page.picture(1).width = 20;
    page.picture(1).height = 20;
    // The slot after the last picture: shown, but without a size or a source.
    page.picture(2) = shownPicture(2, QString());
    page.picture(2).width = 0;
    page.picture(2).height = 0;
    page.picture(3) = shownPicture(3, QStringLiteral("https://x/p.png"));
    page.picture(3).shown = false;
    // Slots a page file left without lines: shown, at no size, with no caption.
    page.button(4) = shownButton(4, QString());
    page.button(4).width = 0;
    page.button(4).height = 0;
    page.label(3) = shownLabel(3, QString());
    page.label(3).width = 0;
    page.label(3).height = 0;
    const QString html =
        pageHtml(page, QStringLiteral("index.qvif"), {path("h"), {}}, ExportLook()).html;
    QCOMPARE(html.count("class=\"b"), 1);
    QCOMPARE(html.count("class=\"l"), 1);
    QCOMPARE(html.count("class=\"p"), 1);
    QVERIFY(html.contains(">Shown</div>"));
    QVERIFY(!html.contains("Hidden") && !html.contains(FreeSlotMarker) && !html.contains("p.png"));
}

void SiteExportTest::elementsReadInOrderAndStackAsOnTheCanvas()
{
    // Written by top, then left, whatever their kinds and slots; at one place, the lower first.
    Page page;
    const auto at = [](auto &element, float left, float top) {
        element.left = left;
        element.top = top;
    };
    page.button(5) = shownButton(5, QStringLiteral("B5"));
    at(page.button(5), 10, 10);
    page.button(2) = shownButton(2, QStringLiteral("B2"));
    at(page.button(2), 300, 200.4f);
    page.label(9) = shownLabel(9, QStringLiteral("L9"));
    at(page.label(9), 10, 200);
    page.label(1) = shownLabel(1, QStringLiteral("L1"));
    at(page.label(1), 300, 10);
    page.picture(7) = shownPicture(7, QStringLiteral("https://x/7.png"));
    at(page.picture(7), 10, 10);
    page.picture(3) = shownPicture(3, QStringLiteral("https://x/3.png"));
    at(page.picture(3), 150, 9.6f);
    const QString html =
        pageHtml(page, QStringLiteral("index.qvif"), {path("s"), {}}, ExportLook()).html;
    QStringList order;
    QMap<QString, int> stacking;
    static const QRegularExpression element(
        QStringLiteral("z-index:(\\d+)[^>]*?(?:/(\\d)\\.png\"[^>]*)?>(B\\d|L\\d)?"));
    for (const QRegularExpressionMatch &match : element.globalMatch(html)) {
        const QString name =
            match.captured(3).isEmpty() ? "P" + match.captured(2) : match.captured(3);
        order << name;
        stacking[name] = match.captured(1).toInt();
    }
    QVERIFY2(order == QStringList({"P7", "B5", "P3", "L1", "L9", "B2"}), qPrintable(html));
    // Buttons lie above every label and picture, labels above pictures; within a kind the
    // higher slot lies above.
    QVERIFY2(stacking["P3"] < stacking["P7"] && stacking["P7"] < stacking["L1"] &&
                 stacking["L1"] < stacking["L9"] && stacking["L9"] < stacking["B2"] &&
                 stacking["B2"] < stacking["B5"],
             qPrintable(html));
}

void SiteExportTest::elementsStandAtTheirPixels()
{
    Page page;
    page.button(1) = shownButton(1, QStringLiteral("B"));
    page.button(1).left = 10.5f; // halves round up, as the canvas rounds them
    page.button(1).top = -3.4f;
    page.button(1).width = 80.49f;
    page.button(1).height = 4.5f;
    page.label(1) = shownLabel(1, QStringLiteral("L"));
    page.label(1).fontSize = 0;
    page.label(1).alignment = 2;
    page.label(1).borderStyle = 1;
    page.label(1).backStyle = 0;
    page.picture(1) = shownPicture(1, QStringLiteral("https://x/natural.png"));
    page.picture(1).width = 0;
    page.picture(1).height = 0;
    page.picture(1).borderStyle = 0;
    ExportLook look;
    look.fontPoints = 11;
    const QString html =
        pageHtml(page, QStringLiteral("a/b/page.qvif"), {path("p"), {}}, look).html;
    QVERIFY2(html.contains("style=\"left:11px;top:-3px;width:80px;height:5px;z-index:201\""),
             qPrintable(html));
    // Quorvane draws 11 pt at 96 dots per inch at 15 whole pixels, not 14.67.
    QVERIFY(html.contains("<div class=\"l e\" style=\"left:32px;top:88px;width:69px;height:13px;"
                          "z-index:101;font-size:15px;color:#"));
    QVERIFY(html.contains(";text-align:center\">L</div>"));
    // A transparent label has no background: the canvas's is the only one.
    QCOMPARE(html.count("background-color"), 1);
    // A picture without a size of its own takes its image's.
    QVERIFY(html.contains("<img class=\"p\" style=\"left:112px;top:16px;z-index:1\" "
                          "src=\"https://x/natural.png\" alt=\"\">"));
    QVERIFY(html.contains("href=\"../../quorvane-site.css\""));
}

void SiteExportTest::systemColoursTakeTheDesktopsColours()
{
    ExportLook look;
    for (int i = 0; i < ExportLook::SystemColourCount; ++i)
        look.systemColours[std::size_t(i)] = quint32(0x010101 * i);
    QCOMPARE(look.rgbOf(0x80000008u), 0x080808u);
    QCOMPARE(look.rgbOf(0x80000018u), 0x181818u);
    QCOMPARE(look.rgbOf(0x800000FFu), 0x050505u); // past the table: the window background
    QCOMPARE(look.rgbOf(255u), 0xFF0000u);        // red in the lowest byte
    QCOMPARE(look.rgbOf(0x00C08040u), 0x4080C0u);
    Page page;
    page.colour = 0x80000005u;
    page.label(1) = shownLabel(1, QStringLiteral("L"));
    page.label(1).foreColour = 0x80000008u;
    page.label(1).backColour = 0x8000000Fu;
    const QString html = pageHtml(page, QStringLiteral("i.qvif"), {path("c"), {}}, look).html;
    QVERIFY(html.contains("<body style=\"background-color:#050505\">"));
    QVERIFY(html.contains("color:#080808;background-color:#0f0f0f"));
}

void SiteExportTest::exportWritesPagesPicturesAndStylesheet()
{
    const QString site = path("site");
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QDir().mkpath(site + "/images");
    QVERIFY(image.save(site + "/images/red.png"));
    QVERIFY(writeText(site + "/index.qvif", linkingPage("Home", "docs/") +
                                                "Background=images/red.png\r\n"
                                                "2bx=0\r\n2by=0\r\n2bwidth=9\r\n2bheight=9\r\n"
                                                "2bcap=Bad\r\n2blink=javascript:alert(1)\r\n"
                                                "ButtonNum=1\r\n"));
    QVERIFY(writeText(site + "/docs/index.qvif",
                      linkingPage("Docs", "../index.qvif") +
                          "PictureNum=0\r\n1px=1\r\n1py=2\r\n1pwidth=6\r\n1pheight=4\r\n"
                          "1ppicture=../images/red.png\r\n1plink=../index.qvif\r\n1pborder=0\r\n"));
    const QString out = path("out/site");
    const SiteExportResult result = exportSite(site, out, ExportLook());
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Exported));
    QCOMPARE(result.pages, 2);
    QCOMPARE(result.pictures, 1);
    QCOMPARE(result.messages,
             QStringList(site + "/index.qvif:2blink: warning: link javascript:alert(1) left out: "
                                "a link of the javascript: scheme"));
    QCOMPARE(readText(out + "/images/red.png"), readText(site + "/images/red.png"));
    QVERIFY(QFileInfo(out + "/" + SiteStylesheetName).isFile());
    // The page font travels with the export, and the stylesheet names it.
    QCOMPARE(readText(out + "/" + SiteFontName), readText(PageFontFile));
    QVERIFY(readText(out + "/" + SiteStylesheetName)
                .contains("@font-face{font-family:\"DejaVu Sans\";src:url(\"" +
                          SiteFontName.toUtf8() + "\")"));
    QVERIFY(QFileInfo(out + "/" + ExportMarkerName).isFile());
    const QString home = QString::fromUtf8(readText(out + "/index.html"));
    QVERIFY(home.contains("<a href=\"docs/index.html\" class=\"b\""));
    // A button whose link was left out takes no focus: it is no link and no <button>.
    QVERIFY(home.contains("<div class=\"b\" style=\"left:0px;top:0px;width:9px;height:9px;"
                          "z-index:202\">Bad</div>"));
    QVERIFY(home.contains("background-image:url(&quot;images/red.png&quot;)"));
    const QString docs = QString::fromUtf8(readText(out + "/docs/index.html"));
    QVERIFY(docs.contains("<a href=\"../index.html\" class=\"p s\" style=\"left:1px;top:2px;"
                          "width:6px;height:4px;z-index:1\"><img src=\"../images/red.png\" "
                          "alt=\"Home\"></a>"));
    QVERIFY(docs.contains("href=\"../quorvane-site.css\""));
    // Nothing is left beside the output.
    QCOMPARE(QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList("site"));
}

void SiteExportTest::unreadablePageAmongGoodOnes()
{
    const QString site = path("mixed");
    QVERIFY(writeText(site + "/a.qvif", linkingPage("A", "b.qvif")));
    QVERIFY(writeText(site + "/b.qvif", "no page here\n"));
    QVERIFY(writeText(site + "/c.qvif", linkingPage("C", "a.qvif") + "1bwidth=wide\r\n"));
    // A page file larger than any page is not read, whoever runs the export: permissions would
    // not keep root from reading it. Sparse, it takes no room on the disk.
    QVERIFY(writeText(site + "/d.qvif", linkingPage("D", "a.qvif")));
    QVERIFY(QFile::resize(site + "/d.qvif", MaximumPageFileSize + 1));
    // A page file become a symbolic link to nothing, or a FIFO: a page that cannot be exported,
    // not one removed from the site.
    QVERIFY(QFile::link(site + "/missing.qvif", site + "/e.qvif"));
    QCOMPARE(mkfifo(QFile::encodeName(site + "/f.qvif").constData(), 0600), 0);
    const QString out = path("mixed-out");
    const SiteExportResult result = exportSite(site, out, ExportLook());
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Partly));
    QCOMPARE(result.pages, 2);
    QVERIFY(result.messages.contains(site + "/b.qvif: error: holds no page lines"));
    QVERIFY(result.messages.contains(
        site + "/c.qvif:1bwidth: warning: not a number of 0 or more; the page is exported as far "
               "as Quorvane shows it"));
    QVERIFY(result.messages.contains(
        site + "/d.qvif: error: cannot be read: The file is too large to be a page."));
    QVERIFY(result.messages.contains(site + "/e.qvif: error: cannot be read: it is a symbolic "
                                            "link to a file that is not there"));
    QVERIFY(result.messages.contains(site +
                                     "/f.qvif: error: cannot be read: it is not an ordinary file"));
    QVERIFY(!QFileInfo(out + "/d.html").exists());
    QVERIFY(QFileInfo(out + "/a.html").isFile());
    QVERIFY(QFileInfo(out + "/c.html").isFile());
    QVERIFY(!QFileInfo(out + "/b.html").exists());
    // The link to the page that could not be exported is kept, and says why the page is not there.
    QVERIFY(result.messages.contains(
        site + "/a.qvif:1blink: warning: link b.qvif leads to b.qvif, which could not be exported: "
               "holds no page lines"));
}

// A link to a page that exists but could not be exported says so; one to a file that is no page
// is left out.
void SiteExportTest::linksToWhatIsNoExportedPage()
{
    const QString site = path("collision");
    // The folder target.html of a page takes the name of target.qvif's web page.
    QVERIFY(writeText(site + "/target.html/inside.qvif", linkingPage("Inside", "../index.qvif")));
    QVERIFY(writeText(site + "/target.qvif", linkingPage("Target", "index.qvif")));
    QVERIFY(writeText(site + "/notes.txt", "words"));
    QVERIFY(writeText(site + "/index.qvif", linkingPage("Home", "target.qvif#top")));
    QVERIFY(writeText(site + "/other.qvif", linkingPage("Other", "notes.txt")));
    const SiteExportResult result = exportSite(site, path("collision-out"), ExportLook());
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Partly));
    QCOMPARE(result.pages, 3);
    const QString why = "its web page target.html cannot be written: the export already has a "
                        "folder target.html";
    QCOMPARE(result.messages,
             QStringList({site + "/target.qvif: error: " + why,
                          site +
                              "/index.qvif:1blink: warning: link target.qvif#top leads to "
                              "target.qvif, which could not be exported: " +
                              why,
                          site + "/other.qvif:1blink: warning: link notes.txt left out: it leads "
                                 "to notes.txt, which is not a page file"}));
    // The button stays, linking nowhere rather than to a folder notes.txt that is not there.
    const QByteArray other = readText(path("collision-out") + "/other.html");
    QVERIFY(!other.isEmpty());
    QVERIFY(!other.contains("href=\"notes.txt"));
    QVERIFY(!other.contains("index.html"));
}

void SiteExportTest::picturesWithoutTheirFiles_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("warning");
    // A file the site lacks keeps its reference: the page stays valid, a link checker finds it,
    // and it shows once the file is added.
    QTest::newRow("missing")
        << "images/gone.png"
        << "" << 0
        << "<img class=\"p\" style=\"left:112px;top:16px;z-index:1\" src=\"images/gone.png\" "
           "alt=\"\">"
        << "1ppicture: warning: picture images/gone.png cannot be shown: no such file";
    QTest::newRow("missing, linked")
        << "gone.png"
        << "b.qvif" << 30
        << "<a href=\"b.html\" class=\"p s\" style=\"left:112px;top:16px;width:30px;"
           "height:49px;z-index:1\"><img src=\"gone.png\" alt=\"B\"></a>"
        << "1ppicture: warning: picture gone.png cannot be shown: no such file";
    // A file that is no picture shows nowhere: it keeps its reference but is not copied, so that
    // a link checker finds it missing as the site check does.
    QTest::newRow("not a picture")
        << "words.png"
        << "" << 30
        << "<img class=\"p s\" style=\"left:112px;top:16px;width:30px;height:49px;z-index:1\" "
           "src=\"words.png\" alt=\"\">"
        << "1ppicture: warning: picture words.png cannot be shown: not a picture in a format this "
           "program reads";
    // Left out on purpose: an empty box of the picture's size, never an <img> without a source.
    QTest::newRow("outside the site")
        << "../secret.png"
        << "" << 30
        << "<div class=\"p s\" style=\"left:112px;top:16px;width:30px;height:49px;z-index:1\">"
           "</div>"
        << "1ppicture: warning: picture ../secret.png left out: leads out of the site's folder";
    QTest::newRow("another scheme, linked")
        << "data:image/png;base64,AAAA"
        << "b.qvif" << 30
        << "<a href=\"b.html\" class=\"p s\" style=\"left:112px;top:16px;width:30px;"
           "height:49px;z-index:1\" aria-label=\"B\"></a>"
        << "1ppicture: warning: picture data:image/png;base64,AAAA left out: a picture of the "
           "data: scheme";
    // No picture will ever show where a folder is, as a file added later would.
    QTest::newRow("a folder") << "folder"
                              << "" << 30
                              << "<div class=\"p s\" style=\"left:112px;top:16px;width:30px;"
                                 "height:49px;z-index:1\"></div>"
                              << "1ppicture: warning: picture folder left out: not a file";
    QTest::newRow("left out, no size of its own") << "../secret.png"
                                                  << "b.qvif" << 0 << ""
                                                  << "1ppicture: warning: picture ../secret.png "
                                                     "left out: leads out of the site's folder";
}

void SiteExportTest::picturesWithoutTheirFiles()
{
    QFETCH(QString, source);
    QFETCH(QString, link);
    QFETCH(int, width);
    QFETCH(QString, element);
    QFETCH(QString, warning);
    const QString site = path("pictures");
    QVERIFY(writeText(site + "/b.qvif", linkingPage("B", "index.qvif")));
    QVERIFY(writeText(site + "/words.png", "no picture"));
    QVERIFY(QDir().mkpath(site + "/folder"));
    QVERIFY(writeText(site + "/index.qvif",
                      QStringLiteral("ButtonNum=-1\r\nLabelNum=-1\r\nPictureNum=0\r\nTitle=A\r\n"
                                     "Background=gone-too.png\r\n1px=112\r\n1py=16\r\n"
                                     "1pwidth=%1\r\n1pheight=%2\r\n1ppicture=%3\r\n1plink=%4\r\n")
                          .arg(width)
                          .arg(width ? 49 : 0)
                          .arg(source, link)
                          .toUtf8()));
    const QString out = path("pictures-out");
    QDir(out).removeRecursively();
    const SiteExportResult result = exportSite(site, out, ExportLook());
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Exported));
    QCOMPARE(result.messages,
             QStringList({site + "/index.qvif:Background: warning: picture gone-too.png cannot be "
                                 "shown: no such file",
                          site + "/index.qvif:" + warning}));
    const QString html = QString::fromUtf8(readText(out + "/index.html"));
    QVERIFY2(html.contains("background-image:url(&quot;gone-too.png&quot;)"), qPrintable(html));
    if (element.isEmpty())
        QVERIFY2(!html.contains("class=\"p"), qPrintable(html));
    else
        QVERIFY2(html.contains(element), qPrintable(html));
    QVERIFY(!html.contains(QRegularExpression("<img(?![^>]* src=)")));
    QCOMPARE(result.pictures, 0);
    QVERIFY(!QFileInfo::exists(out + "/words.png"));
}

void SiteExportTest::pagesSayTheirLanguageAndTitle_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("written");
    QTest::newRow("language") << "en"
                              << "en";
    QTest::newRow("with region") << "de-CH"
                                 << "de-CH";
    QTest::newRow("as a locale names it") << "de_CH"
                                          << "de-CH";
    QTest::newRow("any letter case") << "PT-br"
                                     << "pt-BR";
    QTest::newRow("with script") << "sr-Latn"
                                 << "sr-Latn";
    QTest::newRow("with a variant") << "en-GB-oxendict"
                                    << "en-GB-oxendict";
    QTest::newRow("with an extension") << "en-us-U-CA-Gregory"
                                       << "en-US-u-ca-gregory";
    QTest::newRow("unknown language") << "xx"
                                      << "";
    QTest::newRow("unknown language with an extension") << "xx-u-ca-gregory"
                                                        << "";
    QTest::newRow("unknown region") << "de-XX"
                                    << "";
    QTest::newRow("not a tag") << "en\" onload=\"x"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void SiteExportTest::pagesSayTheirLanguageAndTitle()
{
    QFETCH(QString, tag);
    QFETCH(QString, written);
    const std::optional<QString> language = languageTag(tag);
    QCOMPARE(language.value_or(QString()), written);
    if (!language)
        return;
    ExportLook look;
    look.language = *language;
    Page page;
    page.title = QStringLiteral("  ");
    const QString html =
        pageHtml(page, QStringLiteral("docs/Über uns.qvif"), {path("l"), {}}, look).html;
    QVERIFY(html.startsWith("<!DOCTYPE html>\n<html lang=\"" + written + "\">\n"));
    // A page without a title is named after its file.
    QVERIFY(html.contains(QString::fromUtf8("<title>Über uns</title>")));
}

// The system's locale, as the C library names it, gives the pages' language; a modifier that
// names a script keeps it.
void SiteExportTest::languageOfLocaleNames_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("language and region") << "fr_CA.UTF-8"
                                         << "fr-CA";
    QTest::newRow("the region of the language") << "de_DE.UTF-8"
                                                << "de";
    QTest::newRow("Serbian in Latin letters") << "sr_RS@latin"
                                              << "sr-Latn";
    QTest::newRow("with a codeset") << "sr_RS.UTF-8@latin"
                                    << "sr-Latn";
    QTest::newRow("Serbian in Cyrillic letters") << "sr_RS"
                                                 << "sr";
    QTest::newRow("Serbian of Montenegro in Latin letters") << "sr_ME@latin"
                                                            << "sr-Latn-ME";
    QTest::newRow("Uzbek in Cyrillic letters") << "uz_UZ@cyrillic"
                                               << "uz-Cyrl";
    QTest::newRow("Sindhi in Devanagari") << "sd_IN@devanagari"
                                          << "sd-Deva-IN";
    QTest::newRow("Tatar in Latin letters") << "tt_RU@iqtelif"
                                            << "tt-Latn-RU";
    QTest::newRow("a modifier of no script") << "ca_ES@valencia"
                                             << "ca";
    QTest::newRow("the euro") << "de_AT@euro"
                              << "de-AT";
    QTest::newRow("no language") << "C.UTF-8"
                                 << "";
    QTest::newRow("POSIX") << "POSIX"
                           << "";
    QTest::newRow("nothing") << ""
                             << "";
}

void SiteExportTest::languageOfLocaleNames()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QCOMPARE(languageOfLocaleName(locale).value_or(QString()), language);
}

void SiteExportTest::linksWithoutWordsAreNamed()
{
    // A screen reader names a link by its words; one without takes the title of where it leads.
    Page page;
    page.button(1) = shownButton(1, QStringLiteral(" "), QStringLiteral("b.qvif"));
    page.label(1) = shownLabel(1, QString(), QStringLiteral("https://example.org/docs/a.html"));
    page.label(2) = shownLabel(2, QStringLiteral("Words"), QStringLiteral("b.qvif"));
    // A page without a title is named after its file, as its own web page names itself.
    page.button(2) = shownButton(2, QString(), QStringLiteral("docs/c.qvif"));
    SiteIndex site{path("n"), {}};
    site.titles.insert(QStringLiteral("b.qvif"), QStringLiteral("Page B"));
    const QString html = pageHtml(page, QStringLiteral("index.qvif"), site, ExportLook()).html;
    QVERIFY2(html.contains("<a href=\"b.html\" class=\"b\" style=\"left:8px;top:0px;width:81px;"
                           "height:33px;z-index:201\" aria-label=\"Page B\"> </a>"),
             qPrintable(html));
    QVERIFY(html.contains("aria-label=\"a.html\"></a>"));
    QVERIFY(html.contains("<a href=\"docs/c.html\" class=\"b\" style=\"left:8px;top:0px;width:81px;"
                          "height:33px;z-index:202\" aria-label=\"c\"></a>"));
    QCOMPARE(html.count("aria-label"), 3);
}

void SiteExportTest::outputFolder_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    using Status = SiteExportResult::Status;
    QTest::newRow("missing") << "" << int(Status::Exported) << "";
    QTest::newRow("empty") << "empty" << int(Status::Exported) << "";
    QTest::newRow("an earlier export") << "export" << int(Status::Exported) << "";
    QTest::newRow("the user's files")
        << "files" << int(Status::Refused) << "is not empty and no export made it";
    QTest::newRow("a file") << "file" << int(Status::Refused) << "is not a folder";
    QTest::newRow("a symbolic link") << "link" << int(Status::Refused) << "is a symbolic link";
    QTest::newRow("the site's own folder")
        << "site" << int(Status::Refused)
        << "is the site's folder or a folder above it, so the export would be written among the "
           "site's own files; give a folder outside the site";
    QTest::newRow("the root folder")
        << "root" << int(Status::Refused) << "is the site's folder or a folder above it";
}

void SiteExportTest::outputFolder()
{
    QFETCH(QString, existing);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString site = folder.filePath("site");
    QVERIFY(writeText(site + "/index.qvif", linkingPage("Home", "")));
    QString out = folder.filePath("out");
    if (existing == "empty") {
        QDir().mkpath(out);
    } else if (existing == "export") {
        QVERIFY(exportSite(site, out, ExportLook()).status == SiteExportResult::Status::Exported);
        QVERIFY(writeText(out + "/stale.html", "old"));
    } else if (existing == "files") {
        QVERIFY(writeText(out + "/thesis.txt", "mine"));
    } else if (existing == "file") {
        QVERIFY(writeText(out, "mine"));
    } else if (existing == "link") {
        QVERIFY(exportSite(site, folder.filePath("earlier"), ExportLook()).status ==
                SiteExportResult::Status::Exported);
        QVERIFY(QFile::link(folder.filePath("earlier"), out));
    } else if (existing == "site") {
        out = folder.path();
    } else if (existing == "root") {
        out = "/";
    }
    const QStringList before =
        QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const SiteExportResult result = exportSite(site, out, ExportLook());
    QCOMPARE(int(result.status), status);
    QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
    if (status == int(SiteExportResult::Status::Refused)) {
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 before);
        if (existing == "files")
            QCOMPARE(readText(out + "/thesis.txt"), QByteArray("mine"));
    } else {
        QVERIFY(QFileInfo(out + "/index.html").isFile());
        // A file no export wrote stays.
        if (existing == "export")
            QCOMPARE(readText(out + "/stale.html"), QByteArray("old"));
    }
    // No staging folder stays behind.
    QCOMPARE(QDir(folder.path()).entryList({".out.export-*"}, QDir::AllEntries | QDir::Hidden),
             QStringList());
}

void SiteExportTest::cancelledExportLeavesTheOutputAsItWas()
{
    const QString site = path("cancel");
    for (int i = 0; i < 20; ++i)
        QVERIFY(writeText(site + QStringLiteral("/p%1.qvif").arg(i), linkingPage("P", "")));
    const QString out = path("cancel-out");
    QVERIFY(exportSite(site, out, ExportLook()).status == SiteExportResult::Status::Exported);
    QVERIFY(writeText(out + "/p0.html", "the earlier export"));
    std::atomic<bool> cancelled = false;
    int reported = 0;
    const SiteExportResult result =
        exportSite(site, out, ExportLook(), &cancelled, [&](int done, int total) {
            reported = qMax(reported, done);
            QVERIFY(total == 20);
            if (done >= 5)
                cancelled = true;
        });
    QCOMPARE(int(result.status), int(SiteExportResult::Status::Cancelled));
    QVERIFY(reported >= 5);
    QCOMPARE(readText(out + "/p0.html"), QByteArray("the earlier export"));
    QCOMPARE(QDir(path(".")).entryList({".cancel-out.export-*"}, QDir::AllEntries | QDir::Hidden),
             QStringList());
}

void SiteExportTest::commandLineRunsWithoutDisplay()
{
    const QString site = path("cli");
    QVERIFY(writeText(site + "/index.qvif", linkingPage("Home", "data:text/html,x")));
    QVERIFY(writeText(site + "/broken.qvif", "nothing\n"));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    // The pages say the system's language unless --lang names another.
    environment.insert("LC_ALL", "fr_CA.UTF-8");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_BINARY), {"--export-site", site, path("cli-out")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QStringList lines = QString::fromUtf8(program.readAllStandardOutput()).split('\n');
    QCOMPARE(lines, QStringList({site + "/broken.qvif: error: holds no page lines",
                                 site + "/index.qvif:1blink: warning: link data:text/html,x left "
                                        "out: a link of the data: scheme",
                                 "Exported 1 page and 0 pictures to " + path("cli-out") +
                                     "; 1 page could not be exported; 1 warning",
                                 ""}));
    QVERIFY(readText(path("cli-out/index.html")).contains("<html lang=\"fr-CA\">"));
    program.start(QStringLiteral(QUORVANE_BINARY),
                  {"--export-site", site, path("cli-out"), "--lang", "pt-BR"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(readText(path("cli-out/index.html")).contains("<html lang=\"pt-BR\">"));
    // A locale whose modifier names its script: Serbian in Latin letters.
    environment.insert("LC_ALL", "sr_RS.UTF-8@latin");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVANE_BINARY), {"--export-site", site, path("cli-out")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(readText(path("cli-out/index.html")).contains("<html lang=\"sr-Latn\">"));
    for (const QStringList &arguments :
         {QStringList{"--export-site", site, path("cli-lang"), "--lang", "klingon"},
          QStringList{"--lang", "de", path("cli/index.qvif")}}) {
        program.start(QStringLiteral(QUORVANE_BINARY), arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardError().contains("--lang"));
    }
    QVERIFY(!QFileInfo::exists(path("cli-lang")));

    // A folder of the user's is refused with status 2 and a reason.
    QVERIFY(writeText(path("mine/notes.txt"), "mine"));
    program.start(QStringLiteral(QUORVANE_BINARY), {"--export-site", site, path("mine")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardError().contains("is not empty and no export made it"));
    QCOMPARE(readText(path("mine/notes.txt")), QByteArray("mine"));

    program.start(QStringLiteral(QUORVANE_BINARY), {"--export-site", site});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 2);

    // A site none of whose pages can be exported exports nothing: status 2.
    QVERIFY(writeText(path("none/broken.qvif"), "nothing\n"));
    program.start(QStringLiteral(QUORVANE_BINARY),
                  {"--export-site", path("none"), path("none-out")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 2);

    // A folder of no pages is no site: refused, and nothing is written for it.
    QVERIFY(writeText(path("nopages/notes.txt"), "words"));
    program.start(QStringLiteral(QUORVANE_BINARY),
                  {"--export-site", path("nopages"), path("nopages-out")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
             "quorvane: " + path("nopages") + " holds no page files\n");
    QVERIFY(!QFileInfo::exists(path("nopages-out")));
}

QTEST_GUILESS_MAIN(SiteExportTest)
#include "tst_site_export.moc"
