/*
 * Tests ElementPanel for each element kind, building the panel inside a bare parent widget. It
 * checks that every field in the kind's field table has a named control with a caption label next
 * to it on the same row. It checks that fill followed by read reproduces an edited block. It
 * checks that read rejects a bad number with a message, marks the offending edit and leaves the
 * block as it was. Control names come from buttonFields, labelFields and pictureFields, so the
 * checks follow whatever those tables list.
 */
#include "editor/element_panel.h"
#include "editor/field_error.h"
#include "page/page_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <QtTest>

// A kind's property panel on its own, as the field table makes it: a control for every field,
// filled from a block and read back into one, and the checks Apply makes of its numbers.
class ElementPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldHasItsControl_data();
    void everyFieldHasItsControl();
    void blockComesBackAsFilled_data();
    void blockComesBackAsFilled();
    void badNumberLeavesTheBlock_data();
    void badNumberLeavesTheBlock();
    void alignmentOutsideTheListIsKept();
};

namespace {

// Gathers the panel control name of each field, in table order. These are the objectNames that
// findChild looks up. An empty table gives an empty list, and the control check then has nothing
// to verify for that kind.
template <typename Block> QStringList controlNames(std::span<const Field<Block>> fields)
{
    QStringList names;
    for (const Field<Block> &field : fields)
        names << QString(field.panel.name);
    return names;
}

// Blocks whose every field differs from the template's, so that a field the panel drops shows.
ElementBlock editedBlock(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Button:
        // The value 10.5f checks that a fractional number survives the round trip through the
        // panel's text. The value -3 does the same for a negative one.
        return ButtonBlock{4, 10.5f, -3, 90, 21, QStringLiteral("Next"), QStringLiteral("b.qvif")};
    case ElementKind::Label: {
        LabelBlock label;
        label.slot = 7;
        label.left = 1;
        // The fractional top must come back from read exactly as fill showed it.
        label.top = 2.25f;
        label.caption = QStringLiteral("Hello");
        label.width = 300;
        label.height = 40;
        label.backColour = 0xff;
        label.foreColour = 0xff00;
        label.backStyle = 0;
        label.alignment = 2;
        label.borderStyle = 1;
        label.link = QStringLiteral("c.qvif");
        label.fontSize = 14;
        return label;
    }
    // Picture breaks out to the code after the switch. Every enumerator still has a case, and
    // every path still ends in a return.
    case ElementKind::Picture:
        break;
    }
    PictureBlock picture;
    picture.slot = 9;
    picture.left = 5;
    picture.top = 6;
    picture.width = 70;
    picture.height = 80;
    picture.source = QStringLiteral("logo.png");
    picture.link = QStringLiteral("d.qvif");
    picture.borderStyle = 0;
    return picture;
}

// Returns a default-constructed block of the kind, which read starts from. badNumberLeavesTheBlock
// compares against a fresh one to show that a failed read wrote nothing.
ElementBlock templateBlock(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Button:
        return ButtonBlock{};
    case ElementKind::Label:
        return LabelBlock{};
    case ElementKind::Picture:
        break;
    }
    return PictureBlock{};
}

} // namespace

void ElementPanelTest::everyFieldHasItsControl_data()
{
    QTest::addColumn<ElementKind>("kind");
    QTest::addColumn<QStringList>("names");
    // Each row's names come from the kind's field table, so a field added there demands a control
    // of that name in the panel.
    QTest::newRow("button") << ElementKind::Button << controlNames(buttonFields());
    QTest::newRow("label") << ElementKind::Label << controlNames(labelFields());
    QTest::newRow("picture") << ElementKind::Picture << controlNames(pictureFields());
}

void ElementPanelTest::everyFieldHasItsControl()
{
    QFETCH(ElementKind, kind);
    QFETCH(QStringList, names);
    // The controls become descendants of this widget, which is why findChild on it finds them by
    // objectName.
    QWidget panel;
    const auto built = ElementPanel::create(&panel, kind);
    QCOMPARE(built->kind(), kind);
    for (const QString &name : std::as_const(names)) {
        QWidget *control = panel.findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        // Every field has its caption beside it, which names it for a screen reader.
        auto *caption = panel.findChild<QLabel *>(name + QStringLiteral("Caption"));
        QVERIFY2(caption, qPrintable(name));
        // The buddy link ties the caption to its control. The equal y puts both on one row.
        QCOMPARE(caption->buddy(), control);
        QCOMPARE(caption->y(), control->y());
    }
}

