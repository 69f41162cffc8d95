#pragma once

#include "app/loader.h"
#include "document/reference_rewrite.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class FileWatch;
class PageWindow;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class RecoveryCopy;
class UnsavedChanges;
struct PageReading;
struct ShownPicture;

// What the page files need of the window beyond what every feature sees of it.
class PageFilesHost
{
public:
    // A navigation still running ends without building its page.
    virtual void endNavigation() = 0;
    // Browser mode gives way to editor mode, the page kept.
    virtual void enterEditorModeForOpen() = 0;
    // Every slot back to the template, the page's file and address forgotten.
    virtual void ClearPage() = 0;
    // File > New: a cleared page in editor mode, with the editor's strips.
    virtual void startNewPage() = 0;
    // Apply waits while a page is built: the panel is filled from the page once it is whole.
    virtual void holdApply(bool held) = 0;
    virtual void showPageReading(const PageReading &reading) = 0;
    // The debug view shows what Save wrote, or would have written.
    virtual void showSavedText(const QString &text) = 0;
    // What the page's relative references lead from.
    virtual QString referenceBase() const = 0;
    // The pictures the page shows, each once, with the reference that named it.
    virtual QList<ShownPicture> picturesShown() const = 0;
    // The panels and the picture sources follow references that Save rewrote.
    virtual void followRewrittenReferences(const ReferenceRewrite &rewrite) = 0;
    // Asks again for the relative pictures that show nothing, from the page's new folder.
    virtual void askForPicturesAgain() = 0;
    virtual void refreshWindowTitle() = 0;

protected:
    ~PageFilesHost() = default;
};

// The page's file: New, Open, Save and Save As, the unsaved changes and their recovery copy, and
// the bar that tells that another program changed the file.
class PageFiles : public QObject
{
    Q_OBJECT
public:
    // Keeps the unsaved changes of the window's undo stack for recovery from the start.
    PageFiles(PageWindow &window, PageFilesHost &host);
    ~PageFiles() override;

    // The bar that tells that the page's file was changed by another program.
    QFrame *createChangedOnDiskBar(QWidget *form);

    // Where recovery copies are kept.
    static QString recoveryDirectory();
    bool hasUnsavedChanges() const;
    // Offers to save unsaved changes and tells whether the command may go on.
    bool askToSaveChanges();
    // Nothing is left to recover: the page is cleared or the window closes.
    void forgetUnsavedChanges();
    // Offers the unsaved changes that an ended run of the program left; true when one was
    // recovered onto the canvas.
    bool offerRecovery();

    QString ReadSetting(const QString &path, const QString &pattern) const;
    // Builds the page from the file; tells what kept the file from giving a page, if anything.
    std::optional<PageFileProblem> LoadPage(const QString &path);
    void mnuNew_Click();
    void mnuOpen_Click();
    void openPageFile(const QString &path);
    void mnuSave_Click();
    void mnuSaveAs_Click();
    // Saves the page to its own file at once, or through the Save dialog when it has none (a new
    // page, a page taken from the web); true when the page was written.
    bool savePage();
    // Saves through the Save dialog; true when the page was written.
    bool savePageAs();
    // The file is watched from then on for changes made by other programs.
    void setPageFilePath(const QString &path);
    // Where the Save dialog starts: the page's own file, or "Untitled.qvif" in the documents
    // folder.
    QString suggestedSavePath() const;

private:
    // The page text as Save writes it.
    QString pageText() const;
    void pageFileChangedOnDisk();
    void reloadChangedPage();
    // Asked before the page's own file is replaced when another program has changed it since.
    bool mayOverwrite(const QString &path);
    // Another program removed the page's file: the window holds the only copy of the page.
    bool pageFileRemoved() const;
    // Writes the page to the file, asking first where the file is not the page's own; true when
    // it was written.
    bool savePageTo(const QString &path);
    // The page now lives in the file: Save offers it, its relative references lead from its
    // folder, and the Open dialog starts there.
    void belongToFile(const QString &path);
    // Loads a page file onto the cleared canvas and says in the status bar when it gives no page.
    void loadPageFile(const QString &path);
    // Says so and answers true when the path names something other than a file, such as a pipe.
    bool refuseIrregularFile(const QString &path);

    PageWindow &m_window;
    PageFilesHost &m_host;
    std::unique_ptr<RecoveryCopy> m_recoveryCopy;
    UnsavedChanges *m_unsavedChanges = nullptr;
    FileWatch *m_fileWatch = nullptr;
    QFrame *fileChangedBar = nullptr;
    QLabel *lblFileChanged = nullptr;
    QPushButton *cmdReloadChanged = nullptr;
    // The page's file holds more than the canvas shows: it was not read whole as a page.
    bool m_pageFileReadInPart = false;
    // The folder of the last page opened or saved, where the Open dialog starts.
    QString m_lastPageFolder;
};
