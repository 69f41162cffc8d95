// Watching a site's folders: a change is told once it settles, for the folders watched now only.

#include "site/folder_watch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class FolderWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void tellsChangesOfTheFoldersWatchedNow();
};

namespace {

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

void FolderWatchTest::tellsChangesOfTheFoldersWatchedNow()
{
    QTemporaryDir site;
    QVERIFY(site.isValid());
    QVERIFY(QDir(site.path()).mkpath("a"));
    QVERIFY(QDir(site.path()).mkpath("b"));
    const QString a = site.filePath("a");
    const QString b = site.filePath("b");
    FolderWatch watch;
    QSignalSpy told(&watch, &FolderWatch::changed);

    watch.watch({site.path(), a});
    // A burst of changes is told once.
    QVERIFY(touch(a + "/one.qvif"));
    QVERIFY(touch(a + "/two.qvif"));
    QTRY_COMPARE(told.size(), 1);

    // Watching again keeps what is still wanted and drops the rest.
    watch.watch({site.path(), b});
    QVERIFY(touch(b + "/three.qvif"));
    QTRY_COMPARE(told.size(), 2);
    QVERIFY(touch(a + "/four.qvif"));
    QVERIFY(touch(site.filePath("five.qvif")));
    QTRY_COMPARE(told.size(), 3);
    QVERIFY(!told.wait(300));
    QCOMPARE(told.size(), 3);

    watch.watch({});
    QVERIFY(touch(site.filePath("six.qvif")));
    QVERIFY(!told.wait(300));
}

QTEST_GUILESS_MAIN(FolderWatchTest)
#include "tst_folder_watch.moc"
