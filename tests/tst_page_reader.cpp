// The page as data, with no window: the field table, the reader and the writer.

#include "page/page_fields.h"
#include "page/page_reader.h"
#include "page/page_text.h"
#include "page/page_writer.h"
#include "support/example_page.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Both folders come from the build's source directory, joined at compile time. Each file in the
// corpus becomes one data row, and its expected lines are read from the golden folder under the
// same name plus ".txt".
const QString CorpusDirectory = QStringLiteral(QUORVANE_SOURCE_DIR "/tests/fuzz/corpus");
const QString GoldenDirectory = QStringLiteral(QUORVANE_SOURCE_DIR "/tests/golden");

// Every line ends in CRLF, the last one included. For example, {"ButtonNum=1", "1bcap=A"} gives
// "ButtonNum=1\r\n1bcap=A\r\n". An empty list gives just "\r\n".
QByteArray pageBytes(const QStringList &lines)
{
    return lines.join(QLatin1String("\r\n")).toUtf8() + "\r\n";
}

// A file that cannot be opened reads as empty bytes. A missing golden file therefore yields no
// lines and fails the non-empty check in readerGivesWhatTheWindowShows.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines the golden files of the loaded window hold, made from the page as data: the window
// must show exactly what the reader read. Slot 0, the source rows and the stacking order are the
// window's own and are left out.
QString shown(const QString &text)
{
    // Texts of up to 60 QChars are shown whole in brackets. Longer ones are shown as their length
    // plus the first 16 hex digits of the SHA-1 of their UTF-8 bytes, which keeps each golden line
    // short but still exact.
    if (text.size() <= 60)
        return QLatin1Char('[') + text + QLatin1Char(']');
    return QStringLiteral("[%1 chars, sha1 %2]")
        .arg(text.size())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16)));
}

// Shared by the three block types: any type with left, top, width, height and link fields renders
// as "left,top widthxheight link[...]".
template <typename Block> QString place(const Block &block)
{
    return QStringLiteral("%1,%2 %3x%4 link%5")
        .arg(block.left)
        .arg(block.top)
        .arg(block.width)
        .arg(block.height)
        .arg(shown(block.link));
}

QString visibility(bool isShown)
{
    return isShown ? QStringLiteral("shown") : QStringLiteral("hidden");
}

// The lines come in a fixed order: counts, title, background, colour, then every button slot,
// every label slot, every picture slot, and last the queued picture requests. goldenLines must
// match this order line for line.
QStringList readingLines(const PageReading &reading)
{
    const Page &page = reading.page;
    QStringList lines;
    lines << QStringLiteral("counts %1 %2 %3")
                 .arg(page.buttonCount)
                 .arg(page.labelCount)
                 .arg(page.pictureCount);
    lines << "title " + shown(page.title) << "background " + shown(page.background)
          << QStringLiteral("colour %1").arg(page.colour);
    // Slots run from 1 to SlotCount, whether used or not, so the template values of unused slots
    // are compared too. Slot 0 is never printed.
    for (int i = 1; i <= Page::SlotCount; ++i) {
        const ButtonBlock &button = page.button(i);
        lines << QStringLiteral("button %1 %2 %3 %4")
                     .arg(i)
                     .arg(visibility(button.shown), shown(button.caption), place(button));
    }
    for (int i = 1; i <= Page::SlotCount; ++i) {
        const LabelBlock &label = page.label(i);
        // The multi-string arg fills %2 to %4. Each later single arg then takes the lowest
        // placeholder left, so fontSize lands in %5 and borderStyle in %10.
        lines << QStringLiteral("label %1 %2 %3 %4 font %5 back %6/%7 fore %8 align %9 border %10")
                     .arg(i)
                     .arg(visibility(label.shown), shown(label.caption), place(label))
                     .arg(label.fontSize)
                     .arg(label.backStyle)
                     .arg(label.backColour)
                     .arg(label.foreColour)
                     .arg(label.alignment)
                     .arg(label.borderStyle);
    }
    for (int i = 1; i <= Page::SlotCount; ++i) {
        const PictureBlock &picture = page.picture(i);
        lines << QStringLiteral("picture %1 %2 %3 border %4 source %5")
                     .arg(i)
                     .arg(visibility(picture.shown), place(picture))
                     .arg(picture.borderStyle)
                     .arg(shown(picture.source));
    }
    // Each queued request is printed as one "reference -> target" text, which is hashed once it
    // passes 60 characters.
    for (const PictureRequest &request : reading.pictureRequests)
        lines << "queued " + shown(request.reference + " -> " + request.target);
    return lines;
}

