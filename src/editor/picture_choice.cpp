#include "editor/editor.h"

#include "app/common_dialog.h"
#include "app/page_window.h"
#include "browser/address.h"
#include "editor/editor_window.h"
#include "editor/picture_reference.h"
#include "editor/property_panels.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The dialog starts beside the page's file, or in the pictures folder for a page without one. The
// chosen file reaches the page only with Apply; a cancel keeps the field.
void choosePicture(Editor &editor, QLineEdit *field)
{
    // A new page reads its references from the page it was pasted into from, if any.
    QString pageFile = editor.page().pageFilePath();
    const QString base = editor.host().referenceBase();
    if (pageFile.isEmpty() && kindOfAddress(base) == AddressKind::Local) {
        if (const std::optional<QUrl> url = urlOfAddress(base))
            pageFile = url->toLocalFile();
    }
    // A page taken from the web that is not saved yet reads relative references from the web: a
    // file of this computer is named by its full path.
    const bool fromTheWeb = kindOfAddress(base) == AddressKind::Network;
    const QString startFolder =
        pageFile.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                           : QFileInfo(pageFile).absolutePath();
    const std::optional<QString> chosen =
        editor.page().commonDialog().showOpenPicture(&editor.page(), startFolder);
    if (!chosen || chosen->isEmpty())
        return;
    field->setText(pictureReference(*chosen, fromTheWeb ? QString() : pageFile));
    field->setFocus(Qt::OtherFocusReason);
}

} // namespace

void Editor::cmdBackPicBrowse_Click()
{
    choosePictureFile(m_panels->control<QLineEdit>("txtBackPic"));
}

void Editor::choosePictureFile(QLineEdit *field)
{
    choosePicture(*this, field);
}

void Editor::cmdPicBrowse_Click()
{
    choosePictureFile(m_panels->control<QLineEdit>("txtPicPicture"));
}
