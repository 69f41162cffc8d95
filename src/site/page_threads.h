#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>

// A bound on the bytes of page files that the threads of an export hold at once. A page is held
// many times over as it is read and written as a web page, so that a few large pages at once
// would take memory far beyond their size; past the bound, a thread waits for the others to let
// theirs go, and a page larger than the bound is worked on alone.
class PageBytesBudget
{
public:
    explicit PageBytesBudget(qint64 most) : m_most(most) {}

    void take(qint64 bytes);
    void giveBack(qint64 bytes);

private:
    const qint64 m_most;
    qint64 m_taken = 0;
    std::mutex m_mutex;
    std::condition_variable m_givenBack;
};

// The most threads an export works on: past it, they wait on the disk.
inline constexpr int MostPageThreads = 4;

// Runs work(i, thread) for every i from 0 to count - 1 on up to MostPageThreads threads, numbered
// from 0, each taking the next i that none has taken, until `stop` says so. The calling thread is
// thread 0, and the only one that runs `afterEach`.
void inPageThreads(qsizetype count, const std::function<void(qsizetype, int)> &work,
                   const std::function<bool()> &stop = {},
                   const std::function<void()> &afterEach = {});
