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
// them into a folder, so that the site can be browsed and edited there. A page is read with the
// page reader: only the links and pictures of the elements it shows are followed. Each address is
// fetched once, one after another, a copy in the cache being asked about first; links between
// saved pages become relative, and every other reference absolute. Nothing is written before the
// fetching ends: at the end, at a limit or when cancelled, every file that arrived whole is
// written, all of them or none (site_write.h). A record in the folder (saved_files_record.h) keeps
// what was written: a file that is not in it, or that was changed since it was saved, is never
// replaced but kept, and said so.
class SiteSaver : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaximumFiles = 500;
    // The most links deep that pages are saved.
    static constexpr int DeepestLinks = 10;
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

    // The files saved: written, or already as they would have been written.
    int filesSaved() const { return m_saved; }
    // The addresses that could not be fetched or written.
    int failures() const { return m_failures; }
    // Of the files saved, those that were already as they would have been written.
    int filesUpToDate() const { return m_upToDate; }
    // The files of the folder kept as they were rather than replaced.
    int filesKept() const { return m_kept; }
    QString folder() const { return m_folder; }
    // What was kept or could not be saved, a line each: "FILE: kept: changed since it was saved",
    // "FILE: error: DETAIL" or "ADDRESS: error: DETAIL", FILE the folder as given in `shownFolder`
    // joined with the file's path in it.
    QStringList messages(const QString &shownFolder) const;

    // What was kept or could not be saved, as messages() tells it.
    struct Note
    {
        // Relative to the folder, or an address for what could not be fetched.
        QString file;
        bool inFolder = true;
        // "kept: WHY" or "error: DETAIL".
        QString detail;
    };
    const QList<Note> &notes() const { return m_notes; }
    // What finishing or undoing an interrupted save or move in the folder did first, a line each.
    const QStringList &recovered() const { return m_recovered; }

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
    void writeArrived();
    QByteArray savedPage(const Item &page) const;
    void note(const QString &file, bool inFolder, const QString &detail);

    QUrl m_site;
    QString m_folder;
    QStringList m_recovered;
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
    int m_kept = 0;
    int m_upToDate = 0;
    QList<Note> m_notes;
    QPointer<Fetch> m_fetch;
};

// "Saved 3 files to FOLDER", "Saved 1 file to FOLDER".
QString savedFilesSummary(int files, const QString &folder);
