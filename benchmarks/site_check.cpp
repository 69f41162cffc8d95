// Checking a site without the web: 1,000 pages of 100 elements each (34 buttons, 33 labels and 33
// pictures, every one linked to another page, the pictures naming a few files of the site, the
// labels saying a few of 4,000 words of the dictionary), and ten times as many pages, which should
// take at most ten times as long; contrast and spelling included. The real program checks the
// 1,000 pages too, from its start, its dictionary loaded and every word looked up anew.

#include "site_check.h"

#include "median_reporter.h"

#include "page/page.h"
#include "page/page_writer.h"
#include "site/site_check.h"
#include "site/site_map.h"
#include "site/spelling_dictionary.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr int Buttons = 34;
constexpr int Labels = 33;
constexpr int Pictures = 33;
constexpr int PictureFiles = 5;
constexpr int Vocabulary = 4000;
constexpr int WordsPerLabel = 4;
const QString Language = QStringLiteral("en-US");

// Words of the dictionary's own list that it knows as they are, of four to eight small letters,
// which the labels say: no two labels of a page say the same ones.
const QStringList &vocabulary()
{
    static const QStringList words = [] {
        QStringList words;
        const SpellingDictionary::Opening dictionary = SpellingDictionary::open(Language);
        QFile list(QStringLiteral("/usr/share/hunspell/en_US.dic"));
        if (!dictionary.dictionary || !list.open(QIODevice::ReadOnly))
            return words;
        while (!list.atEnd() && words.size() < Vocabulary) {
            const QString word =
                QString::fromUtf8(list.readLine()).section(QLatin1Char('/'), 0, 0).trimmed();
            const bool small = std::all_of(word.cbegin(), word.cend(), [](QChar c) {
                return c >= QLatin1Char('a') && c <= QLatin1Char('z');
            });
            if (small && word.size() >= 4 && word.size() <= 8 && dictionary.dictionary->knows(word))
                words.append(word);
        }
        return words;
    }();
    return words;
}

QString labelWords(int page, int slot)
{
    const QStringList &words = vocabulary();
    QStringList said;
    for (int i = 0; i < WordsPerLabel; ++i)
        said.append(words.value(((page * Labels + slot) * WordsPerLabel + i) % words.size()));
    return said.join(QLatin1Char(' '));
}

QString pageName(int page)
{
    return QStringLiteral("pages/%1/page%2.qvif").arg(page / 100).arg(page);
}

// The page's elements link to the pages after it, so that every page is reached from the home
// page, and stand apart so that none covers another.
Page sitePage(int page, int pages)
{
    Page content;
    content.title = QStringLiteral("Page %1").arg(page);
    content.colour = 16777215;
    // Paths within the site, from the page's folder.
    const QDir folder(QLatin1Char('/') +
                      QFileInfo(page == 0 ? QStringLiteral("index.qvif") : pageName(page)).path());
    const auto relative = [&folder](const QString &name) {
        return folder.relativeFilePath(QLatin1Char('/') + name);
    };
    const auto linkTo = [&](int offset) {
        const int target = (page + offset) % pages;
        return relative(target == 0 ? QStringLiteral("index.qvif") : pageName(target));
    };
    for (int slot = 1; slot <= Buttons; ++slot) {
        ButtonBlock &button = content.button(slot);
        button.left = 10;
        button.top = float(slot * 40);
        button.caption = QStringLiteral("Button %1").arg(slot);
        button.link = linkTo(slot);
        button.shown = true;
    }
    for (int slot = 1; slot <= Labels; ++slot) {
        LabelBlock &label = content.label(slot);
        label.left = 120;
        label.top = float(slot * 40);
        label.width = 200;
        label.height = 30;
        label.caption = labelWords(page, slot);
        label.link = linkTo(slot + Buttons);
        label.shown = true;
    }
    for (int slot = 1; slot <= Pictures; ++slot) {
        PictureBlock &picture = content.picture(slot);
        picture.left = 340;
        picture.top = float(slot * 40);
        picture.width = 30;
        picture.height = 30;
        picture.source = relative(QStringLiteral("images/picture%1.png").arg(slot % PictureFiles));
        picture.link = linkTo(slot + Buttons + Labels);
        picture.shown = true;
        picture.standsEmpty = true;
    }
    content.buttonCount = Buttons;
    content.labelCount = Labels;
    content.pictureCount = Pictures;
    return content;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The sites are written once per size and kept for the run.
const QTemporaryDir *siteOf(int pages)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> sites;
    std::unique_ptr<QTemporaryDir> &site = sites[pages];
    if (site)
        return site.get();
    if (vocabulary().size() < Vocabulary)
        return nullptr;
    site = std::make_unique<QTemporaryDir>();
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    for (int i = 0; i < PictureFiles; ++i) {
        const QString path = site->filePath(QStringLiteral("images/picture%1.png").arg(i));
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!image.save(path))
            return nullptr;
    }
    for (int page = 0; page < pages; ++page) {
        const QString name = page == 0 ? QStringLiteral("index.qvif") : pageName(page);
        if (!writeFile(site->filePath(name), encodePageText(writePage(sitePage(page, pages)))))
            return nullptr;
    }
    return site.get();
}

