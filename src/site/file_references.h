#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The files of a site that an exported file refers to, as paths relative to the site with "/"
// between folders: a web page's links, pictures and stylesheets (href and src attributes, and
// url() in its styles), a stylesheet's url()s. References to the web, to places within a page and
// to anything outside the site are left out. `path` is the file's own path in the site.
QStringList referencesOf(const QString &path, const QByteArray &content);