// Golden files also hold lines that readingLines never makes. Stack lines, source rows and slot 0
// rows are dropped here, so both lists describe the same things.
QStringList goldenLines(const QString &name)
{
    const QString text = QString::fromUtf8(fileBytes(GoldenDirectory + '/' + name + ".txt"));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The space after the 0 in the pattern drops "label 0 ..." but keeps "label 10 ..." and
        // "label 100 ...".
        if (line.startsWith(QLatin1String("stack ")) ||
            line.startsWith(QLatin1String("source rows")) ||
            QRegularExpression(QStringLiteral("^(button|label|picture) 0 ")).match(line).hasMatch())
            continue;
        lines << line;
    }
    return lines;
}

// The shared example page goes through the reader itself, so any reader change also changes the
// data of the round-trip tests.
Page examplePage()
{
    return readPage(pageBytes(ExamplePageLines)).page;
}

} // namespace

// Registering Page as a metatype lets it serve as a QTest data column through addColumn<Page> and
// QFETCH.
Q_DECLARE_METATYPE(Page)

class PageReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldHasOneKeyAndItsTemplate();
    void pageKeys_data();
    void pageKeys();
    void elementKeysTakenApart_data();
    void elementKeysTakenApart();
    void keysThatReferToFiles_data();
    void keysThatReferToFiles();
    void keysOfFields();
    void readerGivesWhatTheWindowShows_data();
    void readerGivesWhatTheWindowShows();
    void whereReadingStops_data();
    void whereReadingStops();
    void slotsStartFromTheirTemplates();
    void writeThenReadGivesThePageBack_data();
    void writeThenReadGivesThePageBack();
    void exampleFileIsWrittenLineForLine();
    void elementOfOneSlot();
};

// Suffixes of all three kinds go into one set, so a suffix used twice fails even when the two uses
// are of different kinds. Each kind's read-order list must also hold as many fields as its field
// list.
void PageReaderTest::everyFieldHasOneKeyAndItsTemplate()
{
    QSet<QString> suffixes;
    const auto collect = [&suffixes](auto fields, auto fieldsInReadOrder) {
        QCOMPARE(fieldsInReadOrder.size(), fields.size());
        for (const auto &field : fields) {
            QVERIFY2(!suffixes.contains(field.suffix), field.suffix.data());
            suffixes.insert(field.suffix);
        }
    };
    collect(buttonFields(), buttonFieldsInReadOrder());
    collect(labelFields(), labelFieldsInReadOrder());
    collect(pictureFields(), pictureFieldsInReadOrder());
    // 25 distinct suffixes across buttons, labels and pictures together.
    QCOMPARE(suffixes.size(), 25);

    // A slot no element has used is written with these values.
    QCOMPARE(templateValue(buttonFields()[0]), QStringLiteral("8"));
    QCOMPARE(templateValue(buttonFields()[4]), FreeSlotMarker);
    QCOMPARE(templateValue(labelFields()[5]), QStringLiteral("-2147483633"));
    QCOMPARE(templateValue(labelFields()[11]), QStringLiteral("8.25"));
    QCOMPARE(templateValue(pictureFields()[6]), QStringLiteral("1"));
    // The caption is read first, so that a bad place leaves a button with its caption.
    QCOMPARE(buttonFieldsInReadOrder()[0].suffix, QLatin1String("bcap"));
    // The second label field read is the font size.
    QCOMPARE(labelFieldsInReadOrder()[1].suffix, QLatin1String("lfontsize"));
    QCOMPARE(pictureFieldsInReadOrder()[2].suffix, QLatin1String("ppicture"));
}

