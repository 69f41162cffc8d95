/*
 * Drives the editing window's property panels through their real widgets, found by object name,
 * and watches the results on the canvas elements, the undo stack and the Undo menu text. init
 * opens a fresh window on a temporary folder before each test, and cleanup tears both down after
 * it. Picture choices come from the queue of the scripted dialogs rather than from a real file
 * dialog, so each browse test queues its answer first.
 */
#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "app/tag.h"
#include "document/page_document.h"
#include "editor/colour_swatch.h"
#include "support/edit_fixtures.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

// The property panels as a user reads and fills them: their width, Enter in a field, the tips of
// the colour swatches and the "..." buttons that choose a picture file.
class PanelsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void panelIsWideEnoughToRead();
    void panelWidensByDraggingItsEdge();
    void enterInAFieldApplies_data();
    void enterInAFieldApplies();
    void coloursTellWhatTheyColour();
    void browseFillsInTheChosenPicture_data();
    void browseFillsInTheChosenPicture();
    void cancelledBrowseKeepsTheField();
    void applyKeepsTextsLongerThanAField_data();
    void applyKeepsTextsLongerThanAField();
    void fieldOnceRefusedKeepsThePanelsFont();

private:
    // Made anew by init for each test and destroyed in cleanup.
    std::unique_ptr<PageWindow> window;
    // Set by openEditingWindow. Tests queue picture answers on it and read how often, and in which
    // folder, the picture dialog was opened.
    ScriptedDialogs *dialogs = nullptr;
    // Temporary folder holding the page files the tests write.
    std::unique_ptr<QTemporaryDir> directory;
};

void PanelsTest::init()
{
    openEditingWindow(directory, window, dialogs);
}

void PanelsTest::cleanup()
{
    // The window is destroyed before the folder is removed.
    window.reset();
    directory.reset();
}

void PanelsTest::panelIsWideEnoughToRead()
{
    // The panel frame named Picture2 starts 200 pixels wide.
    QCOMPARE(control<QFrame>(*window, "Picture2")->width(), 200);
    clickElement(window->button(1));
    QLineEdit *caption = control<QLineEdit>(*window, "txtcmdCaption");
    const QString twenty = QStringLiteral("A caption of twenty");
    // The nineteen characters of twenty plus one more make a caption of twenty, which must fit
    // with 4 pixels to spare. So must a typical address and a relative page path.
    caption->setText(twenty + QLatin1Char('s'));
    QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) < caption->width() - 4);
    for (const QString &address :
         {QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("gallery/index.qvif")})
        QVERIFY(caption->fontMetrics().horizontalAdvance(address) < caption->width() - 4);
    // The canvas takes the rest of the window.
    QCOMPARE(window->canvas()->width() +
                 control<QSplitter>(*window, "panelSplitter")->handleWidth() +
                 control<QFrame>(*window, "Picture2")->width(),
             control<QSplitter>(*window, "panelSplitter")->width());
    QVERIFY(control<QFrame>(*window, "Picture1")->isVisible());
}

void PanelsTest::panelWidensByDraggingItsEdge()
{
    // Handle 1 lies between the splitter's first widget and its second, the canvas and the panel,
    // so dragging it 60 pixels left moves that width from the canvas to the panel.
    QSplitterHandle *edge = control<QSplitter>(*window, "panelSplitter")->handle(1);
    QVERIFY(edge->isVisible());
    const int canvasWidth = window->canvas()->width();
    const QPoint middle = edge->rect().center();
    QTest::mousePress(edge, Qt::LeftButton, {}, middle);
    QTest::mouseMove(edge, middle - QPoint(60, 0));
    QTest::mouseRelease(edge, Qt::LeftButton, {}, middle - QPoint(60, 0));
    // Waits while the event loop carries the new width through: 200 + 60 = 260.
    QTRY_COMPARE(control<QFrame>(*window, "Picture2")->width(), 260);
    QCOMPARE(window->canvas()->width(), canvasWidth - 60);
    // The fields, and what sits at their right, follow the new width.
    for (QWidget *row : {static_cast<QWidget *>(control<QLineEdit>(*window, "txtcmdCaption")),
                         static_cast<QWidget *>(control<QPushButton>(*window, "cmdPicBrowse")),
                         static_cast<QWidget *>(control<QPushButton>(*window, "cmdBackPicBrowse")),
                         static_cast<QWidget *>(control<QPushButton>(*window, "cmdApply"))})
        QVERIFY2(row->geometry().right() >= 255, qPrintable(row->objectName()));
    // The picture path field stretches past 150 pixels yet still ends left of its browse button.
    QVERIFY(control<QLineEdit>(*window, "txtPicPicture")->width() > 150);
    QVERIFY(control<QLineEdit>(*window, "txtPicPicture")->geometry().right() <
            control<QPushButton>(*window, "cmdPicBrowse")->x());
}

