/*
 * Tests how a page element is put on and read off the clipboard, and how its picture and link
 * references are rewritten when the element or its page ends up under another path. Elements built
 * by small helpers are turned into CRLF page-file lines by clipboardText and parsed back by
 * elementFromText. clipboardData wraps them as QMimeData, whose private format and origin are read
 * by elementFromClipboard and clipboardOrigin. Two reference rules are checked: rebasedReference
 * and withRebasedReferences for pasting, and movedReference with referencesMovedTo and
 * rewriteReferences for saving into another folder. Table-driven slots take their rows from the
 * matching _data slot, and the saved-folder test shares a temporary directory held by the fixture.
 */
#include "document/element_clipboard.h"
#include "editor/moved_references.h"
#include "editor/pasted_references.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

// Registers the variant element type so the test tables can hold it as a column and QFETCH can
// take it out again.
Q_DECLARE_METATYPE(ElementBlock)

// The clipboard's form of an element: page-file lines the writer composes, read back as the
// loader reads a slot.
class ElementClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    // Each private slot runs as one test; a slot ending in _data fills the rows that its namesake
    // then runs once per row.
    void textIsAPageOfThatElementAlone_data();
    void textIsAPageOfThatElementAlone();
    void textReadsBackAsTheSameElement_data();
    void textReadsBackAsTheSameElement();
    void missingLinesReadAsEmpty();
    void valuesNoElementTakesGiveNothing_data();
    void valuesNoElementTakesGiveNothing();
    void dataCarriesBothForms();
    void onlyThePrivateFormIsPasted();
    void dataNamesThePageCopiedFrom();
    void referencesLeadFromThePagePastedInto_data();
    void referencesLeadFromThePagePastedInto();
    void pastedElementKeepsItsPictureAndLink();
    void referencesOfAPageSavedElsewhere_data();
    void referencesOfAPageSavedElsewhere();

private:
    // Where the web page's rows are saved: it holds about.qvif and images/logo.png.
    QTemporaryDir m_saved;
};

namespace {

// A button in slot 7 at left 10.5 and top -3, 81 by 33, with a caption and a link to next.qvif;
// the fraction and the negative top show that both survive the text form.
ButtonBlock someButton()
{
    return ButtonBlock{7, 10.5f, -3, 81, 33, QStringLiteral("Go on"), QStringLiteral("next.qvif")};
}

// A label in slot 3 with border, opaqueness, alignment, both colours, a link and a fractional font
// size set, so each of its lines carries a value.
LabelBlock someLabel()
{
    return LabelBlock{3, 20, 40, QStringLiteral("Welcome, all"), 120,  13, 0x80000005u, 255,
                      1, 2,  1,  QStringLiteral("about.qvif"),   9.75f};
}

// A picture in slot 100 with a relative source under pics and a link, so the rebasing tests have
// two references to rewrite.
PictureBlock somePicture()
{
    return PictureBlock{
        100, 112, 16, 49, 49, QStringLiteral("pics/logo.png"), QStringLiteral("home.qvif"), 0};
}

} // namespace