// Page keys match case-sensitively. Element keys count as keys too, up to slot 100, but a leading
// zero, a missing slot, an unknown suffix or a sign is refused.
void PageReaderTest::pageKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("isKey");
    QTest::newRow("page key") << "Background" << true;
    QTest::newRow("page key in other case") << "background" << false;
    QTest::newRow("element key") << "12bcap" << true;
    QTest::newRow("slot 100") << "100ppicture" << true;
    QTest::newRow("leading zero") << "07lx" << false;
    QTest::newRow("no slot") << "bcap" << false;
    QTest::newRow("unknown field") << "3bcolor" << false;
    QTest::newRow("sign") << "-3bx" << false;
}

void PageReaderTest::pageKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, isKey);
    QCOMPARE(isPageKey(key), isKey);
}

// The kind, slot and suffix columns are fetched only for rows that parse, so the zeros and empty
// suffixes in the refused rows are never read.
void PageReaderTest::elementKeysTakenApart_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("isElementKey");
    QTest::addColumn<ElementKind>("kind");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("button caption") << "3bcap" << true << ElementKind::Button << 3 << "bcap";
    QTest::newRow("label link") << "12llink" << true << ElementKind::Label << 12 << "llink";
    QTest::newRow("picture source")
        << "100ppicture" << true << ElementKind::Picture << 100 << "ppicture";
    // A reading of a page stops at such a key; it is taken apart all the same.
    QTest::newRow("past the last slot")
        << "101bcap" << true << ElementKind::Button << 101 << "bcap";
    QTest::newRow("slot 0") << "0blink" << false << ElementKind::Button << 0 << "";
    QTest::newRow("leading zero") << "07lx" << false << ElementKind::Button << 0 << "";
    QTest::newRow("unknown field") << "3bcolor" << false << ElementKind::Button << 0 << "";
    QTest::newRow("no slot") << "plink" << false << ElementKind::Button << 0 << "";
    QTest::newRow("page key") << "Background" << false << ElementKind::Button << 0 << "";
    QTest::newRow("in other case") << "3BCAP" << false << ElementKind::Button << 0 << "";
}

void PageReaderTest::elementKeysTakenApart()
{
    QFETCH(QString, key);
    QFETCH(bool, isElementKey);
    const std::optional<ElementKey> parts = parseElementKey(key);
    QCOMPARE(parts.has_value(), isElementKey);
    if (!parts)
        return;
    QFETCH(ElementKind, kind);
    QFETCH(int, slot);
    QFETCH(QString, suffix);
    QCOMPARE(parts->kind, kind);
    QCOMPARE(parts->slot, slot);
    QCOMPARE(kindOfField(parts->field), kind);
    // The expected name is picked by int(kind), so this holds only while Button, Label and Picture
    // have the values 0, 1 and 2 in that order.
    QCOMPARE(countKey(kind), QStringList({"ButtonNum", "LabelNum", "PictureNum"})[int(kind)]);
    // Rebuilding a parsed key from its slot and suffix must give back the exact original text.
    QCOMPARE(elementKey(slot, QLatin1String(suffix.toLatin1())), key);
}

// Background and picture sources refer to pictures, and the three link suffixes refer to links.
// Any key that a page would not be read by refers to nothing.
void PageReaderTest::keysThatReferToFiles_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<KeyReference>("reference");
    QTest::newRow("background") << "Background" << KeyReference::Picture;
    QTest::newRow("picture source") << "7ppicture" << KeyReference::Picture;
    QTest::newRow("button link") << "1blink" << KeyReference::Link;
    QTest::newRow("label link") << "100llink" << KeyReference::Link;
    QTest::newRow("picture link") << "42plink" << KeyReference::Link;
    QTest::newRow("caption") << "1bcap" << KeyReference::None;
    QTest::newRow("title") << "Title" << KeyReference::None;
    // Keys that no page is read by refer to nothing.
    QTest::newRow("slot 0") << "0blink" << KeyReference::None;
    QTest::newRow("past the last slot") << "101plink" << KeyReference::None;
    // This slot number is past the 32-bit int range; it must give None rather than wrap round into
    // a valid slot.
    QTest::newRow("far past it") << "99999999999ppicture" << KeyReference::None;
    QTest::newRow("leading zero") << "01llink" << KeyReference::None;
    QTest::newRow("longer suffix") << "10blinks" << KeyReference::None;
    QTest::newRow("page key in other case") << "background" << KeyReference::None;
}

