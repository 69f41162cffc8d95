#include "site/termination_signals.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtTest>

#include <csignal>

// A stop signal ends the program whenever it arrives, also while the window is still being built,
// when events are processed (pictures painted as a page loads) before the main loop runs.
class TerminationSignalsTest : public QObject
{
    Q_OBJECT

private slots:
    void signalTakenBeforeTheLoopRunsStillQuits();
};

void TerminationSignalsTest::signalTakenBeforeTheLoopRunsStillQuits()
{
    quitOnTerminationSignals();
    QVERIFY(::raise(SIGTERM) == 0);
    QCoreApplication::processEvents();

    // Without the signal the loop would run until this guard ends it with 1.
    QTimer::singleShot(5000, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "tst_termination_signals.moc"
