/*
 * Queues picture requests, downloads the oldest ahead and hands them out strictly oldest first.
 * append adds a request with its two hidden list rows, and startDownloads fetches Waiting requests
 * among the first six rows. downloadEnded marks a request Arrived, Waiting again or GivenUp, and
 * takeDoneHead removes a finished head and starts the next. Requests are found by id, since the
 * list changes while fetches run.
 */
#include "browser/picture_queue.h"

#include "browser/address.h"
#include "browser/module1.h"
#include "browser/site_reference.h"
#include "browser/web_cache.h"
#include "editor/picture_reference.h"

#include <QListWidget>

namespace {

QListWidget *makeHiddenList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->hide();
    return list;
}

} // namespace

PictureQueue::PictureQueue(QWidget *listParent)
    : m_references(makeHiddenList(listParent, "lstPics")),
      m_targets(makeHiddenList(listParent, "lstPicsNum")), m_network(new CachedNetwork(this))
{}

PictureQueue::~PictureQueue() = default;

void PictureQueue::append(const QString &reference, const QString &target,
                          const QString &pageAddress)
{
    if (reference.isEmpty())
        return;
    Request request;
    // Ids start at 1 and are never reused, not even across clear.
    request.id = ++m_lastId;
    request.reference = reference;
    request.target = target;
    request.pageAddress = pageAddress;
    m_requests.append(request);
    m_references->addItem(reference);
    m_targets->addItem(target);
    // Counts toward takenCount until the queue empties again.
    ++m_batchSize;
    startDownloads();
    emit changed();
}

bool PictureQueue::headIsDone() const
{
    if (isEmpty())
        return false;
    const State state = head().state;
    return state == State::Arrived || state == State::Refused || state == State::GivenUp;
}

std::optional<PictureQueue::Request> PictureQueue::takeDoneHead()
{
    if (!headIsDone())
        return std::nullopt;
    // Copied before removeHead drops it from the list.
    Request taken = m_requests.constFirst();
    removeHead();
    startDownloads();
    emit changed();
    return taken;
}

void PictureQueue::clear()
{
    // The fetches end silently: none of them belongs to a request any more.
    for (Fetch *fetch : std::as_const(m_fetches)) {
        fetch->disconnect(this);
        fetch->stop();
        fetch->deleteLater();
    }
    m_fetches.clear();
    m_requests.clear();
    m_references->clear();
    m_targets->clear();
    m_batchSize = 0;
    emit changed();
}

void PictureQueue::startDownloads()
{
    // The window counts rows, not fetches, and an arrived request holds its row until it is taken.
    // With 8 requests and the head still downloading, rows 6 and 7 wait until the head is taken.
    const qsizetype ahead = qMin<qsizetype>(m_requests.size(), ParallelDownloads);
    for (qsizetype row = 0; row < ahead; ++row) {
        if (m_requests[row].state == State::Waiting)
            startDownload(m_requests[row]);
    }
}

void PictureQueue::startDownload(Request &request)
{
    request.address = resolveSiteReference(request.reference, request.pageAddress);
    // A relative reference of a page that has no place yet, a new page not saved, leads nowhere;
    // fetched as a whole address, its first folder would be looked up as a server's name.
    if (request.pageAddress.isEmpty() && isRelativeReference(request.reference)) {
        request.state = State::GivenUp;
        request.failure = tr("the page has no folder yet; save it first");
        return;
    }
    // Checked after the missing page folder, so a reference that leads nowhere is given up rather
    // than refused.
    if (const QString refusal = refusalOf(request.address, request.pageAddress);
        !refusal.isEmpty()) {
        request.state = State::Refused;
        request.failure = refusal;
        return;
    }
    request.state = State::Downloading;
    Fetch *fetch = DownloadPicture(*m_network, request.address, m_idleTimeout, this);
    m_fetches.insert(request.id, fetch);
    const quint64 id = request.id;
    // The lambda keeps the id rather than the request, which may have moved in the list by the
    // time the fetch ends.
    connect(fetch, &Fetch::finished, this, [this, id] { downloadEnded(id); });
}

void PictureQueue::downloadEnded(quint64 id)
{
    Fetch *fetch = m_fetches.take(id);
    if (!fetch)
        return;
    fetch->deleteLater();
    const auto request = std::find_if(m_requests.begin(), m_requests.end(),
                                      [id](const Request &each) { return each.id == id; });
    if (request == m_requests.end())
        return;
    const TransferResult &result = fetch->result();
    if (result.ok()) {
        request->state = State::Arrived;
        request->bytes = result.bytes;
    } else if (result.overLimit || ++request->failedTries >= TriesBeforeGivingUp) {
        request->state = State::GivenUp;
        request->failure = result.reason;
    } else {
        request->state = State::Waiting;
    }
    // A request put back to Waiting is fetched again here at once.
    startDownloads();
}

void PictureQueue::removeHead()
{
    m_requests.removeFirst();
    delete m_references->takeItem(0);
    delete m_targets->takeItem(0);
    // Reset when the queue empties, so the next batch counts from zero.
    if (m_requests.isEmpty())
        m_batchSize = 0;
}