// The site of the benchmark's page count, or nothing with the benchmark skipped.
const QTemporaryDir *siteOrSkip(benchmark::State &state)
{
    const QTemporaryDir *site = siteOf(int(state.range(0)));
    if (!site)
        state.SkipWithError("the site could not be written");
    return site;
}

void BM_CheckSite(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const QTemporaryDir *site = siteOrSkip(state);
    if (!site)
        return;
    SiteCheckOptions options;
    options.spellingLanguage = Language;
    SiteCheck check;
    for (auto _ : state) {
        check = checkSiteFiles(site->path(), options);
        benchmark::DoNotOptimize(check.problems.size());
    }
    if (check.pageCount != pages)
        state.SkipWithError("the check did not find every page");
    else if (!check.spellingNotChecked.isEmpty())
        state.SkipWithError(qPrintable(check.spellingNotChecked));
    else if (!check.problems.isEmpty())
        state.SkipWithError(
            ("the site did not check clean: " + check.problems.first().line().toStdString())
                .c_str());
}
BENCHMARK(BM_CheckSite)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

// The real program, as a user starts it: its dictionary loaded and every word looked up anew.
void BM_CheckSiteProgram(benchmark::State &state)
{
    const QTemporaryDir *site = siteOrSkip(state);
    if (!site)
        return;
    int exitCode = -1;
    QByteArray summary;
    for (auto _ : state) {
        QProcess program;
        program.start(
            QStringLiteral(QUORVANE_PROGRAM),
            {QStringLiteral("--check-site"), site->path(), QStringLiteral("--lang"), Language});
        program.waitForFinished(60000);
        exitCode = program.exitCode();
        summary = program.readAllStandardOutput().trimmed();
    }
    if (exitCode != 0)
        state.SkipWithError(("the site did not check clean: " + summary.right(200)).constData());
}
BENCHMARK(BM_CheckSiteProgram)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

// The site map reads every page of the site, beside the window, whenever a page is opened or saved
// while its dock is open: the time until the map is up to date.
void BM_ReadSiteMap(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const QTemporaryDir *site = siteOrSkip(state);
    if (!site)
        return;
    SiteMap map;
    for (auto _ : state) {
        map = siteMapOf(site->path());
        benchmark::DoNotOptimize(map.links.size());
    }
    if (map.pages.size() != pages)
        state.SkipWithError("the map did not find every page");
}
BENCHMARK(BM_ReadSiteMap)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

} // namespace

void printSiteCheck(const MedianReporter &reporter)
{
    const std::optional<double> thousand = reporter.medianMilliseconds("BM_CheckSite/1000");
    const std::optional<double> tenThousand = reporter.medianMilliseconds("BM_CheckSite/10000");
    printFigure("site check: 1,000 pages of 100 elements, contrast and spelling, no web", thousand,
                "ms", "<= 1500 ms", thousand && *thousand <= 1500);
    const std::optional<double> program = reporter.medianMilliseconds("BM_CheckSiteProgram/1000");
    printFigure("  the real program, from its start", program, "ms", "<= 1500 ms",
                program && *program <= 1500);
    const std::optional<double> growth = thousand && tenThousand && *thousand > 0
                                             ? std::optional(*tenThousand / *thousand)
                                             : std::nullopt;
    printFigure("  10,000 pages over 1,000 pages", growth, "x", "<= 10 x", growth && *growth <= 10);
    const std::optional<double> map = reporter.medianMilliseconds("BM_ReadSiteMap/1000");
    printFigure("site map: 1,000 pages read", map, "ms", "<= 1000 ms", map && *map <= 1000);
}
