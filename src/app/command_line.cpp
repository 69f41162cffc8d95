/*
 * Turns the program's arguments into one CommandLine: a site check, page move, site save, export,
 * render or publish request, a page file or address to open, or just an exit status when help, the
 * version or an error ends the run. readCommandLine tries the modes in a fixed order, and the
 * first option found decides. Options that only go with another mode fail when used without it.
 * Each failure prints "quorvane: " and a message to standard error and gives status 2.
 * startRequestFor decides whether the single remaining argument is an address or a page file.
 */
#include "app/command_line.h"

#include "browser/site_saver.h"
#include "site/export_language.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

StartRequest startRequestFor(const QStringList &positionalArguments,
                             const QString &workingDirectory)
{
    // No argument gives a default StartRequest.
    if (positionalArguments.isEmpty())
        return {};
    if (positionalArguments.size() > 1)
        return {StartRequest::Kind::Error,
                QStringLiteral("Give at most one page file or address.")};

    const QString &argument = positionalArguments.first();
    const QUrl url(argument, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                          scheme == QLatin1String("file")))
        return {StartRequest::Kind::Address, argument};
    if (argument.isEmpty())
        return {StartRequest::Kind::Error, QStringLiteral("The page file name is empty.")};
    // The path is made absolute against the working directory and cleaned: "../site/./a.qvif" from
    // /home/w becomes /home/site/a.qvif.
    return {StartRequest::Kind::PageFile,
            QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(argument))};
}