void PageReaderTest::keysThatReferToFiles()
{
    QFETCH(QString, key);
    QFETCH(KeyReference, reference);
    QCOMPARE(referenceOfKey(key), reference);
    // For keys that parse, the field's own classification plus the slot bound must agree with
    // referenceOfKey. For example, "101plink" parses but fails the bound, so it refers to nothing.
    // "0blink" does not parse, so this check is skipped for it.
    if (const std::optional<ElementKey> parts = parseElementKey(key)) {
        QCOMPARE(isLinkField(parts->field) && parts->slot <= Page::SlotCount,
                 reference == KeyReference::Link);
        QCOMPARE(isPictureReferenceField(parts->field) && parts->slot <= Page::SlotCount,
                 reference == KeyReference::Picture);
    }
}

// keyOf turns a slot and a member pointer into the key text written for that field.
void PageReaderTest::keysOfFields()
{
    QCOMPARE(keyOf(3, &ButtonBlock::link), QStringLiteral("3blink"));
    QCOMPARE(keyOf(100, &LabelBlock::link), QStringLiteral("100llink"));
    QCOMPARE(keyOf(1, &PictureBlock::source), QStringLiteral("1ppicture"));
    QCOMPARE(keyOf(1, &PictureBlock::link), QStringLiteral("1plink"));
    QCOMPARE(keyOf(12, &LabelBlock::fontSize), QStringLiteral("12lfontsize"));
    QCOMPARE(keyOf(5, &LabelBlock::foreColour), QStringLiteral("5lfcolor"));
    // Every key made so is read back as the field it was made for.
    for (const Field<LabelBlock> &field : labelFields()) {
        const std::optional<ElementKey> parts = parseElementKey(elementKey(9, field.suffix));
        QVERIFY(parts);
        QCOMPARE(parts->field, field.number);
        QCOMPARE(keyPlaceOf(elementKey(9, field.suffix)), keyPlace(field, 9));
    }
}

void PageReaderTest::readerGivesWhatTheWindowShows_data()
{
    QTest::addColumn<QString>("name");
    // One row per corpus file, sorted by name. An empty corpus gives no rows at all.
    for (const QString &name : QDir(CorpusDirectory).entryList(QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << name;
}

void PageReaderTest::readerGivesWhatTheWindowShows()
{
    QFETCH(QString, name);
    const QStringList golden = goldenLines(name);
    QVERIFY(!golden.isEmpty());
    const QStringList lines = readingLines(readPage(fileBytes(CorpusDirectory + '/' + name)));
    // The sizes are compared first, then each line, so a failure shows the first line that differs
    // instead of two whole lists.
    QCOMPARE(lines.size(), golden.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(lines.at(i), golden.at(i));
}

// An empty stoppedAt means the reading was complete. counts holds the three counters the page ends
// with, and begun holds the slots started per kind, including the one reading stopped in.
void PageReaderTest::whereReadingStops_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("stoppedAt");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QList<int>>("begun");

    QTest::newRow("whole") << QStringList{"ButtonNum=1", "1bcap=A", "2bcap=B"} << QString()
                           << QList<int>{2, 1, 1} << QList<int>{2, 1, 1};
    QTest::newRow("bad count") << QStringList{"ButtonNum=two"} << "ButtonNum" << QList<int>{0, 0, 0}
                               << QList<int>{0, 0, 0};
    QTest::newRow("bad colour") << QStringList{"Color=blue"} << "Color" << QList<int>{0, 0, 0}
                                << QList<int>{0, 0, 0};
    // ButtonNum=2 asks for slots 1 to 3. Slot 1 is read whole, and slot 2 stops at its empty
    // width, so the button counter is 1 while 2 button slots were begun.
    QTest::newRow("empty number stops in its slot")
        << QStringList{"ButtonNum=2", "2bwidth="} << "2bwidth" << QList<int>{1, 0, 1}
        << QList<int>{2, 0, 1};
    QTest::newRow("negative width") << QStringList{"PictureNum=0", "1pwidth=-4"} << "1pwidth"
                                    << QList<int>{0, 0, 0} << QList<int>{0, 0, 1};
    QTest::newRow("alignment out of range") << QStringList{"LabelNum=0", "1lalign=3"} << "1lalign"
                                            << QList<int>{1, 0, 1} << QList<int>{1, 1, 1};
    // A counter of 100 asks for a 101st slot, so reading stops at its first key while 100 slots
    // stand read.
    QTest::newRow("count past slot 100") << QStringList{"ButtonNum=100"} << "101bcap"
                                         << QList<int>{100, 0, 1} << QList<int>{100, 0, 1};
    // A counter this large is refused at its own line, and nothing is begun.
    QTest::newRow("count of 32767") << QStringList{"PictureNum=32767"} << "PictureNum"
                                    << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
    QTest::newRow("count of -1 reads no slot")
        << QStringList{"ButtonNum=-1", "LabelNum=-1", "PictureNum=-1"} << QString()
        << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
}

void PageReaderTest::whereReadingStops()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, stoppedAt);
    QFETCH(QList<int>, counts);
    QFETCH(QList<int>, begun);

    const PageReading reading = readPage(pageBytes(lines));
    QCOMPARE(reading.stoppedAt, stoppedAt);
    QCOMPARE(reading.complete, stoppedAt.isEmpty());
    // A stopped reading must carry a reason, and a complete one must carry none.
    QCOMPARE(reading.reason.isEmpty(), stoppedAt.isEmpty());
    QCOMPARE(
        (QList<int>{reading.page.buttonCount, reading.page.labelCount, reading.page.pictureCount}),
        counts);
    QCOMPARE((QList<int>{slotsBegun(reading, ElementKind::Button),
                         slotsBegun(reading, ElementKind::Label),
                         slotsBegun(reading, ElementKind::Picture)}),
             begun);
}

