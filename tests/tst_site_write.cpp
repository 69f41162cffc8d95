#include "site/site_write.h"
#include "site/site_write_journal.h"
#include "support/file_bytes.h"

#include <QDirIterator>
#include <QLockFile>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <memory>

#include <sys/resource.h>

// The edits a test makes, by file; an empty content removes the file.
using FileEdits = QMap<QString, QByteArray>;

// A write of several files of a site is made whole or not at all: stopped at any change on disk,
// as a kill would stop it, or failing at any, it leaves the site as it was or as it was to be once
// the next run has recovered it, with nothing of its own left beside the files.
class SiteWriteTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void writesEveryChangeAndLeavesNothingBeside();
    void stoppedAtAnyStepIsRecoveredByTheNextRun();
    void failingAtAnyStepLeavesNoHalfWrite();
    void aWriteTheDiskCannotTakeChangesNothing();
    void aFileChangedBeforeItsTurnStopsTheWrite();
    void aFileChangedSinceItWasReadIsNotTouched();
    void aWriteUnderWayInAnotherRunIsLeftToIt();
    void aWriteIsRecoveredFromASubfolderOfItsSite();
    void readersWaitForAWriteUnderWay();
    void aReplacedFileChangedMeanwhileIsKept();
    void aFileChangedAfterACrashOnceReplacedCountsAsDone_data();
    void aFileChangedAfterACrashOnceReplacedCountsAsDone();
    void aJournalThatIsNoneOfOursIsLeftAlone_data();
    void aJournalThatIsNoneOfOursIsLeftAlone();

private:
    QString path(const QString &name) const { return m_site->filePath(name); }
    // Every file and folder of the site, with the bytes of the files.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> entries;
        QDirIterator each(m_site->path(),
                          QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (each.hasNext()) {
            const QString entry = each.next();
            const QString name = QDir(m_site->path()).relativeFilePath(entry);
            entries.insert(name,
                           QFileInfo(entry).isDir() ? QByteArray("<folder>") : readBytes(entry));
        }
        return entries;
    }
    // The site made afresh: a page to replace, one to keep, one to remove.
    void makeSite();
    // Replaces a.qvif, makes new/deeper/d.qvif and removes c.qvif.
    QList<FileChange> changes() const;
    std::optional<SiteWriteFailure> write(const SiteWriteFaults &faults = {}) const
    {
        return writeSiteFiles(m_site->path(), changes(), QStringLiteral("a test write"), faults);
    }
    // The number of changes on disk that a whole write makes, its journal's among them.
    int stepsOfAWholeWrite();

    std::unique_ptr<QTemporaryDir> m_site;
    QMap<QString, QByteArray> m_before;
    QMap<QString, QByteArray> m_after;
};

