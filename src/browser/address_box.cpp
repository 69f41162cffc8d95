/*
 * A local address is shown as the URL urlOfAddress builds for it; any other address, or one it
 * cannot convert, is shown unchanged.
 */
#include "browser/address_box.h"

#include "browser/address.h"

#include <QUrl>

QString addressToShow(const QString &pageAddress)
{
    if (kindOfAddress(pageAddress) != AddressKind::Local)
        return pageAddress;
    const std::optional<QUrl> url = urlOfAddress(pageAddress);
    return url ? url->toString() : pageAddress;
}
