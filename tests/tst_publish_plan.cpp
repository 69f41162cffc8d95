// The publish plan as data: what the local files, the manifest the last publish left and what the
// server lists lead to, with no server and no window.

#include "site/deletion_order.h"
#include "site/file_references.h"
#include "site/publish_plan.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {

QByteArray hashOf(const QString &content)
{
    return QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha256).toHex();
}

// "path=c" : a local file whose content is c; "path=c>other,more" adds its references.
QList<LocalFile> localFiles(const QStringList &rows)
{
    QList<LocalFile> files;
    for (const QString &row : rows) {
        const QString path = row.section(QLatin1Char('='), 0, 0);
        const QString rest = row.section(QLatin1Char('='), 1);
        const QString content = rest.section(QLatin1Char('>'), 0, 0);
        const QString references = rest.section(QLatin1Char('>'), 1);
        files << LocalFile{path, content.size(), hashOf(content),
                           references.isEmpty() ? QStringList()
                                                : references.split(QLatin1Char(','))};
    }
    return files;
}

// "path=c@tag": published with content c and entity tag tag (empty for none), modified at "D".
// "pending path=c": an upload of content c that a publish was about to make.
PublishManifest manifestOf(const QStringList &rows)
{
    PublishManifest manifest;
    for (const QString &row : rows) {
        if (row.startsWith(QLatin1String("pending "))) {
            const QString entry = row.mid(8);
            const QString content = entry.section(QLatin1Char('='), 1);
            manifest.pending.insert(entry.section(QLatin1Char('='), 0, 0),
                                    {content.size(), hashOf(content)});
            continue;
        }
        const QString path = row.section(QLatin1Char('='), 0, 0);
        const QString content = row.section(QLatin1Char('='), 1).section(QLatin1Char('@'), 0, 0);
        const QString tag = row.section(QLatin1Char('@'), 1);
        manifest.files.insert(path, {content.size(), hashOf(content), tag.toLatin1(), "D"});
    }
    return manifest;
}

// "path@tag" a file listed with that tag (none when empty), size 1, modified at "D";
// "path@tag#c" one also fetched and found to hold c; "path@tag:E" modified at E instead; "no root"
// when the site's collection is missing; "dir/" a collection.
ServerState serverOf(const QStringList &rows)
{
    ServerState server;
    for (const QString &row : rows) {
        if (row == QLatin1String("no root")) {
            server.rootExists = false;
            continue;
        }
        if (row.endsWith(QLatin1Char('/'))) {
            server.collections.insert(row.chopped(1));
            continue;
        }
        const QString path = row.section(QLatin1Char('@'), 0, 0);
        QString tag = row.section(QLatin1Char('@'), 1);
        ServerFile file{1, {}, "D", {}};
        if (tag.contains(QLatin1Char('#'))) {
            file.hash = hashOf(tag.section(QLatin1Char('#'), 1));
            tag = tag.section(QLatin1Char('#'), 0, 0);
        }
        if (tag.contains(QLatin1Char(':'))) {
            file.lastModified = tag.section(QLatin1Char(':'), 1).toLatin1();
            tag = tag.section(QLatin1Char(':'), 0, 0);
        }
        file.etag = tag.toLatin1();
        server.files.insert(path, file);
    }
    return server;
}

QString conditionText(const RequestCondition &condition)
{
    switch (condition.kind) {
    case RequestCondition::Kind::None:
        return QStringLiteral("any");
    case RequestCondition::Kind::NoFile:
        return QStringLiteral("new");
    case RequestCondition::Kind::Match:
        return QStringLiteral("match ") + QString::fromLatin1(condition.value);
    case RequestCondition::Kind::Tagged:
        return QStringLiteral("if ") + QString::fromLatin1(condition.value);
    case RequestCondition::Kind::UnmodifiedSince:
        return QStringLiteral("since ") + QString::fromLatin1(condition.value);
    }
    return {};
}

