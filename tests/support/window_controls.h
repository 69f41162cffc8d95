#pragma once

#include "page/element_kind.h"

#include <QAction>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QWidget>
#include <QtGlobal>

// Tests and benchmarks reach the window's controls as a user-facing tool does: by the objectName
// the program gives each one (`txtAddress`, `cmdGo`, `mnuSave`), never through the window's
// members. QtTest cannot fail a test from inside an expression, so a control that is missing, of
// another type or named twice ends the run at once, with a message that names the control and the
// line that sought it, instead of a crash somewhere after.

namespace window_controls_detail {

// Where a test sought a control. (The compilers' builtins rather than std::source_location, which
// clang 14 does not have with this standard library.)
struct Caller
{
    const char *file;
    int line;
};

[[noreturn]] inline void notFound(const Caller &caller, qsizetype count, const char *type,
                                  const QByteArray &name)
{
    qFatal("%s:%d: %lld of the window's %s named %s, where one was sought", caller.file,
           caller.line, static_cast<long long>(count), type, name.constData());
}

} // namespace window_controls_detail

// The one child of the window (a widget, action, menu, layout, timer or component of its own)
// of the given type and objectName, at any depth.
template <typename Control>
Control *control(const QObject &window, const char *name,
                 window_controls_detail::Caller caller = {__builtin_FILE(), __builtin_LINE()})
{
    const QList<Control *> found = window.findChildren<Control *>(QLatin1String(name));
    if (found.size() != 1)
        window_controls_detail::notFound(caller, found.size(),
                                         Control::staticMetaObject.className(),
                                         '"' + QByteArray(name) + '"');
    return found.first();
}

// The window's action of that objectName: a menu command or a key of its own.
inline QAction *action(const QObject &window, const char *name,
                       window_controls_detail::Caller caller = {__builtin_FILE(), __builtin_LINE()})
{
    return control<QAction>(window, name, caller);
}

// The widget of one slot of an element pool. Every slot of a kind bears its pool's name
// (`Buttonn`, `Labell`, `Picturee`) and tells its number in the property "index"; all of them live
// on the canvas, `WorkSpace`. Slot 0 is the pool's hidden template.
inline QWidget *elementWidget(const QObject &window, ElementKind kind, int slot,
                              window_controls_detail::Caller caller = {__builtin_FILE(),
                                                                       __builtin_LINE()})
{
    const char *pool = kind == ElementKind::Button  ? "Buttonn"
                       : kind == ElementKind::Label ? "Labell"
                                                    : "Picturee";
    const auto *canvas = control<QWidget>(window, "WorkSpace", caller);
    QList<QWidget *> found;
    for (QWidget *widget :
         canvas->findChildren<QWidget *>(QLatin1String(pool), Qt::FindDirectChildrenOnly)) {
        if (widget->property("index") == QVariant(slot))
            found << widget;
    }
    if (found.size() != 1)
        window_controls_detail::notFound(caller, found.size(), "element widgets",
                                         pool + QByteArray("(") + QByteArray::number(slot) + ')');
    return found.first();
}
