#include "app/main_window.h"

#include "app/canvas_area.h"
#include "app/tag.h"
#include "browser/address.h"
#include "browser/address_box.h"
#include "browser/browser_mouse.h"
#include "browser/browser_strip.h"
#include "browser/inet.h"
#include "browser/module1.h"
#include "browser/page_download.h"
#include "browser/picture_queue.h"

#include <QFrame>
#include <QLineEdit>

#include <utility>

void Form1::navigateTo(const QString &address, NavigationKind how)
{
    // Whatever takes the page away offers first to save what the page holds unsaved.
    if (!askToSaveChanges())
        return;
    QString target = address;
    Navigate(target, how);
}

void Form1::browse(const QString &address)
{
    m_strip->txtAddress->setText(address);
    navigateTo(address, NavigationKind::Go);
}

// Downloads the page at the address into the temporary page file and builds the canvas from that
// file, under the loading overlay. On return the caller's variable holds the completed address.
//
// A navigation asked for while another one runs further down the call stack (Go pressed twice, a
// link clicked while a slow page arrives or loads) does not run inside it: it stops the earlier
// download and waits its turn, and the earlier navigation then runs it instead of finishing its own
// page. The later navigation wins, and no page is ever built from two files.
void Form1::Navigate(QString &address, NavigationKind how)
{
    if (!m_navigating) {
        m_addressBeforeNavigation = m_strip->txtAddress->text();
        m_lastAddressBeforeNavigation = tagOf(m_strip->txtAddress);
    }
    setTag(m_strip->txtAddress, address);
    if (m_navigating) {
        m_pendingNavigation = PendingNavigation{address, how};
        address = completePageAddress(address);
        transfer().Stop();
        return;
    }

    m_navigating = true;
    m_navigationEnded = false;
    m_browserMouse->forgetLink();
    m_strip->picLoading->show();
    m_strip->picLoading->raise();
    updateBrowserCommands();
    runNavigation(address, how);
    while (m_pendingNavigation && !m_navigationEnded) {
        PendingNavigation next = *std::exchange(m_pendingNavigation, std::nullopt);
        runNavigation(next.address, next.how);
    }
    m_strip->picLoading->hide();
    m_navigating = false;
    // Stopped, the window shows the page it had, with its address, and Reload reloads that page.
    if (std::exchange(m_navigationStopped, false)) {
        m_strip->txtAddress->setText(pageAddress().isEmpty() ? m_addressBeforeNavigation
                                                             : addressToShow(pageAddress()));
        setTag(m_strip->txtAddress, m_lastAddressBeforeNavigation);
        showStatus(tr("Stopped"));
    }
    updateBrowserCommands();
    refreshWindowTitle();
}

