#pragma once

#include <QString>

// What the address box shows for the page at this address: a page of this computer by its file://
// address, whether it was opened, typed as a path or browsed to, and a web page by its own address.
// Empty for a page with no address.
QString addressToShow(const QString &pageAddress);
