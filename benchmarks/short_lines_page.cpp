// Pages of 63 MiB made of millions of short lines, the hardest shape of large page for a reader
// that does some work per line: numbered keys that no page has ("k1=v"), one key again and again
// ("k=v", 16.5 million lines) and slot keys past the last slot ("101bx=1"). The real program opens
// each as a user opens a page file, and checks a site that holds it as --check-site does. Beside
// them, a page of 60 MB whose one label holds 12 million words, each of which the site check's
// spelling would judge.

#include "short_lines_page.h"

#include "median_reporter.h"
#include "program_start.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

enum ShortLines
{
    NumberedKeys,
    OneKey,
    SlotKeys,
    ManyWords,
};

const char *const ShortLinesNames[] = {"k1=v lines", "k=v lines (16.5 M)", "101bx=1 lines",
                                       "60 MB label of 12 M words"};
constexpr qint64 PageBytes = 66'000'000;
constexpr qint64 CaptionWords = 12'000'000;

qint64 pageBytesOf(ShortLines kind)
{
    return kind == ManyWords ? CaptionWords * 5 : PageBytes;
}

QByteArray lineOf(ShortLines kind, qint64 number)
{
    switch (kind) {
    case NumberedKeys:
        return "k" + QByteArray::number(number) + "=v\n";
    case OneKey:
        return "k=v\n";
    case SlotKeys:
        return QByteArray::number(101 + number % 899) + "bx=1\n";
    case ManyWords:
        break;
    }
    return {};
}

// One label whose caption is "word " 12 million times.
bool writeManyWords(QFile &file)
{
    const QByteArray head = "ButtonNum=-1\r\nLabelNum=0\r\nPictureNum=-1\r\nTitle=Words\r\n"
                            "Color=16777215\r\n1lx=10\r\n1ly=10\r\n1lwidth=400\r\n"
                            "1lheight=300\r\n1lcap=";
    if (file.write(head) != head.size())
        return false;
    const QByteArray block = QByteArray("word ").repeated(200'000);
    for (qint64 words = 0; words < CaptionWords; words += 200'000) {
        if (file.write(block) != block.size())
            return false;
    }
    return file.write("\r\n") == 2;
}

// The page of each kind, in a folder of its own, written once for the run; nothing when it cannot
// be.
const QTemporaryDir *siteOf(ShortLines kind)
{
    static std::map<ShortLines, std::unique_ptr<QTemporaryDir>> sites;
    std::unique_ptr<QTemporaryDir> &site = sites[kind];
    if (site)
        return site.get();
    site = std::make_unique<QTemporaryDir>();
    QFile file(site->filePath(QStringLiteral("index.qvif")));
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    if (kind == ManyWords)
        return writeManyWords(file) ? site.get() : nullptr;
    QByteArray block;
    qint64 written = 0;
    for (qint64 number = 1; written + block.size() < PageBytes; ++number) {
        block += lineOf(kind, number);
        if (block.size() >= 1024 * 1024) {
            if (file.write(block) != block.size())
                return nullptr;
            written += block.size();
            block.clear();
        }
    }
    if (file.write(block) != block.size())
        return nullptr;
    return site.get();
}

const QTemporaryDir *siteOrSkip(benchmark::State &state)
{
    const auto kind = ShortLines(state.range(0));
    state.SetLabel(ShortLinesNames[kind]);
    const QTemporaryDir *site = siteOf(kind);
    if (!site)
        state.SkipWithError("the page could not be written");
    return site;
}

// The program started with the page, from its exec to its first frame with the page.
void BM_OpenShortLinesPage(benchmark::State &state)
{
    const QTemporaryDir *site = siteOrSkip(state);
    if (!site)
        return;
    const std::string page = site->filePath(QStringLiteral("index.qvif")).toStdString();
    double peakMiB = 0;
    for (auto _ : state) {
        const std::optional<ProgramStart> start = startProgram(QUORVANE_PROGRAM, {page});
        if (!start) {
            state.SkipWithError("the program did not report its first frame");
            return;
        }
        state.SetIterationTime(start->toFirstFrameMs / 1e3);
        peakMiB = std::max(peakMiB, start->peakMiB);
    }
    state.counters["peak_MiB"] = peakMiB;
}
BENCHMARK(BM_OpenShortLinesPage)
    ->DenseRange(NumberedKeys, ManyWords)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The highest resident memory of a running process so far, in MiB.
double peakMemoryMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// "quorvane --check-site" on the folder of the page, from its start to its end. Its peak memory is
// read as it runs, every few milliseconds; the last reading stands for the whole run.
void BM_CheckShortLinesPage(benchmark::State &state)
{
    const QTemporaryDir *site = siteOrSkip(state);
    if (!site)
        return;
    double peakMiB = 0;
    for (auto _ : state) {
        QProcess check;
        check.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer took;
        took.start();
        check.start(QStringLiteral(QUORVANE_PROGRAM), {"--check-site", site->path()});
        if (!check.waitForStarted()) {
            state.SkipWithError("the site check did not start");
            return;
        }
        const qint64 pid = check.processId();
        double peak = 0;
        while (!check.waitForFinished(5))
            peak = std::max(peak, peakMemoryMiB(pid));
        state.SetIterationTime(double(took.nsecsElapsed()) / 1e9);
        if (check.exitStatus() != QProcess::NormalExit || check.exitCode() == 2) {
            state.SkipWithError("the site check could not check the site");
            return;
        }
        peakMiB = std::max(peakMiB, peak);
    }
    state.counters["peak_MiB"] = peakMiB;
}
BENCHMARK(BM_CheckShortLinesPage)
    ->DenseRange(NumberedKeys, ManyWords)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

void printShortLinesPage(const MedianReporter &reporter)
{
    std::printf("\n  Pages of 63 MiB of short lines, and of 60 MB of one label of many words:\n");
    const std::optional<double> emptyPeak =
        reporter.medianCounter("BM_ExecToFirstFrame/0", "peak_MiB");
    for (int kind = NumberedKeys; kind <= ManyWords; ++kind) {
        const double fourTimes = 4.0 * double(pageBytesOf(ShortLines(kind))) / (1024 * 1024);
        const std::string fourTimesText =
            "< 4 x the file (" + std::to_string(std::lround(fourTimes)) + " MiB)";
        const std::string open = "BM_OpenShortLinesPage/" + std::to_string(kind);
        const std::string check = "BM_CheckShortLinesPage/" + std::to_string(kind);
        std::printf("  %s\n", ShortLinesNames[kind]);
        const std::optional<double> openMs = reporter.medianMilliseconds(open);
        printFigure("    program: exec to first frame with the page", openMs, "ms", "< 2000 ms",
                    openMs && *openMs < 2000);
        const std::optional<double> openPeak = reporter.medianCounter(open, "peak_MiB");
        const std::optional<double> added =
            openPeak && emptyPeak ? std::optional<double>(*openPeak - *emptyPeak) : std::nullopt;
        printFigure("      peak memory above the program with no page", added, "MiB",
                    fourTimesText.c_str(), added && *added < fourTimes);
        const std::optional<double> checkMs = reporter.medianMilliseconds(check);
        printFigure("    --check-site of a site of the page", checkMs, "ms", "< 2000 ms",
                    checkMs && *checkMs < 2000);
        const std::optional<double> checkPeak = reporter.medianCounter(check, "peak_MiB");
        printFigure("      peak memory of the check", checkPeak, "MiB", fourTimesText.c_str(),
                    checkPeak && *checkPeak < fourTimes);
    }
}
