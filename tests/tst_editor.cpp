/*
 * Tests the editor through the real Form1 window. init shows a new window, scripts its dialogs,
 * stops Timer1 and switches to workspace mode; cleanup destroys the window and resets the default
 * locale to C. Tests arm a tool and press the canvas to place elements, click elements to select
 * them, and fill panel fields found under Picture2. They then click cmdApply and read the result
 * back through the elements and the document. Helpers in the anonymous namespace turn every
 * element and page property into text, so one data table covers every field. Picture sources live
 * in lstPictureUrls rows indexed by slot, and picture fetches queue as pairs of rows in lstPics
 * and lstPicsNum.
 */
#include "app/canvas.h"
#include "app/main_window.h"
#include "app/tag.h"
#include "document/system_colours.h"
#include "editor/colour_swatch.h"
#include "support/document_edits.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

// Placing, selecting, the property panels, Apply and the colour swatches, driven through the real
// window in editor mode.
class EditorTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lastArmedKindIsPlaced();
    void rightPressSelectsCanvasAndStillPlaces();
    void browserModeKeepsThePlacementArmed();
    void placedSlotAndCaption_data();
    void placedSlotAndCaption();
    void kindsCountSeparately();
    void placementCentresWithoutClamping();
    void placingPicturesAddsSourceRows();
    void placementPastSlot100IsRefused_data();
    void placementPastSlot100IsRefused();

    void panelsCarryTheirCaptions_data();
    void panelsCarryTheirCaptions();
    void fieldRoundTrip_data();
    void fieldRoundTrip();
    void selectionKeepsOtherKindsSlots();
    void buttonPressSelectsWithAnyButton();
    void browserModePressSelectsNothing();
    void reselectingDiscardsEdits();
    void decimalCommaOfTheUserReadsBack();

    void applyWithNothingSelectedAppliesTheCanvas();
    void emptyBackPictureRemovesThePicture();
    void pictureRequestsQueueOnEveryApply_data();
    void pictureRequestsQueueOnEveryApply();
    void pictureSourceOfSlot100GetsItsRow();
    void badNumberAppliesNothing_data();
    void badNumberAppliesNothing();

    void swatchTakesTheChosenColourOnly();
    void cancelledColourKeepsTheSwatch();
    void reselectingTheCanvasRefillsItsSwatch();

private:
    // Presses and releases at the same point; a null point, the default, means the widget's
    // centre. QPoint(0, 0) is null too, so a press at the very origin cannot be asked for.
    void press(QWidget *widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = {});
    // Arms the tool with a click; then one left press on the canvas places the element centred on
    // that point.
    void placeWith(QPushButton *tool, QPoint at);
    // The canvas is selected by a right press on a bare spot. An element is first shown, so that a
    // hidden slot can still be selected, then clicked near its top-left corner.
    void select(const QString &kind, int slot);
    // Panel fields are looked for under Picture2; a missing one gives a warning and nullptr, which
    // callers check with QVERIFY.
    QWidget *field(const QString &name) const;
    QString statusText() const { return window->statusText(); }

    // Made anew in init for each test and destroyed in cleanup.
    std::unique_ptr<Form1> window;
    // Set by init from scriptDialogs. Tests queue colour answers here and read how many colour
    // dialogs opened and which colour each started from.
    ScriptedDialogs *dialogs = nullptr;
};

namespace {

// Widened to double first, so a float such as 37.5f prints as "37.5" and compares equal to the
// strings in the data tables.
QString number(float value)
{
    return QString::number(double(value));
}

// Any kind other than Button or Label is taken to be a picture.
PageElement *elementOf(Form1 &window, const QString &kind, int slot)
{
    if (kind == QLatin1String("Button"))
        return window.button(slot);
    if (kind == QLatin1String("Label"))
        return window.label(slot);
    return window.picture(slot);
}

// Element and page properties as text, so that one table covers every field.
QString propertyOf(Form1 &window, const QString &kind, int slot, const QString &property)
{
    // For the canvas, any property other than title and backPicture reads its colour.
    if (kind == QLatin1String("WorkSpace")) {
        if (property == QLatin1String("title"))
            return window.document().page().title;
        if (property == QLatin1String("backPicture"))
            return window.canvas()->tag();
        return QString::number(window.canvas()->backColour());
    }
    PageElement *element = elementOf(window, kind, slot);
    if (property == QLatin1String("left"))
        return number(element->exactLeft());
    if (property == QLatin1String("top"))
        return number(element->exactTop());
    if (property == QLatin1String("width"))
        return number(element->exactWidth());
    if (property == QLatin1String("height"))
        return number(element->exactHeight());
    if (property == QLatin1String("link"))
        return element->tag();
    // A picture's source lives in the lstPictureUrls row whose index is the slot.
    if (property == QLatin1String("source"))
        return control<QListWidget>(window, "lstPictureUrls")->item(slot)->text();
    // For buttons every remaining property is read as the caption, and for pictures as the border
    // style.
    if (auto *button = dynamic_cast<ElementButton *>(element))
        return button->caption();
    if (auto *picture = dynamic_cast<ElementPicture *>(element))
        return QString::number(picture->borderStyle());
    // Only labels reach this point; the last fallback reads the back colour.
    auto *label = static_cast<ElementLabel *>(element);
    if (property == QLatin1String("caption"))
        return label->caption();
    if (property == QLatin1String("fontSize"))
        return number(label->fontSize());
    if (property == QLatin1String("alignment"))
        return QString::number(label->alignment());
    if (property == QLatin1String("borderStyle"))
        return QString::number(label->borderStyle());
    if (property == QLatin1String("backStyle"))
        return QString::number(label->backStyle());
    if (property == QLatin1String("foreColour"))
        return QString::number(label->foreColour());
    return QString::number(label->backColour());
}

// Mirrors propertyOf and sets the element or page directly, without the panel. Numbers are parsed
// by QString's C-locale conversions, so table values use a point; text that does not parse becomes
// 0.
void setPropertyOf(Form1 &window, const QString &kind, int slot, const QString &property,
                   const QString &value)
{
    if (kind == QLatin1String("WorkSpace")) {
        if (property == QLatin1String("title"))
            window.document().setTitle(value);
        else if (property == QLatin1String("backPicture"))
            window.document().setBackground(value);
        else
            window.document().setColour(value.toUInt());
        return;
    }
    PageElement *element = elementOf(window, kind, slot);
    if (property == QLatin1String("left"))
        element->setExactLeft(value.toFloat());
    else if (property == QLatin1String("top"))
        element->setExactTop(value.toFloat());
    else if (property == QLatin1String("width"))
        element->setExactWidth(value.toFloat());
    else if (property == QLatin1String("height"))
        element->setExactHeight(value.toFloat());
    else if (property == QLatin1String("link"))
        element->setTag(value);
    else if (property == QLatin1String("source"))
        control<QListWidget>(window, "lstPictureUrls")->item(slot)->setText(value);
    else if (auto *button = dynamic_cast<ElementButton *>(element))
        button->setCaption(value);
    else if (auto *picture = dynamic_cast<ElementPicture *>(element))
        picture->setBorderStyle(value.toInt());
    else {
        auto *label = static_cast<ElementLabel *>(element);
        if (property == QLatin1String("caption"))
            label->setCaption(value);
        else if (property == QLatin1String("fontSize"))
            label->setFontSize(value.toFloat());
        else if (property == QLatin1String("alignment"))
            label->setAlignment(value.toInt());
        else if (property == QLatin1String("borderStyle"))
            label->setBorderStyle(value.toInt());
        else if (property == QLatin1String("backStyle"))
            label->setBackStyle(value.toInt());
        else if (property == QLatin1String("foreColour"))
            label->setForeColour(value.toUInt());
        else
            label->setBackColour(value.toUInt());
    }
}

// What a panel field shows: its text, "1"/"0" for a check box, the chosen entry of a list and
// the colour value of a swatch.
QString shownIn(QWidget *field)
{
    if (auto *text = qobject_cast<QLineEdit *>(field))
        return text->text();
    if (auto *check = qobject_cast<QCheckBox *>(field))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *list = qobject_cast<QComboBox *>(field))
        return list->currentText();
    // Reached only for a ColourSwatch, whose colour is shown as its number.
    return QString::number(qobject_cast<ColourSwatch *>(field)->colour());
}

} // namespace

