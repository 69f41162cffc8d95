// What the window holds after loading each page of the fuzzing corpus, compared with a golden file
// of it: every slot's values and visibility, the counters, the page's own fields, the
// picture-source rows, the picture queue and the stacking order. However the loader is built, it
// must leave the window exactly so. QUORVANE_WRITE_GOLDEN=1 writes the golden files anew.

#include "app/canvas.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/picture_queue.h"
#include "document/page_document.h"
#include "support/page_fixtures.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QListWidget>
#include <QNetworkProxy>
#include <QTimer>
#include <QtTest>

namespace {

const QString CorpusDirectory = QStringLiteral(QUORVANE_SOURCE_DIR "/tests/fuzz/corpus");
const QString GoldenDirectory = QStringLiteral(QUORVANE_SOURCE_DIR "/tests/golden");

// Long texts are told by their length and a hash, so that a golden file stays readable.
QString shown(const QString &text)
{
    if (text.size() <= 60)
        return QLatin1Char('[') + text + QLatin1Char(']');
    return QStringLiteral("[%1 chars, sha1 %2]")
        .arg(text.size())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16)));
}

QString place(const PageElement &element)
{
    return QStringLiteral("%1,%2 %3x%4 link%5")
        .arg(element.exactLeft())
        .arg(element.exactTop())
        .arg(element.exactWidth())
        .arg(element.exactHeight())
        .arg(shown(element.tag()));
}

QString visibility(const QWidget &widget)
{
    return widget.isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown");
}

QStringList windowState(const PageWindow &window)
{
    QStringList state;
    state << QStringLiteral("counts %1 %2 %3")
                 .arg(window.document().page().buttonCount)
                 .arg(window.document().page().labelCount)
                 .arg(window.document().page().pictureCount);
    state << "title " + shown(window.document().page().title)
          << "background " + shown(window.canvas()->tag())
          << QStringLiteral("colour %1").arg(window.canvas()->backColour());
    for (int i = 0; i <= Page::SlotCount; ++i) {
        const ElementButton &button = *window.button(i);
        state << QStringLiteral("button %1 %2 %3 %4")
                     .arg(i)
                     .arg(visibility(button), shown(button.caption()), place(button));
    }
    for (int i = 0; i <= Page::SlotCount; ++i) {
        const ElementLabel &label = *window.label(i);
        state << QStringLiteral("label %1 %2 %3 %4 font %5 back %6/%7 fore %8 align %9 border %10")
                     .arg(i)
                     .arg(visibility(label), shown(label.caption()), place(label))
                     .arg(label.fontSize())
                     .arg(label.backStyle())
                     .arg(label.backColour())
                     .arg(label.foreColour())
                     .arg(label.alignment())
                     .arg(label.borderStyle());
    }
    for (int i = 0; i <= Page::SlotCount; ++i) {
        const ElementPicture &picture = *window.picture(i);
        state << QStringLiteral("picture %1 %2 %3 border %4 source %5")
                     .arg(i)
                     .arg(visibility(picture), place(picture))
                     .arg(picture.borderStyle())
                     .arg(shown(pictureSourceRow(window, i)));
    }
    state << QStringLiteral("source rows %1")
                 .arg(control<QListWidget>(window, "lstPictureUrls")->count());
    for (const QString &request : pictureQueue(window))
        state << "queued " + shown(request);

    // The stacking order, bottom to top, of the elements among the canvas's children.
    QStringList stack;
    for (const QObject *child : window.canvas()->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        for (int i = 0; widget && i <= Page::SlotCount; ++i) {
            if (widget == window.button(i))
                stack << QStringLiteral("b%1").arg(i);
            else if (widget == window.label(i))
                stack << QStringLiteral("l%1").arg(i);
            else if (widget == window.picture(i))
                stack << QStringLiteral("p%1").arg(i);
        }
    }
    state << "stack " + stack.join(QLatin1Char(' '));
    return state;
}

} // namespace

class LoadedWindowGoldenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowHoldsWhatTheGoldenFileSays_data();
    void windowHoldsWhatTheGoldenFileSays();

private:
    std::unique_ptr<PageWindow> window;
};

void LoadedWindowGoldenTest::initTestCase()
{
    // Every picture download goes to a port nothing serves: no name in a page is looked up.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    window = createPageWindow();
    // The picture fetcher would take requests off the queue.
    control<QTimer>(*window, "Timer1")->stop();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void LoadedWindowGoldenTest::windowHoldsWhatTheGoldenFileSays_data()
{
    QTest::addColumn<QString>("name");
    const QStringList pages = QDir(CorpusDirectory).entryList(QDir::Files, QDir::Name);
    QVERIFY(!pages.isEmpty());
    for (const QString &page : pages)
        QTest::newRow(qPrintable(page)) << page;
}

void LoadedWindowGoldenTest::windowHoldsWhatTheGoldenFileSays()
{
    QFETCH(QString, name);
    testHooks(*window).clearPage();
    // Relative references resolve against a folder that holds none of them.
    testHooks(*window).setPageOrigin(QStringLiteral("/nonexistent/folder/page.qvif"));
    testHooks(*window).loadPageOntoCanvas(CorpusDirectory + QLatin1Char('/') + name);
    const QStringList state = windowState(*window);
    pictureRequests(*window).clear();

    const QString goldenPath = GoldenDirectory + QLatin1Char('/') + name + QStringLiteral(".txt");
    if (qEnvironmentVariableIntValue("QUORVANE_WRITE_GOLDEN")) {
        QDir().mkpath(GoldenDirectory);
        QVERIFY(writeBytes(goldenPath, state.join(QLatin1Char('\n')).toUtf8() + '\n'));
        QSKIP("golden file written");
    }
    const QStringList golden =
        QString::fromUtf8(readBytes(goldenPath)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!golden.isEmpty(), qPrintable("no golden file " + goldenPath));
    QCOMPARE(state.size(), golden.size());
    for (qsizetype line = 0; line < state.size(); ++line)
        QCOMPARE(state.at(line), golden.at(line));
}

QTEST_MAIN(LoadedWindowGoldenTest)
#include "tst_loaded_window_golden.moc"
