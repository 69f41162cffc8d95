// With all 300 elements of the fullest page selected, one arrow-key nudge of them all, drawn.

#include "group_nudge.h"

#include "bench_pages.h"
#include "median_reporter.h"

#include "app/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr double TargetMilliseconds = 16;

void BM_GroupNudge(benchmark::State &state)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("full.qvif"));
    writeBenchPage(path, 100);
    Form1 window;
    window.show();
    window.Timer1->stop();
    window.openPageFile(path);
    window.mnuSelectAll->trigger();
    QCoreApplication::processEvents();
    if (window.selectedElements().size() != 300) {
        state.SkipWithError("not every element was selected");
        return;
    }
    // Right and left by turns, so that the page stays where it is.
    auto *right = window.findChild<QAction *>(QStringLiteral("moveRight"));
    auto *left = window.findChild<QAction *>(QStringLiteral("moveLeft"));
    bool toTheRight = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        (toTheRight ? right : left)->trigger();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        toTheRight = !toTheRight;
    }
}
BENCHMARK(BM_GroupNudge)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(7);

} // namespace

void printGroupNudge(const MedianReporter &reporter)
{
    const std::optional<double> nudge = reporter.medianMilliseconds("BM_GroupNudge");
    printFigure("300 elements selected: one arrow key, drawn", nudge, "ms", "< 16 ms",
                nudge && *nudge < TargetMilliseconds);
}
