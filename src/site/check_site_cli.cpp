#include "site/check_site_cli.h"

#include "site/site_check.h"
#include "site/spelling_dictionary.h"
#include "site/web_link_check.h"

#include <QEventLoop>
#include <QGuiApplication>

void chooseDisplaylessPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int runCheckSite(const QString &folder, bool online, std::FILE *output, std::FILE *errors,
                 const std::optional<QString> &language)
{
    if (const std::optional<QString> problem = siteFolderProblem(folder)) {
        std::fprintf(errors, "quorvane: %s\n", qPrintable(*problem));
        return 2;
    }
    SiteCheckOptions options;
    options.spellingLanguage = language.value_or(SpellingDictionary::defaultLanguage());
    // A check without the spelling asked for would pass a site it never judged.
    if (const SpellingDictionary::Opening dictionary =
            SpellingDictionary::shared(*options.spellingLanguage);
        !dictionary.dictionary) {
        std::fprintf(errors, "quorvane: %s\n", qPrintable(dictionary.error));
        return 2;
    }
    SiteCheck check = checkSiteFiles(folder, options);
    if (online && !check.webReferences.isEmpty()) {
        WebLinkCheck web(check.webReferences);
        QEventLoop loop;
        QObject::connect(&web, &WebLinkCheck::finished, &loop, &QEventLoop::quit);
        web.start();
        if (!web.isFinished())
            loop.exec();
        check.problems += web.problems();
        sortProblems(check.problems);
    }
    for (const SiteProblem &problem : check.problems)
        std::fprintf(output, "%s\n", problem.line().toLocal8Bit().constData());
    std::fprintf(output, "%s\n",
                 qPrintable(problemCountText(check.problems.size(), check.pageCount)));
    std::fflush(output);
    return check.problems.isEmpty() ? 0 : 1;
}