void PageReaderTest::slotsStartFromTheirTemplates()
{
    // A default page already numbers every slot, gives button captions the free-slot marker and
    // leaves pictures hidden.
    const Page empty;
    QCOMPARE(empty.button(100).slot, 100);
    QCOMPARE(empty.button(7).caption, FreeSlotMarker);
    QVERIFY(!empty.picture(1).shown);

    // A caption read and a place that is not a number: the caption stays, the rest is the
    // template's, and the slot is not shown.
    const PageReading reading = readPage(pageBytes({"ButtonNum=0", "1bcap=Go", "1bx=left"}));
    const ButtonBlock &button = reading.page.button(1);
    QCOMPARE(button.caption, QStringLiteral("Go"));
    QCOMPARE(button.left, 8.0f);
    QCOMPARE(button.width, 81.0f);
    QVERIFY(!button.shown);
    // A slot read whole with its lines missing holds the empty values, not the template's.
    const PageReading missing = readPage(pageBytes({"LabelNum=0"}));
    QCOMPARE(missing.page.label(1).fontSize, 0.0f);
    QCOMPARE(missing.page.label(1).backColour, 0u);
    QVERIFY(missing.page.label(1).shown);
}

// The rows cover unused slots between used ones, slot 100, captions with spaces and '=', negative
// and fractional places, non-ASCII text, a colour with its top bit set, an empty caption, and
// repeated link values.
void PageReaderTest::writeThenReadGivesThePageBack_data()
{
    QTest::addColumn<Page>("page");

    QTest::newRow("example page") << examplePage();

    Page gaps;
    gaps.buttonCount = 9;
    gaps.button(3) = ButtonBlock{3, 10, 20, 30, 40, "Third", "three.qvif", true};
    gaps.button(9) = ButtonBlock{9, -5.5f, 0.1f, 81, 33, " spaced = equals ", "", true};
    gaps.labelCount = 100;
    gaps.label(100).caption = "Last slot";
    gaps.label(100).shown = true;
    gaps.pictureCount = 5;
    gaps.picture(2) = PictureBlock{2, 1, 2, 0, 0, "images/a.png", "", 0, true};
    // Shown but holding nothing: read back the same without a block.
    gaps.picture(4) = PictureBlock{4, 0, 0, 0, 0, "", "", 0, true};
    QTest::newRow("gaps and the last slot") << gaps;

    Page texts;
    texts.title = "Ünïcödé – 1252 € and \"quotes\"";
    texts.background = "../shared/back ground.png";
    texts.colour = 0x80000005u;
    texts.buttonCount = 1;
    texts.button(1) = ButtonBlock{1, 0, 0, 81, 33, "", "", true};
    QTest::newRow("texts and an empty caption") << texts;

    // Values that repeat are read once and shared; values of the same length, middle and end
    // look alike to that sharing, and each must still be read as its own.
    Page alike;
    alike.buttonCount = 6;
    const QStringList links = {"a.qvif", "b.qvif", "a.qvif", "c.qvif", "b.qvif", "a.qvif"};
    for (int i = 1; i <= 6; ++i)
        alike.button(i) = ButtonBlock{i, 0, 0, 81, 33, i % 2 ? "Go" : "Do", links[i - 1], true};
    alike.pictureCount = 2;
    alike.picture(1) = PictureBlock{1, 0, 0, 9, 9, "b.qvif", "a.qvif", 0, true};
    alike.picture(2) = PictureBlock{2, 0, 0, 9, 9, "a.qvif", "b.qvif", 0, true};
    QTest::newRow("values repeated and values alike") << alike;
}