void SiteWriteTest::makeSite()
{
    m_site = std::make_unique<QTemporaryDir>();
    QVERIFY(m_site->isValid());
    QVERIFY(QDir().mkpath(path("news")));
    QVERIFY(writeBytes(path("a.qvif"), "Title=A\r\n"));
    QVERIFY(writeBytes(path("news/b.qvif"), "Title=B\r\n"));
    QVERIFY(writeBytes(path("c.qvif"), "Title=C\r\n"));
    QVERIFY(QFile::setPermissions(path("a.qvif"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
}

QList<FileChange> SiteWriteTest::changes() const
{
    return {{path("a.qvif"), contentHash("Title=A\r\n"), QByteArray("Title=A again\r\n"),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup},
            {path("news/b.qvif"), contentHash("Title=B\r\n"), QByteArray("Title=B again\r\n"),
             std::nullopt},
            {path("new/deeper/d.qvif"), std::nullopt, QByteArray("Title=D\r\n"), std::nullopt},
            {path("c.qvif"), contentHash("Title=C\r\n"), std::nullopt, std::nullopt}};
}

int SiteWriteTest::stepsOfAWholeWrite()
{
    int steps = 0;
    [&] {
        makeSite();
        QCOMPARE(write([&steps](int step) {
                     steps = step;
                     return StepFault::None;
                 }),
                 std::nullopt);
    }();
    return steps;
}

void SiteWriteTest::init()
{
    makeSite();
    m_before = snapshot();
    m_after = m_before;
    m_after.remove("c.qvif");
    m_after.insert("a.qvif", "Title=A again\r\n");
    m_after.insert("news/b.qvif", "Title=B again\r\n");
    m_after.insert("new", "<folder>");
    m_after.insert("new/deeper", "<folder>");
    m_after.insert("new/deeper/d.qvif", "Title=D\r\n");
}

void SiteWriteTest::writesEveryChangeAndLeavesNothingBeside()
{
    QCOMPARE(write(), std::nullopt);
    QCOMPARE(snapshot(), m_after);
    // The new version has the permissions asked for; the user's are the owner's here.
    QCOMPARE(QFile::permissions(path("a.qvif")) &
                 ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Nothing to recover, and nothing done by looking.
    QCOMPARE(recoverInterruptedSiteWrites(m_site->path()), QStringList());
    QCOMPARE(snapshot(), m_after);
}

void SiteWriteTest::stoppedAtAnyStepIsRecoveredByTheNextRun()
{
    const int steps = stepsOfAWholeWrite();
    QVERIFY2(steps >= 12, qPrintable(QString::number(steps)));
    QSet<bool> outcomes;
    for (int stop = 1; stop <= steps; ++stop) {
        makeSite();
        const std::optional<SiteWriteFailure> stopped =
            write([stop](int step) { return step == stop ? StepFault::Stop : StepFault::None; });
        QVERIFY(stopped && stopped->kind == SiteWriteFailure::Kind::Stopped);
        const QMap<QString, QByteArray> interrupted = snapshot();

        // Each next run is stopped as well, one change further each time, until one runs to its
        // end.
        for (int stopRecovery = 1;; ++stopRecovery) {
            int reached = 0;
            recoverInterruptedSiteWrites(m_site->path(), [&](int step) {
                reached = step;
                return step == stopRecovery ? StepFault::Stop : StepFault::None;
            });
            if (reached < stopRecovery)
                break;
        }
        recoverInterruptedSiteWrites(m_site->path());
        const QMap<QString, QByteArray> recovered = snapshot();
        QVERIFY2(recovered == m_before || recovered == m_after,
                 qPrintable(QStringLiteral("stopped at step %1 of %2: %3 then %4")
                                .arg(stop)
                                .arg(steps)
                                .arg(interrupted.keys().join(' '), recovered.keys().join(' '))));
        outcomes.insert(recovered == m_after);
    }
    // Stopped early the write is undone, late it is completed.
    QCOMPARE(outcomes.size(), 2);
}

void SiteWriteTest::failingAtAnyStepLeavesNoHalfWrite()
{
    const int steps = stepsOfAWholeWrite();
    for (int fail = 1; fail <= steps; ++fail) {
        makeSite();
        const std::optional<SiteWriteFailure> failure =
            write([fail](int step) { return step == fail ? StepFault::Fail : StepFault::None; });
        QMap<QString, QByteArray> now = snapshot();
        const QString context = QStringLiteral("failed at step %1 of %2: %3")
                                    .arg(fail)
                                    .arg(steps)
                                    .arg(failure ? failure->reason : QStringLiteral("written"));
        if (failure) {
            QVERIFY2(failure->kind == SiteWriteFailure::Kind::CannotWrite, qPrintable(context));
            QVERIFY2(now == m_before, qPrintable(context + ": " + now.keys().join(' ')));
        } else {
            // Once every file is in place the write stands; what it could not remove of its own
            // is removed by the next run.
            recoverInterruptedSiteWrites(m_site->path());
            now = snapshot();
            QVERIFY2(now == m_after, qPrintable(context + ": " + now.keys().join(' ')));
        }
    }
}

// A disk that takes only part of a new version (full, or over the process's file size limit,
// which fails the same way) stops the write before any file is replaced, and says why.
void SiteWriteTest::aWriteTheDiskCannotTakeChangesNothing()
{
    const QByteArray large(6000, 'x');
    QList<FileChange> changes = this->changes();
    changes[1].bytes = "Title=B\r\n1lcap=" + large + "\r\n";
    const auto sigxfsz = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::optional<SiteWriteFailure> failure =
        writeSiteFiles(m_site->path(), changes, QStringLiteral("a test write"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, sigxfsz);
    QVERIFY(failure);
    QCOMPARE(int(failure->kind), int(SiteWriteFailure::Kind::CannotWrite));
    QCOMPARE(failure->reason, "news/b.qvif cannot be written: " + qt_error_string(EFBIG));
    QCOMPARE(snapshot(), m_before);
}

void SiteWriteTest::aFileChangedBeforeItsTurnStopsTheWrite()
{
    // news/b.qvif is edited while a.qvif is being replaced.
    bool edited = false;
    const std::optional<SiteWriteFailure> failure = write([&](int) {
        QString problem;
        const std::optional<SiteWriteJournal> journal = loadJournal(m_site->path(), &problem);
        if (!edited && journal && journal->state == SiteWriteJournal::State::Replacing) {
            edited = writeBytes(path("news/b.qvif"), "Title=B edited\r\n");
        }
        return StepFault::None;
    });
    QVERIFY(edited);
    QVERIFY(failure);
    QCOMPARE(failure->kind, SiteWriteFailure::Kind::Changed);
    QCOMPARE(failure->file, path("news/b.qvif"));
    QVERIFY2(failure->reason.contains("news/b.qvif"), qPrintable(failure->reason));
    QMap<QString, QByteArray> expected = m_before;
    expected.insert("news/b.qvif", "Title=B edited\r\n");
    QCOMPARE(snapshot(), expected);
}

void SiteWriteTest::aFileChangedSinceItWasReadIsNotTouched()
{
    QVERIFY(writeBytes(path("c.qvif"), "Title=C edited\r\n"));
    const QMap<QString, QByteArray> before = snapshot();
    const std::optional<SiteWriteFailure> failure = write();
    QVERIFY(failure);
    QCOMPARE(failure->kind, SiteWriteFailure::Kind::Changed);
    QCOMPARE(failure->file, path("c.qvif"));
    QCOMPARE(snapshot(), before);

    // A file that must not be there, and is, is not replaced either.
    QVERIFY(writeBytes(path("c.qvif"), "Title=C\r\n"));
    QVERIFY(QDir().mkpath(path("new/deeper/d.qvif")));
    QCOMPARE(write()->file, path("new/deeper/d.qvif"));
    QVERIFY(QFileInfo(path("new/deeper/d.qvif")).isDir());
}

void SiteWriteTest::aWriteUnderWayInAnotherRunIsLeftToIt()
{
    // A write stopped once its journal says the files are being replaced.
    int replacing = 0;
    write([&](int step) {
        QString problem;
        if (const std::optional<SiteWriteJournal> journal = loadJournal(m_site->path(), &problem);
            journal && journal->state == SiteWriteJournal::State::Replacing && !replacing)
            replacing = step;
        return replacing ? StepFault::Stop : StepFault::None;
    });
    QVERIFY(replacing > 0);
    const QMap<QString, QByteArray> interrupted = snapshot();
    {
        // While a live run holds the site, its write is its own.
        QLockFile other(path(SiteWriteLockName));
        QVERIFY(other.tryLock(0));
        QCOMPARE(recoverInterruptedSiteWrites(m_site->path()), QStringList());
        QMap<QString, QByteArray> now = snapshot();
        now.remove(SiteWriteLockName);
        QMap<QString, QByteArray> expected = interrupted;
        expected.remove(SiteWriteLockName);
        QCOMPARE(now, expected);
    }
    const QStringList said = recoverInterruptedSiteWrites(m_site->path());
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains("a test write was interrupted and completed"),
             qPrintable(said.first()));
    QCOMPARE(snapshot(), m_after);
}

void SiteWriteTest::aWriteIsRecoveredFromASubfolderOfItsSite()
{
    write([](int step) { return step == 3 ? StepFault::Stop : StepFault::None; });
    QVERIFY(QFileInfo::exists(path(SiteWriteJournalName)));
    QCOMPARE(recoverInterruptedSiteWrites(path("news")).size(), 1);
    QCOMPARE(snapshot(), m_before);
}

// A check or an export holds the site while it reads, once no other run writes in it: it never
// reads a site half moved.
void SiteWriteTest::readersWaitForAWriteUnderWay()
{
    write([](int step) { return step == 3 ? StepFault::Stop : StepFault::None; });
    {
        QLockFile other(path(SiteWriteLockName));
        QVERIFY(other.tryLock(0));
        const SiteReadHold refused = holdSiteForReading(path("news"), 50);
        QCOMPARE(refused.busy, "another run of the program is using the site " +
                                   QDir::toNativeSeparators(m_site->path()) +
                                   " (moving a page, or checking or exporting the site); try "
                                   "again when it has finished");
        QVERIFY(refused.locks.empty());
        QVERIFY(QFileInfo::exists(path(SiteWriteJournalName)));
    }
    // Once the other run has ended, its interrupted write is undone and the reader says so.
    const SiteReadHold hold = holdSiteForReading(path("news"), 50);
    QCOMPARE(hold.busy, QString());
    QCOMPARE(hold.locks.size(), std::size_t(2));
    QCOMPARE(hold.recovered.size(), 1);
    QVERIFY2(hold.recovered.first().contains("a test write was interrupted and undone"),
             qPrintable(hold.recovered.first()));
    // A write waits for the reader in turn.
    QLockFile writer(path(SiteWriteLockName));
    QVERIFY(!writer.tryLock(0));
    QMap<QString, QByteArray> now = snapshot();
    now.remove(SiteWriteLockName);
    now.remove("news/" + SiteWriteLockName);
    QCOMPARE(now, m_before);
}

// A file the write replaced and the user then changed is the user's: undoing the write, or
// finishing it after a crash, keeps it, with the file as it was before beside it, and ends; the
// site is never left with a journal that no run can finish.
void SiteWriteTest::aReplacedFileChangedMeanwhileIsKept()
{
    // Undone, as news/b.qvif changed too.
    bool edited = false;
    const std::optional<SiteWriteFailure> failure = write([&](int) {
        if (!edited && readBytes(path("a.qvif")) == "Title=A again\r\n")
            edited = writeBytes(path("a.qvif"), "Title=A edited\r\n") &&
                     writeBytes(path("news/b.qvif"), "Title=B edited\r\n");
        return StepFault::None;
    });
    QVERIFY(edited);
    QVERIFY(failure);
    QCOMPARE(failure->reason, "news/b.qvif was changed since it was read; a.qvif was changed "
                              "after it received its new version and was kept as it is; as it "
                              "was before, it is a.qvif.as-it-was");
    QMap<QString, QByteArray> expected = m_before;
    expected.insert("a.qvif", "Title=A edited\r\n");
    expected.insert("a.qvif.as-it-was", "Title=A\r\n");
    expected.insert("news/b.qvif", "Title=B edited\r\n");
    QCOMPARE(snapshot(), expected);

    // Completed by the next run after a crash, once the journal says it is cleaning up.
    makeSite();
    QVERIFY(writeBytes(path("a.qvif.as-it-was"), "an earlier one"));
    write([&](int) {
        QString problem;
        const std::optional<SiteWriteJournal> journal = loadJournal(m_site->path(), &problem);
        return journal && journal->state == SiteWriteJournal::State::Cleaning ? StepFault::Stop
                                                                              : StepFault::None;
    });
    QVERIFY(writeBytes(path("a.qvif"), "Title=A edited\r\n"));
    const QStringList said = recoverInterruptedSiteWrites(m_site->path());
    const QString site = QDir::toNativeSeparators(m_site->path());
    QCOMPARE(said, QStringList({site + ": a test write was interrupted and completed",
                                site + ": a.qvif was changed after it received its new version "
                                       "and was kept as it is; as it was before, it is "
                                       "a.qvif.as-it-was-2"}));
    expected = m_after;
    expected.insert("a.qvif", "Title=A edited\r\n");
    expected.insert("a.qvif.as-it-was", "an earlier one");
    expected.insert("a.qvif.as-it-was-2", "Title=A\r\n");
    QCOMPARE(snapshot(), expected);
}

void SiteWriteTest::aFileChangedAfterACrashOnceReplacedCountsAsDone_data()
{
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<FileEdits>("edits");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QStringList>("said");
    using Edits = FileEdits;
    const QString keptA = "a.qvif was changed after it received its new version and was kept as "
                          "it is; as it was before, it is a.qvif.as-it-was";
    QTest::newRow("replaced, then edited: completed")
        << "a.qvif" << Edits{{"a.qvif", "Title=A edited\r\n"}} << true
        << QStringList{"a test write was interrupted and completed", keptA};
    QTest::newRow("made, then edited: completed")
        << "new/deeper/d.qvif" << Edits{{"new/deeper/d.qvif", "Title=D edited\r\n"}} << true
        << QStringList{"a test write was interrupted and completed",
                       "new/deeper/d.qvif was changed after it received its new version and was "
                       "kept as it is"};
    // A file not yet replaced that changed stops the write; the one replaced and edited stays.
    QTest::newRow("one waiting edited too: undone")
        << "a.qvif"
        << Edits{{"a.qvif", "Title=A edited\r\n"}, {"news/b.qvif", "Title=B edited\r\n"}} << false
        << QStringList{"a test write was interrupted and undone: news/b.qvif was changed since "
                       "it was read",
                       keptA};
    QTest::newRow("replaced, then removed: undone")
        << "a.qvif" << Edits{{"a.qvif", ""}} << false
        << QStringList{"a test write was interrupted and undone: a.qvif is gone, and so is its "
                       "new version"};
}

// After a crash once every new version was on disk, a file that had received its new version and
// that the user changed since is done: the next run completes the write and keeps the user's
// change, and says so. Where it must undo the write for another reason, the change is kept too.
void SiteWriteTest::aFileChangedAfterACrashOnceReplacedCountsAsDone()
{
    QFETCH(QString, replaced);
    QFETCH(FileEdits, edits);
    QFETCH(bool, completed);
    QFETCH(QStringList, said);
    const QByteArray newVersion = m_after.value(replaced);
    write([&](int) {
        return readBytes(path(replaced)) == newVersion ? StepFault::Stop : StepFault::None;
    });
    QVERIFY(QFileInfo::exists(path(SiteWriteJournalName)));
    QMap<QString, QByteArray> expected = completed ? m_after : m_before;
    for (auto edit = edits.cbegin(); edit != edits.cend(); ++edit) {
        if (edit.value().isEmpty()) {
            QVERIFY(QFile::remove(path(edit.key())));
        } else {
            QVERIFY(writeBytes(path(edit.key()), edit.value()));
            expected.insert(edit.key(), edit.value());
        }
    }
    if (edits.value("a.qvif") == "Title=A edited\r\n")
        expected.insert("a.qvif.as-it-was", "Title=A\r\n");
    const QString site = QDir::toNativeSeparators(m_site->path());
    for (QString &line : said)
        line.prepend(site + ": ");
    QCOMPARE(recoverInterruptedSiteWrites(m_site->path()), said);
    QCOMPARE(snapshot(), expected);
}

void SiteWriteTest::aJournalThatIsNoneOfOursIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::newRow("not JSON") << QByteArray("state=replacing\n");
    QTest::newRow("another format")
        << QByteArray(R"({"format": 2, "id": "x", "state": "writing"})");
    QTest::newRow("a file outside") << QByteArray(
        R"({"format": 1, "id": "x", "state": "writing", "files": [{"path": "../a.qvif",
            "before": null, "after": null}]})");
    QTest::newRow("a folder outside")
        << QByteArray(R"({"format": 1, "id": "x", "state": "writing", "folders": ["/tmp"]})");
    QTest::newRow("an id that would name other files")
        << QByteArray(R"({"format": 1, "id": "../x", "state": "writing"})");
    QTest::newRow("no hash") << QByteArray(
        R"({"format": 1, "id": "x", "state": "cleaning", "files": [{"path": "a.qvif",
            "before": "abc", "after": null}]})");
}

void SiteWriteTest::aJournalThatIsNoneOfOursIsLeftAlone()
{
    QFETCH(QByteArray, journal);
    QVERIFY(writeBytes(path(SiteWriteJournalName), journal));
    const QMap<QString, QByteArray> before = snapshot();
    const QStringList said = recoverInterruptedSiteWrites(m_site->path());
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains("cannot be read"), qPrintable(said.first()));
    QCOMPARE(snapshot(), before);
    // No write goes ahead of it.
    const std::optional<SiteWriteFailure> failure = write();
    QVERIFY(failure);
    QCOMPARE(failure->kind, SiteWriteFailure::Kind::Busy);
    // It says which file stands in the way, and what to do.
    QVERIFY2(failure->reason.contains("the journal .quorvane-journal of an interrupted write") &&
                 failure->reason.endsWith("then move the journal out of the folder"),
             qPrintable(failure->reason));
    QCOMPARE(snapshot(), before);
}

QTEST_GUILESS_MAIN(SiteWriteTest)
#include "tst_site_write.moc"