// Each element comes out alone in slot 1, whatever slot it held. The count line of its kind is 0
// and the other two are -1. Then come an empty background, an empty title and colour 0, and then
// the element's own lines, each key led by the slot number and the kind's letter.
void ElementClipboardTest::textIsAPageOfThatElementAlone_data()
{
    QTest::addColumn<ElementBlock>("element");
    QTest::addColumn<QStringList>("lines");
    // The button's 10.5 keeps its fraction, and its slot 7 shows nowhere in the lines.
    QTest::newRow("button") << ElementBlock(someButton())
                            << QStringList{"ButtonNum=0", "LabelNum=-1", "PictureNum=-1",
                                           "Background=", "Title=",      "Color=0",
                                           "1bx=10.5",    "1by=-3",      "1bwidth=81",
                                           "1bheight=33", "1bcap=Go on", "1blink=next.qvif"};
    // The background colour 0x80000005u is written as a signed 32-bit number, giving -2147483643,
    // while 255 stays as it is.
    QTest::newRow("label") << ElementBlock(someLabel())
                           << QStringList{"ButtonNum=-1",
                                          "LabelNum=0",
                                          "PictureNum=-1",
                                          "Background=",
                                          "Title=",
                                          "Color=0",
                                          "1lx=20",
                                          "1ly=40",
                                          "1lcap=Welcome, all",
                                          "1lwidth=120",
                                          "1lheight=13",
                                          "1lbcolor=-2147483643",
                                          "1lfcolor=255",
                                          "1lopaque=1",
                                          "1lalign=2",
                                          "1lborder=1",
                                          "1llink=about.qvif",
                                          "1lfontsize=9.75"};
    // Slot 100 also becomes 1, and a border of 0 is written rather than left out.
    QTest::newRow("picture") << ElementBlock(somePicture())
                             << QStringList{"ButtonNum=-1",
                                            "LabelNum=-1",
                                            "PictureNum=0",
                                            "Background=",
                                            "Title=",
                                            "Color=0",
                                            "1px=112",
                                            "1py=16",
                                            "1pwidth=49",
                                            "1pheight=49",
                                            "1ppicture=pics/logo.png",
                                            "1plink=home.qvif",
                                            "1pborder=0"};
}

void ElementClipboardTest::textIsAPageOfThatElementAlone()
{
    QFETCH(ElementBlock, element);
    QFETCH(QStringList, lines);
    const QString text = clipboardText(element);
    // Every line, the last included, ends in CRLF; chopping the final pair before splitting keeps
    // split from adding an empty last entry.
    QVERIFY(text.endsWith(QLatin1String("\r\n")));
    QCOMPARE(text.chopped(2).split(QStringLiteral("\r\n")), lines);
}

void ElementClipboardTest::textReadsBackAsTheSameElement_data()
{
    QTest::addColumn<ElementBlock>("element");
    QTest::newRow("button") << ElementBlock(someButton());
    QTest::newRow("label") << ElementBlock(someLabel());
    QTest::newRow("picture") << ElementBlock(somePicture());
}

void ElementClipboardTest::textReadsBackAsTheSameElement()
{
    QFETCH(ElementBlock, element);
    // Writing and then reading must lose nothing but the slot, which reads back as 1.
    const std::optional<ElementBlock> read = elementFromText(clipboardText(element));
    QVERIFY(read);
    // Slot 1 is the slot of the text; the rest is the element as it was.
    ElementBlock expected = element;
    // std::visit reaches the slot field of whichever block the variant holds, so one lambda serves
    // all three kinds.
    std::visit([](auto &block) { block.slot = 1; }, expected);
    QVERIFY(*read == expected);
}

void ElementClipboardTest::missingLinesReadAsEmpty()
{
    // Typed by hand, with lone line feeds and a line of another slot.
    const std::optional<ElementBlock> read =
        elementFromText(QStringLiteral("1lcap=Hello\n2lx=50\n1lx=5\n"));
    QVERIFY(read);
    const auto *label = std::get_if<LabelBlock>(&*read);
    QVERIFY(label);
    QCOMPARE(label->caption, QStringLiteral("Hello"));
    QCOMPARE(label->left, 5.0f);
    QCOMPARE(label->width, 0.0f);
    QCOMPARE(label->fontSize, 0.0f);
    QVERIFY(label->link.isEmpty());
}

// Each row is text that names no slot-1 element, or gives a slot-1 value the element can't take.
// Any such value fails the whole read rather than being dropped. An alignment of 2 is read in the
// label row above; 3 is not.
void ElementClipboardTest::valuesNoElementTakesGiveNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no element") << "Title=Home\r\nColor=0\r\n";
    QTest::newRow("only slot 2") << "2bcap=Two\r\n";
    QTest::newRow("not a page") << "Dear reader,\nthis is a letter.";
    QTest::newRow("empty") << "";
    // Even with a good caption present, one bad position makes the read fail.
    QTest::newRow("position not a number") << "1bx=left\r\n1bcap=A\r\n";
    QTest::newRow("negative width") << "1pwidth=-4\r\n";
    QTest::newRow("alignment out of range") << "1lalign=3\r\n";
    QTest::newRow("colour not a number") << "1lfcolor=red\r\n";
}