void EditorTest::init()
{
    // A new window for each test, with its dialogs scripted before any test can open one.
    window = std::make_unique<Form1>();
    dialogs = scriptDialogs(*window);
    // Shown and waited for, so that simulated mouse clicks land on mapped widgets.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The picture fetcher would take requests off the queue that these tests read.
    control<QTimer>(*window, "Timer1")->stop();
    // Every test starts in the editor's workspace mode.
    action(*window, "mnuWorkspace")->trigger();
    QVERIFY(!window->BrowserMode);
}

void EditorTest::cleanup()
{
    // The window is gone before the next init makes another. The locale goes back to C because
    // decimalCommaOfTheUserReadsBack sets German, which would change how fields show numbers in
    // later tests.
    window.reset();
    QLocale::setDefault(QLocale::c());
}

void EditorTest::press(QWidget *widget, Qt::MouseButton button, QPoint at)
{
    // Press and release share one point, so the widget sees a click at a single place.
    QTest::mousePress(widget, button, {}, at.isNull() ? widget->rect().center() : at);
    QTest::mouseRelease(widget, button, {}, at.isNull() ? widget->rect().center() : at);
}

void EditorTest::placeWith(QPushButton *tool, QPoint at)
{
    QTest::mouseClick(tool, Qt::LeftButton);
    press(window->canvas(), Qt::LeftButton, at);
}

void EditorTest::select(const QString &kind, int slot)
{
    if (kind == QLatin1String("WorkSpace")) {
        // A spot of bare canvas, away from the elements the tests place.
        press(window->canvas(), Qt::RightButton, QPoint(window->canvas()->width() - 5, 5));
        return;
    }
    QWidget *element = elementOf(*window, kind, slot)->widget();
    element->show();
    QTest::mouseClick(element, Qt::LeftButton, {}, QPoint(2, 2));
}

QWidget *EditorTest::field(const QString &name) const
{
    auto *found = control<QFrame>(*window, "Picture2")->findChild<QWidget *>(name);
    if (!found)
        qWarning("no field %s", qPrintable(name));
    return found;
}

void EditorTest::lastArmedKindIsPlaced()
{
    // Arming Label and then Button leaves only Button armed; while a tool is armed, the canvas
    // shows a bitmap cursor.
    QTest::mouseClick(control<QPushButton>(*window, "cmdAddLabel"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(*window, "cmdAddButton"), Qt::LeftButton);
    QCOMPARE(window->editor().PendingAdd, QStringLiteral("Button"));
    QCOMPARE(window->canvas()->cursor().shape(), Qt::BitmapCursor);

    // The press places button 1 and disarms the tool: PendingAdd empties, the cursor goes back to
    // the arrow, and no label is counted.
    press(window->canvas(), Qt::LeftButton, QPoint(120, 80));

    QCOMPARE(window->document().page().buttonCount, 1);
    QCOMPARE(window->document().page().labelCount, 0);
    QVERIFY(window->button(1)->isVisible());
    QVERIFY(window->label(1)->isHidden());
    QVERIFY(window->editor().PendingAdd.isEmpty());
    QCOMPARE(window->canvas()->cursor().shape(), Qt::ArrowCursor);

    // Disarmed: the next press places nothing.
    press(window->canvas(), Qt::LeftButton, QPoint(200, 80));
    // The second press added nothing: the count stays at 1 and button 2 stays hidden.
    QCOMPARE(window->document().page().buttonCount, 1);
    QVERIFY(window->button(2)->isHidden());
}

void EditorTest::rightPressSelectsCanvasAndStillPlaces()
{
    // Page values that the workspace panel must show once the canvas is selected.
    window->document().setTitle(QStringLiteral("Home"));
    window->document().setBackground(QStringLiteral("bg.png"));
    window->document().setColour(colourValue(0x12, 0x34, 0x56));
    // With label 1 selected, the label panel is on top, so the later switch to the workspace panel
    // can be seen.
    select(QStringLiteral("Label"), 1);
    QCOMPARE(control<QStackedLayout>(*window, "panelStack")->currentWidget(),
             control<QWidget>(*window, "pctLabel"));

    QTest::mouseClick(control<QPushButton>(*window, "cmdAddButton"), Qt::LeftButton);
    // A right press while Button is armed both places button 1 and selects the canvas, whose panel
    // is then filled from the document.
    press(window->canvas(), Qt::RightButton, QPoint(150, 150));

    QCOMPARE(control<QStackedLayout>(*window, "panelStack")->currentWidget(),
             control<QWidget>(*window, "pctWorkspace"));
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), QStringLiteral("WorkSpace"));
    QCOMPARE(control<QLineEdit>(*window, "txtTitle")->text(), QStringLiteral("Home"));
    QCOMPARE(control<QLineEdit>(*window, "txtBackPic")->text(), QStringLiteral("bg.png"));
    QCOMPARE(swatchColour(control<QFrame>(*window, "pctWorkColor")), colourValue(0x12, 0x34, 0x56));
    // The label panel keeps its slot; the canvas has none.
    QCOMPARE(tagOf(control<QWidget>(*window, "pctLabel")), QStringLiteral("1"));
    QCOMPARE(window->document().page().buttonCount, 1);
    QVERIFY(window->button(1)->isVisible());
    // Placing disarmed the tool even though the press was a right one.
    QVERIFY(window->editor().PendingAdd.isEmpty());
}