// The plan as lines: "mkcol PATH", "upload PATH CONDITION", "delete PATH CONDITION", "kept PATH",
// "refused".
QStringList planText(const PublishPlan &plan)
{
    QStringList lines;
    if (plan.refusal)
        lines << QStringLiteral("refused");
    for (const PublishAction &action : plan.actions) {
        switch (action.kind) {
        case PublishAction::Kind::MakeCollection:
            lines << QStringLiteral("mkcol ") + action.path;
            break;
        case PublishAction::Kind::Upload:
            lines
                << QStringLiteral("upload %1 %2").arg(action.path, conditionText(action.condition));
            break;
        case PublishAction::Kind::Delete:
            lines
                << QStringLiteral("delete %1 %2").arg(action.path, conditionText(action.condition));
            break;
        }
    }
    for (const KeptOnServer &kept : plan.kept)
        lines << QStringLiteral("kept ") + kept.path;
    return lines;
}

// The server's pages and their links from rows "a.html>b.html,c.html"; "a.html?" for a page whose
// links could not be read.
PageLinks pageLinksOf(const QStringList &rows)
{
    PageLinks links;
    for (const QString &row : rows) {
        if (row.endsWith(QLatin1Char('?')))
            links.insert(row.chopped(1), std::nullopt);
        else
            links.insert(
                row.section(QLatin1Char('>'), 0, 0),
                row.section(QLatin1Char('>'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts));
    }
    return links;
}

} // namespace

class PublishPlanTest : public QObject
{
    Q_OBJECT

private slots:
    void serverStates_data();
    void serverStates();
    void tooManyDeletionsChangeNothing();
    void uploadsWaitForWhatTheyReferTo();
    void aCircleOfPagesGoesUpTogether();
    void homePagesGoLastInTheirCircle();
    void onlyPagesNotOnTheServerYetAreWaitedFor_data();
    void onlyPagesNotOnTheServerYetAreWaitedFor();
    void aLongChainOfNewPagesGoesUpFromItsEnd();
    void deletionsComeLastPagesFirst();
    void pagesAreDeletedBeforeThePagesTheyLinkTo_data();
    void pagesAreDeletedBeforeThePagesTheyLinkTo();
    void pagesKeptOnTheServerKeepWhatTheyLinkTo_data();
    void pagesKeptOnTheServerKeepWhatTheyLinkTo();
    void carriedEntriesFollowTheServer();
    void filesToCompare_data();
    void filesToCompare();
    void references_data();
    void references();
};