void ElementClipboardTest::valuesNoElementTakesGiveNothing()
{
    QFETCH(QString, text);
    QVERIFY(!elementFromText(text));
}

void ElementClipboardTest::dataCarriesBothForms()
{
    // The test owns the returned QMimeData and deletes it through unique_ptr.
    const std::unique_ptr<QMimeData> data(clipboardData(someButton()));
    QVERIFY(data->hasFormat(ElementClipboardMimeType));
    QVERIFY(data->hasText());
    QCOMPARE(data->text(), clipboardText(someButton()));
    // The private format holds the same text as UTF-8 bytes, so both forms decode to one string.
    QCOMPARE(QString::fromUtf8(data->data(ElementClipboardMimeType)), data->text());
}

void ElementClipboardTest::onlyThePrivateFormIsPasted()
{
    // Text alone, even a valid element's, is not pasted; only data carrying the private format is,
    // and a null pointer gives nothing.
    QMimeData plain;
    plain.setText(clipboardText(someButton()));
    QVERIFY(!elementFromClipboard(&plain));
    QVERIFY(!elementFromClipboard(nullptr));

    const std::unique_ptr<QMimeData> data(clipboardData(someLabel()));
    const std::optional<ElementBlock> pasted = elementFromClipboard(data.get());
    QVERIFY(pasted);
    QCOMPARE(std::get<LabelBlock>(*pasted).caption, QStringLiteral("Welcome, all"));
}

void ElementClipboardTest::dataNamesThePageCopiedFrom()
{
    // The origin path has a non-ASCII letter to show that it comes back unchanged.
    const std::unique_ptr<QMimeData> data(
        clipboardData(someButton(), QStringLiteral("/site/påge.qvif")));
    QCOMPARE(clipboardOrigin(data.get()), QStringLiteral("/site/påge.qvif"));
    // Copied from a page with nothing to lead from, or by another program: not known.
    const std::unique_ptr<QMimeData> unknown(clipboardData(someButton()));
    QVERIFY(!unknown->hasFormat(ElementOriginMimeType));
    QVERIFY(clipboardOrigin(unknown.get()).isEmpty());
    QVERIFY(clipboardOrigin(nullptr).isEmpty());
}

