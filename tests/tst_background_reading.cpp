// Reading beside the window: the result arrives through the watcher, only the latest reading's.

#include "site/background_reading.h"

#include <QSemaphore>
#include <QtTest>

#include <memory>

class BackgroundReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void resultArrivesThroughTheWatcher();
    void aNewerReadingReplacesOneStillRunning();
    void aWatcherGoneFirstGetsNothing();
};

void BackgroundReadingTest::resultArrivesThroughTheWatcher()
{
    QFutureWatcher<QString> watcher;
    QStringList shown;
    // Each finished signal appends the watcher's result, so a second entry would mean a reading
    // was shown twice or a replaced one got through.
    connect(&watcher, &QFutureWatcher<QString>::finished, this, [&] { shown << watcher.result(); });
    readInBackground(watcher, [] { return QStringLiteral("pages"); });
    QTRY_COMPARE(shown, QStringList("pages"));
}

void BackgroundReadingTest::aNewerReadingReplacesOneStillRunning()
{
    QFutureWatcher<QString> watcher;
    QStringList shown;
    connect(&watcher, &QFutureWatcher<QString>::finished, this, [&] {
        // Only a finish that carries a result is recorded; one with no result adds nothing to
        // shown.
        if (watcher.future().resultCount() > 0)
            shown << watcher.result();
    });
    // The task holds copies of these shared pointers, so the semaphores stay alive as long as the
    // reading runs, even past the end of the test.
    auto older = std::make_shared<QSemaphore>();
    auto olderDone = std::make_shared<QSemaphore>();
    readInBackground(watcher, [older, olderDone] {
        // Blocks until the test releases it, so the older reading is still running when the newer
        // one starts.
        older->acquire();
        olderDone->release();
        return QStringLiteral("older");
    });
    readInBackground(watcher, [] { return QStringLiteral("newer"); });
    QTRY_COMPARE(shown, QStringList("newer"));
    // The older one ends after the newer was shown, and is never shown.
    older->release();
    QVERIFY(olderDone->tryAcquire(1, 10000));
    // Waiting for the pool and then processing events lets any queued finished signal from the
    // older reading arrive before the last compare.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(shown, QStringList("newer"));
}

void BackgroundReadingTest::aWatcherGoneFirstGetsNothing()
{
    auto go = std::make_shared<QSemaphore>();
    auto done = std::make_shared<QSemaphore>();
    {
        QFutureWatcher<QString> watcher;
        readInBackground(watcher, [go, done] {
            go->acquire();
            done->release();
            return QStringLiteral("late");
        });
    }
    // Released only after the watcher's scope has ended, so the reading finishes with its watcher
    // already destroyed.
    go->release();
    QVERIFY(done->tryAcquire(1, 10000));
    QThreadPool::globalInstance()->waitForDone();
}

QTEST_GUILESS_MAIN(BackgroundReadingTest)
#include "tst_background_reading.moc"
