#include "app/command_line.h"

#include <QtTest>

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void startRequest_data();
    void startRequest();
    void exitOrStart_data();
    void exitOrStart();
    void exportSiteTakesTwoFolders();
    void renderTakesAPageAndAFile();
    void movePageAndSaveSiteTakeTheirPlaces();
    void publishTakesAFolderAnAddressAndOptions();
    void checkSiteTakesItsFolderBeforeOrAfterOptions_data();
    void checkSiteTakesItsFolderBeforeOrAfterOptions();
};

void CommandLineTest::startRequest_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    using Kind = StartRequest::Kind;
    // Kinds go into the table as int, so the column needs no metatype registration for the enum.
    QTest::newRow("nothing") << QStringList() << int(Kind::None) << QString();
    QTest::newRow("relative file")
        << QStringList{"site/home.qvif"} << int(Kind::PageFile) << "/work/dir/site/home.qvif";
    QTest::newRow("absolute file")
        << QStringList{"/tmp/a.qvif"} << int(Kind::PageFile) << "/tmp/a.qvif";
    // Traced: ../x/./b.qvif against /work/dir drops the ./ and climbs past dir, giving
    // /work/x/b.qvif.
    QTest::newRow("dotted file") << QStringList{"../x/./b.qvif"} << int(Kind::PageFile)
                                 << "/work/x/b.qvif";
    QTest::newRow("http") << QStringList{"http://127.0.0.1:8080/"} << int(Kind::Address)
                          << "http://127.0.0.1:8080/";
    // The scheme is matched without regard to case, and the address is returned exactly as
    // written.
    QTest::newRow("https upper case") << QStringList{"HTTPS://example.invalid/a.qvif"}
                                      << int(Kind::Address) << "HTTPS://example.invalid/a.qvif";
    QTest::newRow("file url") << QStringList{"file:///tmp/a.qvif"} << int(Kind::Address)
                              << "file:///tmp/a.qvif";
    // Only the address schemes above count. c: is joined to the working folder like any other file
    // name.
    QTest::newRow("other scheme is a file name")
        << QStringList{"c:page.qvif"} << int(Kind::PageFile) << "/work/dir/c:page.qvif";
    QTest::newRow("two arguments") << QStringList{"a.qvif", "b.qvif"} << int(Kind::Error)
                                   << "Give at most one page file or address.";
    QTest::newRow("empty") << QStringList{""} << int(Kind::Error) << "The page file name is empty.";
}

void CommandLineTest::startRequest()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    QFETCH(QString, value);
    // The working folder need not exist, because this function only joins and tidies paths.
    const StartRequest request = startRequestFor(arguments, QStringLiteral("/work/dir"));
    QCOMPARE(int(request.kind), kind);
    QCOMPARE(request.value, value);
}

void CommandLineTest::exitOrStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<int>("kind");
    using Kind = StartRequest::Kind;
    // Marks rows where no exit status is set; the test reads an absent status as -1 through
    // value_or.
    constexpr int Starts = -1;
    QTest::newRow("no argument") << QStringList() << Starts << int(Kind::None);
    QTest::newRow("page file that exists")
        << QStringList{"page.qvif"} << Starts << int(Kind::PageFile);
    QTest::newRow("address") << QStringList{"http://127.0.0.1:8080/"} << Starts
                             << int(Kind::Address);
    QTest::newRow("help") << QStringList{"--help"} << 0 << int(Kind::None);
    QTest::newRow("version") << QStringList{"--version"} << 0 << int(Kind::None);
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << int(Kind::None);
    QTest::newRow("missing page file") << QStringList{"absent.qvif"} << 2 << int(Kind::None);
    // The page argument must name an existing ordinary file. "." resolves to the temporary folder,
    // which is refused.
    QTest::newRow("a directory is no page file") << QStringList{"."} << 2 << int(Kind::None);
    QTest::newRow("a device is no page file") << QStringList{"/dev/zero"} << 2 << int(Kind::None);
    QTest::newRow("two arguments") << QStringList{"a", "b"} << 2 << int(Kind::None);
    QTest::newRow("export without folders") << QStringList{"--export-site"} << 2 << int(Kind::None);
    QTest::newRow("export with one folder")
        << QStringList{"--export-site", "site"} << 2 << int(Kind::None);
    QTest::newRow("export with three folders")
        << QStringList{"--export-site", "a", "b", "c"} << 2 << int(Kind::None);
    QTest::newRow("render without files") << QStringList{"--render"} << 2 << int(Kind::None);
    QTest::newRow("render with one file")
        << QStringList{"--render", "page.qvif"} << 2 << int(Kind::None);
    QTest::newRow("render with three files")
        << QStringList{"--render", "page.qvif", "a.png", "b.png"} << 2 << int(Kind::None);
    QTest::newRow("publish without an address")
        << QStringList{"--publish", "site"} << 2 << int(Kind::None);
    QTest::newRow("publish, deletions not a number")
        << QStringList{"--publish", "site", "http://h/", "--max-deletes", "many"} << 2
        << int(Kind::None);
    // --user and --dry-run belong to --publish, and are refused on their own.
    QTest::newRow("a user without publishing")
        << QStringList{"--user", "me"} << 2 << int(Kind::None);
    QTest::newRow("a dry run without publishing")
        << QStringList{"--dry-run"} << 2 << int(Kind::None);
}

