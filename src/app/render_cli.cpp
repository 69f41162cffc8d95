#include "app/render_cli.h"

#include "app/page_drawing.h"
#include "app/page_file_content.h"
#include "app/page_output.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// A page with nothing on it is drawn at the size of the window's canvas when the program starts, in
// browser mode.
constexpr QSize BlankPageSize(693, 405);

int fail(const QString &file, const QString &detail)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: error: %s\n", qPrintable(file), qPrintable(detail));
    return 2;
}

// Why OUT may not be drawn into, or nothing when it may: a file there that Quorvane did not
// draw is the user's own.
std::optional<QString> refusalOf(const QString &output)
{
    const QFileInfo info(output);
    if (info.isDir())
        return QStringLiteral("a folder is there; name a file to draw into");
    if (!info.absoluteDir().exists())
        return QStringLiteral("cannot be written: there is no folder %1")
            .arg(QDir::toNativeSeparators(info.dir().path()));
    if (!mayReplaceWithDrawing(output))
        return QStringLiteral("a file that Quorvane did not draw, or changed since it drew it, is "
                              "there; it is left as it is");
    return std::nullopt;
}

} // namespace

int runRender(int &argc, char **argv, const QString &page, const QString &output)
{
    const std::optional<PageOutputFormat> format = pageOutputFormatOf(output);
    if (!format)
        return fail(output, QStringLiteral("cannot draw into a file of this kind; name it %1")
                                .arg(pageOutputSuffixes()));
    // Looked at before the page is read, so that nothing is said of a page that will not be drawn.
    if (const std::optional<QString> refusal = refusalOf(output))
        return fail(output, *refusal);
    // Buttons are drawn by Qt's widget style, as in the window, and a style needs a QApplication.
    // It runs on the offscreen platform, which needs no display and never reaches one, whatever the
    // environment names: the drawing is the same with a display or without.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    PageFileContent file = readPageFileContent(page);
    if (!file.read)
        return fail(page, file.error);
    for (const PageFileContent::Warning &warning : std::as_const(file.warnings))
        std::printf("%s:%s: warning: %s\n", qPrintable(page), qPrintable(warning.place),
                    qPrintable(warning.detail));
    file.content.blankSize = BlankPageSize;
    const PageDrawing drawing(file.content);
    const bool cut = drawing.fullSize() != drawing.size();
    if (cut)
        std::printf("%s:Page: warning: drawn only up to %d x %d pixels, of the %d x %d its "
                    "elements reach\n",
                    qPrintable(page), drawing.size().width(), drawing.size().height(),
                    drawing.fullSize().width(), drawing.fullSize().height());
    // And again just before it would be replaced, so that a file put there meanwhile is kept too.
    if (const std::optional<QString> refusal = refusalOf(output))
        return fail(output, *refusal);
    if (const std::optional<QString> failure =
            writePageOutput(drawing, file.content.page.title, output, *format))
        return fail(output, QStringLiteral("cannot be written: %1").arg(*failure));
    std::printf("Drew %s into %s, %d x %d pixels\n", qPrintable(page), qPrintable(output),
                drawing.size().width(), drawing.size().height());
    std::fflush(stdout);
    return file.warnings.isEmpty() && !cut ? 0 : 1;
}