void ElementPanelTest::blockComesBackAsFilled_data()
{
    QTest::addColumn<ElementKind>("kind");
    QTest::newRow("button") << ElementKind::Button;
    QTest::newRow("label") << ElementKind::Label;
    QTest::newRow("picture") << ElementKind::Picture;
}

void ElementPanelTest::blockComesBackAsFilled()
{
    QFETCH(ElementKind, kind);
    QWidget panel;
    const auto built = ElementPanel::create(&panel, kind);
    const ElementBlock edited = editedBlock(kind);
    built->fill(edited);
    // Read into the template's block: every field comes from the panel, the slot stays the
    // block's own.
    ElementBlock read = templateBlock(kind);
    // nullopt means every number parsed. Otherwise the optional holds the message.
    QCOMPARE(built->read(read), std::nullopt);
    // Copying edited's slot into read limits the comparison to what the panel carries. Without it
    // the blocks would differ in slot even when every field round-trips.
    setSlot(read, slotOf(edited));
    QVERIFY(read == edited);
}

void ElementPanelTest::badNumberLeavesTheBlock_data()
{
    QTest::addColumn<ElementKind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("complaint");
    // Each row names a line edit by objectName, the text typed into it, and the message read must
    // return. An empty message means the read is accepted.
    QTest::newRow("not a number") << ElementKind::Button << "txtcmdY"
                                  << "ten"
                                  << "Y must be a number.";
    QTest::newRow("empty") << ElementKind::Picture << "txtpicX"
                           << ""
                           << "X must be a number.";
    QTest::newRow("negative size") << ElementKind::Label << "txtlblHeight"
                                   << "-1"
                                   << "Height cannot be negative.";
    QTest::newRow("negative font size") << ElementKind::Label << "txtlblFontSize"
                                        << "-8"
                                        << "FontSize cannot be negative.";
    // A place, unlike a size, may be negative, so -8 in X is accepted: no message and no invalid
    // mark.
    QTest::newRow("a place may be negative") << ElementKind::Label << "txtlblX"
                                             << "-8"
                                             << "";
}

void ElementPanelTest::badNumberLeavesTheBlock()
{
    QFETCH(ElementKind, kind);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, complaint);
    QWidget panel;
    const auto built = ElementPanel::create(&panel, kind);
    // Filling first gives every other field a valid number, so only the edited field can make read
    // fail.
    built->fill(editedBlock(kind));
    auto *edit = panel.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setText(text);
    ElementBlock read = templateBlock(kind);
    const std::optional<QString> problem = built->read(read);
    // value_or turns nullopt into an empty string, so the accepted row compares equal to its empty
    // complaint.
    QCOMPARE(problem.value_or(QString()), complaint);
    // The edit must be marked invalid exactly when a complaint came back.
    QCOMPARE(isMarkedInvalid(edit), !complaint.isEmpty());
    // Only for a rejected read, the block must still equal the template, so a failing field leaves
    // all fields unwritten. The accepted row skips this check because read filled the block.
    if (!complaint.isEmpty())
        QVERIFY(read == templateBlock(kind));
}

// Alignment 7 matches no entry of the combo box, so fill leaves it with no current item (index
// -1). read must then keep 7 from the block instead of writing a listed value.
void ElementPanelTest::alignmentOutsideTheListIsKept()
{
    QWidget panel;
    const auto built = ElementPanel::create(&panel, ElementKind::Label);
    auto label = std::get<LabelBlock>(editedBlock(ElementKind::Label));
    label.alignment = 7;
    built->fill(label);
    QCOMPARE(panel.findChild<QComboBox *>(QStringLiteral("cmblblAlign"))->currentIndex(), -1);
    // Reading into the block that already holds 7 means the kept alignment can only come from the
    // block itself.
    ElementBlock read = label;
    QCOMPARE(built->read(read), std::nullopt);
    QCOMPARE(std::get<LabelBlock>(read).alignment, 7);
}

QTEST_MAIN(ElementPanelTest)
#include "tst_element_panel.moc"
