#include "app/page_pictures.h"

#include "app/canvas.h"
#include "app/main_window.h"
#include "browser/address.h"
#include "editor/picture_reference.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QSet>

QList<ShownPicture> shownPictures(const Form1 &window)
{
    QList<ShownPicture> pictures;
    QSet<QString> named;
    const auto add = [&](const QString &reference, const QImage &image) {
        if (reference.isEmpty() || image.isNull() || named.contains(reference))
            return;
        named.insert(reference);
        pictures.append({reference, image});
    };
    add(window.canvas()->tag(), window.canvas()->picture());
    for (int slot = 1; slot <= Form1::SlotCount; ++slot) {
        const ElementPicture *picture = window.picture(slot);
        const QListWidgetItem *row = window.lstPictureUrls->item(slot);
        if (row && !picture->isHidden())
            add(row->text(), picture->image());
    }
    return pictures;
}

std::optional<QString> pictureFileBeside(const QString &pageFile, const QString &reference)
{
    if (!isRelativeReference(reference))
        return std::nullopt;
    const QString folder = QDir::cleanPath(QFileInfo(pageFile).absolutePath());
    // The same rule the loader's picture requests follow for a page of this computer.
    const QString file = QDir::cleanPath(resolveReference(reference, pageFile));
    if (!file.startsWith(folder + QLatin1Char('/')))
        return std::nullopt;
    return file;
}

QStringList savePicturesBeside(const QString &pageFile, const QList<ShownPicture> &pictures)
{
    QStringList failed;
    for (const ShownPicture &picture : pictures) {
        const std::optional<QString> file = pictureFileBeside(pageFile, picture.reference);
        if (!file)
            continue;
        if (QFileInfo::exists(*file))
            continue;
        if (!QDir().mkpath(QFileInfo(*file).absolutePath())) {
            failed << picture.reference;
            continue;
        }
        // The name's own format when Qt writes it; otherwise PNG, which the program reads by its
        // content whatever the name says.
        if (!picture.image.save(*file) && !picture.image.save(*file, "PNG"))
            failed << picture.reference;
    }
    return failed;
}
