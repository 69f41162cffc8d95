#pragma once

#include "app/canvas.h"
#include "app/page_window.h"
#include "app/window_test_hooks.h"
#include "browser/inet.h"
#include "browser/picture_queue.h"
#include "editor/group_frames.h"
#include "editor/selection_frame.h"
#include "window_controls.h"

#include <QMetaObject>
#include <QStandardPaths>
#include <QTimer>

// The window's working parts that tests watch or steer, found by objectName as its controls are:
// the page download (`transfer`), the queue of pictures to fetch (`pictureRequests`) and its timer
// (`Timer1`), the drag outline (`shp`), the selection's frame and the group's frames. What no
// object shows, the window's test hooks give.

inline Inet &transfer(const QObject &window,
                      window_controls_detail::Caller caller = {__builtin_FILE(), __builtin_LINE()})
{
    return *control<Inet>(window, "transfer", caller);
}

inline PictureQueue &pictureRequests(const QObject &window,
                                     window_controls_detail::Caller caller = {__builtin_FILE(),
                                                                              __builtin_LINE()})
{
    return *control<PictureQueue>(window, "pictureRequests", caller);
}

// One tick of the picture timer, whether the timer runs or a test has stopped it.
inline void tickPictureTimer(const QObject &window, window_controls_detail::Caller caller = {
                                                        __builtin_FILE(), __builtin_LINE()})
{
    QMetaObject::invokeMethod(control<QTimer>(window, "Timer1", caller), "timeout");
}

inline DragOutline *dragOutline(const QObject &window, window_controls_detail::Caller caller = {
                                                           __builtin_FILE(), __builtin_LINE()})
{
    return control<DragOutline>(window, "shp", caller);
}

inline SelectionFrame *selectionFrame(const QObject &window,
                                      window_controls_detail::Caller caller = {__builtin_FILE(),
                                                                               __builtin_LINE()})
{
    return control<SelectionFrame>(window, "selectionFrame", caller);
}

inline GroupFrames *groupFrames(const QObject &window, window_controls_detail::Caller caller = {
                                                           __builtin_FILE(), __builtin_LINE()})
{
    return control<GroupFrames>(window, "groupFrames", caller);
}

// The window's hooks for tests; a window without them ends the run.
inline WindowTestHooks &testHooks(const PageWindow &window)
{
    auto *hooks = dynamic_cast<WindowTestHooks *>(const_cast<PageWindow *>(&window));
    if (!hooks)
        qFatal("The window offers no test hooks");
    return *hooks;
}

// Where the program keeps the recovery copies of unsaved work: the folder "recovery" of the
// user's data for the program.
inline QString recoveryFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/recovery");
}