void PublishPlanTest::serverStates_data()
{
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QStringList>("manifest");
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    QTest::newRow("first publish, no collection yet")
        << QStringList{"a.html=x>img/p.png", "img/p.png=y"} << none << QStringList{"no root"}
        << false << QStringList{"mkcol ", "mkcol img", "upload img/p.png new", "upload a.html new"};
    QTest::newRow("first publish, the collection there")
        << QStringList{"a.html=x", "img/p.png=y"} << none << QStringList{"img/"} << false
        << QStringList{"upload img/p.png new", "upload a.html new"};
    QTest::newRow("nothing changed") << QStringList{"a.html=x"} << QStringList{"a.html=x@\"1\""}
                                     << QStringList{"a.html@\"1\""} << false << QStringList{};
    QTest::newRow("changed here") << QStringList{"a.html=z"} << QStringList{"a.html=x@\"1\""}
                                  << QStringList{"a.html@\"1\""} << false
                                  << QStringList{"upload a.html match \"1\""};
    QTest::newRow("tag weak when published, strong now")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@W/\"1\""} << QStringList{"a.html@\"1\""}
        << false << QStringList{"upload a.html match \"1\""};
    QTest::newRow("tag weak now: WebDAV's If names it")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@\"1\""}
        << QStringList{"a.html@W/\"1\":E"} << false << QStringList{"upload a.html if W/\"1\""};
    QTest::newRow("changed on the server and here")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@\"1\""} << QStringList{"a.html@\"2\""}
        << false << QStringList{"kept a.html"};
    QTest::newRow("changed on the server only")
        << QStringList{"a.html=x"} << QStringList{"a.html=x@\"1\""} << QStringList{"a.html@\"2\""}
        << false << QStringList{"kept a.html"};
    QTest::newRow("changed on the server, forced")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@\"1\""} << QStringList{"a.html@\"2\""}
        << true << QStringList{"upload a.html any"};
    QTest::newRow("on the server, never published")
        << QStringList{"a.html=x", "b.html=y"} << none << QStringList{"a.html@\"9\""} << false
        << QStringList{"upload b.html new", "kept a.html"};
    // The manifest lost or emptied: the site's own bytes are no change, other bytes are kept,
    // and forced, they are replaced as listed.
    QTest::newRow("never published, the same bytes as here")
        << QStringList{"a.html=x"} << none << QStringList{"a.html@\"9\"#x"} << false
        << QStringList{};
    QTest::newRow("never published, other bytes")
        << QStringList{"a.html=x"} << none << QStringList{"a.html@\"9\"#y"} << false
        << QStringList{"kept a.html"};
    QTest::newRow("never published, other bytes, forced")
        << QStringList{"a.html=x"} << none << QStringList{"a.html@\"9\"#y"} << true
        << QStringList{"upload a.html match \"9\""};
    QTest::newRow("removed from the site")
        << QStringList{"a.html=x"} << QStringList{"a.html=x@\"1\"", "gone.html=g@\"3\""}
        << QStringList{"a.html@\"1\"", "gone.html@\"3\""} << false
        << QStringList{"delete gone.html match \"3\""};
    QTest::newRow("removed from the site, changed on the server")
        << none << QStringList{"gone.html=g@\"3\""} << QStringList{"gone.html@\"4\""} << false
        << QStringList{"kept gone.html"};
    QTest::newRow("removed from the site and the server")
        << none << QStringList{"gone.html=g@\"3\""} << none << false << QStringList{};
    QTest::newRow("published, removed on the server")
        << QStringList{"a.html=x"} << QStringList{"a.html=x@\"1\""} << none << false
        << QStringList{"upload a.html new"};
    QTest::newRow("a broken-off upload arrived")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@\"1\"", "pending a.html=z"}
        << QStringList{"a.html@\"2\"#z"} << false << QStringList{};
    QTest::newRow("a broken-off upload never arrived")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@\"1\"", "pending a.html=z"}
        << QStringList{"a.html@\"1\""} << false << QStringList{"upload a.html match \"1\""};
    QTest::newRow("a broken-off upload arrived, changed here since")
        << QStringList{"a.html=w"} << QStringList{"a.html=x@\"1\"", "pending a.html=z"}
        << QStringList{"a.html@\"2\"#z"} << false << QStringList{"upload a.html match \"2\""};
    QTest::newRow("a broken-off new file arrived")
        << QStringList{"n.html=z"} << QStringList{"pending n.html=z"}
        << QStringList{"n.html@\"5\"#z"} << false << QStringList{};
    QTest::newRow("someone else's file where a new one was pending")
        << QStringList{"n.html=z"} << QStringList{"pending n.html=z"}
        << QStringList{"n.html@\"5\"#q"} << false << QStringList{"kept n.html"};
    QTest::newRow("a broken-off new file arrived, since removed from the site")
        << none << QStringList{"pending n.html=z"} << QStringList{"n.html@\"5\"#z"} << false
        << QStringList{"delete n.html match \"5\""};
    QTest::newRow("no tags: unchanged on the server, by its content")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@"} << QStringList{"a.html@#x"} << false
        << QStringList{"upload a.html since D"};
    QTest::newRow("no tags: changed on the server, by its content")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@"} << QStringList{"a.html@#y"} << false
        << QStringList{"kept a.html"};
    QTest::newRow("another tag, the same bytes as published")
        << QStringList{"a.html=x", "b.html=z"} << QStringList{"a.html=x@\"1\"", "b.html=x@\"2\""}
        << QStringList{"a.html@\"5\"#x", "b.html@\"6\"#x"} << false
        << QStringList{"upload b.html match \"6\""};
    QTest::newRow("another tag, the bytes published now")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@\"1\""} << QStringList{"a.html@\"5\"#z"}
        << false << QStringList{};
    QTest::newRow("the manifest without tags, unchanged by content")
        << QStringList{"a.html=x"} << QStringList{"a.html=x@"} << QStringList{"a.html@\"5\"#x"}
        << false << QStringList{};
}

void PublishPlanTest::serverStates()
{
    QFETCH(QStringList, local);
    QFETCH(QStringList, manifest);
    QFETCH(QStringList, server);
    QFETCH(bool, force);
    QFETCH(QStringList, expected);

    PlanOptions options;
    options.force = force;
    const PublishPlan plan =
        planPublish(localFiles(local), manifestOf(manifest), serverOf(server), options);
    QCOMPARE(planText(plan), expected);
}

