#include "app/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

StartRequest startRequestFor(const QStringList &positionalArguments,
                             const QString &workingDirectory)
{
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
    const QCommandLineOption exportOption(
        QStringLiteral("export-site"),
        QStringLiteral("Export the site in folder SRC as web pages into folder OUT, and quit."));
    parser.addOption(exportOption);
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
        QStringLiteral("[FILE.qvif | ADDRESS | SRC OUT | SRC URL]"));

    const auto fail = [](const QString &message) {
        std::fprintf(stderr, "quorvane: %s\n", qPrintable(message));
        return CommandLine{.exitStatus = 2};
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        QString help = parser.helpText();
        help.replace(QLatin1String("<executable_name>"), QLatin1String("quorvane"));
        std::fputs(qPrintable(help), stdout);
        return {.exitStatus = 0};
    }
    if (parser.isSet(versionOption)) {
        std::printf("Quorvane %s\n", QUORVANE_VERSION);
        return {.exitStatus = 0};
    }

    if (parser.isSet(checkSiteOption)) {
        if (!parser.positionalArguments().isEmpty())
            return fail(QStringLiteral("--check-site takes no page file or address"));
        const QString folder = parser.value(checkSiteOption);
        if (folder.isEmpty())
            return fail(QStringLiteral("the folder to check is empty"));
        return {.siteCheck = SiteCheckRequest{QDir(workingDirectory).absoluteFilePath(folder),
                                              parser.isSet(onlineOption)}};
    }
    if (parser.isSet(onlineOption))
        return fail(QStringLiteral("--online goes with --check-site"));

    if (parser.isSet(exportOption)) {
        const QStringList folders = parser.positionalArguments();
        if (folders.size() != 2 || folders.at(0).isEmpty() || folders.at(1).isEmpty())
            return fail(QStringLiteral("--export-site takes two folders: SRC and OUT"));
        return {.siteExport = SiteExportRequest{folders.at(0), folders.at(1)}};
    }
    if (parser.isSet(publishOption)) {
        const QStringList arguments = parser.positionalArguments();
        if (arguments.size() != 2 || arguments.at(0).isEmpty() || arguments.at(1).isEmpty())
            return fail(QStringLiteral("--publish takes a folder and an address: SRC URL"));
        SitePublishRequest publish{arguments.at(0), arguments.at(1), parser.value(userOption),
                                   parser.isSet(dryRunOption), parser.isSet(forceOption)};
        if (parser.isSet(maxDeletesOption)) {
            bool ok = false;
            publish.maxDeletes = parser.value(maxDeletesOption).toInt(&ok);
            if (!ok || publish.maxDeletes < 0)
                return fail(QStringLiteral("--max-deletes takes a number of files"));
        }
        return {.sitePublish = publish};
    }
    for (const QCommandLineOption &option :
         {userOption, dryRunOption, forceOption, maxDeletesOption}) {
        if (parser.isSet(option))
            return fail(QStringLiteral("--%1 goes with --publish").arg(option.names().first()));
    }

    const StartRequest request = startRequestFor(parser.positionalArguments(), workingDirectory);
    if (request.kind == StartRequest::Kind::Error)
        return fail(request.value);
    if (request.kind == StartRequest::Kind::PageFile) {
        const QFileInfo file(request.value);
        if (file.exists() && !file.isFile())
            return fail(QStringLiteral("%1 is not a regular file").arg(request.value));
        if (!file.isFile())
            return fail(QStringLiteral("no page file at %1").arg(request.value));
    }
    return {.request = request};
}