// The page is written to text, encoded to bytes and read back, and the reading must be complete.
void PageReaderTest::writeThenReadGivesThePageBack()
{
    QFETCH(Page, page);
    const QString text = writePage(page);
    const PageReading reading = readPage(encodePageText(text));
    QVERIFY2(reading.complete, qPrintable(reading.stoppedAt + ": " + reading.reason));
    QCOMPARE(reading.page.title, page.title);
    QCOMPARE(reading.page.background, page.background);
    QCOMPARE(reading.page.colour, page.colour);
    // Shown slots are compared field by field. Unshown ones only need to stay unshown, since their
    // values need not survive.
    for (int i = 1; i <= Page::SlotCount; ++i) {
        if (page.button(i).shown)
            QCOMPARE(reading.page.button(i), page.button(i));
        else
            QVERIFY(!reading.page.button(i).shown);
        if (page.label(i).shown)
            QCOMPARE(reading.page.label(i), page.label(i));
        else
            QVERIFY(!reading.page.label(i).shown);
        // A picture written with a block stands on the page when read back.
        PictureBlock picture = page.picture(i);
        picture.standsEmpty = true;
        if (picture.shown && (!picture.source.isEmpty() || picture.width != 0))
            QCOMPARE(reading.page.picture(i), picture);
    }
    // Saving the page read back writes the same text: a page does not grow by being saved.
    QCOMPARE(writePage(reading.page), text);
}

void PageReaderTest::exampleFileIsWrittenLineForLine()
{
    // Read with counters of 1 each, the page holds slots 1 and 2 of each kind and its counters
    // stand at 2; written, it gives back the file it was read from.
    const Page page = examplePage();
    // A counter read as 1 stands at 2, because slots 1 and 2 were read.
    QCOMPARE(page.buttonCount, qint16(2));
    QCOMPARE(writePage(page), QString::fromUtf8(pageBytes(ExamplePageLines)));
}

void PageReaderTest::elementOfOneSlot()
{
    // Only label slots 3 and 4 have lines, so button slot 3 has none even though the numbers
    // match.
    const PageText text = PageText::fromText("3lcap=Hi\r\n3lfontsize=12\r\n4lalign=9\r\n");
    QVERIFY(hasSlotLines(text, ElementKind::Label, 3));
    QVERIFY(!hasSlotLines(text, ElementKind::Button, 3));
    const std::optional<ElementBlock> label = readElement(text, ElementKind::Label, 3);
    QVERIFY(label);
    // readElement returns a variant, and a label kind gives the LabelBlock alternative with its
    // slot number set.
    QCOMPARE(std::get<LabelBlock>(*label).caption, QStringLiteral("Hi"));
    QCOMPARE(std::get<LabelBlock>(*label).fontSize, 12.0f);
    QCOMPARE(std::get<LabelBlock>(*label).slot, 3);
    // Slot 4 holds only an alignment of 9, past the range that stops a page reading, and no
    // element comes back.
    QVERIFY(!readElement(text, ElementKind::Label, 4));
}

// The reader tests need no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(PageReaderTest)
#include "tst_page_reader.moc"
