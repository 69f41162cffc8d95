/*
 * Runs WebLinkCheck against a local HttpServer that initTestCase configures once for all cases,
 * and compares the check's sorted problems and the server's request counts with what is expected.
 * The link helper builds a button reference to a server path in a named page file. The cases cover
 * one address named by several pages, the limit on questions in flight, servers whose headers
 * never end, and the program's --check-site command run as a child process with and without
 * --online.
 */
#include "site/web_link_check.h"
#include "support/http_server.h"
#include "support/file_bytes.h"
#include "support/test_pages.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

// The web part of a site check, against a server on this computer that answers 200, 404 or
// never.
class WebLinkCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void failingAddressesAreProblemsOfEveryPageThatNamesThem();
    void atMostFourQuestionsAtOnce();
    void hostileServerFailsOnlyItsOwnLinks();
    void commandLineAsksTheWebWhenOnline();

private:
    // The reference points at button slot in file; its last field is false, where the picture
    // reference below sets it true.
    WebReference link(const QString &path, const QString &file, int slot) const
    {
        return {m_server.url(path), file, ProblemPlace::element(ElementKind::Button, slot), false};
    }

    HttpServer m_server;
};

void WebLinkCheckTest::initTestCase()
{
    // The failure message shows why the server could not listen; all addresses come from
    // m_server.url.
    QVERIFY2(m_server.listen(), qPrintable(m_server.errorString()));
    m_server.setAnswer("/ok.qvif", HttpServer::Answer::content("ButtonNum=0", "text/plain"));
    m_server.setAnswer("/missing.qvif", HttpServer::Answer::error(404, "Not Found"));
    // A silent answer never comes, so this address can fail only through the check's answer time.
    m_server.setAnswer("/never.png", HttpServer::Answer::silent());
}

void WebLinkCheckTest::failingAddressesAreProblemsOfEveryPageThatNamesThem()
{
    WebReference picture{m_server.url("/never.png"), "b.qvif",
                         ProblemPlace::element(ElementKind::Picture, 3), true};
    // Four references but three addresses: "/missing.qvif" is named by both a.qvif and b.qvif,
    // hence addressCount 3.
    WebLinkCheck check({link("/ok.qvif", "a.qvif", 1), link("/missing.qvif", "a.qvif", 2),
                        link("/missing.qvif", "b.qvif", 1), picture});
    // The answer time appears in the problem text as "no answer within 1 s".
    check.setAnswerTime(1s);
    QCOMPARE(check.addressCount(), 3);
    QSignalSpy finished(&check, &WebLinkCheck::finished);
    check.start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);

    QList<SiteProblem> problems = check.problems();
    sortProblems(problems);
    const QString missing = m_server.url("/missing.qvif");
    // "/ok.qvif" yields no problem; the 404 is reported once for each page naming it; the
    // picture's timeout is a MissingPicture rather than a BrokenLink.
    QCOMPARE(problems,
             (QList<SiteProblem>{
                 {"a.qvif", ProblemPlace::element(ElementKind::Button, 2),
                  ProblemCategory::BrokenLink, "\"" + missing + "\": answered 404 Not Found"},
                 {"b.qvif", ProblemPlace::element(ElementKind::Button, 1),
                  ProblemCategory::BrokenLink, "\"" + missing + "\": answered 404 Not Found"},
                 {"b.qvif", ProblemPlace::element(ElementKind::Picture, 3),
                  ProblemCategory::MissingPicture,
                  "\"" + m_server.url("/never.png") + "\": no answer within 1 s"}}));
    // Each address is asked once: HEAD, and GET only where HEAD was turned down.
    QCOMPARE(m_server.requestCount("/ok.qvif"), 1);
    // Two requests: HEAD answered 404, then GET, also 404. "/ok.qvif" needed only its HEAD, and
    // "/never.png" timed out on its HEAD.
    QCOMPARE(m_server.requestCount("/missing.qvif"), 2);
    QCOMPARE(m_server.requestCount("/never.png"), 1);
}

