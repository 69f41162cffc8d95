#pragma once

#include "site/site_check.h"

#include <QThread>

#include <atomic>

// Checks a site's page files on a thread of its own, so that the window stays responsive; tells
// its progress as it goes and holds the result once finished() is emitted.
class SiteCheckThread : public QThread
{
    Q_OBJECT
public:
    SiteCheckThread(const QString &folder, SiteCheckOptions options, QObject *parent = nullptr);
    ~SiteCheckThread() override;

    QString folder() const { return m_folder; }
    // Asks the check to stop; finished() follows soon, with the result marked cancelled.
    void cancel() { m_cancel = true; }
    // Read once the thread has finished.
    const SiteCheck &result() const { return m_result; }

signals:
    void progressed(int checked, int total);

protected:
    void run() override;

private:
    QString m_folder;
    SiteCheckOptions m_options;
    std::atomic_bool m_cancel = false;
    SiteCheck m_result;
};
