#include "page/page_text.h"
#include "site/page_move.h"
#include "site/site_check.h"
#include "site/site_pages.h"
#include "support/page_fixtures.h"
#include "support/test_pages.h"

#include <QtTest>

// Moving a page keeps every link to it: the links of three pages are rewritten, relative ones
// staying relative, and the moved page's own references follow it to its new folder. A page that
// cannot be written leaves every file as it was.
class PageMoveTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void linksFromThreePagesFollowThePage();
    void aPageThatCannotBeWrittenChangesNothing();
    void aReadOnlyPageChangesNothing();
    void cannotMoveOntoAPage();

private:
    QString path(const QString &name) const { return m_site->filePath(name); }
    void write(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QVERIFY(writeBytes(path(name), bytes));
    }
    QStringList linksOf(const QString &name) const
    {
        return referencesOf(PageText::decode(readBytes(path(name)))).links;
    }
    // Every file of the site with its bytes.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator each(m_site->path(), QDir::Files, QDirIterator::Subdirectories);
        while (each.hasNext()) {
            const QString file = each.next();
            files.insert(QDir(m_site->path()).relativeFilePath(file), readBytes(file));
        }
        return files;
    }

    std::unique_ptr<QTemporaryDir> m_site;
};

void PageMoveTest::init()
{
    m_site = std::make_unique<QTemporaryDir>();
    QVERIFY(m_site->isValid());
    write("index.qvif", TestPage()
                            .title("Home")
                            .button(1, "News", "news/a.qvif")
                            .button(2, "C", "other/c.qvif")
                            .bytes());
    write("news/b.qvif",
          TestPage().title("B").label(1, "To A", "a.qvif").button(1, "Home", "../").bytes());
    write("other/c.qvif", TestPage()
                              .title("C")
                              .picture(1, "../news/pic.png", "../news/a.qvif")
                              .button(1, "Home", QUrl::fromLocalFile(path("index.qvif")).toString())
                              .bytes());
    write("news/a.qvif", TestPage()
                             .title("A")
                             .button(1, "B", "b.qvif")
                             .button(2, "Web", "http://127.0.0.1:1/x.qvif")
                             .picture(1, "pic.png", "a.qvif")
                             .bytes());
    write("news/pic.png", pngOfSize({8, 8}));
}

void PageMoveTest::linksFromThreePagesFollowThePage()
{
    const auto plan = planPageMove(m_site->path(), path("news/a.qvif"), path("archive/a2.qvif"));
    QVERIFY(std::holds_alternative<PageMove>(plan));
    const PageMove &move = std::get<PageMove>(plan);
    QCOMPARE(move.rewrites.size(), 3);
    QCOMPARE(carryOut(move), std::nullopt);

    QVERIFY(!QFileInfo::exists(path("news/a.qvif")));
    QCOMPARE(linksOf("index.qvif"), (QStringList{"archive/a2.qvif", "other/c.qvif"}));
    QCOMPARE(linksOf("news/b.qvif"), (QStringList{"../", "../archive/a2.qvif"}));
    QCOMPARE(
        linksOf("other/c.qvif"),
        (QStringList{QUrl::fromLocalFile(path("index.qvif")).toString(), "../archive/a2.qvif"}));
    QCOMPARE(linksOf("archive/a2.qvif"),
             (QStringList{"../news/b.qvif", "http://127.0.0.1:1/x.qvif", "a2.qvif"}));
    QCOMPARE(referencesOf(PageText::decode(readBytes(path("archive/a2.qvif")))).pictures,
             QStringList{"../news/pic.png"});
    // Nothing of the site is broken by the move, and no file was left beside the pages.
    const SiteCheck check = checkSiteFiles(m_site->path());
    QCOMPARE(check.problems.size(), 0);
    QCOMPARE(snapshot().keys(), (QStringList{"archive/a2.qvif", "index.qvif", "news/b.qvif",
                                             "news/pic.png", "other/c.qvif"}));
}

void PageMoveTest::aPageThatCannotBeWrittenChangesNothing()
{
    const QMap<QString, QByteArray> before = snapshot();
    // A folder where the new version of a page would be written: no program can write it there.
    QVERIFY(QDir().mkpath(path("other/c.qvif.quorvane-new")));
    const auto plan = planPageMove(m_site->path(), path("news/a.qvif"), path("archive/a2.qvif"));
    QVERIFY(std::holds_alternative<PageMove>(plan));
    const std::optional<QString> failure = carryOut(std::get<PageMove>(plan));
    QVERIFY(failure);
    QVERIFY2(failure->contains("c.qvif"), qPrintable(*failure));
    QCOMPARE(snapshot(), before);
}

void PageMoveTest::aReadOnlyPageChangesNothing()
{
    QVERIFY(QFile::setPermissions(path("other/c.qvif"), QFile::ReadOwner | QFile::ReadGroup));
    const QMap<QString, QByteArray> before = snapshot();
    const auto plan = planPageMove(m_site->path(), path("news/a.qvif"), path("archive/a2.qvif"));
    QVERIFY(std::holds_alternative<PageMove>(plan));
    const std::optional<QString> failure = carryOut(std::get<PageMove>(plan));
    QVERIFY(failure);
    QVERIFY2(failure->contains("c.qvif"), qPrintable(*failure));
    QCOMPARE(snapshot(), before);
    QVERIFY(!QFile::permissions(path("other/c.qvif")).testFlag(QFile::WriteOwner));
}

void PageMoveTest::cannotMoveOntoAPage()
{
    const auto plan = planPageMove(m_site->path(), path("news/a.qvif"), path("news/b.qvif"));
    QVERIFY(std::holds_alternative<QString>(plan));
    QVERIFY(std::get<QString>(plan).contains("already exists"));
}

QTEST_MAIN(PageMoveTest)
#include "tst_page_move.moc"
