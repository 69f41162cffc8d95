#include "site/password_keyring.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("Quorvane");
// A keyring asked over a session bus that is not there may take long to say so: past this the
// answer counts as none.
constexpr int MostWaitMs = 3000;

// Runs the job and waits for it: whether it succeeded in time.
bool ran(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    QEventLoop loop;
    bool ended = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(MostWaitMs, &loop, &QEventLoop::quit);
    job->start();
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const bool succeeded = ended && job->error() == QKeychain::NoError;
    if (ended) {
        delete job;
    } else {
        // It deletes itself once it ends, late; nothing here hears of it then.
        QObject::disconnect(job, &QKeychain::Job::finished, nullptr, nullptr);
        job->setAutoDelete(true);
    }
    return succeeded;
}

} // namespace

std::optional<QString> PasswordKeyring::read(const QString &key)
{
    auto *job = new QKeychain::ReadPasswordJob(Service);
    job->setKey(key);
    QString password;
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [job, &password] { password = job->textData(); });
    if (!ran(job))
        return std::nullopt;
    return password;
}

bool PasswordKeyring::write(const QString &key, const QString &password)
{
    auto *job = new QKeychain::WritePasswordJob(Service);
    job->setKey(key);
    job->setTextData(password);
    return ran(job);
}

void PasswordKeyring::forget(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(Service);
    job->setKey(key);
    ran(job);
}
