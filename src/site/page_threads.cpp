/*
 * Runs page work on a few threads, and bounds the page bytes those threads hold at once with a
 * shared budget.
 */
#include "site/page_threads.h"

#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

void PageBytesBudget::take(qint64 bytes)
{
    std::unique_lock lock(m_mutex);
    // A thread holding nothing never waits, so a page larger than the bound still runs, alone.
    // With a bound of 100 and 60 taken, a take of 50 waits.
    m_givenBack.wait(lock, [&] { return m_taken == 0 || m_taken + bytes <= m_most; });
    m_taken += bytes;
}

void PageBytesBudget::giveBack(qint64 bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_taken -= bytes;
    }
    m_givenBack.notify_all();
}

void inPageThreads(qsizetype count, const std::function<void(qsizetype, int)> &work,
                   const std::function<bool()> &stop, const std::function<void()> &afterEach)
{
    std::atomic<qsizetype> next = 0;
    const auto take = [&](int thread) {
        // next++ on the atomic hands each index to exactly one thread.
        for (qsizetype i = next++; i < count && !(stop && stop()); i = next++) {
            work(i, thread);
            if (thread == 0 && afterEach)
                afterEach();
        }
    };
    std::vector<std::thread> helpers;
    const int threads = qBound(1, QThread::idealThreadCount(), MostPageThreads);
    // There are never more helpers than items, so a count of 1 runs on the calling thread alone.
    for (int thread = 1; thread < threads && thread < count; ++thread)
        helpers.emplace_back(take, thread);
    take(0);
    for (std::thread &helper : helpers)
        helper.join();
}