void PanelsTest::enterInAFieldApplies_data()
{
    // Covers each kind of editor (line edits, a check box and a combo box) on each element kind
    // and on the page itself, named WorkSpace.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fieldName");
    QTest::newRow("button caption") << "Button"
                                    << "txtcmdCaption";
    QTest::newRow("label font size") << "Label"
                                     << "txtlblFontSize";
    QTest::newRow("label border check box") << "Label"
                                            << "chklblBorder";
    QTest::newRow("label alignment list") << "Label"
                                          << "cmblblAlign";
    QTest::newRow("picture link") << "Picture"
                                  << "txtpicLink";
    QTest::newRow("page title") << "WorkSpace"
                                << "txtTitle";
}

void PanelsTest::enterInAFieldApplies()
{
    QFETCH(QString, kind);
    QFETCH(QString, fieldName);
    // A right click on empty canvas selects the page itself, which shows its own fields in the
    // panel.
    if (kind == "WorkSpace")
        QTest::mouseClick(window->canvas(), Qt::RightButton, {}, QPoint(350, 300));
    else
        clickElement(window->element(*kindNamed(kind), 1));
    auto *field = control<QFrame>(*window, "Picture2")->findChild<QWidget *>(fieldName);
    QVERIFY(field);
    // Changes the field according to its type. The data rows hold only line edits, check boxes and
    // combo boxes, so the last branch meets a combo box.
    const auto editField = [field] {
        if (auto *text = qobject_cast<QLineEdit *>(field))
            text->setText(QStringLiteral("12"));
        else if (auto *check = qobject_cast<QCheckBox *>(field))
            check->toggle();
        else
            qobject_cast<QComboBox *>(field)->setCurrentIndex(2);
        field->setFocus(Qt::TabFocusReason);
    };
    editField();
    // Focus arrives through the event loop, so it is awaited. Editing alone must leave the undo
    // stack empty.
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(!window->undoStack().canUndo());

    QTest::keyClick(field, Qt::Key_Return);

    // Return applies the panel as exactly one undoable change.
    QCOMPARE(window->undoStack().count(), 1);
    QVERIFY(action(*window, "mnuUndo")->text().startsWith(QLatin1String("Undo Change")));
    // Enter on the keypad does the same.
    action(*window, "mnuUndo")->trigger();
    editField();
    QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
    // Undo had left nothing to undo, so canUndo here can only come from the keypad Enter.
    QVERIFY(window->undoStack().canUndo());
}

void PanelsTest::coloursTellWhatTheyColour()
{
    // Each swatch's caption is the child label of pctLabel named after the swatch, with Caption
    // appended.
    const auto caption = [this](QWidget *swatch) {
        return control<QWidget>(*window, "pctLabel")
            ->findChild<QLabel *>(swatch->objectName() + "Caption");
    };
    auto *pctLabelForeColor = control<QFrame>(*window, "pctLabelForeColor");
    auto *pctLabelBackColor = control<QFrame>(*window, "pctLabelBackColor");
    // The captions stay terse, while both the swatch and its caption carry a tip saying what is
    // coloured.
    QCOMPARE(caption(pctLabelForeColor)->text(), QStringLiteral("Color1:"));
    QCOMPARE(caption(pctLabelBackColor)->text(), QStringLiteral("Color2:"));
    QCOMPARE(pctLabelForeColor->toolTip(), QStringLiteral("Text colour"));
    QCOMPARE(pctLabelBackColor->toolTip(), QStringLiteral("Background colour"));
    QCOMPARE(caption(pctLabelForeColor)->toolTip(), QStringLiteral("Text colour"));
    QCOMPARE(caption(pctLabelBackColor)->toolTip(), QStringLiteral("Background colour"));
}

void PanelsTest::browseFillsInTheChosenPicture_data()
{
    // written is the expected field text, or FULL for the full cleaned path. A picture in the
    // page's folder or below it is written relative to that folder. A picture above it, or any
    // picture when the page has neither a file nor an origin, is written in full.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("pageHasFile");
    QTest::addColumn<QString>("written");
    QTest::newRow("picture beside the page") << "cmdPicBrowse"
                                             << "logo.png" << true << "logo.png";
    QTest::newRow("background below the page") << "cmdBackPicBrowse"
                                               << "pics/back.png" << true << "pics/back.png";
    QTest::newRow("picture above the page") << "cmdPicBrowse"
                                            << "../logo.png" << true << "FULL";
    QTest::newRow("page without a file") << "cmdBackPicBrowse"
                                         << "logo.png" << false << "FULL";
}

