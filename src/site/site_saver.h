#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class Fetch;
class CachedNetwork;

// Saves a page, the pages it links to on its own server down to a depth, and every picture of
// them into a folder, so that the site can be browsed and edited there. Each address is fetched
// once, one after another, through the cache; links between saved pages become relative, and every
// other reference absolute. Nothing is written before the fetching ends: at the end, at a limit or
// when cancelled, every file that arrived whole is written.
class SiteSaver : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaximumFiles = 500;
    static constexpr qint64 MaximumBytes = 100 * 1024 * 1024;

    enum class End
    {
        Complete,  // everything within the depth was saved
        Limited,   // the file or size limit stopped it
        Cancelled, // the user stopped it
    };

    // Depth 0 saves the page alone, 1 the pages it links to as well, and so on.
    SiteSaver(const QString &pageAddress, const QString &folder, int depth,
              QObject *parent = nullptr);
    ~SiteSaver() override;

    void start();
    // Ends the fetching and writes what arrived; finished() is told before this returns.
    void cancel();

    int filesSaved() const { return m_saved; }
    // The addresses that could not be fetched or written.
    int failures() const { return m_failures; }
    QString folder() const { return m_folder; }

signals:
    // Of the addresses found so far, how many have been fetched.
    void progress(int fetched, int found);
    void finished(SiteSaver::End end);

private:
    struct Item
    {
        QUrl address;
        bool page = false;
        int depth = 0;
        QString savedPath;
        QByteArray bytes;
        bool arrived = false;
    };

    void add(const QUrl &address, bool page, int depth);
    void fetchNext();
    void fetched();
    void findReferences(const Item &page);
    void finish(End end);
    QByteArray savedPage(const Item &page) const;

    QUrl m_site;
    QString m_folder;
    int m_depth;
    CachedNetwork *m_network;
    QList<Item> m_items;
    QHash<QUrl, qsizetype> m_index;
    QHash<QString, qsizetype> m_paths;
    qsizetype m_next = 0;
    qint64 m_bytes = 0;
    bool m_limited = false;
    bool m_finished = false;
    int m_saved = 0;
    int m_failures = 0;
    QPointer<Fetch> m_fetch;
};
