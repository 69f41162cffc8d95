/*
 * Checks that the browser window can be used with a keyboard and a screen reader. Controls and
 * page elements must expose names, descriptions, roles and a press action through QAccessible,
 * panel captions must be the buddies of their fields, Tab must reach linked elements in reading
 * order, and Enter, Space and the accessible press must follow a link. A focused element must also
 * draw a black and white ring. init writes a two-page site into a temporary folder and opens a
 * fresh window with scripted dialogs and its picture timer stopped; most tests then browse to the
 * home page through the address box before they check. cleanup destroys the window after each
 * test, while the site folder lasts for the whole run and init rewrites its files.
 */
#include "app/canvas.h"
#include "app/command_line.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "support/scripted_dialogs.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The helpers below dereference the returned interface directly, so they expect every widget
// passed to have one.
QAccessibleInterface *accessible(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

QString nameOf(QWidget *widget)
{
    return accessible(widget)->text(QAccessible::Name);
}

// The widgets that name a control for a screen reader: the labels whose buddy it is.
QList<QObject *> labelsOf(QWidget *widget)
{
    QList<QObject *> labels;
    // Each relation pairs the related interface with its relation flags; only the interface's
    // object is kept, so tests can compare it with the QLabel itself.
    for (const auto &[label, relation] : accessible(widget)->relations(QAccessible::Label))
        labels << label->object();
    return labels;
}

} // namespace

// Each private slot is a QtTest case run between init and cleanup; a slot ending in _data supplies
// the rows that its namesake runs once each.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsAreNamedByTheirCaptions_data();
    void controlsAreNamedByTheirCaptions();
    void panelCaptionsAreTheBuddiesOfTheirFields();
    void everyControlOnScreenHasAName();
    void elementsTellTheirCaptionAndLink_data();
    void elementsTellTheirCaptionAndLink();
    void tabReachesButtonsAndLinkedElements_data();
    void tabReachesButtonsAndLinkedElements();
    void tabFollowsReadingOrder_data();
    void tabFollowsReadingOrder();
    void keyFollowsTheLink_data();
    void keyFollowsTheLink();
    void screenReaderPressFollowsTheLink();
    void focusIsRingedBlackAndWhite_data();
    void focusIsRingedBlackAndWhite();

private:
    void browseHome();
    // Maps the kind text of a data row to the window's element in that slot.
    PageElement *element(const QString &kind, int slot) const;
    // The widgets that Tab stops at, once round from the focus widget.
    QList<QWidget *> tabChain();

    // Created once for the test object, so home.qvif and b.qvif are rewritten in the same folder
    // before every test.
    QTemporaryDir site;
    std::unique_ptr<PageWindow> window;
};