void EditorTest::browserModeKeepsThePlacementArmed()
{
    QTest::mouseClick(control<QPushButton>(*window, "cmdAddButton"), Qt::LeftButton);
    action(*window, "mnuInternet")->trigger();
    QVERIFY(window->BrowserMode);
    const QString selection = tagOf(control<QFrame>(*window, "Picture2"));

    // Neither press does anything while browsing: nothing is placed, the tool stays armed with its
    // cursor, and the selection is unchanged.
    press(window->canvas(), Qt::LeftButton, QPoint(100, 100));
    press(window->canvas(), Qt::RightButton, QPoint(100, 100));

    QCOMPARE(window->document().page().buttonCount, 0);
    QVERIFY(window->button(1)->isHidden());
    QCOMPARE(window->editor().PendingAdd, QStringLiteral("Button"));
    QCOMPARE(window->canvas()->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), selection);

    // Back in the editor, the still armed tool places on the next left press.
    action(*window, "mnuWorkspace")->trigger();
    press(window->canvas(), Qt::LeftButton, QPoint(100, 100));
    QCOMPARE(window->document().page().buttonCount, 1);
    QVERIFY(window->button(1)->isVisible());
}

void EditorTest::placedSlotAndCaption_data()
{
    // counted is the counter set before placing; the new slot is one more, and the caption is the
    // kind's name followed by the slot. For example, 11 counted gives slot 12 and "Button 12". The
    // last row fills slot 100, the highest one.
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("caption");
    QTest::newRow("first button") << "cmdAddButton" << 0 << 1 << "Button 1";
    QTest::newRow("second button") << "cmdAddButton" << 1 << 2 << "Button 2";
    QTest::newRow("first label") << "cmdAddLabel" << 0 << 1 << "Label 1";
    QTest::newRow("after a page of four labels") << "cmdAddLabel" << 4 << 5 << "Label 5";
    QTest::newRow("slot 12") << "cmdAddButton" << 11 << 12 << "Button 12";
    QTest::newRow("slot 100") << "cmdAddLabel" << 99 << 100 << "Label 100";
}

void EditorTest::placedSlotAndCaption()
{
    QFETCH(QString, tool);
    QFETCH(int, counted);
    QFETCH(int, slot);
    QFETCH(QString, caption);
    const bool isButton = tool == QLatin1String("cmdAddButton");
    // The page counts are qint16, so the counter is set and compared as one.
    window->document().setCounter(isButton ? ElementKind::Button : ElementKind::Label,
                                  qint16(counted));

    // The tool is looked up by name under Picture1, where the add buttons sit.
    placeWith(control<QFrame>(*window, "Picture1")->findChild<QPushButton *>(tool),
              QPoint(100, 100));

    QCOMPARE(isButton ? window->document().page().buttonCount
                      : window->document().page().labelCount,
             qint16(slot));
    if (isButton) {
        QCOMPARE(window->button(slot)->caption(), caption);
        // A button's shown text is its caption.
        QCOMPARE(window->button(slot)->text(), caption);
        QVERIFY(window->button(slot)->isVisible());
    } else {
        QCOMPARE(window->label(slot)->caption(), caption);
        QVERIFY(window->label(slot)->isVisible());
    }
}

void EditorTest::kindsCountSeparately()
{
    // Two buttons and a label, placed at different heights.
    placeWith(control<QPushButton>(*window, "cmdAddButton"), QPoint(100, 50));
    placeWith(control<QPushButton>(*window, "cmdAddButton"), QPoint(100, 100));
    placeWith(control<QPushButton>(*window, "cmdAddLabel"), QPoint(100, 150));
    // Each kind numbers its captions from 1 on its own.
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Button 1"));
    QCOMPARE(window->button(2)->caption(), QStringLiteral("Button 2"));
    QCOMPARE(window->label(1)->caption(), QStringLiteral("Label 1"));
    QCOMPARE(window->document().page().buttonCount, 2);
    QCOMPARE(window->document().page().labelCount, 1);
    // The new element is not selected: the panels still show the canvas.
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), QStringLiteral("WorkSpace"));
    // A new button lies above an older one.
    window->button(2)->setExactTop(window->button(1)->exactTop());
    // Moved up to button 1's top, button 2 covers it, so the child under button 1's centre is
    // button 2.
    QCOMPARE(window->canvas()->childAt(window->button(1)->geometry().center()), window->button(2));
}

void EditorTest::placementCentresWithoutClamping()
{
    // Centred on the press, -20.5 and -6.5, on whole pixels, a half going right and down.
    placeWith(control<QPushButton>(*window, "cmdAddButton"), QPoint(20, 10));
    // Half of the 81 by 33 size checked below is 40.5 and 16.5. Nothing pulls the negative left
    // edge back onto the canvas.
    const ElementButton *button = window->button(1);
    QCOMPARE(button->exactLeft(), -20.0f);
    QCOMPARE(button->exactTop(), -6.0f);
    QCOMPARE(button->exactWidth(), 81.0f);
    QCOMPARE(button->exactHeight(), 33.0f);

    // A label is centred on the press the same way, its half pixels also rounded to the right and
    // down.
    placeWith(control<QPushButton>(*window, "cmdAddLabel"), QPoint(40, 30));
    QCOMPARE(window->label(1)->exactLeft(), 6.0f);
    QCOMPARE(window->label(1)->exactTop(), 24.0f);
}

