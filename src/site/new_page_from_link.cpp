/*
 * Creates the page a link names when its file is missing. The link is resolved against the page's
 * address and completed to a page file. Only a local path that does not exist yet is kept. That
 * page is written empty but for its title, its folder made as needed, and then opened in the
 * window.
 */
#include "site/new_page_from_link.h"

#include "app/common_dialog.h"
#include "app/elements.h"
#include "app/page_window.h"
#include "browser/address.h"
#include "browser/site_reference.h"
#include "page/page.h"
#include "page/page_writer.h"
#include "page/whole_file.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> missingPageOfLink(const QString &link, const QString &pageAddress)
{
    // An empty link leads nowhere, so there is no page to make.
    if (link.isEmpty())
        return std::nullopt;
    const std::optional<QUrl> url =
        urlOfAddress(completePageAddress(resolveSiteReference(link, pageAddress)));
    if (!url || !url->isLocalFile())
        return std::nullopt;
    const QString path = QDir::cleanPath(url->toLocalFile());
    if (QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

std::optional<QString> createEmptyPage(const QString &path, const QString &title)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return PageWindow::tr("the folder %1 cannot be made")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    Page page;
    page.title = title;
    const QByteArray bytes = encodePageText(writePage(page));
    return writeWholeFile(path, bytes);
}

void newPageFromLink(PageWindow &window)
{
    // In browser mode, no element counts as selected, so only the status line answers.
    PageElement *element = window.browserMode() ? nullptr : window.selectedElement();
    const std::optional<QString> path =
        element ? missingPageOfLink(element->tag(), window.pageAddress()) : std::nullopt;
    if (!path) {
        window.showStatus(
            PageWindow::tr("Select an element whose link names a page of this computer that does "
                           "not exist yet"));
        return;
    }
    QString title;
    // A button's or label's caption names the page, and any other element gives the file's base
    // name: "notes.old.qvif" gives "notes.old".
    if (const auto *button = dynamic_cast<const ElementButton *>(element))
        title = button->caption();
    else if (const auto *label = dynamic_cast<const ElementLabel *>(element))
        title = label->caption();
    else
        title = QFileInfo(*path).completeBaseName();
    // Declining stops before any folder or file is made.
    if (!window.askToSaveChanges())
        return;
    if (const std::optional<QString> failure = createEmptyPage(*path, title)) {
        window.commonDialog().showError(&window, PageWindow::tr("New Page from Link"),
                                        PageWindow::tr("%1 could not be made: %2")
                                            .arg(QDir::toNativeSeparators(*path), *failure));
        return;
    }
    window.openPageFile(*path);
}
