#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every key the program answers to, as Help > Keyboard Shortcuts lists them: the keys of the
// menus' commands as their menus show them ("Ctrl+S"), and the keys and clicks that act without a
// command ("Enter", "Shift+click").
struct ShortcutGroup
{
    QString title;
    struct Entry
    {
        QStringList keys;
        QString what;
    };
    QList<Entry> entries;
};

QList<ShortcutGroup> keyboardShortcuts();
