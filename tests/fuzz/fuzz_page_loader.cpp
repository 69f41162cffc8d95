// Feeds arbitrary bytes as a page file to the loader of a real window: what showing a page does
// wrong (the value forms and the reader have a fuzzer of their own that needs no window).
// Built with libFuzzer it explores inputs; built without, it replays the files and directories
// given on its command line, so that the corpus and every input that once failed stay tests.

#include "../support/window_controls.h"
#include "../support/window_parts.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "replay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// The discard port, which nothing on this computer serves.
constexpr quint16 RefusingPort = 9;

struct LoaderHarness
{
    LoaderHarness()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_page_loader";
        static char *argv[] = {name, nullptr};
        application = new QApplication(argc, argv);
        // A page asks for its pictures as soon as it is loaded. Every transfer goes to a proxy on
        // this computer that refuses it, so that no name an input holds is looked up and nothing
        // leaves the machine.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), RefusingPort));
        window = createPageWindow().release();
        window->show();
        // No picture is ever shown: a tick would decode one.
        control<QTimer>(*window, "Timer1")->stop();
        pagePath = directory.filePath(QStringLiteral("fuzz.qvif"));
    }

    QApplication *application = nullptr;
    PageWindow *window = nullptr;
    QTemporaryDir directory;
    QString pagePath;
};

LoaderHarness *instance = nullptr;

// The fuzzer ends the process with exit() from deep inside its loop, where tearing down the
// application is no longer safe; only the files of the harness and of its window are removed.
void removeHarnessFiles()
{
    QDir(testHooks(*instance->window).runDirectory()).removeRecursively();
    instance->directory.remove();
}

LoaderHarness &harness()
{
    if (!instance) {
        instance = new LoaderHarness;
        std::atexit(removeHarnessFiles);
    }
    return *instance;
}

bool counterInRange(qint16 counter)
{
    return counter >= -1 && counter <= 101;
}

void loadOnce(const QByteArray &bytes)
{
    LoaderHarness &h = harness();
    {
        QFile file(h.pagePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(bytes);
    }
    testHooks(*h.window).clearPage();
    testHooks(*h.window).loadPageOntoCanvas(h.pagePath);
    if (!counterInRange(h.window->document().page().buttonCount) ||
        !counterInRange(h.window->document().page().labelCount) ||
        !counterInRange(h.window->document().page().pictureCount)) {
        std::fprintf(
            stderr, "counter out of range: %d %d %d\n", h.window->document().page().buttonCount,
            h.window->document().page().labelCount, h.window->document().page().pictureCount);
        std::abort();
    }
    // Requests queued by the load are dropped, so the fuzzer never touches the network.
    control<QListWidget>(*h.window, "lstPics")->clear();
    control<QListWidget>(*h.window, "lstPicsNum")->clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    loadOnce(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}

#ifndef QUORVANE_LIBFUZZER
int main(int argc, char *argv[])
{
    return replayFiles(argc, argv, loadOnce);
}
#endif
