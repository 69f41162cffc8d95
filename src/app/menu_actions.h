#pragma once

class QAction;
class QMenu;

// The commands of the File, Type and View menus that the window answers itself, the menus that
// hold them, and the window's own key to the address box. The Edit, Insert and Arrange menus are
// the editor's; the features add their own commands to these menus.
struct MenuActions
{
    QMenu *mnuFile = nullptr;
    QAction *mnuNew = nullptr;
    QAction *mnuOpen = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuSaveAs = nullptr;
    QAction *mnuQuit = nullptr;
    QMenu *mnuType = nullptr;
    QAction *mnuInternet = nullptr;
    QAction *mnuWorkspace = nullptr;
    QAction *mnuDebug = nullptr;
    QAction *focusAddress = nullptr;
    QMenu *mnuView = nullptr;
    QAction *mnuBack = nullptr;
    QAction *mnuForward = nullptr;
    QAction *mnuReload = nullptr;
    QAction *mnuReloadFromServer = nullptr;
    // Pages and pictures come from the cache only while it is checked.
    QAction *mnuWorkOffline = nullptr;
    QAction *mnuStop = nullptr;
    QAction *mnuEditPage = nullptr;
};