void EditorTest::placingPicturesAddsSourceRows()
{
    auto *lstPictureUrls = control<QListWidget>(*window, "lstPictureUrls");
    // Row 1 is given a source before picture 1 is placed.
    lstPictureUrls->item(1)->setText(QStringLiteral("kept.png"));
    // Placed at x 100, picture 1's left edge is 76: a 49-wide picture centred there starts at
    // 75.5, which rounds up.
    control<QPushButton>(*window, "cmdAddPicture")->click();
    QCOMPARE(window->editor().PendingAdd, QStringLiteral("Picture"));
    press(window->canvas(), Qt::LeftButton, QPoint(100, 100));
    QCOMPARE(window->document().page().pictureCount, 1);
    QVERIFY(window->picture(1)->isVisible());
    QCOMPARE(window->picture(1)->exactLeft(), 76.0f);
    // Each placed picture adds a row to lstPictureUrls: the 100 rows it starts with become 101,
    // and a second picture makes 102.
    QCOMPARE(lstPictureUrls->count(), 101);
    // A new picture starts without a source, whatever its slot held.
    QCOMPARE(lstPictureUrls->item(1)->text(), QString());

    control<QPushButton>(*window, "cmdAddPicture")->click();
    press(window->canvas(), Qt::LeftButton, QPoint(200, 100));
    QCOMPARE(lstPictureUrls->count(), 102);
}

void EditorTest::placementPastSlot100IsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("button") << "Button"
                            << "No more than 100 buttons on a page.";
    QTest::newRow("label") << "Label"
                           << "No more than 100 labels on a page.";
    QTest::newRow("picture") << "Picture"
                             << "No more than 100 pictures on a page.";
}

void EditorTest::placementPastSlot100IsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // Every slot shows an element.
    for (ElementKind counted : {ElementKind::Button, ElementKind::Label, ElementKind::Picture})
        window->document().setCounter(counted, 100);
    // With the tested kind's counter at 100 and all of its slots shown, no slot is free for it;
    // kindNamed gives a kind for each name in the table.
    for (int slot = 1; slot <= 100; ++slot)
        showSlot(*window, {*kindNamed(kind), slot});
    // The row count before the press, to show that a refused picture adds no source row.
    const int rows = control<QListWidget>(*window, "lstPictureUrls")->count();
    if (kind == QLatin1String("Button"))
        control<QPushButton>(*window, "cmdAddButton")->click();
    else if (kind == QLatin1String("Label"))
        control<QPushButton>(*window, "cmdAddLabel")->click();
    else
        control<QPushButton>(*window, "cmdAddPicture")->click();

    // The refused press clears the armed tool and its cursor, leaves every count at 100, shows the
    // kind's message on the status line and adds no undo step.
    press(window->canvas(), Qt::LeftButton, QPoint(100, 100));

    QCOMPARE(window->document().page().buttonCount, 100);
    QCOMPARE(window->document().page().labelCount, 100);
    QCOMPARE(window->document().page().pictureCount, 100);
    QVERIFY(window->editor().PendingAdd.isEmpty());
    QCOMPARE(window->canvas()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(statusText(), message);
    QCOMPARE(window->undoStack().count(), 0);
    QCOMPARE(control<QListWidget>(*window, "lstPictureUrls")->count(), rows);
}

void EditorTest::panelsCarryTheirCaptions_data()
{
    // Each row lists a panel's fields in top-to-bottom order, with the caption each should carry.
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("workspace") << "pctWorkspace" << QStringList{"txtTitle", "pctWorkColor"}
                               << QStringList{"Title:", "Color:"};
    QTest::newRow("button") << "pctButton"
                            << QStringList{"txtcmdCaption", "txtcmdX",      "txtcmdY",
                                           "txtcmdWidth",   "txtcmdHeight", "txtcmdLink"}
                            << QStringList{"Caption:", "X:", "Y:", "Width:", "Height:", "Link:"};
    QTest::newRow("label")
        << "pctLabel"
        << QStringList{"txtlblCaption", "txtlblX",           "txtlblY",           "txtlblWidth",
                       "txtlblHeight",  "pctLabelForeColor", "pctLabelBackColor", "chklblOpaque",
                       "chklblBorder",  "cmblblAlign",       "txtlblFontSize",    "txtlblLink"}
        << QStringList{"Caption:", "X:",      "Y:",      "Width:", "Height:",   "Color1:",
                       "Color2:",  "Opaque:", "Border:", "Align:", "FontSize:", "Link:"};
    QTest::newRow("picture")
        << "pctPicture"
        << QStringList{"txtpicX",       "txtpicY",      "txtpicWidth", "txtpicHeight",
                       "txtPicPicture", "chkPicBorder", "txtpicLink"}
        << QStringList{"X:", "Y:", "Width:", "Height:", "Picture:", "Border:", "Link:"};
}

void EditorTest::panelsCarryTheirCaptions()
{
    QFETCH(QString, panel);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, captions);
    auto *container = control<QFrame>(*window, "Picture2")->findChild<QWidget *>(panel);
    QVERIFY(container);
    // Captions are matched to fields through QLabel::buddy, not by position.
    QList<QLabel *> labels = container->findChildren<QLabel *>();
    int previousTop = -1;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QWidget *shown = container->findChild<QWidget *>(fields.at(i));
        QVERIFY2(shown, qPrintable(fields.at(i)));
        // Rows run from top to bottom in the listed order, inside the panel.
        QVERIFY(shown->y() > previousTop);
        previousTop = shown->y();
        // Each field lies wholly inside its panel, and its caption ends to the left of it.
        QVERIFY(container->rect().contains(shown->geometry()));
        auto caption = std::find_if(labels.begin(), labels.end(),
                                    [shown](QLabel *label) { return label->buddy() == shown; });
        QVERIFY2(caption != labels.end(), qPrintable(fields.at(i)));
        QCOMPARE((*caption)->text(), captions.at(i));
        QVERIFY((*caption)->geometry().right() < shown->x());
    }
    // Every check box on the panel reads "Yes" beside its box.
    for (QCheckBox *box : container->findChildren<QCheckBox *>())
        QCOMPARE(box->text(), QStringLiteral("Yes"));
}

