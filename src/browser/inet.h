#pragma once

#include "browser/fetch.h"
#include "browser/web_cache.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

// The transfer component that performs every page download of the program. A transfer is
// synchronous for its caller but not for the window: OpenURL waits in a local event loop, so
// the window repaints, the timer ticks and clicks are handled while the bytes arrive. Only one
// transfer runs at a time; StillExecuting() tells the others to keep away meanwhile.
//
// Addresses may be http://, https://, file:// or plain local paths (see urlOfAddress); the
// transfer itself keeps the rules of every Fetch.
class Inet : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 PageSizeLimit = 8 * 1024 * 1024;
    static constexpr qint64 PictureSizeLimit = 32 * 1024 * 1024;

    explicit Inet(QObject *parent = nullptr);
    ~Inet() override;

    // True while a transfer is running; a second one is not started meanwhile.
    bool StillExecuting() const { return m_running; }

    // Fetches every byte at the address, at most sizeLimit of them.
    TransferResult OpenURL(const QString &address, qint64 sizeLimit);

    // Ends the running transfer, if any; its OpenURL returns Stopped. The component is free at
    // once, even while that OpenURL still waits further down the call stack.
    void Stop();

    // The network of the page downloads, which goes through the cache as its use says.
    CachedNetwork &network() const { return *m_network; }

    // How long a transfer may go without receiving a byte. 15 seconds unless changed.
    std::chrono::milliseconds idleTimeout() const { return m_idleTimeout; }
    void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }
    // How long a transfer may take in all, however steadily its bytes arrive. 60 seconds unless
    // changed.
    std::chrono::milliseconds deadline() const { return m_deadline; }
    void setDeadline(std::chrono::milliseconds deadline) { m_deadline = deadline; }

signals:
    // A transfer starts or ends; for anyone who shows activity.
    void runningChanged(bool running);
    // How many bytes of the running transfer from the address have arrived.
    void progressed(const QString &address, qint64 received);

private:
    void setRunning(bool running);

    CachedNetwork *m_network;
    QPointer<Fetch> m_fetch;
    bool m_running = false;
    std::chrono::milliseconds m_idleTimeout{15000};
    std::chrono::milliseconds m_deadline{60000};
};
