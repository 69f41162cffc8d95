// Input meant to exhaust the program: a server whose picture bodies never end, and a page file
// near the size limit whose one caption fills it.

#include "hostile_input.h"

#include "median_reporter.h"
#include "program_start.h"

#include "app/page_window.h"
#include "browser/picture_queue.h"
#include "support/http_server.h"
#include "support/test_pages.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// Picture slots 1 to 12 each point at an endless answer.
constexpr int EndlessPictures = 12;
// The exact size of the written file, and the base of the memory bound: 4 × 60,000,000 bytes is
// about 228.9 MiB, printed as 229.
constexpr qint64 LargePageBytes = 60 * 1000 * 1000;
// Set by writeLargePage and read by BM_OpenLargePage, so the file must be written before the
// benchmarks run.
QString largePagePath;

// Resident memory now, from the VmRSS line of /proc/self/status, whose figure is in kB: 204800 kB
// gives 200 MiB. It is 0 where the file cannot be opened or has no such line.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Twelve pictures whose bodies never end, fetched by the live window until it has given up on all
// of them; the process's resident memory is sampled all the while.
void BM_EndlessPictures(benchmark::State &state)
{
    HttpServer server;
    if (!server.listen()) {
        state.SkipWithError("no local server");
        return;
    }
    TestPage page;
    for (int slot = 1; slot <= EndlessPictures; ++slot) {
        const QString name = QStringLiteral("endless%1.png").arg(slot);
        page.picture(slot, name);
        server.setAnswer("/" + name, HttpServer::Answer::endless());
    }
    server.setAnswer("/index.qvif",
                     HttpServer::Answer::content(page.title("Endless").bytes(), "text/plain"));

    // peak is the highest sample of any iteration; closeMs keeps only the last iteration's figure.
    double peak = 0;
    double closeMs = 0;
    for (auto _ : state) {
        // A fresh window each iteration, destroyed at its end so that its close can be timed.
        std::unique_ptr<PageWindow> window = createPageWindow();
        window->show();
        QCoreApplication::processEvents();
        auto *address = control<QLineEdit>(*window, "txtAddress");
        auto *go = control<QPushButton>(*window, "cmdGo");
        QElapsedTimer took;
        took.start();
        address->setText(server.url("/"));
        go->click();
        QEventLoop loop;
        QTimer sample;
        sample.setInterval(5);
        // Every 5 ms the resident memory is sampled. The loop ends once the window holds no
        // picture requests, or after 120 s so that an unending run still finishes.
        QObject::connect(&sample, &QTimer::timeout, &loop, [&] {
            peak = std::max(peak, residentMiB());
            if (pictureRequests(*window).isEmpty() || took.elapsed() > 120000)
                loop.quit();
        });
        sample.start();
        loop.exec();
        // The time runs from the address being set to the loop's end, so it includes the 120 s cap
        // when that is hit.
        state.SetIterationTime(double(took.nsecsElapsed()) / 1e9);
        // Closed while the last downloads may still run.
        address->setText(server.url("/"));
        go->click();
        QElapsedTimer closing;
        closing.start();
        // Destroying the window is the close being timed; closeMs turns nanoseconds into
        // milliseconds.
        window.reset();
        closeMs = double(closing.nsecsElapsed()) / 1e6;
    }
    state.counters["peak_MiB"] = peak;
    state.counters["close_ms"] = closeMs;
}
BENCHMARK(BM_EndlessPictures)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The program started with the large page file, from its exec to its first frame.
void BM_OpenLargePage(benchmark::State &state)
{
    double peakMiB = 0;
    for (auto _ : state) {
        const std::optional<ProgramStart> start =
            startProgram(QUORVANE_PROGRAM, {largePagePath.toStdString()});
        if (!start) {
            state.SkipWithError("the program did not report its first frame");
            return;
        }
        state.SetIterationTime(start->toFirstFrameMs / 1e3);
        peakMiB = std::max(peakMiB, start->peakMiB);
    }
    state.counters["peak_MiB"] = peakMiB;
}
BENCHMARK(BM_OpenLargePage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

bool writeLargePage(const QString &path)
{
    largePagePath = path;
    // The counts are 0 and label 1's fields come first, each line ended by CR LF, with the caption
    // key left open for the words below.
    const QByteArray head = "ButtonNum=0\r\nLabelNum=0\r\nPictureNum=0\r\nBackground=\r\n"
                            "Title=Large\r\nColor=16777215\r\n1lx=10\r\n1ly=10\r\n1lwidth=400\r\n"
                            "1lheight=300\r\n1lcap=";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    // One block of 4096 copies of a 24-byte phrase, 98,304 bytes.
    const QByteArray words = QByteArray("a caption of many words ").repeated(4096);
    // The 2 bytes kept back are the closing CR LF, so the file is exactly LargePageBytes long; the
    // last piece is cut short to fit.
    qint64 left = LargePageBytes - head.size() - 2;
    while (left > 0) {
        const QByteArray piece = words.left(int(std::min<qint64>(left, words.size())));
        if (file.write(piece) != piece.size())
            return false;
        left -= piece.size();
    }
    return file.write("\r\n") == 2;
}

void printHostileInput(const MedianReporter &reporter)
{
    std::printf("\n  Hostile input:\n");
    const std::optional<double> endlessPeak =
        reporter.medianCounter("BM_EndlessPictures", "peak_MiB");
    printFigure("  12 endless pictures: peak memory of the process", endlessPeak, "MiB",
                "< 400 MiB", endlessPeak && *endlessPeak < 400);
    printFigure("    time until all were given up",
                reporter.medianMilliseconds("BM_EndlessPictures"), "ms");
    const std::optional<double> closeMs = reporter.medianCounter("BM_EndlessPictures", "close_ms");
    printFigure("    window closed with their downloads running", closeMs, "ms", "< 100 ms",
                closeMs && *closeMs < 100);

    const std::optional<double> openMs = reporter.medianMilliseconds("BM_OpenLargePage");
    printFigure("  60 MB page: exec to first frame", openMs, "ms", "< 2000 ms",
                openMs && *openMs < 2000);
    const std::optional<double> openPeak = reporter.medianCounter("BM_OpenLargePage", "peak_MiB");
    // The peak of the program started with no page, from BM_ExecToFirstFrame/0, is the base that
    // the large page's peak is set against.
    const std::optional<double> emptyPeak =
        reporter.medianCounter("BM_ExecToFirstFrame/0", "peak_MiB");
    printFigure("    peak memory of the process at that frame", openPeak, "MiB");
    const double fourTimes = 4.0 * double(LargePageBytes) / (1024 * 1024);
    // Without either figure there is no difference, and the check fails.
    const std::optional<double> added =
        openPeak && emptyPeak ? std::optional<double>(*openPeak - *emptyPeak) : std::nullopt;
    printFigure("    above the program with no page", added, "MiB", "< 4 x the file (229 MiB)",
                added && *added < fourTimes);
}