void PublishPlanTest::tooManyDeletionsChangeNothing()
{
    const PublishManifest manifest =
        manifestOf({"a.html=a@\"1\"", "b.html=b@\"2\"", "c.html=c@\"3\""});
    const ServerState server = serverOf({"a.html@\"1\"", "b.html@\"2\"", "c.html@\"3\""});
    PlanOptions options;
    options.maxDeletes = 2;
    const PublishPlan refused = planPublish(localFiles({"new.html=n"}), manifest, server, options);
    QVERIFY(refused.refusal);
    QCOMPARE(*refused.refusal, QStringLiteral("the publish would delete 3 files on the server, "
                                              "more than 2; give --max-deletes 3 if that is "
                                              "meant"));
    QVERIFY(refused.actions.isEmpty());
    // One file is said in the singular.
    options.maxDeletes = 0;
    QCOMPARE(*planPublish(localFiles({"new.html=n"}), manifestOf({"a.html=a@\"1\""}),
                          serverOf({"a.html@\"1\""}), options)
                  .refusal,
             QStringLiteral("the publish would delete 1 file on the server, more than 0; give "
                            "--max-deletes 1 if that is meant"));

    options.maxDeletes = 3;
    QCOMPARE(planPublish(localFiles({"new.html=n"}), manifest, server, options)
                 .count(PublishAction::Kind::Delete),
             3);
    // A site whose pages could not all be exported deletes nothing, whatever it lacks.
    options.deletions = false;
    const PublishPlan held = planPublish(localFiles({"new.html=n"}), manifest, server, options);
    QCOMPARE(held.count(PublishAction::Kind::Delete), 0);
    QCOMPARE(held.carried.size(), 3);
}

void PublishPlanTest::uploadsWaitForWhatTheyReferTo()
{
    // A page links to a page that links back (a circle) and to one that uses a picture; all new.
    const PublishPlan plan =
        planPublish(localFiles({"a.html=a>b.html,c.html,site.css", "b.html=b>a.html",
                                "c.html=c>p/pic.png", "p/pic.png=p", "site.css=s"}),
                    {}, serverOf({}), {});
    QCOMPARE(planText(plan),
             (QStringList{"mkcol p", "upload p/pic.png new", "upload site.css new",
                          "upload c.html new", "upload a.html new", "upload b.html new"}));
    const QList<PublishAction> &actions = plan.actions;
    QCOMPARE(actions.at(1).after, QList<int>{0});
    // Every page waits for every picture and stylesheet, and for the new pages it links to; the
    // two pages linking to each other wait for neither.
    for (int page = 3; page < 6; ++page)
        QCOMPARE(actions.at(page).afterAllBefore, 3);
    QCOMPARE(actions.at(3).after, QList<int>{1});
    QCOMPARE(actions.at(4).after, (QList<int>{2, 3}));
    QCOMPARE(actions.at(5).after, QList<int>{});
}

void PublishPlanTest::aCircleOfPagesGoesUpTogether()
{
    // 1,000 pages, each linking to the next 30 around the circle: one group, no chain of waits.
    QStringList rows;
    for (int i = 0; i < 1000; ++i) {
        QStringList links;
        for (int next = 1; next <= 30; ++next)
            links << QStringLiteral("p%1.html").arg((i + next) % 1000);
        rows << QStringLiteral("p%1.html=%1>").arg(i) + links.join(QLatin1Char(','));
    }
    const PublishPlan plan = planPublish(localFiles(rows), {}, serverOf({}), {});
    QCOMPARE(plan.actions.size(), 1000);
    for (const PublishAction &action : plan.actions)
        QVERIFY(action.after.isEmpty());
}

void PublishPlanTest::homePagesGoLastInTheirCircle()
{
    // Every page links back home, and each folder's home page to its pages: one circle.
    const PublishPlan plan =
        planPublish(localFiles({"a.html=a>index.html", "index.html=i>a.html,sub/index.html,p.png",
                                "p.png=p", "sub/b.html=b>index.html,sub/index.html",
                                "sub/index.html=s>index.html,sub/b.html", "z.html=z>index.html"}),
                    {}, serverOf({"sub/"}), {});
    QCOMPARE(planText(plan), (QStringList{"upload p.png new", "upload a.html new",
                                          "upload sub/b.html new", "upload sub/index.html new",
                                          "upload index.html new", "upload z.html new"}));
    // The folder's home page waits for the rest of the circle, the site's for that too.
    QCOMPARE(plan.actions.at(3).after, (QList<int>{1, 2}));
    QCOMPARE(plan.actions.at(4).after, (QList<int>{0, 1, 2, 3}));
    // A page outside the circle that links into it waits for the whole circle.
    QCOMPARE(plan.actions.at(5).after, (QList<int>{1, 2, 3, 4}));
}