void WebLinkCheckTest::atMostFourQuestionsAtOnce()
{
    QList<WebReference> references;
    // Six addresses that never answer, two more than may be asked at once.
    for (int i = 1; i <= 6; ++i) {
        const QString path = QString("/silent%1.qvif").arg(i);
        m_server.setAnswer(path, HttpServer::Answer::silent());
        references << link(path, "a.qvif", i);
    }
    WebLinkCheck check(references);
    check.setAnswerTime(500ms);
    const qsizetype before = m_server.requests().size();
    // Stays -1 until the server hears its fifth request in this case; then it records how many
    // questions had been answered.
    int answeredBeforeFifth = -1;
    int answered = 0;
    // The progressed argument is taken as the number of questions settled so far.
    connect(&check, &WebLinkCheck::progressed, this, [&answered](int asked) { answered = asked; });
    // The check is the context: the server may still hear of a request after this test returns.
    connect(&m_server, &HttpServer::requestReceived, &check, [&] {
        if (answeredBeforeFifth < 0 && m_server.requests().size() - before >= 5)
            answeredBeforeFifth = answered;
    });
    check.start();
    QTRY_VERIFY_WITH_TIMEOUT(check.isFinished(), 10000);
    // Six requests in all: each silent address is asked once, with no retry after its timeout.
    QCOMPARE(m_server.requests().size() - before, 6);
    // The fifth question waited until one of the first four had timed out.
    QVERIFY(answeredBeforeFifth >= 1);
    // Every silent address times out, so each is a problem.
    QCOMPARE(check.problems().size(), 6);
}

void WebLinkCheckTest::hostileServerFailsOnlyItsOwnLinks()
{
    // Every answer of the good links takes a while, so that they are all being asked while the
    // hostile answers pour in.
    QList<WebReference> references;
    // One answer sends a header line that never ends, the other header lines that never end.
    m_server.setAnswer("/endless-line.qvif", HttpServer::Answer::endlessHeaderLine());
    m_server.setAnswer("/endless-lines.qvif", HttpServer::Answer::endlessHeaderLines());
    references << link("/endless-line.qvif", "a.qvif", 1)
               << link("/endless-lines.qvif", "a.qvif", 2);
    for (int i = 1; i <= 6; ++i) {
        const QString path = QString("/later%1.qvif").arg(i);
        // 300 ms keeps the good links in flight, well within the 2 s answer time set below.
        m_server.setAnswer(path, HttpServer::Answer::delayed("ButtonNum=0", 300ms));
        references << link(path, "b.qvif", i);
    }
    WebLinkCheck check(references);
    check.setAnswerTime(2s);
    check.start();
    QTRY_VERIFY_WITH_TIMEOUT(check.isFinished(), 20000);

    QList<SiteProblem> problems = check.problems();
    sortProblems(problems);
    // Only the two hostile links of a.qvif fail, each with its own limit in the message; none of
    // the six links of b.qvif does.
    QCOMPARE(
        problems,
        (QList<SiteProblem>{
            {"a.qvif", ProblemPlace::element(ElementKind::Button, 1), ProblemCategory::BrokenLink,
             "\"" + m_server.url("/endless-line.qvif") +
                 "\": the server's headers are too large (more than 64 KiB)"},
            {"a.qvif", ProblemPlace::element(ElementKind::Button, 2), ProblemCategory::BrokenLink,
             "\"" + m_server.url("/endless-lines.qvif") +
                 "\": the server sent too many header lines (more than 100)"}}));
    // After the check, every connection to the server has been closed.
    QTRY_COMPARE(m_server.openConnections(), 0);
}

void WebLinkCheckTest::commandLineAsksTheWebWhenOnline()
{
    QTemporaryDir site;
    // One page with a button to a good address and a button to a missing one.
    QVERIFY(writeBytes(site.filePath("index.qvif"),
                       TestPage()
                           .title("Home")
                           .button(1, "Fine", m_server.url("/ok.qvif"))
                           .button(2, "Gone", m_server.url("/missing.qvif"))
                           .bytes()));
    // Runs the program with --check-site on the temporary site plus the given options, and returns
    // its exit code and standard output.
    const auto run = [&](const QStringList &options) {
        QProcess process;
        process.start(QStringLiteral(QUORVANE_BINARY),
                      QStringList{"--check-site", site.path()} + options);
        // The server answers from this event loop while the program runs.
        QSignalSpy finished(&process, &QProcess::finished);
        // Waiting through the spy lets this process keep answering the child's requests.
        finished.wait(30000);
        return std::pair(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()));
    };
    const qsizetype before = m_server.requests().size();
    // Without --online the check stays offline: exit code 0, no problems, and no request reaches
    // the server.
    QCOMPARE(run({}), std::pair(0, QString("0 problems in 1 page\n")));
    QCOMPARE(m_server.requests().size(), before);
    // With --online the 404 becomes the one problem, printed as file, place, category and message,
    // and the exit code is 1.
    QCOMPARE(run({"--online"}),
             std::pair(1, "index.qvif:Button 2: broken-link: \"" + m_server.url("/missing.qvif") +
                              "\": answered 404 Not Found\n1 problem in 1 page\n"));
}

QTEST_MAIN(WebLinkCheckTest)
#include "tst_web_link_check.moc"
