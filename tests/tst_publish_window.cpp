// File > Publish Site... in the real window: the address remembered per site, Preview, Publish to a
// real Apache with the results listed, a publish cancelled midway (its progress counting the files
// as the command line does, the status bar saying it publishes) or while the server is asked what
// it holds, a folder of no pages refused, and no keyring to remember the password in (as in the
// tests, with no session bus): asked again, with no hang. Its user name and password are not
// ASCII, as the server receives them in UTF-8.

#include "app/elements.h"
#include "app/page_window.h"
#include "document/page_document.h"
#include "site/publish_site_command.h"
#include "site/publish_site_dialog.h"
#include "site/site_publisher.h"
#include "support/apache_server.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

// Drives the window's Publish Site command end to end against a local Apache server, with its
// dialogs answered from queues in ScriptedDialogs. Each test pushes folderAnswers, publishAnswers
// or saveChangesAnswers before triggering the menu action. Afterwards it reads what the dialogs
// were opened with (folderStarts, publishStarts) and the errors and questions they showed. init
// gives each test an empty "site" folder on the server, a fresh copy of the example site, cleared
// publish settings and a new window with index.qvif open. Because the publish runs asynchronously,
// results and progress are polled through the PublishSiteCommand, which is found by object name.
const QString User = QStringLiteral("éditeur");
// Holds accented letters, a colon, a euro sign and a space, and the server is started with exactly
// these credentials, so a publish succeeds only if they arrive unchanged.
const QString Password = QStringLiteral("fenêtre pässwörd:€ x");

// Returns the text of each row of the results dialog's "publishResults" list, in order, or an
// empty list when the dialog has no such child, so that comparisons fail instead of dereferencing
// null.
QStringList listed(const QDialog *results)
{
    QStringList lines;
    const auto *list = results->findChild<QListWidget *>(QStringLiteral("publishResults"));
    for (int i = 0; list && i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace

// QTest runs initTestCase once, then each test slot in declaration order with init before it and
// cleanup after it; each _data slot supplies the rows for the slot of the same name.
class PublishWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void previewThenPublish();
    void cancelledMidwayIsCompletedNextTime_data();
    void cancelledMidwayIsCompletedNextTime();
    void cancelledWhileAskingTheServerSaysSo();
    void folderOfNoPagesIsRefused();
    void unsavedChangesAreOfferedToBeSaved_data();
    void unsavedChangesAreOfferedToBeSaved();
    void noKeyringAsksAgain();
    void failedPublishIsAskedAgainFilledIn_data();
    void failedPublishIsAskedAgainFilledIn();
    void dialogTakesWhatTheCommandLineTakes_data();
    void dialogTakesWhatTheCommandLineTakes();

private:
    QAction *publishAction() const;
    // The address every test publishes to is the server's "site" folder, which init recreates
    // empty.
    QString address() const { return m_apache.url(QStringLiteral("site/")).toString(); }
    PublishSiteCommand *sitePublish() const
    {
        // The command is looked up by object name; results() and the progress dialog are read
        // through it and are null while not shown, as the QTRY checks on them rely.
        return control<PublishSiteCommand>(*m_window, "sitePublish");
    }
    QDialog *results() const { return sitePublish()->results(); }

    // The server lives for the whole run, while the folder, the window and the dialog script are
    // replaced in init.
    ApacheServer m_apache;
    // Holds the copy of the example site, and resetting it in cleanup deletes that copy.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PageWindow> m_window;
    ScriptedDialogs *m_dialogs = nullptr;
    // The copied site folder, given to the scripted folder dialog as its answer.
    QString m_site;
};

void PublishWindowTest::initTestCase()
{
    // The whole test case is skipped when the Apache setup lacks something, and the message names
    // what is missing.
    if (const QString missing = ApacheServer::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral("; scripts/test.sh installs it")));
    // The server is started once for all tests and requires this user name and password.
    QVERIFY2(m_apache.start(User, Password), qPrintable(m_apache.error()));
}