void PublishPlanTest::onlyPagesNotOnTheServerYetAreWaitedFor_data()
{
    // The local pages as localFiles takes them; the server's files as serverOf takes them.
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QStringList>("server");
    // The uploads in order, each with the uploads it waits for.
    QTest::addColumn<QStringList>("expected");
    // Home, published before and changed, leads into new pages that lead back home: the server's
    // home page is there all along, so the new ones go up from the far end of the chain.
    QTest::newRow("a chain of new pages back to home")
        << QStringList{"a.html=a>b.html", "b.html=b>c.html", "c.html=c>index.html",
                       "index.html=i2>a.html"}
        << QStringList{"index.html@\"1\""}
        << QStringList{"c.html", "b.html after c.html", "a.html after b.html",
                       "index.html after a.html"};
    // A page changed that links to another changed one does not wait for it either.
    QTest::newRow("changed pages linking to each other")
        << QStringList{"a.html=a2>b.html", "b.html=b2>a.html,n.html", "n.html=n>a.html"}
        << QStringList{"a.html@\"1\"", "b.html@\"2\""}
        << QStringList{"a.html", "n.html", "b.html after n.html"};
    // New pages that link to each other still go up together, and a page linking to one of them
    // waits for them all.
    QTest::newRow("a circle of new pages")
        << QStringList{"a.html=a>b.html,index.html", "b.html=b>a.html", "index.html=i2>a.html"}
        << QStringList{"index.html@\"1\""}
        << QStringList{"a.html", "b.html", "index.html after a.html,b.html"};
    QTest::newRow("a first publish: nothing there")
        << QStringList{"a.html=a>index.html", "index.html=i>a.html"} << QStringList{}
        << QStringList{"a.html", "index.html after a.html"};
}

void PublishPlanTest::onlyPagesNotOnTheServerYetAreWaitedFor()
{
    QFETCH(QStringList, local);
    QFETCH(QStringList, server);
    QFETCH(QStringList, expected);
    QStringList published;
    for (const QString &row : std::as_const(server))
        published << row.section(QLatin1Char('@'), 0, 0) + QStringLiteral("=old@") +
                         row.section(QLatin1Char('@'), 1);
    const PublishPlan plan =
        planPublish(localFiles(local), manifestOf(published), serverOf(server), {});
    QStringList order;
    for (int i = 0; i < plan.actions.size(); ++i) {
        const PublishAction &action = plan.actions.at(i);
        QCOMPARE(action.kind, PublishAction::Kind::Upload);
        QStringList after;
        for (const int before : action.after) {
            QVERIFY(before < i);
            after << plan.actions.at(before).path;
        }
        order << (after.isEmpty() ? action.path
                                  : action.path + QStringLiteral(" after ") + after.join(','));
    }
    QCOMPARE(order, expected);
}

void PublishPlanTest::aLongChainOfNewPagesGoesUpFromItsEnd()
{
    // 300 new pages, each linking to the next, the last back home; home, changed, to the first.
    // Broken off anywhere, the server holds the end of the chain whole, and home as it was.
    QStringList rows{"index.html=i2>n0001.html"};
    for (int i = 1; i <= 300; ++i)
        rows << QStringLiteral("n%1.html=%1>").arg(i, 4, 10, QLatin1Char('0')) +
                    (i == 300 ? QStringLiteral("index.html")
                              : QStringLiteral("n%1.html").arg(i + 1, 4, 10, QLatin1Char('0')));
    const PublishPlan plan = planPublish(localFiles(rows), manifestOf({"index.html=i@\"1\""}),
                                         serverOf({"index.html@\"1\""}), {});
    QCOMPARE(plan.actions.size(), 301);
    for (int k = 0; k < 300; ++k) {
        const PublishAction &action = plan.actions.at(k);
        QCOMPARE(action.path, QStringLiteral("n%1.html").arg(300 - k, 4, 10, QLatin1Char('0')));
        QCOMPARE(action.after, k == 0 ? QList<int>{} : QList<int>{k - 1});
    }
    QCOMPARE(plan.actions.last().path, QStringLiteral("index.html"));
    QCOMPARE(plan.actions.last().after, QList<int>{299});
}

