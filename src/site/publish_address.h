#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The address of the WebDAV collection a site is published to, as the user gave it: an http or
// https address with a host. Characters that an address holds only percent-encoded, as a space in
// a folder's name copied from a file manager, are percent-encoded. Nothing, with why in `error`,
// when it is no such address.
std::optional<QUrl> publishAddress(const QString &text, QString &error);