void PublishWindowTest::init()
{
    // Emptying the document root keeps files published by an earlier test from being counted as
    // already present or found by a check.
    QDir(m_apache.documentRoot()).removeRecursively();
    QVERIFY(m_apache.makeFolder(QStringLiteral("site")));
    // A new temporary directory per test means the 40 page copies made in
    // cancelledMidwayIsCompletedNextTime do not reach later tests.
    m_folder = std::make_unique<QTemporaryDir>();
    m_site = m_folder->filePath(QStringLiteral("site"));
    // cp -r exits with 0 on success, and the example folder comes from the source tree through
    // QUORVANE_SOURCE_DIR.
    QCOMPARE(QProcess::execute(QStringLiteral("cp"),
                               {QStringLiteral("-r"),
                                QStringLiteral(QUORVANE_SOURCE_DIR "/examples/site"), m_site}),
             0);
    // Removing the Publish group forgets addresses and user names remembered by earlier tests;
    // noKeyringAsksAgain reads the same settings file later.
    QSettings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"))
        .remove(QStringLiteral("Publish"));
    m_window = createPageWindow();
    m_dialogs = scriptDialogs(*m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // previewThenPublish expects the folder dialog to start at this page's folder.
    m_window->openPageFile(m_site + QStringLiteral("/index.qvif"));
}

void PublishWindowTest::cleanup()
{
    // The server is resumed first because a test may pause it and then fail before resuming, which
    // would leave later tests facing a silent server.
    m_apache.resume();
    m_window.reset();
    m_folder.reset();
}

// The File menu's actions are searched by object name, returning null when the action is absent,
// which previewThenPublish checks before use.
QAction *PublishWindowTest::publishAction() const
{
    const auto *file = control<QMenu>(*m_window, "mnuFile");
    for (QAction *action : file->actions()) {
        if (action->objectName() == QLatin1String("mnuPublishSite"))
            return action;
    }
    return nullptr;
}

void PublishWindowTest::previewThenPublish()
{
    QAction *action = publishAction();
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Publish Site..."));

    // Preview: the list of what a publish would do, and nothing changed.
    m_dialogs->folderAnswers << m_site;
    // The fields are address, user, password, remember (read back as remember in
    // noKeyringAsksAgain) and a last flag that, when true, makes the run a preview titled
    // "Preview".
    m_dialogs->publishAnswers << CommonDialog::PublishChoice{address(), User, Password, false,
                                                             true};
    action->trigger();
    // The publish runs asynchronously, so the test waits up to 30 seconds for its results dialog.
    QTRY_VERIFY_WITH_TIMEOUT(results(), 30000);
    QCOMPARE(m_dialogs->folderStarts.first(), m_site);
    QCOMPARE(results()->windowTitle(), QStringLiteral("Preview"));
    QVERIFY(listed(results()).contains(QStringLiteral("upload index.html")));
    // The example site gives 11 files, and since the server folder starts empty, nothing is
    // deleted.
    QCOMPARE(
        results()->findChild<QLabel *>(QStringLiteral("publishSummary"))->text(),
        QStringLiteral("A publish to %1 would upload 11 files and delete 0; nothing was changed")
            .arg(address()));
    // A preview must leave the server folder empty.
    QVERIFY(QDir(m_apache.documentRoot() + QStringLiteral("/site")).isEmpty());
    results()->close();
    // Waiting until the closed dialog is gone ensures the next results() is the publish's own
    // dialog and not the preview's.
    QTRY_VERIFY(!results());

    // Publish: the address and user name are offered again for this site, the password is not.
    m_dialogs->folderAnswers << m_site;
    m_dialogs->publishAnswers << CommonDialog::PublishChoice{address(), User, Password, false,
                                                             false};
    action->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(results(), 30000);
    // publishStarts records what each publish dialog was opened with; entry 1 is this second
    // dialog, filled in with the remembered address and user but an empty password.
    QCOMPARE(m_dialogs->publishStarts.at(1).address, address());
    QCOMPARE(m_dialogs->publishStarts.at(1).user, User);
    QCOMPARE(m_dialogs->publishStarts.at(1).password, QString());
    const QString summary =
        QStringLiteral("Published 11 files to %1 (11 uploaded, 0 deleted)").arg(address());
    QCOMPARE(results()->findChild<QLabel *>(QStringLiteral("publishSummary"))->text(), summary);
    QCOMPARE(m_window->statusText(), summary);
    // The list has one line per uploaded file, 11 in all.
    QCOMPARE(listed(results()).size(), 11);
    QVERIFY(QFileInfo(m_apache.documentRoot() + QStringLiteral("/site/gallery.html")).isFile());
    QVERIFY(!sitePublish()->running());
    QVERIFY(m_dialogs->errors.isEmpty());

    // A wrong password is said, and nothing is done.
    m_dialogs->folderAnswers << m_site;
    // The address and user are right but the password is not; the error names a LOCK request to
    // the address as the one refused.
    m_dialogs->publishAnswers << CommonDialog::PublishChoice{address(), User, "wrong", false,
                                                             false};
    action->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->errors.size(), 1, 30000);
    QVERIFY2(m_dialogs->errors.first().startsWith(
                 QStringLiteral(
                     "Site not published: 127.0.0.1 refused the user name and password (LOCK %1")
                     .arg(address())),
             qPrintable(m_dialogs->errors.first()));
}