void PublishPlanTest::deletionsComeLastPagesFirst()
{
    const PublishPlan plan =
        planPublish(localFiles({"a.html=new"}),
                    manifestOf({"a.html=old@\"1\"", "old.png=o@\"2\"", "old.html=h@\"3\""}),
                    serverOf({"a.html@\"1\"", "old.png@\"2\"", "old.html@\"3\""}), {});
    QCOMPARE(planText(plan),
             (QStringList{"upload a.html match \"1\"", "delete old.html match \"3\"",
                          "delete old.png match \"2\""}));
    QCOMPARE(plan.actions.at(1).afterAllBefore, 1);
    QCOMPARE(plan.actions.at(2).afterAllBefore, 2);
    QVERIFY(plan.actions.at(2).previous);
    QCOMPARE(plan.actions.at(2).previous->etag, QByteArray("\"2\""));
}

void PublishPlanTest::pagesAreDeletedBeforeThePagesTheyLinkTo_data()
{
    // "a.html>b.html,c.html": the server's a.html links to those; "a.html?": its links unknown.
    QTest::addColumn<QStringList>("links");
    // The deletions in order, each with the deletions it waits for.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("none links to another") << QStringList{"a.html>", "b.html>x.html", "c.html>"}
                                           << QStringList{"a.html", "b.html", "c.html", "old.png"};
    QTest::newRow("a chain in order")
        << QStringList{"a.html>b.html", "b.html>c.html", "c.html>"}
        << QStringList{"a.html", "b.html after a.html", "c.html after b.html", "old.png"};
    QTest::newRow("a chain the other way")
        << QStringList{"a.html>", "b.html>a.html", "c.html>b.html,index.html"}
        << QStringList{"c.html", "b.html after c.html", "a.html after b.html", "old.png"};
    QTest::newRow("two pages linking to one")
        << QStringList{"a.html>c.html", "b.html>c.html,old.png", "c.html>"}
        << QStringList{"a.html", "b.html", "c.html after a.html,b.html", "old.png"};
    // Deleted one after the other, so that a failure stops the rest of the circle.
    QTest::newRow("a circle") << QStringList{"a.html>b.html", "b.html>a.html", "c.html>"}
                              << QStringList{"a.html", "b.html after a.html", "c.html", "old.png"};
    // A page that could not be read may link to any: it goes first, and the rest wait for it.
    QTest::newRow("links unknown")
        << QStringList{"a.html>", "b.html>", "c.html?"}
        << QStringList{"c.html", "a.html after c.html", "b.html after c.html", "old.png"};
}

void PublishPlanTest::pagesAreDeletedBeforeThePagesTheyLinkTo()
{
    QFETCH(QStringList, links);
    QFETCH(QStringList, expected);
    // An upload, the three pages' deletions and a picture's, as planPublish lays them out.
    PublishPlan plan;
    plan.actions << PublishAction{PublishAction::Kind::Upload, QStringLiteral("index.html")};
    for (const char *page : {"a.html", "b.html", "c.html"}) {
        plan.actions << PublishAction{PublishAction::Kind::Delete, QString::fromLatin1(page)};
        plan.actions.last().afterAllBefore = 1;
    }
    plan.actions << PublishAction{PublishAction::Kind::Delete, QStringLiteral("old.png")};
    plan.actions.last().afterAllBefore = 4;
    QCOMPARE(serverPagesToRead(plan), (QStringList{"a.html", "b.html", "c.html"}));

    const PageLinks known = pageLinksOf(links);
    orderPageDeletions(plan, known);
    QStringList order;
    for (int i = 1; i < plan.actions.size(); ++i) {
        const PublishAction &action = plan.actions.at(i);
        QStringList after;
        for (const int before : action.after) {
            QVERIFY(before < i);
            after << plan.actions.at(before).path;
        }
        order << (after.isEmpty() ? action.path
                                  : action.path + QStringLiteral(" after ") + after.join(','));
        // Every page deletion still waits for the uploads, the picture's for the pages'.
        QCOMPARE(action.afterAllBefore, action.path == u"old.png" ? 4 : 1);
    }
    QCOMPARE(order, expected);
    QCOMPARE(plan.actions.first().path, QStringLiteral("index.html"));

    // One page alone needs no order.
    plan.actions.remove(1, 2);
    QVERIFY(serverPagesToRead(plan).isEmpty());
}