void ElementClipboardTest::referencesLeadFromThePagePastedInto_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    const QString web = QStringLiteral("http://127.0.0.1:8080/site/index.qvif");
    QTest::newRow("picture into a subfolder") << "images/logo.png"
                                              << "/site/index.qvif"
                                              << "/site/about/us.qvif"
                                              << "../images/logo.png";
    QTest::newRow("link into the folder above") << "us.qvif"
                                                << "/site/about/team.qvif"
                                                << "/site/index.qvif"
                                                << "about/us.qvif";
    QTest::newRow("link with .. into a sibling folder") << "../index.qvif"
                                                        << "/site/about/us.qvif"
                                                        << "/site/news/today.qvif"
                                                        << "../index.qvif";
    // Only the root is shared, so the result climbs two folders out of /other/deep before going
    // down into site.
    QTest::newRow("into another tree") << "images/logo.png"
                                       << "/site/index.qvif"
                                       << "/other/deep/page.qvif"
                                       << "../../site/images/logo.png";
    // When both pages share a folder the reference is returned as written, with no clean-up of .
    // or ..
    QTest::newRow("same folder, kept as written") << "./images/../logo.png"
                                                  << "/site/a.qvif"
                                                  << "/site/b.qvif"
                                                  << "./images/../logo.png";
    QTest::newRow("from a file:// page") << "logo.png"
                                         << "file:///site/a/index.qvif"
                                         << "/site/b.qvif"
                                         << "a/logo.png";
    // Absolute paths, references with any scheme, and empty references are left alone.
    QTest::newRow("full path stays") << "/pictures/logo.png"
                                     << "/site/index.qvif"
                                     << "/other/page.qvif"
                                     << "/pictures/logo.png";
    QTest::newRow("web address stays") << "https://example.com/logo.png"
                                       << "/site/index.qvif"
                                       << "/other/page.qvif"
                                       << "https://example.com/logo.png";
    QTest::newRow("file address stays") << "file:///pictures/logo.png"
                                        << "/site/index.qvif"
                                        << "/other/page.qvif"
                                        << "file:///pictures/logo.png";
    QTest::newRow("other scheme stays") << "mailto:me@example.com"
                                        << "/site/index.qvif"
                                        << "/other/page.qvif"
                                        << "mailto:me@example.com";
    QTest::newRow("empty stays") << ""
                                 << "/site/index.qvif"
                                 << "/other/page.qvif"
                                 << "";
    // With no page copied from there is nothing to lead from, so the reference is kept. With no
    // page pasted into, it becomes the full path it led to.
    QTest::newRow("copied from a page without a file") << "images/logo.png"
                                                       << ""
                                                       << "/site/index.qvif"
                                                       << "images/logo.png";
    QTest::newRow("pasted into a page without a file") << "images/logo.png"
                                                       << "/site/index.qvif"
                                                       << ""
                                                       << "/site/images/logo.png";
    // A relative path can't lead from a web page to a local file, so the full local path is used.
    // In the other direction, the full web address is used.
    QTest::newRow("from a file into a web page")
        << "images/logo.png"
        << "/site/index.qvif" << web << "/site/images/logo.png";
    QTest::newRow("from the web into a file") << "images/logo.png" << web << "/home/page.qvif"
                                              << "http://127.0.0.1:8080/site/images/logo.png";
    QTest::newRow("from the web into a page without a file")
        << "about/us.qvif" << web << ""
        << "http://127.0.0.1:8080/site/about/us.qvif";
    // On one server and port the web paths are compared as paths, and the query and the place
    // follow the rewritten name.
    QTest::newRow("between two pages of one server")
        << "images/logo.png?size=2#top" << web << "http://127.0.0.1:8080/site/about/us.qvif"
        << "../images/logo.png?size=2#top";
    // Another port counts as another server, so the full address is used.
    QTest::newRow("between two servers")
        << "images/logo.png" << web << "http://127.0.0.1:9090/site/about/us.qvif"
        << "http://127.0.0.1:8080/site/images/logo.png";
    // A place or a query follows the rewritten name unchanged; alone it means the page itself.
    QTest::newRow("place in the page itself") << "#top"
                                              << "/site/index.qvif"
                                              << "/site/about/us.qvif"
                                              << "#top";
    QTest::newRow("query of the page itself") << "?x=1"
                                              << "/site/index.qvif"
                                              << "/site/about/us.qvif"
                                              << "?x=1";
    QTest::newRow("link with a query and a place") << "team.qvif?x=1#top"
                                                   << "/site/about/us.qvif"
                                                   << "/site/index.qvif"
                                                   << "about/team.qvif?x=1#top";
    // The trailing slash of a folder link is kept before the place.
    QTest::newRow("folder link with a place") << "about/#top"
                                              << "/site/index.qvif"
                                              << "/site/news/a.qvif"
                                              << "../about/#top";
    QTest::newRow("with a place into a page without a file") << "team.qvif#top"
                                                             << "/site/about/us.qvif"
                                                             << ""
                                                             << "/site/about/team.qvif#top";
    // The # and what follows stay with the name, and the whole is moved up one folder.
    QTest::newRow("# in a picture's name is part of it") << "logo#1.png"
                                                         << "/site/index.qvif"
                                                         << "/site/about/us.qvif"
                                                         << "../logo#1.png";
    // Spaces around a name are part of it: the rewritten link names the same (missing) file.
    QTest::newRow("trailing space") << "a.qvif "
                                    << "/site/index.qvif"
                                    << "/site/about/us.qvif"
                                    << "../a.qvif ";
    // A leading space stays in front of the name, after the ../ that the move adds.
    QTest::newRow("leading space") << " images/a.png"
                                   << "/site/index.qvif"
                                   << "/site/about/us.qvif"
                                   << "../ images/a.png";
    QTest::newRow("place in a web page itself")
        << "#top" << web << "http://127.0.0.1:8080/site/about/us.qvif"
        << "#top";
}

