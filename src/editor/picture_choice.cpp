#include "app/main_window.h"

#include "app/common_dialog.h"
#include "browser/address.h"
#include "editor/picture_reference.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

namespace {

// The dialog starts beside the page's file, or in the pictures folder for a page without one. The
// chosen file reaches the page only with Apply; a cancel keeps the field.
void choosePicture(Form1 &window, QLineEdit *field)
{
    const QString pageFile = window.pageFilePath();
    // A page taken from the web that is not saved yet reads relative references from the web: a
    // file of this computer is named by its full path.
    const bool fromTheWeb = kindOfAddress(window.pageAddress()) == AddressKind::Network;
    const QString startFolder =
        pageFile.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                           : QFileInfo(pageFile).absolutePath();
    const std::optional<QString> chosen =
        window.commonDialog().showOpenPicture(&window, startFolder);
    if (!chosen || chosen->isEmpty())
        return;
    field->setText(pictureReference(*chosen, fromTheWeb ? QString() : pageFile));
    field->setFocus(Qt::OtherFocusReason);
}

} // namespace

QString Form1::editedPageAddress(const QString &reference) const
{
    return pictureBaseFor(reference, m_pageAddress, m_pageFilePath);
}

void Form1::cmdBackPicBrowse_Click()
{
    choosePicture(*this, txtBackPic);
}

void Form1::cmdPicBrowse_Click()
{
    choosePicture(*this, txtPicPicture);
}