void PublishPlanTest::pagesKeptOnTheServerKeepWhatTheyLinkTo_data()
{
    // Published: index -> x -> y -> z -> index, z using z.png; here x, y, z and z.png are gone,
    // and x.html was changed on the server, so it is kept.
    // The server's pages as pagesAreDeletedBeforeThePagesTheyLinkTo takes them.
    QTest::addColumn<QStringList>("links");
    // The deletions in order, "held" for those not to be made.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the kept page still links on")
        << QStringList{"x.html>y.html", "y.html>z.html", "z.html>index.html,z.png"}
        << QStringList{"y.html held", "z.html held", "z.png held"};
    QTest::newRow("the kept page uses the picture alone")
        << QStringList{"x.html>z.png", "y.html>z.html", "z.html>index.html"}
        << QStringList{"y.html", "z.html", "z.png held"};
    QTest::newRow("the kept page links to the last of the chain")
        << QStringList{"x.html>z.html", "y.html>z.html", "z.html>index.html"}
        << QStringList{"y.html", "z.html held", "z.png held"};
    QTest::newRow("the kept page links nowhere now")
        << QStringList{"x.html>", "y.html>z.html", "z.html>index.html,z.png"}
        << QStringList{"y.html", "z.html", "z.png"};
    QTest::newRow("the kept page could not be read")
        << QStringList{"x.html?", "y.html>z.html", "z.html>index.html,z.png"}
        << QStringList{"y.html held", "z.html held", "z.png held"};
}

void PublishPlanTest::pagesKeptOnTheServerKeepWhatTheyLinkTo()
{
    QFETCH(QStringList, links);
    QFETCH(QStringList, expected);
    PublishPlan plan =
        planPublish(localFiles({"index.html=i2"}),
                    manifestOf({"index.html=i@\"1\"", "x.html=x@\"2\"", "y.html=y@\"3\"",
                                "z.html=z@\"4\"", "z.png=p@\"5\""}),
                    serverOf({"index.html@\"1\"", "x.html@\"20\"#changed", "y.html@\"3\"",
                              "z.html@\"4\"", "z.png@\"5\""}),
                    {});
    QCOMPARE(plan.kept,
             (QList<KeptOnServer>{
                 {"x.html", "changed on the server since the last publish; not deleted"}}));
    // The pages to delete, in the plan's order, then the page kept.
    QStringList toRead = serverPagesToRead(plan);
    QCOMPARE(toRead.takeLast(), QStringLiteral("x.html"));
    toRead.sort();
    QCOMPARE(toRead, (QStringList{"y.html", "z.html"}));

    const PageLinks known = pageLinksOf(links);
    orderPageDeletions(plan, known);
    holdBackDeletionsKeptPagesNeed(plan, known);
    QStringList order;
    for (const PublishAction &action : std::as_const(plan.actions)) {
        if (action.kind == PublishAction::Kind::Delete)
            order << (action.heldBack ? action.path + QStringLiteral(" held") : action.path);
        else
            QVERIFY(!action.heldBack);
    }
    QCOMPARE(order, expected);

    // Nothing to delete: no page needs reading.
    plan.actions.removeIf(
        [](const PublishAction &action) { return action.kind == PublishAction::Kind::Delete; });
    QVERIFY(serverPagesToRead(plan).isEmpty());
}

void PublishPlanTest::carriedEntriesFollowTheServer()
{
    // An unchanged file keeps its entry with the tag the server gives now, strong once it is.
    const PublishPlan plan = planPublish(localFiles({"a.html=x"}), manifestOf({"a.html=x@W/\"1\""}),
                                         serverOf({"a.html@\"1\":E"}), {});
    QVERIFY(plan.actions.isEmpty());
    QCOMPARE(plan.carried.value(QStringLiteral("a.html")).etag, QByteArray("\"1\""));
    QCOMPARE(plan.carried.value(QStringLiteral("a.html")).lastModified, QByteArray("E"));
    QCOMPARE(plan.carried.value(QStringLiteral("a.html")).hash, hashOf(QStringLiteral("x")));
}

