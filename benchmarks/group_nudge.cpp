// With all 300 elements of the fullest page selected, one arrow-key nudge of them all, drawn; and
// a drag of its 100 buttons snapping to the other 200 elements, one pointer move drawn.

#include "group_nudge.h"

#include "bench_pages.h"
#include "median_reporter.h"

#include "app/canvas.h"
#include "app/main_window.h"
#include "support/window_controls.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// The bound both summary lines test against, in milliseconds.
constexpr double TargetMilliseconds = 16;

void BM_GroupNudge(benchmark::State &state)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("full.qvif"));
    writeBenchPage(path, 100);
    Form1 window;
    window.show();
    // Timer1 is stopped so its ticks do not run inside the timed processEvents calls.
    control<QTimer>(window, "Timer1")->stop();
    window.openPageFile(path);
    action(window, "mnuSelectAll")->trigger();
    QCoreApplication::processEvents();
    // 300 is the 100 elements of each of the three kinds on the page written above.
    if (window.editor().selectedElements().size() != 300) {
        state.SkipWithError("not every element was selected");
        return;
    }
    // Right and left by turns, so that the page stays where it is.
    auto *right = window.findChild<QAction *>(QStringLiteral("moveRight"));
    auto *left = window.findChild<QAction *>(QStringLiteral("moveLeft"));
    bool toTheRight = true;
    // Each iteration triggers one move action and lets processEvents handle the events it queued,
    // so the manual time covers the move and its drawing.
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

void BM_GroupDragMove(benchmark::State &state)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("full.qvif"));
    writeBenchPage(path, 100);
    Form1 window;
    window.show();
    control<QTimer>(window, "Timer1")->stop();
    window.openPageFile(path);
    // The buttons alone are dragged: every move looks for guides among the labels and pictures.
    QList<ElementRef> buttons;
    // Slots 1 to 100 are every button of the page written above.
    for (int slot = 1; slot <= 100; ++slot)
        buttons << ElementRef{ElementKind::Button, slot};
    window.editor().selectElements(buttons);
    window.findChild<QAction *>(QStringLiteral("mnuSnapToElements"))->setChecked(true);
    QCoreApplication::processEvents();
    if (window.editor().selectedElements().size() != 100) {
        state.SkipWithError("the buttons were not selected");
        return;
    }
    // Drag data for button 1, picked up at 2,2 inside it. The unique_ptr keeps it alive for every
    // event below, which only points at it.
    const std::unique_ptr<QMimeData> data(
        window.editor().elementDragData(window.button(1), QPoint(2, 2)));
    // The canvas gets an enter event before any move, in the order a real drag delivers them.
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(window.canvas(), &enter);
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Each move lands somewhere new: x is 40 + step mod 200 and y is 40 + 7·step mod 200, so
        // step 30 goes to (70, 50).
        const QPoint at(40 + step % 200, 40 + (step * 7) % 200);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(window.canvas(), &move);
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        ++step;
    }
    // Leaving ends the drag before the window is destroyed.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window.canvas(), &leave);
}
BENCHMARK(BM_GroupDragMove)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(7);

} // namespace

void printGroupNudge(const MedianReporter &reporter)
{
    // A benchmark with no result yields no value, and the && makes its check fail rather than
    // pass.
    const std::optional<double> nudge = reporter.medianMilliseconds("BM_GroupNudge");
    printFigure("300 elements selected: one arrow key, drawn", nudge, "ms", "< 16 ms",
                nudge && *nudge < TargetMilliseconds);
    const std::optional<double> drag = reporter.medianMilliseconds("BM_GroupDragMove");
    printFigure("100 dragged, snapping to 200 others: one move", drag, "ms", "< 16 ms",
                drag && *drag < TargetMilliseconds);
}