void CommandLineTest::exitOrStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitStatus);
    QFETCH(int, kind);
    // A real folder with an empty page.qvif, because this path checks that a named page file
    // exists. Relative rows resolve against this folder.
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    QFile page(directory.filePath("page.qvif"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();

    const CommandLine commandLine =
        readCommandLine(QStringList{"quorvane"} + arguments, directory.path());
    QCOMPARE(commandLine.exitStatus.value_or(-1), exitStatus);
    QCOMPARE(int(commandLine.request.kind), kind);
}

void CommandLineTest::exportSiteTakesTwoFolders()
{
    // The source folder may come before the option. Both names are kept as given, not joined to
    // /w.
    const CommandLine commandLine =
        readCommandLine({"quorvane", "site", "--export-site", "out dir"}, QStringLiteral("/w"));
    QVERIFY(!commandLine.exitStatus);
    QVERIFY(commandLine.siteExport);
    QCOMPARE(commandLine.siteExport->source, QStringLiteral("site"));
    QCOMPARE(commandLine.siteExport->output, QStringLiteral("out dir"));
}

void CommandLineTest::renderTakesAPageAndAFile()
{
    // The files are kept as given: the messages about them name them so.
    const CommandLine commandLine =
        readCommandLine({"quorvane", "--render", "site/a page.qvif", "page.pdf"}, "/w");
    QVERIFY(!commandLine.exitStatus);
    QVERIFY(commandLine.render);
    QCOMPARE(commandLine.render->page, QStringLiteral("site/a page.qvif"));
    QCOMPARE(commandLine.render->output, QStringLiteral("page.pdf"));
}

void CommandLineTest::movePageAndSaveSiteTakeTheirPlaces()
{
    // The three arguments are site, page and new place, in that order, and each is kept as given.
    const CommandLine move = readCommandLine(
        {"quorvane", "--move-page", "my site", "news/a.qvif", "old/a"}, QStringLiteral("/w"));
    QVERIFY(!move.exitStatus);
    QVERIFY(move.pageMove);
    QCOMPARE(move.pageMove->site, QStringLiteral("my site"));
    QCOMPARE(move.pageMove->from, QStringLiteral("news/a.qvif"));
    QCOMPARE(move.pageMove->to, QStringLiteral("old/a"));

    const CommandLine save =
        readCommandLine({"quorvane", "--save-site", "http://h/", "dir"}, QStringLiteral("/w"));
    QVERIFY(save.siteSave);
    QCOMPARE(save.siteSave->address, QStringLiteral("http://h/"));
    QCOMPARE(save.siteSave->folder, QStringLiteral("dir"));
    // Without --depth the depth is 2. The next call shows that --depth may come before --save-site
    // and that 0 is accepted.
    QCOMPARE(save.siteSave->depth, 2);
    const CommandLine deep = readCommandLine(
        {"quorvane", "--depth", "0", "--save-site", "http://h/", "dir"}, QStringLiteral("/w"));
    QVERIFY(deep.siteSave);
    QCOMPARE(deep.siteSave->depth, 0);
}

void CommandLineTest::publishTakesAFolderAnAddressAndOptions()
{
    CommandLine commandLine =
        readCommandLine({"quorvane", "--publish", "my site", "https://dav.example/site/", "--user",
                         "alice", "--dry-run", "--force", "--max-deletes", "1000"},
                        QStringLiteral("/w"));
    QVERIFY(!commandLine.exitStatus);
    QVERIFY(commandLine.sitePublish);
    QCOMPARE(commandLine.sitePublish->source, QStringLiteral("my site"));
    QCOMPARE(commandLine.sitePublish->address, QStringLiteral("https://dav.example/site/"));
    QCOMPARE(commandLine.sitePublish->user, QStringLiteral("alice"));
    QVERIFY(commandLine.sitePublish->dryRun);
    QVERIFY(commandLine.sitePublish->force);
    // The deletion limit is read as a number; a row in exitOrStart_data shows a non-number is
    // refused.
    QCOMPARE(commandLine.sitePublish->maxDeletes, 1000);

    commandLine =
        readCommandLine({"quorvane", "--publish", "s", "http://h/"}, QStringLiteral("/w"));
    QVERIFY(commandLine.sitePublish);
    QVERIFY(!commandLine.sitePublish->dryRun && !commandLine.sitePublish->force);
    // Without options, both flags are off and the deletion limit is 256.
    QCOMPARE(commandLine.sitePublish->maxDeletes, 256);
}

void CommandLineTest::checkSiteTakesItsFolderBeforeOrAfterOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The folder checked, online or not, and the language; "-" when the command line is refused.
    QTest::addColumn<QString>("expected");
    QTest::newRow("the folder first")
        << QStringList{"--check-site", "s1", "--lang", "en-GB"} << "/w/s1 offline en-GB";
    // Options may come between --check-site and its folder, and even before --check-site itself.
    QTest::newRow("a language first")
        << QStringList{"--check-site", "--lang", "en-GB", "s1"} << "/w/s1 offline en-GB";
    QTest::newRow("online first") << QStringList{"--check-site", "--online", "s1"}
                                  << "/w/s1 online default";
    // A relative folder is joined to /w, while an absolute one is kept as it is.
    QTest::newRow("both first") << QStringList{"--check-site", "--online", "--lang", "en-US",
                                               "/sites/s1"}
                                << "/sites/s1 online en-US";
    QTest::newRow("options before the option")
        << QStringList{"--lang", "en-GB", "--check-site", "s1"} << "/w/s1 offline en-GB";
    // With the = form, the text after it is taken whole as the folder, even when it looks like an
    // option.
    QTest::newRow("a folder named as an option, given whole")
        << QStringList{"--check-site=--lang"} << "/w/--lang offline default";
    QTest::newRow("no folder after the options")
        << QStringList{"--check-site", "--lang", "en-GB"} << "-";
    QTest::newRow("two folders after the options")
        << QStringList{"--check-site", "--online", "s1", "s2"} << "-";
    QTest::newRow("a folder and a page") << QStringList{"--check-site", "s1", "page.qvif"} << "-";
    QTest::newRow("an unknown option after it")
        << QStringList{"--check-site", "--frobnicate", "s1"} << "-";
}

void CommandLineTest::checkSiteTakesItsFolderBeforeOrAfterOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const CommandLine commandLine =
        readCommandLine(QStringList{"quorvane"} + arguments, QStringLiteral("/w"));
    if (expected == QLatin1String("-")) {
        // A refused line gives exit status 2 and sets no site check.
        QCOMPARE(commandLine.exitStatus, 2);
        QVERIFY(!commandLine.siteCheck);
        return;
    }
    QVERIFY(!commandLine.exitStatus);
    QVERIFY(commandLine.siteCheck);
    // Prints the result in the table's own format, so one comparison covers the folder, the online
    // flag and the language, with an absent language shown as default.
    QCOMPARE(QStringLiteral("%1 %2 %3")
                 .arg(commandLine.siteCheck->folder,
                      commandLine.siteCheck->online ? "online" : "offline",
                      commandLine.siteCheck->language.value_or("default")),
             expected);
}

// QTEST_APPLESS_MAIN runs without an application object; reading the command line needs none.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