void PanelsTest::browseFillsInTheChosenPicture()
{
    QFETCH(QString, button);
    QFETCH(QString, chosen);
    QFETCH(bool, pageHasFile);
    QFETCH(QString, written);
    // The page sits in site, with pics below it for the background row.
    QDir(directory->path()).mkpath("site/pics");
    const QString site = directory->filePath("site");
    if (pageHasFile) {
        testHooks(*window).setPageFile(site + "/index.qvif");
    } else {
        // A new page: neither a file nor an address to read relative references from.
        testHooks(*window).setPageFile(QString());
        testHooks(*window).setPageOrigin(QString());
    }
    // For ../logo.png this gives logo.png in the temporary folder itself, one level above site.
    const QString chosenPath = QDir::cleanPath(site + "/" + chosen);
    // The scripted dialog hands this path back as the user's choice.
    dialogs->pictureAnswers.enqueue(chosenPath);
    const bool background = button == "cmdBackPicBrowse";
    if (background)
        QTest::mouseClick(window->canvas(), Qt::RightButton, {}, QPoint(350, 300));
    else
        clickElement(window->picture(1));
    auto *browse = control<QFrame>(*window, "Picture2")->findChild<QPushButton *>(button);
    QVERIFY(browse);
    QCOMPARE(browse->text(), QStringLiteral("..."));

    QTest::mouseClick(browse, Qt::LeftButton);

    QCOMPARE(dialogs->pictureCount, 1);
    // With a page file, the dialog opens in the page's folder.
    if (pageHasFile)
        QCOMPARE(dialogs->lastPictureFolder, site);
    QLineEdit *field = background ? control<QLineEdit>(*window, "txtBackPic")
                                  : control<QLineEdit>(*window, "txtPicPicture");
    QCOMPARE(field->text(), written == "FULL" ? chosenPath : written);
    // The choice reaches the page with Apply.
    QVERIFY(!window->undoStack().canUndo());
    // Return applies the field: a background lands in the canvas tag, and a picture's source in
    // its row.
    QTest::keyClick(field, Qt::Key_Return);
    if (background)
        QCOMPARE(window->canvas()->tag(), field->text());
    else
        QCOMPARE(pictureSourceRow(*window, 1), field->text());
}

void PanelsTest::cancelledBrowseKeepsTheField()
{
    clickElement(window->picture(1));
    control<QLineEdit>(*window, "txtPicPicture")->setText(QStringLiteral("kept.png"));
    // Nothing is queued on the dialogs, so the browse ends without a choice, and the typed text
    // must stay.
    QTest::mouseClick(control<QPushButton>(*window, "cmdPicBrowse"), Qt::LeftButton);
    QCOMPARE(dialogs->pictureCount, 1);
    QCOMPARE(control<QLineEdit>(*window, "txtPicPicture")->text(), QStringLiteral("kept.png"));
}

void PanelsTest::applyKeepsTextsLongerThanAField_data()
{
    // Apply after editing another field must keep the full caption; only a caption typed into the
    // field itself replaces it.
    QTest::addColumn<bool>("edited");
    QTest::newRow("another field edited") << false;
    QTest::newRow("the caption itself edited") << true;
}

void PanelsTest::applyKeepsTextsLongerThanAField()
{
    QFETCH(bool, edited);
    // A field holds 32767 characters; the caption is longer, and shows cut off in the panel.
    const QString caption = QStringLiteral("word ").repeated(8000);
    const QString link = QStringLiteral("a/").repeated(20000) + QStringLiteral("far.qvif");
    const QString page = directory->filePath(QStringLiteral("long.qvif"));
    QVERIFY(
        writeBytes(page, QStringLiteral("LabelNum=1\r\n1lcap=%1\r\n1lwidth=90\r\n1lheight=20\r\n"
                                        "1llink=%2\r\n")
                             .arg(caption, link)
                             .toUtf8()));
    window->openPageFile(page);
    clickElement(window->label(1));
    auto *txtlblCaption = control<QLineEdit>(*window, "txtlblCaption");
    // The panel shows the caption cut short.
    QVERIFY(txtlblCaption->text().size() < caption.size());

    control<QLineEdit>(*window, "txtlblX")->setText(QStringLiteral("30"));
    if (edited) {
        txtlblCaption->selectAll();
        QTest::keyClicks(txtlblCaption, QStringLiteral("short"));
    }
    control<QPushButton>(*window, "cmdApply")->click();

    QCOMPARE(window->label(1)->x(), 30);
    // The untouched caption comes back whole although the field held only its start, and so does
    // the link kept in the label's tag.
    QCOMPARE(window->label(1)->caption(), edited ? QStringLiteral("short") : caption);
    QCOMPARE(window->label(1)->tag(), link);
}

// A field framed in red by a refused Apply goes back to looking like its neighbours once its text
// is taken, the panel's small font included.
void PanelsTest::fieldOnceRefusedKeepsThePanelsFont()
{
    clickElement(window->button(1));
    auto *x = control<QLineEdit>(*window, "txtcmdX");
    auto *y = control<QLineEdit>(*window, "txtcmdY");
    auto *apply = control<QPushButton>(*window, "cmdApply");
    // Y's font is the panel's font, taken before any refusal.
    const QFont panelFont = y->font();
    QCOMPARE(x->font(), panelFont);

    // Letters in X are refused, which marks the field with the invalid property.
    x->setText(QStringLiteral("abc"));
    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(x->property("invalid").toBool(), true);
    x->setText(QStringLiteral("30"));
    // A number is accepted on the next Apply.
    QTest::mouseClick(apply, Qt::LeftButton);

    QCOMPARE(x->property("invalid").toBool(), false);
    QCOMPARE(x->font(), panelFont);
    // fontInfo compares the font as resolved for display, not only the QFont that was asked for.
    QCOMPARE(x->fontInfo().pointSizeF(), y->fontInfo().pointSizeF());
}

QTEST_MAIN(PanelsTest)
#include "tst_panels.moc"