void AccessibilityTest::init()
{
    QVERIFY(site.isValid());
    // Slot 1 of each kind links to b.qvif and slot 2 does not, so every test can compare a linked
    // and an unlinked element of each kind.
    TestPage home;
    home.title("Home")
        .button(1, "Next", "b.qvif")
        .button(2, "Stay")
        .label(1, "Read more", "b.qvif")
        .label(2, "Plain text")
        .picture(1, QString(), "b.qvif")
        .picture(2, QString());
    for (const auto &[name, bytes] : {std::pair{"home.qvif", home.bytes()},
                                      std::pair{"b.qvif", TestPage().title("B").bytes()}}) {
        QFile file(site.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Comparing the count written with the size catches a short write before any test relies
        // on the file.
        QCOMPARE(file.write(bytes), bytes.size());
    }
    window = createPageWindow();
    // With no answers queued, any dialog the window opens returns at once as cancelled, so a test
    // cannot hang on one.
    scriptDialogs(*window);
    // Stopping Timer1 keeps picture fetches from running on their own between a test's steps.
    control<QTimer>(*window, "Timer1")->stop();
    window->show();
    // Focus, activation and grab checks need the window mapped on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void AccessibilityTest::cleanup()
{
    window.reset();
}

void AccessibilityTest::browseHome()
{
    control<QLineEdit>(*window, "txtAddress")->setText(site.filePath("home.qvif"));
    QTest::mouseClick(control<QPushButton>(*window, "cmdGo"), Qt::LeftButton);
    // A plain QCOMPARE, not QTRY, so loading a local file is expected to finish within the click.
    QCOMPARE(window->document().page().title, QStringLiteral("Home"));
}

PageElement *AccessibilityTest::element(const QString &kind, int slot) const
{
    if (kind == "button")
        return window->button(slot);
    if (kind == "label")
        return window->label(slot);
    return window->picture(slot);
}

QList<QWidget *> AccessibilityTest::tabChain()
{
    QList<QWidget *> chain;
    // The walk starts from whatever has focus; the caller must set focus first.
    QWidget *start = QApplication::focusWidget();
    // The cap of 100 presses ends a chain that never comes back to the start; the start itself is
    // never added, so the chain holds the other stops once each.
    for (int press = 0; press < 100; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            break;
        chain << QApplication::focusWidget();
    }
    return chain;
}

void AccessibilityTest::controlsAreNamedByTheirCaptions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // The row is named by the objectName, so a failing row names its control.
    const auto row = [](const char *control, const char *name) {
        QTest::newRow(control) << QString(control) << QString(name);
    };
    row("cmdGo", "Go");
    row("Command1", "<<");
    row("Command3", "Reload");
    row("txtAddress", "Address");
    row("cmdAddButton", "Add Button");
    row("cmdApply", "Apply");
    row("txtcmdCaption", "Caption:");
    row("txtTitle", "Title:");
    row("txtlblFontSize", "FontSize:");
    row("txtpicLink", "Link:");
    row("pctWorkColor", "Color:");
    row("pctLabelBackColor", "Color2:");
    row("chklblOpaque", "Opaque:");
    row("chkPicBorder", "Border:");
    row("txtBackPic", "Back picture");
    row("RTB", "Debug");
}

void AccessibilityTest::controlsAreNamedByTheirCaptions()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    // findChild rather than control(), so a missing widget fails only this row instead of ending
    // the whole run.
    auto *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(nameOf(widget), name);
}

void AccessibilityTest::panelCaptionsAreTheBuddiesOfTheirFields()
{
    int captions = 0;
    for (QWidget *panel :
         {control<QWidget>(*window, "pctWorkspace"), control<QWidget>(*window, "pctButton"),
          control<QWidget>(*window, "pctLabel"), control<QWidget>(*window, "pctPicture")}) {
        for (QLabel *caption : panel->findChildren<QLabel *>()) {
            if (!caption->objectName().endsWith("Caption"))
                continue;
            ++captions;
            QWidget *field = caption->buddy();
            QVERIFY2(field, qPrintable(caption->objectName()));
            // The caption's name must be its field's name plus "Caption": the field txtTitle pairs
            // with txtTitleCaption.
            QCOMPARE(field->objectName() + "Caption", caption->objectName());
            QVERIFY2(labelsOf(field).contains(caption), qPrintable(field->objectName()));
        }
    }
    // The total proves that the loop found the captions; a caption whose name no longer ends in
    // "Caption" would lower it.
    QCOMPARE(captions, 27);
    // Qt's combo box gives its chosen entry as its name; the caption reaches screen readers as
    // its label.
    auto *align = control<QComboBox>(*window, "cmblblAlign");
    QCOMPARE(labelsOf(align), QList<QObject *>{window->findChild<QLabel *>("cmblblAlignCaption")});
}

void AccessibilityTest::everyControlOnScreenHasAName()
{
    // Skips hidden widgets, widgets that Tab cannot reach and page elements, which
    // elementsTellTheirCaptionAndLink covers; every other widget needs a name of its own or a
    // labelling buddy.
    const auto checkShown = [this](const QString &where) {
        int checked = 0;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus) ||
                dynamic_cast<PageElement *>(widget))
                continue;
            ++checked;
            QVERIFY2(!nameOf(widget).isEmpty() || !labelsOf(widget).isEmpty(),
                     qPrintable(where + ": " + widget->objectName()));
        }
        // At least three checked widgets shows that the filter did not let the check pass on
        // nothing.
        QVERIFY2(checked >= 3, qPrintable(where));
    };
    checkShown("browser mode");
    // mnuWorkspace brings up the editor panels; each of the four is then made current in
    // panelStack and checked while it is the one shown.
    action(*window, "mnuWorkspace")->trigger();
    for (QWidget *panel :
         {control<QWidget>(*window, "pctWorkspace"), control<QWidget>(*window, "pctButton"),
          control<QWidget>(*window, "pctLabel"), control<QWidget>(*window, "pctPicture")}) {
        control<QStackedLayout>(*window, "panelStack")->setCurrentWidget(panel);
        checkShown(panel->objectName());
    }
}

