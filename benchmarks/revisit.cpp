// A page visited before, whose server answers after 300 ms: the cache's copy is shown at once and
// the server's answer, the same page, changes nothing.

#include "revisit.h"

#include "median_reporter.h"

#include "app/page_window.h"
#include "browser/web_cache.h"
#include "document/page_document.h"
#include "support/http_server.h"
#include "support/test_pages.h"
#include "support/window_controls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLineEdit>
#include <QNetworkDiskCache>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The index page's answer is held back by this much, so a shown time far below it can only come
// from a copy the window already had.
constexpr std::chrono::milliseconds ServerLatency{300};
// Only the summary uses this, as the pass mark for the median shown time.
constexpr double TargetMilliseconds = 50;

void BM_RevisitShown(benchmark::State &state)
{
    HttpServer server;
    if (!server.listen()) {
        state.SkipWithError("no local server");
        return;
    }
    TestPage page;
    page.title("Revisit");
    for (int slot = 1; slot <= 20; ++slot)
        page.button(slot, QStringLiteral("Button %1").arg(slot), "other.qvif");
    server.setAnswer("/index.qvif", HttpServer::Answer::delayed(page.bytes(), ServerLatency));
    server.setAnswer("/other.qvif",
                     HttpServer::Answer::content(TestPage().title("Other").bytes(), "text/plain"));

    // Emptying the shared cache makes the first visit below the one that stores the index page,
    // whatever earlier runs left there.
    WebCache::shared()->clear();
    const std::unique_ptr<PageWindow> owned = createPageWindow();
    PageWindow &window = *owned;
    window.show();
    auto *address = control<QLineEdit>(window, "txtAddress");
    auto *goButton = control<QPushButton>(window, "cmdGo");
    auto *loading = control<QFrame>(window, "picLoading");
    // Each call types the server's full address for the path and clicks Go, just as a user would.
    const auto go = [address, goButton, &server](const QString &path) {
        address->setText(server.url(path));
        goButton->click();
    };
    // The first visit fills the cache.
    go("/index.qvif");
    for (auto _ : state) {
        // Going to the other page first means the index page is not already on screen when the
        // timed visit starts.
        go("/other.qvif");
        QElapsedTimer clock;
        double shownMs = -1;
        QTimer poll;
        poll.setInterval(1);
        // The poll records, to about 1 ms, the first moment the window shows the Revisit title
        // with the loading frame hidden; later ticks change nothing because shownMs is already
        // set.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (shownMs < 0 && window.document().page().title == QLatin1String("Revisit") &&
                !loading->isVisible())
                shownMs = double(clock.nsecsElapsed()) / 1e6;
        });
        poll.start();
        clock.start();
        // Go returns once the server has answered.
        go("/index.qvif");
        // The check after go returns also catches the server's answer replacing the shown page
        // with something else.
        if (shownMs < 0 || window.document().page().title != QLatin1String("Revisit")) {
            state.SkipWithError("the page was not shown");
            break;
        }
        // Manual time is in seconds: a page shown after 12.5 ms gives 0.0125.
        state.SetIterationTime(shownMs / 1e3);
    }
}
// Five timed revisits in each of three repetitions; the summary uses the median.
BENCHMARK(BM_RevisitShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);

} // namespace

void printRevisit(const MedianReporter &reporter)
{
    // With no result the figure is empty and the pass check fails.
    const std::optional<double> ms = reporter.medianMilliseconds("BM_RevisitShown");
    printFigure("revisit shown, server answering in 300 ms", ms, "ms", "< 50 ms",
                ms && *ms < TargetMilliseconds);
}
