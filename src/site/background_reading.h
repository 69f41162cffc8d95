#pragma once

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>

// Runs `work` on Qt's global thread pool, so that reading every page of a large site never holds
// up the window. The result arrives through the watcher, on its thread, when it emits finished().
// A watcher given a new reading forgets the one before; a watcher destroyed first gets nothing.
template <typename Result, typename Work>
void readInBackground(QFutureWatcher<Result> &watcher, Work work)
{
    auto promise = std::make_shared<QPromise<Result>>();
    watcher.setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}
