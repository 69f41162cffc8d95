// Apply to several elements: only the fields edited on the primary's panel reach the others.

#include "document/edited_fields.h"

#include <QtTest>

class EditedFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheEditedFieldsPass();
    void anotherKindIsLeftAlone();
};

// The primary's font size goes from 10 to 14 and its alignment is set to 2. Its caption did not
// change, so the target keeps "Other", its slot, left edge and colour, and takes just those two
// fields.
void EditedFieldsTest::onlyTheEditedFieldsPass()
{
    LabelBlock before;
    before.slot = 1;
    before.caption = QStringLiteral("Primary");
    before.fontSize = 10;
    LabelBlock after = before;
    after.fontSize = 14;
    after.alignment = 2;

    LabelBlock target;
    target.slot = 7;
    target.caption = QStringLiteral("Other");
    target.left = 300;
    target.fontSize = 9;
    target.foreColour = 0xff;

    LabelBlock expected = target;
    expected.fontSize = 14;
    expected.alignment = 2;
    QCOMPARE(std::get<LabelBlock>(withEditedFields(target, before, after)), expected);
}

// The edit is made on a button but the target is a picture; a target of another kind comes back
// equal to itself.
void EditedFieldsTest::anotherKindIsLeftAlone()
{
    ButtonBlock before;
    ButtonBlock after = before;
    after.caption = QStringLiteral("Edited");
    PictureBlock target;
    target.slot = 3;
    target.source = QStringLiteral("a.png");
    QCOMPARE(std::get<PictureBlock>(withEditedFields(target, before, after)), target);
}

// QTEST_APPLESS_MAIN creates no application object; withEditedFields needs none.
QTEST_APPLESS_MAIN(EditedFieldsTest)
#include "tst_edited_fields.moc"
