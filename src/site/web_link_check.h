#pragma once

#include "browser/bounded_network.h"
#include "site/site_check.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <chrono>

class QNetworkReply;

// Asks the web about the http and https links and pictures of a site: each address once, at most
// four at a time, HEAD first and GET when a server turns HEAD down. An address that answers with
// an error, or not at all within the time allowed, is a broken link or a missing picture of every
// page that names it.
class WebLinkCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr int ParallelRequests = 4;
    static constexpr std::chrono::milliseconds AnswerTime{10000};

    explicit WebLinkCheck(const QList<WebReference> &references, QObject *parent = nullptr);

    void setAnswerTime(std::chrono::milliseconds time) { m_answerTime = time; }
    void start();
    // Stops asking; finished() follows at once, with the problems found so far.
    void cancel();
    bool isFinished() const { return m_finished; }
    int addressCount() const { return int(m_addresses.size()); }

    // One problem per reference whose address failed, unsorted.
    QList<SiteProblem> problems() const;

signals:
    void progressed(int asked, int total);
    void finished();

private:
    void askNext();
    void ask(const QString &address, bool head);
    void answered(QNetworkReply *reply, const QString &address, bool head);
    void finishIfDone();

    QList<WebReference> m_references;
    QStringList m_addresses;
    QHash<QString, QString> m_failures;
    BoundedNetwork m_network;
    std::chrono::milliseconds m_answerTime = AnswerTime;
    qsizetype m_next = 0;
    int m_running = 0;
    int m_asked = 0;
    bool m_finished = false;
};