void EditorTest::fieldRoundTrip_data()
{
    // before is set on the element or page directly; shown is what the field must show once
    // selected; edited is typed, chosen or picked; after is what the property reads once applied.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("after");

    // Colours are given as the numbers colourValue returns, written as text.
    const QString red = QString::number(colourValue(255, 0, 0));
    const QString green = QString::number(colourValue(0, 255, 0));
    // The text colour row starts from the system WindowText colour.
    const QString windowText = QString::number(SystemColour::WindowText);

    QTest::newRow("title") << "WorkSpace"
                           << "txtTitle"
                           << "title"
                           << "Home"
                           << "Home"
                           << "Start page"
                           << "Start page";
    QTest::newRow("background picture") << "WorkSpace"
                                        << "txtBackPic"
                                        << "backPicture"
                                        << "bg.png"
                                        << "bg.png"
                                        << "other.bmp"
                                        << "other.bmp";
    QTest::newRow("canvas colour") << "WorkSpace"
                                   << "pctWorkColor"
                                   << "backColour" << red << red << green << green;

    // Leading and trailing spaces in a caption survive Apply.
    QTest::newRow("button caption") << "Button"
                                    << "txtcmdCaption"
                                    << "caption"
                                    << "Next"
                                    << "Next"
                                    << " Go on "
                                    << " Go on ";
    QTest::newRow("button x") << "Button"
                              << "txtcmdX"
                              << "left"
                              << "8"
                              << "8"
                              << "150.5"
                              << "150.5";
    // A comma typed as the decimal separator, even under the C locale, applies as 12.25.
    QTest::newRow("button y with comma") << "Button"
                                         << "txtcmdY"
                                         << "top"
                                         << "37.5"
                                         << "37.5"
                                         << "12,25"
                                         << "12.25";
    QTest::newRow("button width") << "Button"
                                  << "txtcmdWidth"
                                  << "width"
                                  << "81"
                                  << "81"
                                  << "101"
                                  << "101";
    // A height of 0 is accepted; only negative sizes are refused.
    QTest::newRow("button height") << "Button"
                                   << "txtcmdHeight"
                                   << "height"
                                   << "33"
                                   << "33"
                                   << "0"
                                   << "0";
    QTest::newRow("button link") << "Button"
                                 << "txtcmdLink"
                                 << "link"
                                 << "a.qvif"
                                 << "a.qvif"
                                 << "http://127.0.0.1/b.qvif"
                                 << "http://127.0.0.1/b.qvif";

    QTest::newRow("label caption") << "Label"
                                   << "txtlblCaption"
                                   << "caption"
                                   << "Hello"
                                   << "Hello"
                                   << "Bye"
                                   << "Bye";
    QTest::newRow("label x negative") << "Label"
                                      << "txtlblX"
                                      << "left"
                                      << "-20.5"
                                      << "-20.5"
                                      << "-3"
                                      << "-3";
    QTest::newRow("label y") << "Label"
                             << "txtlblY"
                             << "top"
                             << "88"
                             << "88"
                             << "90.75"
                             << "90.75";
    QTest::newRow("label width") << "Label"
                                 << "txtlblWidth"
                                 << "width"
                                 << "69"
                                 << "69"
                                 << "70"
                                 << "70";
    QTest::newRow("label height") << "Label"
                                  << "txtlblHeight"
                                  << "height"
                                  << "13"
                                  << "13"
                                  << "26.5"
                                  << "26.5";
    QTest::newRow("text colour is Color1")
        << "Label"
        << "pctLabelForeColor"
        << "foreColour" << windowText << windowText << red << red;
    QTest::newRow("background colour is Color2") << "Label"
                                                 << "pctLabelBackColor"
                                                 << "backColour" << red << red << green << green;
    // The opaque check box mirrors backStyle: 0 is unchecked and 1 is checked.
    QTest::newRow("opaque") << "Label"
                            << "chklblOpaque"
                            << "backStyle"
                            << "0"
                            << "0"
                            << "1"
                            << "1";
    QTest::newRow("transparent") << "Label"
                                 << "chklblOpaque"
                                 << "backStyle"
                                 << "1"
                                 << "1"
                                 << "0"
                                 << "0";
    QTest::newRow("label border") << "Label"
                                  << "chklblBorder"
                                  << "borderStyle"
                                  << "1"
                                  << "1"
                                  << "0"
                                  << "0";
    // Alignment is stored as 0, 1 and 2 and shown as Left, Right and Center, so choosing Center
    // applies 2, Left applies 0 and Right applies 1.
    QTest::newRow("left aligned") << "Label"
                                  << "cmblblAlign"
                                  << "alignment"
                                  << "0"
                                  << "Left"
                                  << "Center"
                                  << "2";
    QTest::newRow("right aligned") << "Label"
                                   << "cmblblAlign"
                                   << "alignment"
                                   << "1"
                                   << "Right"
                                   << "Left"
                                   << "0";
    QTest::newRow("centred") << "Label"
                             << "cmblblAlign"
                             << "alignment"
                             << "2"
                             << "Center"
                             << "Right"
                             << "1";
    QTest::newRow("font size") << "Label"
                               << "txtlblFontSize"
                               << "fontSize"
                               << "8.25"
                               << "8.25"
                               << "12"
                               << "12";
    QTest::newRow("label link") << "Label"
                                << "txtlblLink"
                                << "link"
                                << ""
                                << ""
                                << "c.qvif"
                                << "c.qvif";

    QTest::newRow("picture x") << "Picture"
                               << "txtpicX"
                               << "left"
                               << "112"
                               << "112"
                               << "0.5"
                               << "0.5";
    QTest::newRow("picture y") << "Picture"
                               << "txtpicY"
                               << "top"
                               << "16"
                               << "16"
                               << "100"
                               << "100";
    QTest::newRow("picture width") << "Picture"
                                   << "txtpicWidth"
                                   << "width"
                                   << "49"
                                   << "49"
                                   << "64"
                                   << "64";
    QTest::newRow("picture height") << "Picture"
                                    << "txtpicHeight"
                                    << "height"
                                    << "49"
                                    << "49"
                                    << "48"
                                    << "48";
    QTest::newRow("picture source") << "Picture"
                                    << "txtPicPicture"
                                    << "source"
                                    << "logo.png"
                                    << "logo.png"
                                    << "other.png"
                                    << "other.png";
    // An empty source stays empty and applies without an error.
    QTest::newRow("empty picture source") << "Picture"
                                          << "txtPicPicture"
                                          << "source"
                                          << ""
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("picture border") << "Picture"
                                    << "chkPicBorder"
                                    << "borderStyle"
                                    << "0"
                                    << "0"
                                    << "1"
                                    << "1";
    QTest::newRow("picture link") << "Picture"
                                  << "txtpicLink"
                                  << "link"
                                  << "d.qvif"
                                  << "d.qvif"
                                  << ""
                                  << "";
}

