/*
 * Checks a site folder from the command line. It refuses a bad folder, opens the spelling
 * dictionary, checks the files on this thread, and, when asked, checks web links by running a
 * local event loop until the web check finishes. Reports go to `output` in a fixed order:
 * warnings, then problems, then the count line. Notes and reasons go to `errors`. The return value
 * is the process's exit status.
 */
#include "site/check_site_cli.h"

#include "site/dictionary_language.h"
#include "site/site_check.h"
#include "site/spelling_dictionary.h"
#include "site/web_link_check.h"

#include <QEventLoop>
#include <QGuiApplication>

void chooseDisplaylessPlatform()
{
    // qEnvironmentVariableIsEmpty is true for an unset or empty variable. The offscreen platform
    // is set only when none of the three names a display or platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

std::optional<QString> dictionaryNote(const std::optional<QString> &asked, const QString &used,
                                      bool system)
{
    if (!asked)
        return std::nullopt;
    const std::optional<QString> tag = normalLanguageTag(*asked);
    // The note is skipped only when the asked tag normalises and its plain form is the
    // dictionary's language. A tag that does not normalise is named as it was given.
    if (tag && plainLanguageTag(*tag) == used)
        return std::nullopt;
    return QStringLiteral(
               "no spelling dictionary for %1%2: spelling is judged by the %3 dictionary")
        .arg(tag.value_or(*asked), system ? QStringLiteral(", the system's language") : QString(),
             used);
}

QString siteCheckCountText(qsizetype problems, qsizetype pages, qsizetype warnings)
{
    const QString count = problemCountText(problems, pages);
    if (warnings == 0)
        return count;
    return warnings == 1 ? count + QStringLiteral("; 1 warning")
                         : count + QStringLiteral("; %1 warnings").arg(warnings);
}

int runCheckSite(const QString &folder, bool online, std::FILE *output, std::FILE *errors,
                 const std::optional<QString> &language)
{
    if (const std::optional<QString> problem = siteFolderProblem(folder)) {
        std::fprintf(errors, "quorvane: %s\n", qPrintable(*problem));
        return 2;
    }
    const std::optional<QString> system = SpellingDictionary::systemLanguage();
    // `--lang` wins; otherwise the default language is opened. The system language is used only
    // for the note.
    const QString asked = language.value_or(SpellingDictionary::defaultLanguage());
    // A check without the spelling asked for would pass a site it never judged.
    const SpellingDictionary::Opening dictionary = SpellingDictionary::shared(asked);
    if (!dictionary.dictionary) {
        std::fprintf(errors, "quorvane: %s\n", qPrintable(dictionary.error));
        return 2;
    }
    SiteCheckOptions options;
    // The dictionary's own language, not the text asked for, is what the check uses and what the
    // note compares against.
    options.spellingLanguage = dictionary.dictionary->language();
    // Said on the side, so that the output stays the problems alone.
    if (const std::optional<QString> note =
            dictionaryNote(language ? language : system, *options.spellingLanguage, !language))
        std::fprintf(errors, "quorvane: %s\n", qPrintable(*note));
    SiteCheck check = checkSiteFiles(folder, options);
    // Recovery lines are printed even when the check then stops for a busy site.
    for (const QString &line : std::as_const(check.recovered))
        std::fprintf(errors, "quorvane: %s\n", qPrintable(line));
    if (!check.busy.isEmpty()) {
        std::fprintf(errors, "quorvane: %s: %s\n", qPrintable(folder), qPrintable(check.busy));
        return 2;
    }
    // As an export and a publish refuse it: a check of no page would pass what it never judged.
    if (check.pageCount == 0) {
        std::fprintf(errors, "quorvane: %s holds no page files\n", qPrintable(folder));
        return 2;
    }
    if (online && !check.webReferences.isEmpty()) {
        WebLinkCheck web(check.webReferences);
        QEventLoop loop;
        QObject::connect(&web, &WebLinkCheck::finished, &loop, &QEventLoop::quit);
        web.start();
        // start() may finish at once, before exec could see finished(), so the loop runs only
        // while the check is still going.
        if (!web.isFinished())
            loop.exec();
        check.problems += web.problems();
        // The web's problems are sorted in with the file problems, so the output stays in one
        // order.
        sortProblems(check.problems);
    }
    for (const SiteCheckWarning &warning : check.warnings)
        std::fprintf(output, "%s\n", warning.line().toLocal8Bit().constData());
    for (const SiteProblem &problem : check.problems)
        std::fprintf(output, "%s\n", problem.line().toLocal8Bit().constData());
    std::fprintf(output, "%s\n",
                 qPrintable(siteCheckCountText(check.problems.size(), check.pageCount,
                                               check.warnings.size())));
    // The output is flushed before the status is returned, so it is complete even when the caller
    // exits at once.
    std::fflush(output);
    // Warnings do not change the status.
    return check.problems.isEmpty() ? 0 : 1;
}
