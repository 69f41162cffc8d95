#include "browser/navigation.h"

#include "app/elements.h"
#include "app/menu_actions.h"
#include "app/page_window.h"
#include "app/tag.h"
#include "browser/address.h"
#include "browser/address_box.h"
#include "browser/browser_mouse.h"
#include "browser/browser_strip.h"
#include "browser/inet.h"
#include "browser/module1.h"
#include "browser/page_download.h"
#include "browser/picture_queue.h"
#include "browser/site_reference.h"
#include "browser/transfer_limits.h"
#include "page/page_text.h"
#include "page/regular_file.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <utility>

Navigation::Navigation(PageWindow &window, NavigationHost &host, BrowserStrip &strip,
                       const MenuActions &menus, PictureQueue &pictures)
    : QObject(&window), m_window(window), m_host(host), m_strip(strip), m_menus(menus),
      m_pictures(pictures), m_inet(std::make_unique<Inet>())
{
    // Owned here, a child only so that tests find it by name.
    m_inet->setParent(this);
    m_inet->setObjectName(QStringLiteral("transfer"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Navigation::Timer1_Timer);
    connect(m_strip.Command3, &QPushButton::clicked, this, &Navigation::Command3_Click);
    connect(m_strip.cmdGo, &QPushButton::clicked, this, &Navigation::cmdGo_Click);
}

Navigation::~Navigation() = default;

void Navigation::connectBrowsing(PictureNotice *pictureNotice)
{
    connect(m_strip.Command1, &QPushButton::clicked, this, &Navigation::Command1_Click);
    connect(m_strip.Command2, &QPushButton::clicked, this, &Navigation::Command2_Click);
    m_browserMouse = std::make_unique<BrowserMouse>(m_window, m_menus.mnuBack, m_menus.mnuForward);
    m_pictureNotice = pictureNotice;
    connect(m_inet.get(), &Inet::progressed, this, [this](const QString &address, qint64 received) {
        if (m_navigating)
            m_window.showStatus(loadingProgress(address, received));
    });

    m_pictureProgress = new QLabel(m_window.statusBar());
    m_pictureProgress->setObjectName(QStringLiteral("pictureProgress"));
    m_pictureProgress->hide();
    m_window.statusBar()->addPermanentWidget(m_pictureProgress);
    connect(&m_pictures, &PictureQueue::changed, this, [this] {
        m_pictureProgress->setVisible(m_pictures.batchSize() > 0);
        m_pictureProgress->setText(
            tr("Pictures: %1 of %2").arg(m_pictures.takenCount()).arg(m_pictures.batchSize()));
        m_host.updateBrowserCommands();
    });
    Timer1->start();
}

void Navigation::updateCommands()
{
    const bool browsing = m_window.browserMode();
    if (!browsing)
        m_browserMouse->forgetLink();
    m_strip.Command1->setEnabled(m_history.canGoBack());
    m_strip.Command2->setEnabled(m_history.canGoForward());
    m_menus.mnuBack->setEnabled(browsing && m_history.canGoBack());
    m_menus.mnuForward->setEnabled(browsing && m_history.canGoForward());
    m_menus.mnuReload->setEnabled(browsing);
    m_menus.mnuReloadFromServer->setEnabled(browsing);
    m_menus.mnuStop->setEnabled(browsing && (m_navigating || !m_pictures.isEmpty()));
    m_menus.mnuEditPage->setEnabled(browsing);
}

void Navigation::navigateTo(const QString &address, NavigationKind how)
{
    // Whatever takes the page away offers first to save what the page holds unsaved.
    if (!m_window.askToSaveChanges())
        return;
    QString target = address;
    Navigate(target, how);
}

void Navigation::browse(const QString &address)
{
    m_strip.txtAddress->setText(address);
    navigateTo(address, NavigationKind::Go);
}

// Downloads the page at the address into the temporary page file and builds the canvas from that
// file, under the loading overlay. On return the caller's variable holds the completed address.
//
// A navigation asked for while another one runs further down the call stack (Go pressed twice, a
// link clicked while a slow page arrives or loads) does not run inside it: it stops the earlier
// download and waits its turn, and the earlier navigation then runs it instead of finishing its own
// page. The later navigation wins, and no page is ever built from two files.
void Navigation::Navigate(QString &address, NavigationKind how)
{
    QLineEdit *txtAddress = m_strip.txtAddress;
    if (!m_navigating) {
        m_addressBeforeNavigation = txtAddress->text();
        m_lastAddressBeforeNavigation = tagOf(txtAddress);
    }
    setTag(txtAddress, address);
    if (m_navigating) {
        m_pendingNavigation = PendingNavigation{address, how};
        address = completePageAddress(address);
        transfer().Stop();
        return;
    }

    m_navigating = true;
    m_navigationEnded = false;
    m_browserMouse->forgetLink();
    m_strip.showLoading();
    m_host.updateBrowserCommands();
    runNavigation(address, how);
    while (m_pendingNavigation && !m_navigationEnded) {
        PendingNavigation next = *std::exchange(m_pendingNavigation, std::nullopt);
        runNavigation(next.address, next.how);
    }
    m_strip.picLoading->hide();
    if (std::exchange(m_pageNoteShown, false))
        m_browserMouse->forgetLink();
    m_navigating = false;
    // Stopped, the window shows the page it had, with its address, and Reload reloads that page.
    if (std::exchange(m_navigationStopped, false)) {
        txtAddress->setText(m_window.pageAddress().isEmpty()
                                ? m_addressBeforeNavigation
                                : addressToShow(m_window.pageAddress()));
        setTag(txtAddress, m_lastAddressBeforeNavigation);
        m_window.showStatus(tr("Stopped"));
    }
    m_host.updateBrowserCommands();
    m_host.refreshWindowTitle();
}

void Navigation::runNavigation(QString &address, NavigationKind how)
{
    // Replaces what the last page left there, a "Stopped" or a failure, until the page is built.
    m_window.showStatus(tr("Loading %1").arg(completePageAddress(address)));
    m_pageFailureShown = false;
    m_pageNoteShown = false;
    PageSource source = PageSource::Revalidate;
    if (m_menus.mnuWorkOffline->isChecked())
        source = PageSource::Offline;
    else if (m_reloadFromServer)
        source = PageSource::Reload;
    if (m_strip.picLoading->isHidden())
        m_strip.showLoading();

    // Builds the canvas from the temporary page file as the download left it; false when a newer
    // command has taken over meanwhile.
    const auto build = [&](const PageDownload &page) {
        const TransferResult &download = page.transfer;
        // The pictures the page queues come through the cache as the page did.
        m_pictures.network().setUse(pictureUse(page, source, how == NavigationKind::Reload));
        // After a failure the temporary page file still holds the page downloaded last, which is
        // built again; it keeps the address it came from.
        if (download.ok())
            m_temporaryPageAddress = download.finalAddress;
        // With no page before, the canvas stays as it is: there is nothing to build again.
        if (!download.ok() && !readTemporaryPage(m_host.programDirectory(), TemporaryPageName)) {
            m_strip.txtAddress->setText(address);
            m_window.showStatus(tr("Could not load %1: %2").arg(address, download.reason));
            m_pageFailureShown = true;
            m_pageNoteShown = true;
            return true;
        }
        const std::optional<PageFileProblem> problem =
            m_host.showTemporaryPage(m_temporaryPageAddress);
        if (m_pendingNavigation || m_navigationEnded)
            return false;
        m_window.selectCanvas();
        // The address box names the page shown: after a failure, the page before, built again.
        const QString pageAddress = m_window.pageAddress();
        m_strip.txtAddress->setText(pageAddress.isEmpty() ? address : addressToShow(pageAddress));
        if (!download.ok()) {
            m_window.showStatus(tr("Could not load %1: %2").arg(address, download.reason));
            // The page before is built again; a note about its pictures must not hide why the
            // page asked for could not be shown.
            m_pageFailureShown = true;
            m_pageNoteShown = true;
        } else if (problem) {
            m_window.showStatus(describePageFileProblem(*problem, address));
            m_pageNoteShown = true;
        } else if (page.offlineCopy) {
            m_window.showStatus(offlineCopyMessage(*page.offlineCopy));
        }
        return true;
    };

    // A page the cache holds is shown at once, its pictures from the cache, and its server asked
    // about it afterwards: it is built again only when it has changed.
    std::optional<QByteArray> shown;
    // The page before, built again when the server turns the page down.
    const std::optional<QByteArray> before =
        readTemporaryPage(m_host.programDirectory(), TemporaryPageName);
    const QString addressBefore = m_temporaryPageAddress;
    if (source == PageSource::Revalidate && how != NavigationKind::Reload) {
        PageDownload copy;
        copy.transfer =
            downloadCachedCopy(transfer(), address, m_host.programDirectory(), TemporaryPageName);
        if (m_pendingNavigation || m_navigationEnded)
            return;
        if (copy.transfer.ok()) {
            copy.unchanged = true;
            if (!build(copy))
                return;
            m_strip.picLoading->hide();
            m_host.refreshWindowTitle();
            shown = readTemporaryPage(m_host.programDirectory(), TemporaryPageName);
        }
    }

    const PageDownload page = downloadThroughCache(transfer(), address, m_host.programDirectory(),
                                                   TemporaryPageName, source);
    if (m_pendingNavigation || m_navigationEnded)
        return;
    if (shown && !page.transfer.ok()) {
        // The server says the page is not there (an unreachable or failing server would have
        // left the copy standing): the page before comes back, as after any failed download.
        writeTemporaryPage(m_host.programDirectory(), TemporaryPageName, before);
        m_temporaryPageAddress = addressBefore;
    } else if (shown) {
        if (page.unchanged ||
            readTemporaryPage(m_host.programDirectory(), TemporaryPageName) == shown) {
            // What the download said while the server was asked is over.
            m_window.showStatus(page.offlineCopy ? offlineCopyMessage(*page.offlineCopy)
                                                 : QString());
            recordVisit(address, how);
            return;
        }
    }
    if (!build(page))
        return;
    // Only a page that arrived is a place in the history.
    if (page.transfer.ok())
        recordVisit(address, how);
}

void Navigation::recordVisit(const QString &address, NavigationKind how)
{
    switch (how) {
    case NavigationKind::Back:
        m_history.back();
        break;
    case NavigationKind::Forward:
        m_history.forward();
        break;
    case NavigationKind::Go:
    case NavigationKind::Link:
    case NavigationKind::Reload:
        m_history.visit(address);
        break;
    }
}

void Navigation::endNavigation()
{
    if (!m_navigating)
        return;
    m_navigationEnded = true;
    m_pendingNavigation.reset();
    transfer().Stop();
}

void Navigation::showPageOfEditor(const QString &file)
{
    const RegularFileReading page =
        readRegularFile(file, MaximumPageFileSize, SymbolicLinks::Follow);
    if (page.status != RegularFileReading::Status::Read)
        return;
    writeTemporaryPage(m_host.programDirectory(), TemporaryPageName, page.bytes);
    m_temporaryPageAddress = QUrl::fromLocalFile(file).toString();
    m_history.visit(m_temporaryPageAddress);
}

void Navigation::cmdGo_Click()
{
    navigateTo(m_strip.txtAddress->text(), NavigationKind::Go);
}

void Navigation::Command3_Click()
{
    navigateTo(tagOf(m_strip.txtAddress), NavigationKind::Reload);
}

void Navigation::reloadFromServer()
{
    m_reloadFromServer = true;
    Command3_Click();
    m_reloadFromServer = false;
}

// Back and forward download the page again, as Reload does; the history moves once it has arrived.
void Navigation::Command1_Click()
{
    if (const std::optional<QString> address = m_history.backAddress())
        navigateTo(*address, NavigationKind::Back);
}

void Navigation::Command2_Click()
{
    if (const std::optional<QString> address = m_history.forwardAddress())
        navigateTo(*address, NavigationKind::Forward);
}

void Navigation::mnuStop_Click()
{
    if (!m_window.browserMode())
        return;
    // Once the page has arrived it is being built on the canvas; that is let to finish.
    if (m_navigating && transfer().StillExecuting()) {
        m_navigationStopped = true;
        endNavigation();
    }
    if (!m_pictures.isEmpty()) {
        m_pictures.clear();
        m_window.showStatus(tr("Stopped"));
    }
}

void Navigation::followLink(PageElement *element)
{
    if (!element || element->tag().isEmpty())
        return;
    const QString target = resolveSiteReference(element->tag(), m_window.pageAddress());
    if (const QString refusal = refusalOf(target, m_window.pageAddress()); !refusal.isEmpty()) {
        // The link's address, shown while the pointer stays on it, would hide the refusal.
        m_browserMouse->forgetLink();
        m_window.showStatus(tr("Refused %1: %2").arg(target, refusal));
        return;
    }
    navigateTo(target, NavigationKind::Link);
}