void EditorTest::fieldRoundTrip()
{
    QFETCH(QString, kind);
    QFETCH(QString, fieldName);
    QFETCH(QString, property);
    QFETCH(QString, before);
    QFETCH(QString, shown);
    QFETCH(QString, edited);
    QFETCH(QString, after);
    // Slot 3 keeps the tested element apart from slot 1, which the selection of the other kind
    // uses.
    const int slot = 3;
    if (kind != QLatin1String("WorkSpace")) {
        // Somewhere the test can click, whatever the property row moves.
        elementOf(*window, kind, slot)->setExactLeft(100);
        elementOf(*window, kind, slot)->setExactTop(100);
    }
    // The before value goes onto the element or page itself, bypassing the panel.
    setPropertyOf(*window, kind, slot, property, before);
    // Selecting an element of another kind first makes the later select switch panels and fill the
    // field afresh; pictures and the canvas use a button.
    const QString otherKind = kind == QLatin1String("Button") ? "Label" : "Button";
    select(otherKind, 1);

    select(kind, slot);
    QWidget *input = field(fieldName);
    QVERIFY(input);
    // The field's own panel is on top, Picture2's tag names the selected kind, and for elements
    // the panel's tag holds the slot.
    QCOMPARE(control<QStackedLayout>(*window, "panelStack")->currentWidget(),
             input->parentWidget());
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), kind);
    if (kind != QLatin1String("WorkSpace"))
        QCOMPARE(tagOf(input->parentWidget()), QString::number(slot));
    QCOMPARE(shownIn(input), shown);

    // Each kind of field is edited as a user would. A line edit is emptied and typed into, a check
    // box is clicked at its box only if it does not already show the wanted state, and a combo box
    // is set by text. A swatch is clicked with the wanted colour queued for the one dialog it
    // opens.
    if (auto *text = qobject_cast<QLineEdit *>(input)) {
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClicks(text, edited);
    } else if (auto *check = qobject_cast<QCheckBox *>(input)) {
        if (shownIn(check) != edited)
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
    } else if (auto *list = qobject_cast<QComboBox *>(input)) {
        list->setCurrentIndex(list->findText(edited));
    } else {
        dialogs->colourAnswers.enqueue(edited.toUInt());
        QTest::mouseClick(input, Qt::LeftButton);
        QCOMPARE(dialogs->colourCount, 1);
    }
    // The field shows the edit, yet the element keeps its before value until Apply.
    QCOMPARE(shownIn(input), edited);
    if (kind != QLatin1String("WorkSpace"))
        QCOMPARE(propertyOf(*window, kind, slot, property), before);

    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);

    // After Apply the property reads the after value, and the status line shows no error.
    QCOMPARE(propertyOf(*window, kind, slot, property), after);
    QVERIFY(statusText().isEmpty());
    // Apply leaves the field as typed.
    QCOMPARE(shownIn(input), edited);
}

void EditorTest::selectionKeepsOtherKindsSlots()
{
    // A button and then a picture are selected. Picture2's tag follows the last, while each
    // panel's tag keeps the slot last shown on it; the label panel, never used, still reads "0".
    select(QStringLiteral("Button"), 3);
    select(QStringLiteral("Picture"), 1);
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), QStringLiteral("Picture"));
    QCOMPARE(tagOf(control<QWidget>(*window, "pctButton")), QStringLiteral("3"));
    QCOMPARE(tagOf(control<QWidget>(*window, "pctPicture")), QStringLiteral("1"));
    QCOMPARE(tagOf(control<QWidget>(*window, "pctLabel")), QStringLiteral("0"));

    // Clearing the page selects the canvas; the slots each panel named stay.
    window->ClearPage();
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), QStringLiteral("WorkSpace"));
    QCOMPARE(tagOf(control<QWidget>(*window, "pctButton")), QStringLiteral("3"));
}

void EditorTest::buttonPressSelectsWithAnyButton()
{
    // Button 2 gets a caption that the panel can be checked against.
    ElementButton *button = window->button(2);
    button->setCaption(QStringLiteral("Right"));
    button->show();
    // A right press alone selects it, checked before the release.
    QTest::mousePress(button, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), QStringLiteral("Button"));
    QCOMPARE(tagOf(control<QWidget>(*window, "pctButton")), QStringLiteral("2"));
    QCOMPARE(control<QLineEdit>(*window, "txtcmdCaption")->text(), QStringLiteral("Right"));
    QTest::mouseRelease(button, Qt::RightButton, {}, QPoint(3, 3));
}

void EditorTest::browserModePressSelectsNothing()
{
    window->button(4)->show();
    window->label(4)->show();
    window->label(4)->setExactTop(200);
    action(*window, "mnuInternet")->trigger();
    // Left and right clicks on both elements while browsing.
    for (QWidget *element :
         {static_cast<QWidget *>(window->button(4)), static_cast<QWidget *>(window->label(4))}) {
        QTest::mouseClick(element, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseClick(element, Qt::RightButton, {}, QPoint(2, 2));
    }
    // Nothing was selected: the canvas still is, the panels keep slot 0, and the caption field
    // stays empty.
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), QStringLiteral("WorkSpace"));
    QCOMPARE(tagOf(control<QWidget>(*window, "pctButton")), QStringLiteral("0"));
    QCOMPARE(tagOf(control<QWidget>(*window, "pctLabel")), QStringLiteral("0"));
    QVERIFY(control<QLineEdit>(*window, "txtcmdCaption")->text().isEmpty());
}

void EditorTest::reselectingDiscardsEdits()
{
    window->button(1)->setCaption(QStringLiteral("Original"));
    select(QStringLiteral("Button"), 1);
    // Edited on the panel but not applied.
    control<QLineEdit>(*window, "txtcmdCaption")->setText(QStringLiteral("Edited"));
    // Reselecting the same button refills the panel from the element, so the edit is gone and the
    // button's caption was never touched.
    select(QStringLiteral("Button"), 1);
    QCOMPARE(control<QLineEdit>(*window, "txtcmdCaption")->text(), QStringLiteral("Original"));
    QCOMPARE(window->button(1)->caption(), QStringLiteral("Original"));
}

void EditorTest::decimalCommaOfTheUserReadsBack()
{
    // Under the German default locale, the panel shows numbers with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ElementLabel *label = window->label(1);
    label->setExactLeft(37.5f);
    label->setFontSize(8.25f);
    select(QStringLiteral("Label"), 1);
    QCOMPARE(control<QLineEdit>(*window, "txtlblX")->text(), QStringLiteral("37,5"));
    QCOMPARE(control<QLineEdit>(*window, "txtlblFontSize")->text(), QStringLiteral("8,25"));
    // Apply reads the commas back as 37.5 and 8.25 with no error.
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    QVERIFY(statusText().isEmpty());
    QCOMPARE(label->exactLeft(), 37.5f);
    QCOMPARE(label->fontSize(), 8.25f);
}