void Form1::runNavigation(QString &address, NavigationKind how)
{
    // Replaces what the last page left there, a "Stopped" or a failure, until the page is built.
    showStatus(tr("Loading %1").arg(completePageAddress(address)));
    m_pageFailureShown = false;
    PageSource source = PageSource::Revalidate;
    if (m_menus.mnuWorkOffline->isChecked())
        source = PageSource::Offline;
    else if (m_reloadFromServer)
        source = PageSource::Reload;
    if (m_strip->picLoading->isHidden()) {
        m_strip->picLoading->show();
        m_strip->picLoading->raise();
    }

    // Builds the canvas from the temporary page file as the download left it; false when a newer
    // command has taken over meanwhile.
    const auto build = [&](const PageDownload &page) {
        const TransferResult &download = page.transfer;
        // The pictures the page queues come through the cache as the page did.
        m_pictureQueue->network().setUse(pictureUse(page, source, how == NavigationKind::Reload));
        // After a failure the temporary page file still holds the page downloaded last, which is
        // built again; it keeps the address it came from.
        if (download.ok())
            m_temporaryPageAddress = download.finalAddress;
        ClearPage();
        canvasArea->scrollToOrigin();
        setPageAddress(m_temporaryPageAddress);
        const std::optional<PageFileProblem> problem = LoadPage(temporaryPageFile());
        if (m_pendingNavigation || m_navigationEnded)
            return false;
        selectCanvas();
        // The address box names the page shown: after a failure, the page before, built again.
        m_strip->txtAddress->setText(pageAddress().isEmpty() ? address
                                                             : addressToShow(pageAddress()));
        if (!download.ok()) {
            showStatus(tr("Could not load %1: %2").arg(address, download.reason));
            // The page before is built again; a note about its pictures must not hide why the
            // page asked for could not be shown.
            m_pageFailureShown = true;
        } else if (problem) {
            showStatus(describePageFileProblem(*problem, address));
        } else if (page.offlineCopy) {
            showStatus(offlineCopyMessage(*page.offlineCopy));
        }
        return true;
    };

    // A page the cache holds is shown at once, its pictures from the cache, and its server asked
    // about it afterwards: it is built again only when it has changed.
    std::optional<QByteArray> shown;
    // The page before, built again when the server turns the page down.
    const std::optional<QByteArray> before =
        readTemporaryPage(programDirectory(), TemporaryPageName);
    const QString addressBefore = m_temporaryPageAddress;
    if (source == PageSource::Revalidate && how != NavigationKind::Reload) {
        PageDownload copy;
        copy.transfer =
            downloadCachedCopy(transfer(), address, programDirectory(), TemporaryPageName);
        if (m_pendingNavigation || m_navigationEnded)
            return;
        if (copy.transfer.ok()) {
            copy.unchanged = true;
            if (!build(copy))
                return;
            m_strip->picLoading->hide();
            refreshWindowTitle();
            shown = readTemporaryPage(programDirectory(), TemporaryPageName);
        }
    }

    const PageDownload page =
        downloadThroughCache(transfer(), address, programDirectory(), TemporaryPageName, source);
    if (m_pendingNavigation || m_navigationEnded)
        return;
    if (shown && !page.transfer.ok()) {
        // The server says the page is not there (an unreachable or failing server would have
        // left the copy standing): the page before comes back, as after any failed download.
        writeTemporaryPage(programDirectory(), TemporaryPageName, before);
        m_temporaryPageAddress = addressBefore;
    } else if (shown) {
        if (page.unchanged || readTemporaryPage(programDirectory(), TemporaryPageName) == shown) {
            // What the download said while the server was asked is over.
            showStatus(page.offlineCopy ? offlineCopyMessage(*page.offlineCopy) : QString());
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

void Form1::recordVisit(const QString &address, NavigationKind how)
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

void Form1::endNavigation()
{
    if (!m_navigating)
        return;
    m_navigationEnded = true;
    m_pendingNavigation.reset();
    transfer().Stop();
}

void Form1::cmdGo_Click()
{
    navigateTo(m_strip->txtAddress->text(), NavigationKind::Go);
}

void Form1::Command3_Click()
{
    navigateTo(tagOf(m_strip->txtAddress), NavigationKind::Reload);
}

// Back and forward download the page again, as Reload does; the history moves once it has arrived.
void Form1::Command1_Click()
{
    if (const std::optional<QString> address = m_history.backAddress())
        navigateTo(*address, NavigationKind::Back);
}

void Form1::Command2_Click()
{
    if (const std::optional<QString> address = m_history.forwardAddress())
        navigateTo(*address, NavigationKind::Forward);
}

void Form1::mnuStop_Click()
{
    if (!BrowserMode)
        return;
    // Once the page has arrived it is being built on the canvas; that is let to finish.
    if (m_navigating && transfer().StillExecuting()) {
        m_navigationStopped = true;
        endNavigation();
    }
    if (!m_pictureQueue->isEmpty()) {
        m_pictureQueue->clear();
        showStatus(tr("Stopped"));
    }
}

void Form1::followLink(PageElement *element)
{
    if (!element || element->tag().isEmpty())
        return;
    const QString target = resolveReference(element->tag(), pageAddress());
    if (const QString refusal = refusalOf(target, pageAddress()); !refusal.isEmpty()) {
        // The link's address, shown while the pointer stays on it, would hide the refusal.
        m_browserMouse->forgetLink();
        showStatus(tr("Refused %1: %2").arg(target, refusal));
        return;
    }
    navigateTo(target, NavigationKind::Link);
}
