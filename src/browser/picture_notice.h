#pragma once

#include <QObject>
#include <QString>

#include <functional>

class PageWindow;

// The status bar's note that a picture is not shown ("Picture ... not shown: ...", "Refused ..."),
// with what it is about: its target (a picture slot in decimal, or the background) and the
// reference asked for. The note goes once its cause is undone: the target shows a picture after
// all, or it no longer asks for that reference (another source applied, the element deleted, the
// step undone). A note that something else has replaced is left alone.
class PictureNotice : public QObject
{
    Q_OBJECT
public:
    // `showNote` puts a note in the status bar as the window shows notes about pictures, which
    // leaves a message about a page that could not be shown in its place.
    PictureNotice(PageWindow &window, std::function<void(const QString &message)> showNote);

    // Shows the note, unless the status bar tells why a page could not be shown.
    void tell(const QString &message, const QString &target, const QString &reference);
    // The target now shows the picture it asked for.
    void pictureShown(const QString &target);
    // Takes the note back when its target no longer asks for its reference.
    void check();

private:
    bool stillAsked() const;
    void takeBack();

    PageWindow &m_window;
    std::function<void(const QString &message)> m_showNote;
    QString m_message;
    QString m_target;
    QString m_reference;
};