void ElementClipboardTest::referencesLeadFromThePagePastedInto()
{
    QFETCH(QString, reference);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    QCOMPARE(rebasedReference(reference, from, to), expected);
}

void ElementClipboardTest::pastedElementKeepsItsPictureAndLink()
{
    // Both of the picture's references move by the same rule, from /site into /site/news, while
    // its position stays as it was.
    const ElementBlock pasted = withRebasedReferences(
        somePicture(), QStringLiteral("/site/index.qvif"), QStringLiteral("/site/news/a.qvif"));
    const auto &picture = std::get<PictureBlock>(pasted);
    QCOMPARE(picture.source, QStringLiteral("../pics/logo.png"));
    QCOMPARE(picture.link, QStringLiteral("../home.qvif"));
    QCOMPARE(picture.left, somePicture().left);
    // The label moves up out of /site/news, so about.qvif becomes news/about.qvif, and the caption
    // is kept.
    const ElementBlock label = withRebasedReferences(
        someLabel(), QStringLiteral("/site/news/a.qvif"), QStringLiteral("/site/index.qvif"));
    QCOMPARE(std::get<LabelBlock>(label).link, QStringLiteral("news/about.qvif"));
    QCOMPARE(std::get<LabelBlock>(label).caption, someLabel().caption);
    // The page's own file or its web address is what its references lead from.
    QCOMPARE(referenceBaseOf("/site/a.qvif", "/site/a.qvif"), QStringLiteral("/site/a.qvif"));
    QCOMPARE(referenceBaseOf("http://127.0.0.1/a.qvif", "/home/me/Documents/a.qvif"),
             QStringLiteral("http://127.0.0.1/a.qvif"));
    QCOMPARE(referenceBaseOf("file:///site/a.qvif", "/site/a.qvif"),
             QStringLiteral("/site/a.qvif"));
    QVERIFY(referenceBaseOf("", "").isEmpty());
}

