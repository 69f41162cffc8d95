#include "site/site_check_thread.h"

SiteCheckThread::SiteCheckThread(const QString &folder, SiteCheckOptions options, QObject *parent)
    : QThread(parent), m_folder(folder), m_options(std::move(options))
{
    m_options.cancel = &m_cancel;
    m_options.progress = [this](int checked, int total) { emit progressed(checked, total); };
}

SiteCheckThread::~SiteCheckThread()
{
    // The window may close while a check runs: it stops the check and waits for it.
    cancel();
    wait();
}

void SiteCheckThread::run()
{
    m_result = checkSiteFiles(m_folder, m_options);
}