CommandLine readCommandLine(const QStringList &arguments, const QString &workingDirectory)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Browse and edit pages of QV Internet Files (.qvif)."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption checkSiteOption(
        QStringLiteral("check-site"),
        QStringLiteral("Check every page of the site in DIR: links, pictures, captions and places. "
                       "Prints one line per problem; exits with 0 when there is none, 1 when "
                       "there are some, 2 when the folder cannot be checked."),
        QStringLiteral("DIR"));
    parser.addOption(checkSiteOption);
    const QCommandLineOption onlineOption(
        QStringLiteral("online"),
        QStringLiteral("With --check-site, also ask the web about http and https links and "
                       "pictures."));
    parser.addOption(onlineOption);
    const QCommandLineOption languageOption(
        QStringLiteral("lang"),
        QStringLiteral("With --check-site, the language whose dictionary (or the nearest one) "
                       "judges spelling, such as en-GB: by default the system's, or en-US when it "
                       "has none. With "
                       "--export-site, the language the pages are written in, as a tag such as en "
                       "or de-CH: the system's language when not given."),
        QStringLiteral("TAG"));
    parser.addOption(languageOption);
    const QCommandLineOption exportOption(
        QStringLiteral("export-site"),
        QStringLiteral("Export the site in folder SRC as web pages into folder OUT, and quit."));
    parser.addOption(exportOption);
    const QCommandLineOption renderOption(
        QStringLiteral("render"),
        QStringLiteral("Draw the page file PAGE into OUT, a .png, .pdf or .svg file, and quit."));
    parser.addOption(renderOption);
    const QCommandLineOption movePageOption(
        QStringLiteral("move-page"),
        QStringLiteral("Move the page OLD of the site in folder SITE to NEW, both relative to "
                       "SITE, rewriting every link to it, and quit: --move-page SITE OLD NEW."));
    parser.addOption(movePageOption);
    const QCommandLineOption saveSiteOption(
        QStringLiteral("save-site"),
        QStringLiteral("Save the page at URL, the pages it links to on its server and their "
                       "pictures into folder DIR for reading offline, and quit: --save-site URL "
                       "DIR. Files not saved there before, or changed since, are kept."));
    parser.addOption(saveSiteOption);
    const QCommandLineOption depthOption(
        QStringLiteral("depth"),
        QStringLiteral("With --save-site, how many links deep pages are saved, 0 to %1 (2 unless "
                       "given).")
            .arg(SiteSaver::DeepestLinks),
        QStringLiteral("N"));
    parser.addOption(depthOption);
    const QCommandLineOption publishOption(
        QStringLiteral("publish"),
        QStringLiteral("Export the site in folder SRC and publish it to URL, a WebDAV collection "
                       "(http or https), uploading only what changed since the last publish. The "
                       "password comes from ~/.netrc, QUORVANE_PASSWORD or the terminal."));
    parser.addOption(publishOption);
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("With --publish, the user name to sign in "
                                                       "with."),
                                        QStringLiteral("NAME"));
    parser.addOption(userOption);
    const QCommandLineOption dryRunOption(
        QStringLiteral("dry-run"),
        QStringLiteral("With --publish, say what would be done and change nothing."));
    parser.addOption(dryRunOption);
    const QCommandLineOption forceOption(
        QStringLiteral("force"),
        QStringLiteral("With --publish, overwrite and delete files changed on the server since "
                       "the last publish."));
    parser.addOption(forceOption);
    const QCommandLineOption maxDeletesOption(
        QStringLiteral("max-deletes"),
        QStringLiteral("With --publish, delete at most N files on the server (256 unless given); "
                       "a publish that would delete more changes nothing."),
        QStringLiteral("N"));
    parser.addOption(maxDeletesOption);
    parser.addPositionalArgument(
        QStringLiteral("page"),
        QStringLiteral("A page file to edit, or an http, https or file address to browse."),
        QStringLiteral("[FILE.qvif | ADDRESS | SRC OUT | PAGE OUT | SRC URL]"));

    // A failure returns a CommandLine with only the exit status 2 set and no request.
    const auto fail = [](const QString &message) {
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(message));
        return CommandLine{.exitStatus = 2};
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // --help-all is also matched by name, so it prints the same text as --help.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        QString help = parser.helpText();
        // The placeholder is replaced so the usage line names quorvane.
        help.replace(QLatin1String("<executable_name>"), QLatin1String("quorvane"));
        std::fputs(qPrintable(help), stdout);
        return {.exitStatus = 0};
    }
    if (parser.isSet(versionOption)) {
        std::printf("Quorvane %s\n", QUORVANE_VERSION);
        return {.exitStatus = 0};
    }

    if (parser.isSet(checkSiteOption)) {
        QString folder = parser.value(checkSiteOption);
        // The parser takes whatever follows --check-site as its folder, an option too
        // ("--check-site --lang en-GB DIR"): the folder is then the one argument left after the
        // options. A folder whose name starts with "-" is given as ./-name.
        const qsizetype option = arguments.indexOf(QStringLiteral("--check-site"));
        // Example: in "--check-site --lang en-GB DIR" the parser's value is "--lang". The
        // arguments are parsed again without --check-site, which gives lang en-GB and DIR as the
        // single positional. A lone "-" counts as a folder name.
        if (folder.startsWith(QLatin1Char('-')) && folder.size() > 1 && option >= 0 &&
            arguments.value(option + 1) == folder) {
            QStringList options = arguments;
            options.removeAt(option);
            if (!parser.parse(options))
                return fail(parser.errorText());
            if (parser.positionalArguments().size() != 1)
                return fail(QStringLiteral("--check-site takes one folder: --check-site DIR"));
            folder = parser.positionalArguments().constFirst();
        } else if (!parser.positionalArguments().isEmpty()) {
            return fail(QStringLiteral("--check-site takes no page file or address"));
        }
        if (folder.isEmpty())
            return fail(QStringLiteral("the folder to check is empty"));
        // `check` holds the folder, made absolute against the working directory, and whether
        // --online was given.
        SiteCheckRequest check{QDir(workingDirectory).absoluteFilePath(folder),
                               parser.isSet(onlineOption)};
        if (parser.isSet(languageOption)) {
            check.language = parser.value(languageOption);
            // --lang is optional, but when it is given it must not be empty.
            if (check.language->isEmpty())
                return fail(QStringLiteral("the language of --lang is empty"));
        }
        return {.siteCheck = check};
    }
    if (parser.isSet(onlineOption))
        return fail(QStringLiteral("--online goes with --check-site"));

    // Each option that needs --publish fails on its own, naming its first name, for example
    // "--dry-run goes with --publish".
    for (const QCommandLineOption &option :
         {userOption, dryRunOption, forceOption, maxDeletesOption}) {
        if (parser.isSet(option) && !parser.isSet(publishOption))
            return fail(QStringLiteral("--%1 goes with --publish").arg(option.names().first()));
    }
    if (parser.isSet(depthOption) && !parser.isSet(saveSiteOption))
        return fail(QStringLiteral("--depth goes with --save-site"));
    if (parser.isSet(movePageOption)) {
        const QStringList pages = parser.positionalArguments();
        // Exactly three positionals are needed, none of them empty; a null and an empty QString
        // compare equal, so "" is caught as well.
        if (pages.size() != 3 || pages.contains(QString()))
            return fail(QStringLiteral("--move-page takes a site's folder, a page of it and its "
                                       "new place: SITE OLD NEW"));
        return {.pageMove = PageMoveRequest{pages.at(0), pages.at(1), pages.at(2)}};
    }
    if (parser.isSet(saveSiteOption)) {
        const QStringList places = parser.positionalArguments();
        if (places.size() != 2 || places.contains(QString()))
            return fail(QStringLiteral("--save-site takes an address and a folder: URL DIR"));
        // Without --depth the request keeps its own default depth.
        SiteSaveRequest save{places.at(0), places.at(1)};
        if (parser.isSet(depthOption)) {
            bool number = false;
            save.depth = parser.value(depthOption).toInt(&number);
            // The depth must be a whole number from 0 to DeepestLinks inclusive.
            if (!number || save.depth < 0 || save.depth > SiteSaver::DeepestLinks)
                return fail(QStringLiteral("--depth takes a number from 0 to %1")
                                .arg(SiteSaver::DeepestLinks));
        }
        return {.siteSave = save};
    }
    if (parser.isSet(exportOption)) {
        const QStringList folders = parser.positionalArguments();
        if (folders.size() != 2 || folders.at(0).isEmpty() || folders.at(1).isEmpty())
            return fail(QStringLiteral("--export-site takes two folders: SRC and OUT"));
        QString language;
        if (parser.isSet(languageOption)) {
            // languageTag has to recognise the text as a tag. Without --lang, `language` stays
            // empty, which the help describes as the system's language.
            const std::optional<QString> tag = languageTag(parser.value(languageOption));
            if (!tag)
                return fail(QStringLiteral("--lang: %1 is no language tag Quorvane knows; give "
                                           "one such as en or de-CH")
                                .arg(parser.value(languageOption)));
            language = *tag;
        }
        return {.siteExport = SiteExportRequest{folders.at(0), folders.at(1), language}};
    }
    if (parser.isSet(renderOption)) {
        const QStringList files = parser.positionalArguments();
        if (files.size() != 2 || files.at(0).isEmpty() || files.at(1).isEmpty())
            return fail(QStringLiteral("--render takes two files: PAGE and OUT"));
        return {.render = PageRenderRequest{files.at(0), files.at(1)}};
    }
    if (parser.isSet(publishOption)) {
        const QStringList arguments = parser.positionalArguments();
        if (arguments.size() != 2 || arguments.at(0).isEmpty() || arguments.at(1).isEmpty())
            return fail(QStringLiteral("--publish takes a folder and an address: SRC URL"));
        // `user` is empty when --user is not given.
        SitePublishRequest publish{arguments.at(0), arguments.at(1), parser.value(userOption),
                                   parser.isSet(dryRunOption), parser.isSet(forceOption)};
        if (parser.isSet(maxDeletesOption)) {
            bool ok = false;
            publish.maxDeletes = parser.value(maxDeletesOption).toInt(&ok);
            // 0 is accepted, and any negative number or non-number is refused.
            if (!ok || publish.maxDeletes < 0)
                return fail(QStringLiteral("--max-deletes takes a number of files"));
        }
        return {.sitePublish = publish};
    }
    // --lang is only refused here, after every mode that takes it has been tried.
    if (parser.isSet(languageOption))
        return fail(QStringLiteral("--lang goes with --check-site or --export-site"));
    const StartRequest request = startRequestFor(parser.positionalArguments(), workingDirectory);
    if (request.kind == StartRequest::Kind::Error)
        return fail(request.value);
    // Only page files are checked before the run: a folder fails as "not a regular file", and
    // nothing at the path as "no page file". Addresses pass unchecked.
    if (request.kind == StartRequest::Kind::PageFile) {
        const QFileInfo file(request.value);
        if (file.exists() && !file.isFile())
            return fail(QStringLiteral("%1 is not a regular file").arg(request.value));
        if (!file.isFile())
            return fail(QStringLiteral("no page file at %1").arg(request.value));
    }
    return {.request = request};
}