// A page saved into another folder, as Save As does it: the same files and pages, named from the
// new folder. "SAVED" stands for a folder holding about.qvif and images/logo.png.
void ElementClipboardTest::referencesOfAPageSavedElsewhere_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    const QString team = QStringLiteral("/site/about/team.qvif");
    const QString web = QStringLiteral("http://127.0.0.1:8080/site/news/today.qvif");
    // From /site/about/team.qvif, ../images/logo.png is /site/images/logo.png, which from /site is
    // images/logo.png.
    QTest::newRow("up to the site's folder") << "../images/logo.png" << team << "/site/p3.qvif"
                                             << "images/logo.png";
    QTest::newRow("down into another folder") << "../index.qvif" << team << "/site/news/a.qvif"
                                              << "../index.qvif";
    QTest::newRow("into a folder beside") << "logo.png" << team << "/site/news/a.qvif"
                                          << "../about/logo.png";
    QTest::newRow("by its file:// address") << "../index.qvif"
                                            << "file:///site/about/team.qvif"
                                            << "/site/p3.qvif"
                                            << "index.qvif";
    QTest::newRow("same folder") << "../images/logo.png" << team << "/site/about/copy.qvif"
                                 << "../images/logo.png";
    QTest::newRow("full path") << "/site/images/logo.png" << team << "/other/x.qvif"
                               << "/site/images/logo.png";
    QTest::newRow("web address") << "https://example.com/a.qvif" << team << "/other/x.qvif"
                                 << "https://example.com/a.qvif";
    // A page never saved has no folder, so its references are kept as written.
    QTest::newRow("new page, no folder yet") << "images/logo.png" << QString() << "/site/x.qvif"
                                             << "images/logo.png";
    // From the web, what the new folder has stays relative, the rest leads to the web.
    QTest::newRow("web picture taken along") << "images/logo.png" << web << "SAVED/today.qvif"
                                             << "images/logo.png";
    // A web reference stays relative when the new folder holds its target, here SAVED/about.qvif,
    // or when it names the saved page itself; otherwise it is resolved against the web address.
    QTest::newRow("web page saved there too") << "about.qvif#team" << web << "SAVED/today.qvif"
                                              << "about.qvif#team";
    QTest::newRow("web page's own name") << "today.qvif" << web << "SAVED/today.qvif"
                                         << "today.qvif";
    // contact.qvif is not in SAVED, so it becomes the web page's full address. ../images/logo.png
    // points above SAVED and goes the same way, even though SAVED holds an images folder.
    QTest::newRow("web page not there") << "contact.qvif" << web << "SAVED/today.qvif"
                                        << "http://127.0.0.1:8080/site/news/contact.qvif";
    QTest::newRow("web picture above") << "../images/logo.png" << web << "SAVED/today.qvif"
                                       << "http://127.0.0.1:8080/site/images/logo.png";
    // A place or a query follows the rewritten name unchanged; alone it means the page itself.
    QTest::newRow("place in the page itself") << "#top" << team << "/site/p3.qvif"
                                              << "#top";
    QTest::newRow("query of the page itself") << "?x=1" << team << "/site/p3.qvif"
                                              << "?x=1";
    QTest::newRow("link with a query and a place") << "team.qvif?x=1#top" << team << "/site/p3.qvif"
                                                   << "about/team.qvif?x=1#top";
    QTest::newRow("web place in the page itself") << "#top" << web << "SAVED/today.qvif"
                                                  << "#top";
    QTest::newRow("web query of the page itself") << "?x=1" << web << "SAVED/today.qvif"
                                                  << "?x=1";
    QTest::newRow("web page not there, with a query and a place")
        << "contact.qvif?x=1#top" << web << "SAVED/today.qvif"
        << "http://127.0.0.1:8080/site/news/contact.qvif?x=1#top";
}

void ElementClipboardTest::referencesOfAPageSavedElsewhere()
{
    QFETCH(QString, reference);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    // The fixture directory lives for the whole test, so the folder and the empty files are made
    // again for each row; they only need to exist.
    QVERIFY(QDir(m_saved.path()).mkpath("images"));
    for (const char *name : {"about.qvif", "images/logo.png"}) {
        QFile file(m_saved.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // SAVED becomes the real temporary path before the rule runs, because the web rows depend on
    // which files are there.
    to.replace("SAVED", m_saved.path());
    QCOMPARE(movedReference(reference, from, to), expected);

    // A page's background and elements, rewritten by the same rule; the count is of what shows,
    // the page's and its shown elements' references.
    const ReferenceRewrite rewrite = referencesMovedTo(from, to);
    Page page;
    page.background = reference;
    page.picture(1).source = reference;
    page.picture(1).shown = true;
    page.button(2).link = reference;
    page.button(2).shown = true;
    // Label 3 is not shown. Its link is still rewritten, as the loop checks, but it is not
    // counted, so a changing reference counts 3: the background, picture 1 and button 2.
    page.label(3).link = reference;
    // When the expected reference equals the given one, nothing changes and the count must be 0.
    QCOMPARE(rewrite ? rewriteReferences(page, rewrite) : 0, expected != reference ? 3 : 0);
    for (const QString &rewritten :
         {page.background, page.picture(1).source, page.button(2).link, page.label(3).link})
        QCOMPARE(rewritten, expected);
}

// Runs the tests without a GUI application, since they need only QMimeData and files.
QTEST_GUILESS_MAIN(ElementClipboardTest)
#include "tst_element_clipboard.moc"