void PublishWindowTest::cancelledMidwayIsCompletedNextTime_data()
{
    // The "silent" flag decides whether the server is paused just after the first upload, so that
    // later requests get no answer.
    QTest::addColumn<bool>("silent");
    QTest::newRow("the server answering") << false;
    // Cancel ends the transfers under way at once rather than waiting for their time to run out.
    QTest::newRow("the server silent") << true;
}

void PublishWindowTest::cancelledMidwayIsCompletedNextTime()
{
    QFETCH(bool, silent);
    // Enough pages that the publish is still under way after its first upload.
    QFile home(m_site + QStringLiteral("/index.qvif"));
    QVERIFY(home.open(QIODevice::ReadOnly));
    const QByteArray page = home.readAll();
    home.close();
    // Adding 40 copies of the home page to the 11 files of the example makes 51 files to upload,
    // the total each progress signal must report.
    for (int i = 0; i < 40; ++i) {
        QFile copy(m_site + QStringLiteral("/copy%1.qvif").arg(i));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(page);
    }
    m_dialogs->folderAnswers << m_site;
    m_dialogs->publishAnswers << CommonDialog::PublishChoice{address(), User, Password, false,
                                                             false};
    publishAction()->trigger();
    // The publisher appears as a child of the command once the publish has begun, so the test
    // waits for it before connecting to its progress signal.
    SitePublisher *publisher = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((publisher = sitePublish()->findChild<SitePublisher *>()) != nullptr,
                             30000);
    QList<int> totals;
    QString status;
    bool cancelled = false;
    bool shownAgain = false;
    // The handler records every total; on the first finished file it notes the status text, pauses
    // the server when silent, and presses Cancel. A later signal that arrives while the progress
    // dialog is visible marks it as shown again.
    connect(publisher, &SitePublisher::progress, this, [&, this](int done, int total) {
        totals << total;
        if (cancelled && sitePublish()->progress() && sitePublish()->progress()->isVisible())
            shownAgain = true;
        // As the user presses Cancel, once the server has stopped answering.
        if (done == 1 && sitePublish()->progress() && !cancelled) {
            status = m_window->statusText();
            if (silent)
                QVERIFY(m_apache.pause());
            cancelled = true;
            // The first QPushButton child of the progress dialog is taken as its Cancel button.
            sitePublish()->progress()->findChild<QPushButton *>()->click();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(cancelled, 30000);
    // At once, not when the server's time runs out.
    QTRY_VERIFY_WITH_TIMEOUT(results(), 10000);
    // The server is resumed here so that the second publish below is answered.
    m_apache.resume();
    QVERIFY(!shownAgain);
    QVERIFY(!sitePublish()->progress() || !sitePublish()->progress()->isVisible());
    const QString summary =
        results()->findChild<QLabel *>(QStringLiteral("publishSummary"))->text();
    QVERIFY2(summary.startsWith(QLatin1String("Publish cancelled: ")), qPrintable(summary));
    QVERIFY(summary.endsWith(QLatin1String("the next publish completes it")));
    // The files to upload, as the command line counts them: not the folder made first.
    QVERIFY(!totals.isEmpty());
    // Every signal reported the same total: 51, that is 11 plus 40, with the folder created first
    // not counted.
    QCOMPARE(totals, QList<int>(totals.size(), 51));
    QCOMPARE(status, QStringLiteral("Publishing %1 to %2...").arg(m_site, address()));
    results()->close();

    m_dialogs->folderAnswers << m_site;
    m_dialogs->publishAnswers << CommonDialog::PublishChoice{address(), User, Password, false,
                                                             false};
    publishAction()->trigger();
    // Completion is when results are shown and the command is no longer running.
    QTRY_VERIFY_WITH_TIMEOUT(results() && !sitePublish()->running(), 30000);
    QVERIFY2(m_window->statusText().startsWith(
                 QStringLiteral("Published 51 files to %1").arg(address())),
             qPrintable(m_window->statusText()));
    // The cancelled run had already uploaded at least one file, so fewer than 51 are left to
    // upload this time.
    QVERIFY(!m_window->statusText().contains(QLatin1String("(51 uploaded")));
}

void PublishWindowTest::cancelledWhileAskingTheServerSaysSo()
{
    // The server does not answer; the user gives up while it is asked what it holds.
    QVERIFY(m_apache.pause());
    m_dialogs->folderAnswers << m_site;
    m_dialogs->publishAnswers << CommonDialog::PublishChoice{address(), User, Password, false,
                                                             false};
    publishAction()->trigger();
    // The test polls until the progress dialog shows the label of the stage that asks the server
    // what it holds.
    QTRY_VERIFY_WITH_TIMEOUT(sitePublish()->progress() &&
                                 sitePublish()->progress()->labelText() ==
                                     QLatin1String("Asking the server what it holds..."),
                             30000);
    sitePublish()->progress()->findChild<QPushButton *>()->click();
    QTRY_VERIFY_WITH_TIMEOUT(results(), 10000);
    m_apache.resume();
    // Nothing was uploaded or deleted, the list says so in one line, and the server folder stays
    // empty.
    QCOMPARE(results()->findChild<QLabel *>(QStringLiteral("publishSummary"))->text(),
             QStringLiteral("Publish cancelled: 0 uploaded, 0 deleted; the next publish "
                            "completes it"));
    QCOMPARE(listed(results()),
             QStringList{"Publish cancelled before any file was uploaded or deleted."});
    QVERIFY(QDir(m_apache.documentRoot() + QStringLiteral("/site")).isEmpty());
}

void PublishWindowTest::unsavedChangesAreOfferedToBeSaved_data()
{
    // "given" holds a SaveChangesAnswer, stored as an int in the data table and converted back in
    // the test.
    QTest::addColumn<int>("given");
    // The title the server's home page has afterwards, or none when nothing was published.
    QTest::addColumn<QString>("published");
    QTest::newRow("saved, then published")
        << int(CommonDialog::SaveChangesAnswer::Save) << "Changed";
    // "Quorvane demo: home" is the title index.qvif has on disk, which a Discard publishes.
    QTest::newRow("published as the file is, the changes kept")
        << int(CommonDialog::SaveChangesAnswer::Discard) << "Quorvane demo: home";
    QTest::newRow("cancelled: nothing published")
        << int(CommonDialog::SaveChangesAnswer::Cancel) << "";
}

void PublishWindowTest::unsavedChangesAreOfferedToBeSaved()
{
    QFETCH(int, given);
    const auto answer = CommonDialog::SaveChangesAnswer(given);
    QFETCH(QString, published);
    // Editing the title and pressing Apply changes the document without saving it, so publishing
    // has to ask about the changes.
    control<QLineEdit>(*m_window, "txtTitle")->setText(QStringLiteral("Changed"));
    QTest::mouseClick(control<QPushButton>(*m_window, "cmdApply"), Qt::LeftButton);
    QVERIFY(m_window->hasUnsavedChanges());

    m_dialogs->folderAnswers << m_site;
    m_dialogs->saveChangesAnswers << answer;
    m_dialogs->publishAnswers << CommonDialog::PublishChoice{address(), User, Password, false,
                                                             false};
    publishAction()->trigger();
    // The comparison is made straight after trigger(), so the question is asked within the
    // triggered action, before any publish dialog.
    QCOMPARE(m_dialogs->questions, QStringList{"Save changes to index.qvif?"});
    // After a Cancel no publish dialog opens, nothing runs and the edit stays unsaved.
    if (published.isEmpty()) {
        QVERIFY(m_dialogs->publishStarts.isEmpty());
        QVERIFY(!sitePublish()->running());
        QVERIFY(m_window->hasUnsavedChanges());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(results(), 30000);
    QFile home(m_apache.documentRoot() + QStringLiteral("/site/index.html"));
    QVERIFY(home.open(QIODevice::ReadOnly));
    // The published home page carries "Changed" after a Save, or the title on disk after a
    // Discard.
    QVERIFY(home.readAll().contains("<title>" + published.toUtf8() + "</title>"));
    // A Discard publishes the file as it is yet keeps the edit unsaved, and in both cases the
    // window still holds the changed title.
    QCOMPARE(m_window->hasUnsavedChanges(), answer != CommonDialog::SaveChangesAnswer::Save);
    QCOMPARE(m_window->document().page().title, QStringLiteral("Changed"));
}

void PublishWindowTest::folderOfNoPagesIsRefused()
{
    // The empty folder is created inside the temporary directory, so cleanup removes it.
    const QString empty = m_folder->filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    m_dialogs->folderAnswers << empty;
    m_dialogs->publishAnswers << CommonDialog::PublishChoice{address(), User, Password, false,
                                                             false};
    publishAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs->errors.size(), 1, 30000);
    // The error names the folder, and nothing reaches the server.
    QCOMPARE(m_dialogs->errors.first(),
             QStringLiteral("Site not published: %1 holds no page files").arg(empty));
    QVERIFY(QDir(m_apache.documentRoot() + QStringLiteral("/site")).isEmpty());
    QVERIFY(!sitePublish()->running());
}

void PublishWindowTest::noKeyringAsksAgain()
{
    m_dialogs->folderAnswers << m_site;
    // Both flags are true: the first run is a preview and asks for the credentials to be
    // remembered.
    m_dialogs->publishAnswers << CommonDialog::PublishChoice{address(), User, Password, true, true};
    // The timer covers both triggers, so looking for a missing keyring must not hold the second
    // dialog back past 20 seconds.
    QElapsedTimer timer;
    timer.start();
    publishAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(results(), 30000);

    // Remembered as asked, yet with no keyring the password is asked again, soon.
    m_dialogs->folderAnswers << m_site;
    // Only the folder is answered this time, because the test needs only the opening of the
    // publish dialog, which publishStarts records.
    publishAction()->trigger();
    QCOMPARE(m_dialogs->publishStarts.size(), 2);
    QCOMPARE(m_dialogs->publishStarts.at(1).address, address());
    QVERIFY(m_dialogs->publishStarts.at(1).remember);
    QCOMPARE(m_dialogs->publishStarts.at(1).password, QString());
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));

    QVERIFY(m_window->statusText().endsWith(
        QLatin1String("there is no keyring to remember the password in: it will be asked again")));

    // The password is in no file of the program's.
    QSettings settings(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
    settings.sync();
    QFile file(settings.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY(written.contains(User.toUtf8()));
    QVERIFY(!written.contains(Password.toUtf8()));
}

void PublishWindowTest::failedPublishIsAskedAgainFilledIn_data()
{
    // The first answer: ADDRESS is the test's Apache's site.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error");
    // The password offered again: a refused one is not.
    QTest::addColumn<QString>("offered");
    // Only a refused password is left out when the dialog is asked again; an unusable address or
    // an unreachable server keeps the password filled in.
    QTest::newRow("a refused password")
        << "ADDRESS"
        << "wrong"
        << "Site not published: 127.0.0.1 refused the user name and password (LOCK"
        << "";
    QTest::newRow("an address that is none")
        << "ftp://127.0.0.1/site/" << Password
        << "Site not published: ftp://127.0.0.1/site/ is not an http or https address" << Password;
    // Port 1 has no server listening, which gives a connection failure rather than a refusal.
    QTest::newRow("a server not there") << "http://127.0.0.1:1/site/" << Password
                                        << "Site not published: cannot reach 127.0.0.1" << Password;
}

void PublishWindowTest::failedPublishIsAskedAgainFilledIn()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(QString, error);
    QFETCH(QString, offered);
    // Only the refused-password row uses the test's own address.
    address.replace(QStringLiteral("ADDRESS"), this->address());
    m_dialogs->folderAnswers << m_site;
    // Two answers are queued: the failing one, then a correct one for the dialog shown again after
    // the error.
    m_dialogs->publishAnswers << CommonDialog::PublishChoice{address, User, password, false, false}
                              << CommonDialog::PublishChoice{this->address(), User, Password, false,
                                                             false};
    publishAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(results(), 30000);
    // There is exactly one error, from the first attempt; the second answer then publishes the 11
    // files.
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY2(m_dialogs->errors.first().startsWith(error), qPrintable(m_dialogs->errors.first()));
    // Asked again as given, for the same folder, which is not asked for again.
    QCOMPARE(m_dialogs->folderStarts.size(), 1);
    QCOMPARE(m_dialogs->publishStarts.size(), 2);
    QCOMPARE(m_dialogs->publishStarts.at(1).address, address);
    QCOMPARE(m_dialogs->publishStarts.at(1).user, User);
    QCOMPARE(m_dialogs->publishStarts.at(1).password, offered);
    QVERIFY2(m_window->statusText().startsWith(
                 QStringLiteral("Published 11 files to %1").arg(this->address())),
             qPrintable(m_window->statusText()));
}

void PublishWindowTest::dialogTakesWhatTheCommandLineTakes_data()
{
    QTest::addColumn<QString>("address");
    // Why it cannot be published to, or empty when it can.
    QTest::addColumn<QString>("problem");
    // PORT: the test's Apache, which the site is then published to.
    QTest::newRow("a folder with spaces") << "http://127.0.0.1:PORT/dir with space/"
                                          << "";
    // Surrounding spaces and a missing trailing slash are still accepted.
    QTest::newRow("https") << " https://example.org/dav/site "
                           << "";
    QTest::newRow("a query") << "http://h/dav/?x=1"
                             << "http://h/dav/?x=1 has a query (?...) or a fragment (#...); give "
                                "the address of the WebDAV collection without them";
    QTest::newRow("a fragment") << "http://h/dav/#top"
                                << "http://h/dav/#top has a query (?...) or a fragment (#...); "
                                   "give the address of the WebDAV collection without them";
    QTest::newRow("not http") << "ftp://h/dav/"
                              << "ftp://h/dav/ is not an http or https address of a WebDAV "
                                 "collection";
    QTest::newRow("no scheme") << "h/dav/"
                               << "h/dav/ is not an http or https address of a WebDAV collection";
}

void PublishWindowTest::dialogTakesWhatTheCommandLineTakes()
{
    QFETCH(QString, address);
    QFETCH(QString, problem);
    // Only the first row holds PORT.
    address.replace(QStringLiteral("PORT"), QString::number(m_apache.port()));
    // The dialog is built directly rather than through the menu, with only the user name filled in
    // and both flags false.
    PublishSiteDialog dialog(m_window.get(), {{}, User, {}, false, false});
    const auto *said = dialog.findChild<QLabel *>(QStringLiteral("publishAddressProblem"));
    auto *publish = dialog.findChild<QPushButton *>(QStringLiteral("publishButton"));
    auto *preview = dialog.findChild<QPushButton *>(QStringLiteral("publishPreview"));
    QVERIFY(said && publish && preview);
    // Nothing typed yet: nothing to say.
    QVERIFY(!publish->isEnabled());
    QVERIFY(said->isHidden());

    // The address is typed key by key as a user would, and the buttons and the label are checked
    // once all of it is in.
    QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("publishAddress")), address);
    QCOMPARE(publish->isEnabled(), problem.isEmpty());
    QCOMPARE(preview->isEnabled(), problem.isEmpty());
    QCOMPARE(said->isHidden(), problem.isEmpty());
    QCOMPARE(said->text(), problem);
    // Only the address of the folder with spaces goes on to be published to.
    if (!address.contains(QLatin1String("dir with space")))
        return;

    // And publishes there as --publish does.
    QVERIFY(m_apache.makeFolder(QStringLiteral("dir with space")));
    m_dialogs->folderAnswers << m_site;
    // The dialog's choice carries the address as typed, spaces included, and the password is added
    // because none was typed.
    CommonDialog::PublishChoice choice = dialog.choice();
    choice.password = Password;
    m_dialogs->publishAnswers << choice;
    publishAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(results(), 30000);
    // On failure the status text is printed, showing why the file did not arrive.
    QVERIFY2(
        QFileInfo(m_apache.documentRoot() + QStringLiteral("/dir with space/index.html")).isFile(),
        qPrintable(m_window->statusText()));
}

// QTEST_MAIN supplies a main that creates the application and runs the test slots; the moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(PublishWindowTest)
#include "tst_publish_window.moc"