void EditorTest::applyWithNothingSelectedAppliesTheCanvas()
{
    QCOMPARE(tagOf(control<QFrame>(*window, "Picture2")), QStringLiteral("WorkSpace"));
    // The button panel is brought on top while the canvas stays selected.
    control<QStackedLayout>(*window, "panelStack")
        ->setCurrentWidget(control<QWidget>(*window, "pctButton"));
    control<QLineEdit>(*window, "txtTitle")->setText(QStringLiteral("Fresh"));
    setSwatchColour(control<QFrame>(*window, "pctWorkColor"), colourValue(1, 2, 3));
    control<QLineEdit>(*window, "txtcmdCaption")->setText(QStringLiteral("ignored"));

    // Apply follows the selection, not the panel on top. The title and colour reach the page, but
    // the caption typed on the button panel, whose tag is still slot 0, never reaches button 0,
    // which keeps FreeSlotMarker. No background fetch is queued either.
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);

    QCOMPARE(window->document().page().title, QStringLiteral("Fresh"));
    QCOMPARE(window->canvas()->backColour(), colourValue(1, 2, 3));
    QCOMPARE(window->button(0)->caption(), FreeSlotMarker);
    QCOMPARE(control<QListWidget>(*window, "lstPics")->count(), 0);
}

void EditorTest::emptyBackPictureRemovesThePicture()
{
    // The background has both a reference and a picture before its field is cleared.
    window->document().setBackground(QStringLiteral("old.png"));
    const QImage picture(3, 3, QImage::Format_RGB32);
    window->document().setBackgroundPicture(picture);
    select(QStringLiteral("WorkSpace"), 0);
    control<QLineEdit>(*window, "txtBackPic")->clear();

    // Applying the empty field clears the canvas tag and its picture and queues no fetch in either
    // list.
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);

    QCOMPARE(window->canvas()->tag(), QString());
    QVERIFY(window->canvas()->picture().isNull());
    QCOMPARE(control<QListWidget>(*window, "lstPics")->count(), 0);
    QCOMPARE(control<QListWidget>(*window, "lstPicsNum")->count(), 0);
}

void EditorTest::pictureRequestsQueueOnEveryApply_data()
{
    // lstPicsNum records each fetch's target: "WORK" for the background, the slot number for a
    // picture.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("target");
    QTest::newRow("background") << "WorkSpace"
                                << "txtBackPic"
                                << "bg.bmp"
                                << "WORK";
    QTest::newRow("picture 3") << "Picture"
                               << "txtPicPicture"
                               << "logo.bmp"
                               << "3";
}

void EditorTest::pictureRequestsQueueOnEveryApply()
{
    QFETCH(QString, kind);
    QFETCH(QString, fieldName);
    QFETCH(QString, reference);
    QFETCH(QString, target);
    auto *lstPics = control<QListWidget>(*window, "lstPics");
    // An earlier queued fetch, which must stay at row 0.
    lstPics->addItem(QStringLiteral("earlier.png"));
    auto *lstPicsNum = control<QListWidget>(*window, "lstPicsNum");
    lstPicsNum->addItem(QStringLiteral("7"));
    // Slot 3 is used for pictures; the canvas ignores the slot.
    select(kind, 3);
    qobject_cast<QLineEdit *>(field(fieldName))->setText(reference);

    // Applied twice with the same reference: each Apply queues the fetch again, so rows 1 and 2
    // both hold it.
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);

    QCOMPARE(lstPics->count(), 3);
    QCOMPARE(lstPicsNum->count(), 3);
    for (int row : {1, 2}) {
        QCOMPARE(lstPics->item(row)->text(), reference);
        QCOMPARE(lstPicsNum->item(row)->text(), target);
    }
    QCOMPARE(lstPics->item(0)->text(), QStringLiteral("earlier.png"));
    // The reference is also stored, as the canvas tag or in the slot's lstPictureUrls row.
    if (kind == QLatin1String("WorkSpace"))
        QCOMPARE(window->canvas()->tag(), reference);
    else
        QCOMPARE(control<QListWidget>(*window, "lstPictureUrls")->item(3)->text(), reference);
}

void EditorTest::pictureSourceOfSlot100GetsItsRow()
{
    auto *lstPictureUrls = control<QListWidget>(*window, "lstPictureUrls");
    // The 100 rows, indexed from 0, have no row 100 for slot 100.
    QCOMPARE(lstPictureUrls->count(), 100);
    select(QStringLiteral("Picture"), 100);
    QVERIFY(control<QLineEdit>(*window, "txtPicPicture")->text().isEmpty());
    control<QLineEdit>(*window, "txtPicPicture")->setText(QStringLiteral("last.png"));
    // Applying a source to slot 100 adds the missing row, and its fetch is queued with target 100.
    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    QCOMPARE(lstPictureUrls->count(), 101);
    QCOMPARE(lstPictureUrls->item(100)->text(), QStringLiteral("last.png"));
    QCOMPARE(control<QListWidget>(*window, "lstPicsNum")->item(0)->text(), QStringLiteral("100"));
}

void EditorTest::badNumberAppliesNothing_data()
{
    // Each row puts bad text in one field, and each message names that field. "1.5.5" has two
    // separators, "12px" has trailing text, empty text is no number, and "1e99" lies beyond float
    // range, so all are refused as not a number; "-1" and "-0.5" parse, but negative sizes are
    // refused.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("button x not a number") << "Button"
                                           << "txtcmdX"
                                           << "abc"
                                           << "X must be a number.";
    QTest::newRow("button height empty") << "Button"
                                         << "txtcmdHeight"
                                         << ""
                                         << "Height must be a number.";
    QTest::newRow("negative button width") << "Button"
                                           << "txtcmdWidth"
                                           << "-1"
                                           << "Width cannot be negative.";
    QTest::newRow("label font size") << "Label"
                                     << "txtlblFontSize"
                                     << "big"
                                     << "FontSize must be a number.";
    QTest::newRow("label y with two separators") << "Label"
                                                 << "txtlblY"
                                                 << "1.5.5"
                                                 << "Y must be a number.";
    QTest::newRow("negative label height") << "Label"
                                           << "txtlblHeight"
                                           << "-0.5"
                                           << "Height cannot be negative.";
    QTest::newRow("picture width") << "Picture"
                                   << "txtpicWidth"
                                   << "12px"
                                   << "Width must be a number.";
    QTest::newRow("picture y not finite") << "Picture"
                                          << "txtpicY"
                                          << "1e99"
                                          << "Y must be a number.";
}