void PublishPlanTest::filesToCompare_data()
{
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QStringList>("manifest");
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing pending, tags")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@\"1\""} << QStringList{"a.html@\"1\""}
        << QStringList{};
    QTest::newRow("pending, the tag changed")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@\"1\"", "pending a.html=z"}
        << QStringList{"a.html@\"2\""} << QStringList{"a.html"};
    QTest::newRow("pending, the tag as published: never arrived")
        << QStringList{"a.html=z"} << QStringList{"a.html=x@\"1\"", "pending a.html=z"}
        << QStringList{"a.html@\"1\""} << QStringList{};
    QTest::newRow("pending new file, of another size")
        << QStringList{"n.html=z"} << QStringList{"pending n.html=z"} << QStringList{"n.html@\"1\""}
        << QStringList{"n.html"};
    QTest::newRow("no tags: to replace or delete")
        << QStringList{"a.html=z", "b.html=b"} << QStringList{"a.html=x@", "b.html=b@", "c.html=c@"}
        << QStringList{"a.html@", "b.html@", "c.html@"} << QStringList{"a.html", "c.html"};
    // Written again since, or recorded without tags: the content tells, unless the size does.
    QTest::newRow("another tag, or none recorded")
        << QStringList{"a.html=x", "b.html=b", "c.html=c"}
        << QStringList{"a.html=x@\"1\"", "b.html=b@", "c.html=c@\"3\"", "d.html=d@\"4\""}
        << QStringList{"a.html@\"5\"", "b.html@\"2\":E", "c.html@\"3\"", "d.html@\"6\""}
        << QStringList{"a.html", "b.html", "d.html"};
    QTest::newRow("not in the manifest: compared unless of another size")
        << QStringList{"a.html=x", "n.html=zz", "c.html=c"} << QStringList{}
        << QStringList{"a.html@\"9\"", "n.html@\"8\"", "o.html@\"7\""} << QStringList{"a.html"};
}

void PublishPlanTest::filesToCompare()
{
    QFETCH(QStringList, local);
    QFETCH(QStringList, manifest);
    QFETCH(QStringList, server);
    QFETCH(QStringList, expected);
    QStringList paths =
        ::filesToCompare(localFiles(local), manifestOf(manifest), serverOf(server)).values();
    paths.sort();
    QCOMPARE(paths, expected);
}

void PublishPlanTest::references_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a page's links, pictures and stylesheet")
        << "sub/page.html"
        << QByteArray("<link rel=\"stylesheet\" href=\"../quorvane-site.css\">"
                      "<body style=\"background-image:url(&quot;../images/back%20drop.png&quot;)\">"
                      "<a href=\"other.html\"><img src=\"pics/a&amp;b.png\"></a>"
                      "<a href=\"https://example.org/x.html\">web</a><a href=\"#top\">top</a>"
                      "<a href=\"../../outside.html\">out</a><a href=\"other.html\">again</a>")
        << QStringList{"quorvane-site.css", "sub/other.html", "sub/pics/a&b.png",
                       "images/back drop.png"};
    QTest::newRow("names beyond ASCII, escaped in CSS")
        << "index.html"
        << QByteArray("<div style=\"background-image:url(&quot;caf\\e9 .png&quot;)\"></div>"
                      "<img src=\"%C3%BCber.png\">")
        << QStringList{"über.png", "café.png"};
    QTest::newRow("a stylesheet's fonts") << "quorvane-site.css"
                                          << QByteArray("@font-face{src:url(fonts/a.woff2)} "
                                                        "x{background:url('b.png')}")
                                          << QStringList{"fonts/a.woff2", "b.png"};
    QTest::newRow("a picture refers to nothing")
        << "a.png" << QByteArray("href=\"x.html\"") << QStringList{};
}

void PublishPlanTest::references()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QCOMPARE(referencesOf(path, content), expected);
}

QTEST_GUILESS_MAIN(PublishPlanTest)
#include "tst_publish_plan.moc"