void AccessibilityTest::elementsTellTheirCaptionAndLink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("role");
    // A description is the link's target, or empty when there is none. A linked label or picture
    // takes the Link role, while an unlinked label is StaticText and an unlinked picture is
    // Graphic; pictures are named "Picture n" after their slot.
    QTest::newRow("linked button") << "button" << 1 << "Next"
                                   << "b.qvif" << int(QAccessible::Button);
    QTest::newRow("button") << "button" << 2 << "Stay" << QString() << int(QAccessible::Button);
    QTest::newRow("linked label") << "label" << 1 << "Read more"
                                  << "b.qvif" << int(QAccessible::Link);
    QTest::newRow("label") << "label" << 2 << "Plain text" << QString()
                           << int(QAccessible::StaticText);
    QTest::newRow("linked picture") << "picture" << 1 << "Picture 1"
                                    << "b.qvif" << int(QAccessible::Link);
    QTest::newRow("picture") << "picture" << 2 << "Picture 2" << QString()
                             << int(QAccessible::Graphic);
}

void AccessibilityTest::elementsTellTheirCaptionAndLink()
{
    QFETCH(QString, kind);
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(int, role);
    browseHome();
    QAccessibleInterface *interface = accessible(element(kind, slot)->widget());
    QCOMPARE(interface->text(QAccessible::Name), name);
    QCOMPARE(interface->text(QAccessible::Description), description);
    QCOMPARE(int(interface->role()), role);
    QVERIFY(!interface->state().invisible);
    // Every element, linked or not, must offer the press action.
    QVERIFY(interface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

void AccessibilityTest::tabReachesButtonsAndLinkedElements_data()
{
    QTest::addColumn<bool>("browsing");
    QTest::newRow("browser mode") << true;
    // The editor selects labels and pictures with the mouse; Tab goes on to stop at buttons only.
    QTest::newRow("editor mode") << false;
}

void AccessibilityTest::tabReachesButtonsAndLinkedElements()
{
    QFETCH(bool, browsing);
    browseHome();
    if (!browsing) {
        action(*window, "mnuWorkspace")->trigger();
        // After the switch to the editor, the home page is put onto the canvas through the test
        // hook, so the same elements are there for editing.
        testHooks(*window).loadPageOntoCanvas(site.filePath("home.qvif"));
    }
    // Tab moves focus only within the active window, so the test waits for activation before
    // walking.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Go and Add Button are the buttons shown on screen in browser and editor mode respectively.
    QWidget *start = browsing ? static_cast<QWidget *>(control<QPushButton>(*window, "cmdGo"))
                              : control<QPushButton>(*window, "cmdAddButton");
    start->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(start->hasFocus());

    const QList<QWidget *> chain = tabChain();
    QVERIFY(chain.contains(window->button(1)));
    QVERIFY(chain.contains(window->button(2)));
    QCOMPARE(chain.contains(window->label(1)), browsing);
    QCOMPARE(chain.contains(window->picture(1)), browsing);
    QVERIFY(!chain.contains(window->label(2)));
    QVERIFY(!chain.contains(window->picture(2)));
}

// Tab walks the page as it reads, by each element's top and then its left, whatever the slots'
// order, as it walks the page's exported web page: on the first page the window shows, after
// another page and after a reload alike. Elements that take no focus (an unlinked label) and a
// linked picture whose file is missing stand in that order too.
void AccessibilityTest::tabFollowsReadingOrder_data()
{
    QTest::addColumn<QString>("arrival");
    QTest::newRow("first page, typed") << "typed";
    QTest::newRow("first page, given at start") << "start";
    QTest::newRow("after another page") << "second";
    QTest::newRow("reloaded") << "reload";
}

void AccessibilityTest::tabFollowsReadingOrder()
{
    QFETCH(QString, arrival);
    // The red 8×8 PNG gives the pictures a real file to show; missing.png is never written.
    QImage dot(8, 8, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QVERIFY(dot.save(site.filePath("dot.png")));
    // Each element as "kind slot left top link", then a picture's source or a button's caption
    // ("-" is no link). Unlinked elements stand between the linked ones, and the linked label of
    // slot 1 below the pictures, as on the demo's gallery page: Tab must not keep the order of the
    // slots or of the page before.
    const QStringList elements = {"l 3 24 12 -",
                                  "p 1 40 88 - dot.png",
                                  "p 2 200 88 b.qvif dot.png",
                                  "p 3 360 88 b.qvif dot.png",
                                  "p 4 20 140 b.qvif missing.png",
                                  "p 5 240 140 b.qvif dot.png",
                                  "p 6 350 140 b.qvif dot.png",
                                  "p 7 570 140 b.qvif dot.png",
                                  "l 2 30 194 -",
                                  "l 1 300 200 b.qvif",
                                  "b 1 40 300 b.qvif",
                                  "b 2 150 300",
                                  "b 3 8 0 - UYdgDHbfbHCBJFVskglsl11122@"};
    QStringList lines = {"ButtonNum=2", "LabelNum=2",  "PictureNum=6",
                         "Title=Order", "Background=", "Color=16777215"};
    for (const QString &element : elements) {
        // Fields are kind, slot, left, top, link and an optional sixth field: "p 2 200 88 b.qvif
        // dot.png" writes 2px=200, 2py=88, 2ppicture=dot.png and 2plink=b.qvif.
        const QStringList part = element.split(' ');
        const QString n = part[1];
        // A "-" link becomes empty, and a button with no sixth field is captioned "Button n".
        const QString link = part.value(4) == "-" ? QString() : part.value(4);
        if (part[0] == "b")
            lines << n + "bx=" + part[2] << n + "by=" + part[3] << n + "bwidth=80"
                  << n + "bheight=30" << n + "bcap=" + part.value(5, "Button " + n)
                  << n + "blink=" + link;
        else if (part[0] == "l")
            lines << n + "lx=" + part[2] << n + "ly=" + part[3] << n + "lcap=Label " + n
                  << n + "lwidth=90" << n + "lheight=20" << n + "lbcolor=16777215"
                  << n + "lfcolor=0" << n + "lopaque=1" << n + "lalign=0" << n + "lborder=0"
                  << n + "llink=" + link << n + "lfontsize=10";
        else
            lines << n + "px=" + part[2] << n + "py=" + part[3] << n + "pwidth=40"
                  << n + "pheight=40" << n + "ppicture=" + part.value(5) << n + "plink=" + link
                  << n + "pborder=1";
    }
    QFile file(site.filePath("order.qvif"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The lines are joined with CRLF into Latin-1 bytes, with a CRLF after the last line as well.
    const QByteArray bytes = lines.join("\r\n").toLatin1() + "\r\n";
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    // A file URL, the same form that keyFollowsTheLink expects the address box to show after
    // navigating.
    const QString address = QUrl::fromLocalFile(site.filePath("order.qvif")).toString();
    if (arrival == "start") {
        // The "start" row hands the address over as the startup request instead of typing it.
        window->startWith({StartRequest::Kind::Address, address});
    } else {
        if (arrival == "second")
            browseHome();
        control<QLineEdit>(*window, "txtAddress")->setText(address);
        QTest::mouseClick(control<QPushButton>(*window, "cmdGo"), Qt::LeftButton);
    }
    // QTRY, because a page given at start is not loaded within this call.
    QTRY_COMPARE(window->document().page().title, QStringLiteral("Order"));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    if (arrival == "reload") {
        QTest::keyClick(window.get(), Qt::Key_F5);
        QTRY_COMPARE(window->document().page().title, QStringLiteral("Order"));
    }
    // Ctrl+L, then Tab from the address box, as the reader does.
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    // Ctrl+L must put focus in the address box, so that the Tab walk starts where a reader would.
    QTRY_VERIFY(control<QLineEdit>(*window, "txtAddress")->hasFocus());

    QStringList stops;
    for (QWidget *widget : tabChain()) {
        // Only direct children of the canvas that carry an index count, which keeps the address
        // box and other controls out; each stop is named by objectName and slot, such as
        // Picturee2.
        if (widget->parentWidget() == control<Canvas>(*window, "WorkSpace") &&
            widget->property("index").isValid())
            stops << widget->objectName() + widget->property("index").toString();
    }
    // Ordered by top, then left: pictures 2 and 3 at top 88 (picture 1 is unlinked), pictures 4 to
    // 7 at top 140 from left 20, label 1 at 200, then buttons 1 and 2 at 300. Labels 3 and 2, at
    // 12 and 194, are unlinked and take no stop.
    QCOMPARE(stops, QStringList({"Picturee2", "Picturee3", "Picturee4", "Picturee5", "Picturee6",
                                 "Picturee7", "Labell1", "Buttonn1", "Buttonn2"}));
}

void AccessibilityTest::keyFollowsTheLink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    // Two rows per kind, Enter and Space, six rows in all.
    for (const char *kind : {"button", "label", "picture"}) {
        QTest::addRow("%s, Enter", kind) << kind << int(Qt::Key_Return);
        QTest::addRow("%s, Space", kind) << kind << int(Qt::Key_Space);
    }
}

void AccessibilityTest::keyFollowsTheLink()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    browseHome();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QWidget *target = element(kind, 1)->widget();
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    // The key goes to the focused element; the title "B" and the address box showing b.qvif's URL
    // confirm that the link was followed.
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(window->document().page().title, QStringLiteral("B"));
    QCOMPARE(control<QLineEdit>(*window, "txtAddress")->text(),
             QUrl::fromLocalFile(site.filePath("b.qvif")).toString());
}

void AccessibilityTest::screenReaderPressFollowsTheLink()
{
    browseHome();
    // The accessible press alone must follow the link, without keyboard focus or a key.
    accessible(window->picture(1))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(window->document().page().title, QStringLiteral("B"));
}

void AccessibilityTest::focusIsRingedBlackAndWhite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("label") << "label";
    QTest::newRow("picture") << "picture";
}

// The element that has the keyboard shows it plainly, on any colour: a black ring along its edge
// with a white one inside, leaving the caption as it is.
void AccessibilityTest::focusIsRingedBlackAndWhite()
{
    QFETCH(QString, kind);
    browseHome();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QWidget *target = element(kind, 1)->widget();
    // Grabbed before focus, to compare the centre and to check that the ring goes away again.
    const QImage before = target->grab().toImage();
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    const QImage focused = target->grab().toImage();
    const QPoint last(focused.width() - 1, focused.height() - 1);
    // The two outermost pixels at the top-left and bottom-right corners are black and the third
    // pixel in is white; on a widget 40 pixels square, last is (39,39), black runs to (38,38) and
    // (37,37) is white.
    for (const QPoint &edge : {QPoint(0, 0), QPoint(1, 1), last, last - QPoint(1, 1)})
        QCOMPARE(focused.pixelColor(edge), QColor(Qt::black));
    QCOMPARE(focused.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(focused.pixelColor(last - QPoint(2, 2)), QColor(Qt::white));
    const QPoint centre = focused.rect().center();
    // An unchanged centre shows that the ring leaves the caption as it was.
    QCOMPARE(focused.pixelColor(centre), before.pixelColor(centre));
    target->clearFocus();
    // QTRY, since the repaint after focus is lost may come in a later event cycle; the whole image
    // must match the one grabbed before focus.
    QTRY_COMPARE(target->grab().toImage(), before);
}

// QTEST_MAIN creates the QApplication that the widgets and focus handling need.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
