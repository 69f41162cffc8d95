// The window's side of its page files: what PageFiles asks of it.

#include "app/main_window.h"

#include "app/debug_view.h"
#include "app/missing_pictures.h"
#include "app/page_pictures.h"
#include "browser/browser_strip.h"
#include "browser/picture_queue.h"
#include "editor/editor.h"
#include "editor/pasted_references.h"
#include "editor/picture_reference.h"
#include "editor/window_references.h"
#include "page/page_writer.h"

#include <QAction>
#include <QFrame>
#include <QPushButton>

// The document's current page in the text form that writePage produces.
QString Form1::pageText() const
{
    return writePage(m_document->page());
}

void Form1::enterEditorModeForOpen()
{
    // Already in editor mode, it returns before touching menus, panels or the title.
    if (!BrowserMode)
        return;
    BrowserMode = false;
    m_menus.mnuInternet->setChecked(false);
    m_menus.mnuWorkspace->setChecked(true);
    UnlockElements();
    Picture1->show();
    Picture2->show();
    m_strip->pctInternet->hide();
    // The layout is recomputed only after the browser strip is hidden and both picture areas are
    // shown, so it works with the editor's set of widgets.
    Form_Resize();
    updateBrowserCommands();
    // The title names the page as the editor does, also when the Open dialog is cancelled.
    refreshWindowTitle();
}

void Form1::endNavigation()
{
    m_navigation->endNavigation();
}

void Form1::startNewPage()
{
    // ClearPage empties every slot and forgets the page's address and file; the steps after it put
    // the window into its editing state.
    ClearPage();
    UnlockElements();
    Picture1->show();
    Picture2->show();
    updateBrowserCommands();
}

void Form1::holdApply(bool held)
{
    // True disables Apply; false enables it again.
    cmdApply->setEnabled(!held);
}

void Form1::showPageReading(const PageReading &reading)
{
    ::showPageReading(
        {*this, pictureRequests(), *lstPictureUrls, [this] { return m_pageGeneration; }}, reading);
}

void Form1::showSavedText(const QString &text)
{
    RTB->setSavedText(text);
}

QList<ShownPicture> Form1::picturesShown() const
{
    return shownPictures(*this);
}

void Form1::followRewrittenReferences(const ReferenceRewrite &rewrite)
{
    rewriteWindowReferences(*this, m_editor->propertyPanels(), rewrite);
}

// Asks for the relative pictures that show nothing, unless they are asked for already.
void Form1::askForPicturesAgain()
{
    PictureQueue &queue = *m_pictureQueue;
    for (const PictureRequest &request : relativePicturesNotShown(*this)) {
        bool waiting = false;
        // Each candidate is compared with every queued row on both reference and target; a row
        // with the same reference but another target does not count, so that target is still
        // queued.
        for (qsizetype row = 0; row < queue.size() && !waiting; ++row)
            waiting = queue.at(row).reference == request.reference &&
                      queue.at(row).target == request.target;
        if (!waiting)
            queue.append(request.reference, request.target, editedPageAddress(request.reference));
    }
}

QString Form1::editedPageAddress(const QString &reference) const
{
    // A page with neither address nor file uses the base adopted from elsewhere, which ClearPage
    // empties.
    if (pageAddress().isEmpty() && pageFilePath().isEmpty())
        return m_adoptedBase;
    return pictureBaseFor(reference, pageAddress(), pageFilePath());
}

QString Form1::referenceBase() const
{
    const QString base = referenceBaseOf(pageAddress(), pageFilePath());
    // The same fallback as editedPageAddress: when neither address nor file gives a base, the
    // adopted base stands in.
    return base.isEmpty() ? m_adoptedBase : base;
}
