/*
 * Sets up one browsing test in a fixed order: start empties the shared web cache, makes a
 * temporary site folder and a server that serves it, then builds the window, scripts its dialogs,
 * shortens its idle timeouts and waits until it is shown. Tests then put files in the site with
 * serve, build addresses with url and browse with goTo. stop drops the window, the server and the
 * site in the reverse of the order start made them.
 */
#pragma once

#include "app/page_window.h"
#include "browser/inet.h"
#include "browser/picture_queue.h"
#include "support/empty_web_cache.h"
#include "support/http_server.h"
#include "support/scripted_dialogs.h"
#include "support/window_controls.h"
#include "support/window_parts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A shown window and a site of files that the test's own server serves on 127.0.0.1. The window
// gives up on a silent server after a second, pages and pictures alike.
struct BrowsingFixture
{
    std::unique_ptr<QTemporaryDir> site;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<PageWindow> window;
    ScriptedDialogs *dialogs = nullptr;

    void start()
    {
        using namespace std::chrono_literals;
        QVERIFY(emptyWebCache());
        site = std::make_unique<QTemporaryDir>();
        server = std::make_unique<HttpServer>();
        server->setRoot(site->path());
        QVERIFY(server->listen());
        window = createPageWindow();
        dialogs = scriptDialogs(*window);
        transfer(*window).setIdleTimeout(1000ms);
        pictureRequests(*window).setIdleTimeout(1000ms);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
    }

    void stop()
    {
        window.reset();
        server.reset();
        site.reset();
    }

    void serve(const QString &path, const QByteArray &bytes) const
    {
        // The path is a URL path such as "/pics/a.png"; dropping its first character makes it
        // relative to the site folder, so it must start with "/".
        const QString file = site->filePath(path.mid(1));
        // Makes the parent folders first, so that a nested path such as "/a/b/c.png" can be served
        // without setting them up.
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
    }

    QString url(const QString &path) const { return server->url(path); }

    // Types the address and presses Go.
    void goTo(const QString &address) const
    {
        control<QLineEdit>(*window, "txtAddress")->setText(address);
        QTest::mouseClick(control<QPushButton>(*window, "cmdGo"), Qt::LeftButton);
    }

    QString addressShown() const { return control<QLineEdit>(*window, "txtAddress")->text(); }
};
