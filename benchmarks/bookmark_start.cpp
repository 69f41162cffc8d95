// The real program started with bookmarks files meant to hold it up: the most bookmarks it lists,
// the largest file it reads, a file past that size, which it sets aside, and folders nested far
// deeper than a reader that calls itself per folder could go.

#include "bookmark_start.h"

#include "median_reporter.h"
#include "program_start.h"

#include "browser/bookmarks.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

enum BookmarksKind
{
    MostBookmarks,
    LargestRead,
    PastTheLimit,
    DeepFolders,
};

const char *const KindNames[] = {"100,000 bookmarks (10 MB)", "64 MiB of folders and one bookmark",
                                 "100 MB file, set aside", "50,000 nested folders"};

bool writeFile(const QString &path, const QByteArray &head, const QByteArray &unit, qint64 units,
               const QByteArray &tail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    // Written a thousand units at a time: the largest file would otherwise be held whole.
    const QByteArray block = unit.repeated(1000);
    for (qint64 written = 0; written < units; written += 1000) {
        const QByteArray piece =
            units - written >= 1000 ? block : unit.repeated(int(units - written));
        if (file.write(piece) != piece.size())
            return false;
    }
    return file.write(tail) == tail.size();
}

bool writeBookmarks(const QString &path, BookmarksKind kind)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n";
    const QByteArray bookmark =
        "  <bookmark href=\"http://example.com/a/page.qvif\"><title>A page</title></bookmark>\n";
    const QByteArray folder =
        "  <folder><title>A folder</title><separator/><desc>Words and words</desc></folder>\n";
    switch (kind) {
    case MostBookmarks:
        return writeFile(path, head, bookmark, 100'000, "</xbel>\n");
    case LargestRead: {
        const qint64 room = BookmarkFile::MaximumSize - head.size() - bookmark.size() - 8;
        return writeFile(path, head, folder, room / folder.size(), bookmark + "</xbel>\n");
    }
    case PastTheLimit:
        return writeFile(path, head, bookmark, 100'000'000 / bookmark.size(), "</xbel>\n");
    case DeepFolders: {
        QFile file(path);
        const QByteArray deep = head + QByteArray("<folder><title>F</title>").repeated(50'000) +
                                bookmark + QByteArray("</folder>").repeated(50'000) + "</xbel>\n";
        return file.open(QIODevice::WriteOnly) && file.write(deep) == deep.size();
    }
    }
    return false;
}

// The program started with a bookmarks file of the kind given in its data folder, from its exec
// to its first frame, which comes once the file has been read and its bookmarks listed.
void BM_StartWithBookmarks(benchmark::State &state)
{
    const auto kind = BookmarksKind(state.range(0));
    QTemporaryDir data;
    const QString folder = data.filePath(QStringLiteral("Quorvane"));
    const QString path = folder + QStringLiteral("/bookmarks.xbel");
    if (!data.isValid() || !QDir().mkpath(folder) || !writeBookmarks(path, kind)) {
        state.SkipWithError("the bookmarks file cannot be written");
        return;
    }
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    double peakMiB = 0;
    for (auto _ : state) {
        // The file set aside at the last start comes back for this one.
        if (!QFile::exists(path))
            QFile::rename(path + QStringLiteral(".set-aside"), path);
        const std::optional<ProgramStart> start = startProgram(QUORVANE_PROGRAM, {});
        if (!start) {
            state.SkipWithError("the program did not report its first frame");
            break;
        }
        state.SetIterationTime(start->toFirstFrameMs / 1e3);
        peakMiB = std::max(peakMiB, start->peakMiB);
    }
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    state.SetLabel(KindNames[kind]);
    state.counters["peak_MiB"] = peakMiB;
}
BENCHMARK(BM_StartWithBookmarks)
    ->DenseRange(MostBookmarks, DeepFolders)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

void printBookmarkStart(const MedianReporter &reporter)
{
    std::printf("\n  Bookmarks files:\n");
    for (int kind = MostBookmarks; kind <= DeepFolders; ++kind) {
        const std::string name = "BM_StartWithBookmarks/" + std::to_string(kind);
        const std::optional<double> start = reporter.medianMilliseconds(name);
        const std::string what = std::string("  ") + KindNames[kind] + ": exec to first frame";
        printFigure(what.c_str(), start, "ms", "< 5000 ms", start && *start < 5000);
        printFigure("    peak memory of the process at that frame",
                    reporter.medianCounter(name, "peak_MiB"), "MiB");
    }
}
