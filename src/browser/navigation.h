#pragma once

#include "app/loader.h"
#include "browser/history.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class BrowserMouse;
class BrowserStrip;
class Inet;
class PageElement;
class PageWindow;
class PictureNotice;
class PictureQueue;
class QLabel;
class QSize;
class QTimer;
struct MenuActions;

// What browsing needs of the window beyond what every feature sees of it.
class NavigationHost
{
public:
    // The window's private directory, where the page downloaded last is kept; empty when none can
    // be made.
    virtual QString programDirectory() const = 0;
    // Empties the canvas and builds it from the page downloaded last, its relative references
    // leading from the address; tells what kept the file from giving a page, if anything.
    virtual std::optional<PageFileProblem> showTemporaryPage(const QString &address) = 0;
    virtual void refreshWindowTitle() = 0;
    // Enables back, forward, stop and the rest, and what the window's features offer in browser
    // mode, for what the window can do now.
    virtual void updateBrowserCommands() = 0;
    // The drag outline stays above the pictures as they arrive.
    virtual void raiseOutline() = 0;
    // The picture shows an image that arrived, perhaps at the image's own size.
    virtual void pictureResized(const PageElement *element) = 0;

protected:
    ~NavigationHost() = default;
};

// Browsing: the page downloads that the address box, Go, back, forward, reload, stop and links
// start, the history they move through, and the pictures of the page, shown one per tick of
// `Timer1` as they arrive. Every navigation the user starts comes through navigateTo, whichever
// command started it.
class Navigation : public QObject
{
    Q_OBJECT
public:
    enum class NavigationKind
    {
        Go,
        Link,
        Reload,
        Back,
        Forward
    };

    // The commands of the strip are connected here; those of the menus by the window.
    Navigation(PageWindow &window, NavigationHost &host, BrowserStrip &strip,
               const MenuActions &menus, PictureQueue &pictures);
    ~Navigation() override;

    // After the menus' commands exist: the mouse's back and forward buttons, the notes about
    // pictures and the status bar's progress.
    void connectBrowsing(PictureNotice *pictureNotice);

    // Offers to save unsaved changes first; declined, nothing happens.
    void navigateTo(const QString &address, NavigationKind how);
    // Types the address into the address box and browses to it.
    void browse(const QString &address);
    // Downloads the page at the address and builds the canvas from it, under the loading
    // overlay. On return the caller's variable holds the completed address.
    void Navigate(QString &address, NavigationKind how = NavigationKind::Go);
    void cmdGo_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // View > Reload from Server: Reload, whatever the cache holds.
    void reloadFromServer();
    // Stops the page download and the pictures still arriving, in browser mode.
    void mnuStop_Click();
    // The user's command wins: a navigation still running ends without building its page.
    void endNavigation();
    // The page file the editor had is the page browser mode shows now: a place in the history, as
    // a page browsed to is, and the page built again should the next page not arrive.
    void showPageOfEditor(const QString &file);
    bool navigating() const { return m_navigating; }
    void Timer1_Timer();
    // The browser side of a click on an element: follows its link, if it has one.
    void followLink(PageElement *element);
    // A note about a picture, unless it would hide why a page could not be shown.
    void showPictureStatus(const QString &message);
    // Enables back, forward, stop and the rest for what can be done now.
    void updateCommands();

    const History &history() const { return m_history; }
    Inet &transfer() const { return *m_inet; }

private:
    void runNavigation(QString &address, NavigationKind how);
    void recordVisit(const QString &address, NavigationKind how);
    // The size a picture target shows of its picture: the element's own size, else empty.
    QSize shownPictureSize(const QString &target) const;
    // What the pictures on the canvas take, decoded.
    qint64 pictureBytesHeld() const;

    PageWindow &m_window;
    NavigationHost &m_host;
    BrowserStrip &m_strip;
    const MenuActions &m_menus;
    PictureQueue &m_pictures;
    std::unique_ptr<Inet> m_inet;
    std::unique_ptr<BrowserMouse> m_browserMouse;
    // The status bar's note that a picture is not shown, taken back once its cause is undone.
    PictureNotice *m_pictureNotice = nullptr;
    // "Pictures: 3 of 12" in the status bar while a page's pictures arrive.
    QLabel *m_pictureProgress = nullptr;
    QTimer *Timer1 = nullptr;
    History m_history;
    // Where the page in the temporary page file was downloaded from.
    QString m_temporaryPageAddress;
    bool m_navigating = false;
    // Set while Reload from Server runs its navigation.
    bool m_reloadFromServer = false;
    bool m_navigationEnded = false;
    // The status bar tells why the page asked for could not be shown.
    bool m_pageFailureShown = false;
    // The status bar tells why the page asked for could not be shown, or what is wrong with it: the
    // address of a link under the pointer, shown when the loading overlay goes, must not hide it.
    bool m_pageNoteShown = false;
    struct PendingNavigation
    {
        QString address;
        NavigationKind how;
    };
    std::optional<PendingNavigation> m_pendingNavigation;
    // Set by Stop; the address box and Reload then return to what they were before.
    bool m_navigationStopped = false;
    QString m_addressBeforeNavigation;
    QString m_lastAddressBeforeNavigation;
};
