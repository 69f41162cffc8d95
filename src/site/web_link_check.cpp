/*
 * Checks each distinct web address of the references over the network, keeping at most
 * ParallelRequests requests under way: start fills those slots, and each answer frees one and asks
 * the next address. An address answered with status 400 or more is asked once more with GET
 * instead of HEAD before it counts as failed. A timeout or a network error also fails it. Failures
 * are kept by address, and problems() turns them into one problem per reference to that address.
 * finished() is emitted once, by finishIfDone or cancel, both guarded by m_finished.
 */
#include "site/web_link_check.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

int statusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

WebLinkCheck::WebLinkCheck(const QList<WebReference> &references, QObject *parent)
    : QObject(parent), m_references(references)
{
    // A duplicate address is kept once, in first-seen order, so it is asked only once however many
    // references name it.
    for (const WebReference &reference : references) {
        if (!m_addresses.contains(reference.address))
            m_addresses.append(reference.address);
    }
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void WebLinkCheck::start()
{
    for (int i = 0; i < ParallelRequests; ++i)
        askNext();
    // With no addresses nothing is asked, and finished() is emitted before start returns.
    finishIfDone();
}

void WebLinkCheck::cancel()
{
    if (m_finished)
        return;
    // Moving m_next to the end makes askNext hand out nothing more.
    m_next = m_addresses.size();
    m_finished = true;
    // The replies still out are aborted with the manager's children; their answers count no more.
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>()) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_running = 0;
    emit finished();
}

void WebLinkCheck::askNext()
{
    if (m_finished || m_next >= m_addresses.size())
        return;
    ask(m_addresses[m_next++], true);
}

void WebLinkCheck::ask(const QString &address, bool head)
{
    QNetworkRequest request{QUrl(address)};
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply *reply = head ? m_network.head(request) : m_network.get(request);
    ++m_running;
    // The body of a GET is not wanted: its status is known once any of it arrives.
    if (!head)
        connect(reply, &QNetworkReply::readyRead, reply, [reply] {
            // Stored so that answered prefers it over the attribute, and so the error from this
            // abort is not taken as a failure.
            reply->setProperty("status", statusOf(reply));
            reply->abort();
        });
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply] {
        reply->setProperty("timedOut", true);
        reply->abort();
    });
    timer->start(m_answerTime);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, address, head] { answered(reply, address, head); });
}

void WebLinkCheck::answered(QNetworkReply *reply, const QString &address, bool head)
{
    reply->deleteLater();
    --m_running;
    const int status =
        reply->property("status").isValid() ? reply->property("status").toInt() : statusOf(reply);
    QString failure;
    if (reply->property("timedOut").toBool()) {
        // With the default 10000 ms this reads "no answer within 10 s".
        failure = tr("no answer within %1 s").arg(m_answerTime.count() / 1000.0);
    } else if (status >= 400) {
        // Some servers refuse HEAD yet answer GET.
        if (head) {
            // The GET retry raises m_running again, so this answer neither counts as asked nor
            // frees a slot.
            ask(address, false);
            return;
        }
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        failure = reason.isEmpty() ? tr("answered %1").arg(status)
                                   : tr("answered %1 %2").arg(status).arg(reason);
    } else if (reply->error() != QNetworkReply::NoError && !reply->property("status").isValid()) {
        failure = reply->errorString();
    }
    if (!failure.isEmpty())
        m_failures.insert(address, failure);
    ++m_asked;
    emit progressed(m_asked, int(m_addresses.size()));
    askNext();
    finishIfDone();
}

void WebLinkCheck::finishIfDone()
{
    // Done only when nothing is under way and every address has been handed out.
    if (m_finished || m_running > 0 || m_next < m_addresses.size())
        return;
    m_finished = true;
    emit finished();
}

QList<SiteProblem> WebLinkCheck::problems() const
{
    QList<SiteProblem> problems;
    for (const WebReference &reference : m_references) {
        const auto failure = m_failures.constFind(reference.address);
        if (failure == m_failures.cend())
            continue;
        problems.append(
            {reference.file, reference.place,
             reference.picture ? ProblemCategory::MissingPicture : ProblemCategory::BrokenLink,
             QStringLiteral("\"%1\": %2").arg(reference.address, *failure)});
    }
    return problems;
}