void EditorTest::badNumberAppliesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Slot 2 of the kind carries a link, to show that nothing from the panel is applied.
    PageElement *element = elementOf(*window, kind, 2);
    element->setTag(QStringLiteral("kept.qvif"));
    select(kind, 2);
    const QRect before = element->widget()->geometry();
    // Every other field is edited too, and none of it may reach the element.
    for (QLineEdit *other : control<QStackedLayout>(*window, "panelStack")
                                ->currentWidget()
                                ->findChildren<QLineEdit *>())
        other->setText(other->objectName().contains(QLatin1String("Link")) ? "changed.qvif" : "5");
    // txtPicPicture is set for every kind; for a picture, it checks that the source row stays
    // empty.
    control<QLineEdit>(*window, "txtPicPicture")->setText(QStringLiteral("new.png"));
    auto *bad = qobject_cast<QLineEdit *>(field(fieldName));
    bad->setText(text);

    auto *cmdApply = control<QPushButton>(*window, "cmdApply");
    // One bad field stops the whole Apply.
    QTest::mouseClick(cmdApply, Qt::LeftButton);

    QCOMPARE(element->widget()->geometry(), before);
    QCOMPARE(element->tag(), QStringLiteral("kept.qvif"));
    // No fetch is queued and no source is stored.
    QCOMPARE(control<QListWidget>(*window, "lstPics")->count(), 0);
    QVERIFY(control<QListWidget>(*window, "lstPictureUrls")->item(2)->text().isEmpty());
    QCOMPARE(statusText(), message);
    // A menu's tip covers the message only while the menu is hovered.
    QStatusTipEvent hover(QStringLiteral("Save the page to a file"));
    QCoreApplication::sendEvent(window.get(), &hover);
    // While the tip shows, the status bar shows it instead of the error.
    QCOMPARE(window->statusBar()->currentMessage(), hover.tip());
    // An empty tip, as when the menu is left, brings the error back.
    QStatusTipEvent leave{QString()};
    QCoreApplication::sendEvent(window.get(), &leave);
    QCOMPARE(statusText(), message);
    QVERIFY(window->findChild<QLabel *>("statusMessage")->isVisible());
    // The bad field is flagged by the invalid property and a border style, and it takes the focus;
    // QTRY_VERIFY waits because focus may move after the click returns.
    QVERIFY(bad->property("invalid").toBool());
    QVERIFY(bad->styleSheet().contains(QLatin1String("border")));
    QTRY_VERIFY(bad->hasFocus());

    // The frame stays until the field is edited; then Apply goes through.
    QTest::mouseClick(cmdApply, Qt::LeftButton);
    // Applying again without editing keeps the flag.
    QVERIFY(bad->property("invalid").toBool());
    bad->selectAll();
    // selectAll then typing 7 replaces the bad text with a valid number, which clears the flag and
    // the style at once.
    QTest::keyClicks(bad, QStringLiteral("7"));
    QVERIFY(!bad->property("invalid").toBool());
    QVERIFY(bad->styleSheet().isEmpty());
    // Now Apply goes through, and the other fields' edits, the changed link among them, reach the
    // element.
    QTest::mouseClick(cmdApply, Qt::LeftButton);
    QCOMPARE(element->tag(), QStringLiteral("changed.qvif"));
    QVERIFY(statusText().isEmpty());
}

void EditorTest::swatchTakesTheChosenColourOnly()
{
    ElementLabel *label = window->label(1);
    // The label's text colour before any edit.
    const quint32 foreBefore = label->foreColour();
    select(QStringLiteral("Label"), 1);
    const quint32 backSwatch = swatchColour(control<QFrame>(*window, "pctLabelBackColor"));
    const quint32 workSwatch = swatchColour(control<QFrame>(*window, "pctWorkColor"));
    // The colour dialog will answer blue.
    dialogs->colourAnswers.enqueue(colourValue(0, 0, 255));

    QTest::mouseClick(control<QFrame>(*window, "pctLabelForeColor"), Qt::LeftButton);

    // The dialog started from the colour the swatch showed.
    QCOMPARE(dialogs->lastColourStart, std::optional<quint32>(foreBefore));
    // Only the clicked swatch changes; the label's own colour waits for Apply.
    QCOMPARE(swatchColour(control<QFrame>(*window, "pctLabelForeColor")), colourValue(0, 0, 255));
    QCOMPARE(swatchColour(control<QFrame>(*window, "pctLabelBackColor")), backSwatch);
    QCOMPARE(swatchColour(control<QFrame>(*window, "pctWorkColor")), workSwatch);
    QCOMPARE(label->foreColour(), foreBefore);

    QTest::mouseClick(control<QPushButton>(*window, "cmdApply"), Qt::LeftButton);
    // Apply takes both label swatches: the new text colour and the unchanged back colour.
    QCOMPARE(label->foreColour(), colourValue(0, 0, 255));
    QCOMPARE(label->backColour(), backSwatch);
}

void EditorTest::cancelledColourKeepsTheSwatch()
{
    select(QStringLiteral("WorkSpace"), 0);
    auto *pctWorkColor = control<QFrame>(*window, "pctWorkColor");
    const quint32 before = swatchColour(pctWorkColor);
    // No answer is queued; the one dialog that opens leaves the swatch as it was.
    QTest::mouseClick(pctWorkColor, Qt::LeftButton);
    QCOMPARE(dialogs->colourCount, 1);
    QCOMPARE(swatchColour(pctWorkColor), before);
}

void EditorTest::reselectingTheCanvasRefillsItsSwatch()
{
    // Green is the document's colour.
    window->document().setColour(colourValue(0, 255, 0));
    select(QStringLiteral("WorkSpace"), 0);
    dialogs->colourAnswers.enqueue(colourValue(255, 0, 0));
    auto *pctWorkColor = control<QFrame>(*window, "pctWorkColor");
    // The swatch takes red, but nothing is applied.
    QTest::mouseClick(pctWorkColor, Qt::LeftButton);
    QCOMPARE(swatchColour(pctWorkColor), colourValue(255, 0, 0));
    // Reselecting the canvas refills the swatch from the document, so the unapplied red is dropped
    // and the canvas is still green.
    select(QStringLiteral("WorkSpace"), 0);
    QCOMPARE(swatchColour(pctWorkColor), colourValue(0, 255, 0));
    QCOMPARE(window->canvas()->backColour(), colourValue(0, 255, 0));
}

// QTEST_MAIN makes a QApplication, which the real window needs.
QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
