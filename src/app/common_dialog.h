#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

// The file and colour dialogs and the questions the program asks. The window talks to them only
// through this interface, so that a test can answer them ahead of time. Every dialog reports a
// cancel as an empty result: no caller acts on a name or a colour the user did not choose.
class CommonDialog
{
public:
    enum class SaveChangesAnswer
    {
        Save,
        Discard,
        Cancel
    };

    virtual ~CommonDialog() = default;

    // The file types offered, written as display text and pattern pairs separated by "|".
    void setFilter(const QString &filter) { m_filter = filter; }
    QString filter() const { return m_filter; }

    // A page file to open, the dialog starting in the folder given (the desktop's choice when
    // empty).
    virtual std::optional<QString> showOpen(QWidget *parent, const QString &startFolder) = 0;
    // Where to save the page, the dialog starting with the folder and name of the path given.
    virtual std::optional<QString> showSave(QWidget *parent, const QString &suggestedPath) = 0;
    // A picture file of any format the program reads.
    virtual std::optional<QString> showOpenPicture(QWidget *parent, const QString &startFolder) = 0;
    // A colour, the dialog starting from the colour value given.
    virtual std::optional<quint32> showColor(QWidget *parent, quint32 initial) = 0;
    virtual bool askYesNo(QWidget *parent, const QString &title, const QString &question) = 0;
    // A Yes/No question about a list of items (the pages a move rewrites), which may be long. Asked
    // as any Yes/No question with an item on each line after the question, unless the dialogs know
    // better.
    virtual bool askYesNoAboutList(QWidget *parent, const QString &title, const QString &question,
                                   const QStringList &items)
    {
        QStringList lines{question};
        for (const QString &item : items)
            lines << QStringLiteral("  ") + item;
        return askYesNo(parent, title, lines.join(QLatin1Char('\n')));
    }
    // Whether to write over another file; No is the default. Asked as any Yes/No question unless
    // the dialogs know better.
    virtual bool askReplace(QWidget *parent, const QString &title, const QString &question)
    {
        return askYesNo(parent, title, question);
    }
    // Save, Discard or Cancel, Save being the default.
    virtual SaveChangesAnswer askSaveChanges(QWidget *parent, const QString &title,
                                             const QString &question) = 0;
    // Recover (the default) or Discard: true for Recover.
    virtual bool askRecover(QWidget *parent, const QString &title, const QString &question) = 0;
    // Overwrite or Cancel (the default): true for Overwrite.
    virtual bool askOverwrite(QWidget *parent, const QString &title, const QString &question) = 0;
    virtual void showError(QWidget *parent, const QString &title, const QString &message) = 0;

    // Where to save a site for reading offline, and how many links deep.
    struct SiteChoice
    {
        QString folder;
        int depth = 2;
    };
    virtual std::optional<SiteChoice> askSaveSite(QWidget *, const QString &)
    {
        return std::nullopt;
    }
    // The spacing of the editor's grid in pixels, from 2 to 500, starting from the one given.
    virtual std::optional<int> askGridSize(QWidget *, int) { return std::nullopt; }

    // A line of text, starting from the text given: a page's new name in its site.
    virtual std::optional<QString> askText(QWidget *, const QString &, const QString &,
                                           const QString &)
    {
        return std::nullopt;
    }

    // Where to save the page as a PNG picture or a PDF or SVG document, the dialog starting with
    // the path given.
    virtual std::optional<QString> showSavePicture(QWidget *, const QString &)
    {
        return std::nullopt;
    }
    // Where to save the site map as an SVG picture, the dialog starting with the path given.
    virtual std::optional<QString> showSaveMap(QWidget *, const QString &) { return std::nullopt; }
    // Sets up the printer for printing the page: false when the user cancels.
    virtual bool askPrint(QWidget *, QPrinter &) { return false; }
    // A folder, the dialog starting in the folder given (the home folder when it is not there).
    virtual std::optional<QString> showFolder(QWidget *, const QString &, const QString &)
    {
        return std::nullopt;
    }
    // A folder to write into, which may not be there yet: the name of a new one is taken as it
    // is typed, and what writes there makes it. Asked as showFolder unless the dialogs know better.
    virtual std::optional<QString> showOutputFolder(QWidget *parent, const QString &title,
                                                    const QString &startFolder)
    {
        return showFolder(parent, title, startFolder);
    }

    // Where and as whom to publish a site, and whether to preview the publish only.
    struct PublishChoice
    {
        QString address;
        QString user;
        QString password;
        // Keep the password in the desktop's keyring.
        bool remember = false;
        bool preview = false;
    };
    virtual std::optional<PublishChoice> askPublish(QWidget *, const PublishChoice &)
    {
        return std::nullopt;
    }

private:
    QString m_filter;
};

// The real dialogs of the desktop.
class DesktopDialogs : public CommonDialog
{
public:
    std::optional<QString> showOpen(QWidget *parent, const QString &startFolder) override;
    std::optional<QString> showSave(QWidget *parent, const QString &suggestedPath) override;
    std::optional<QString> showOpenPicture(QWidget *parent, const QString &startFolder) override;
    std::optional<quint32> showColor(QWidget *parent, quint32 initial) override;
    bool askYesNo(QWidget *parent, const QString &title, const QString &question) override;
    // Shows at most a screenful of the items and scrolls the rest.
    bool askYesNoAboutList(QWidget *parent, const QString &title, const QString &question,
                           const QStringList &items) override;
    bool askReplace(QWidget *parent, const QString &title, const QString &question) override;
    SaveChangesAnswer askSaveChanges(QWidget *parent, const QString &title,
                                     const QString &question) override;
    bool askRecover(QWidget *parent, const QString &title, const QString &question) override;
    bool askOverwrite(QWidget *parent, const QString &title, const QString &question) override;
    void showError(QWidget *parent, const QString &title, const QString &message) override;
    std::optional<SiteChoice> askSaveSite(QWidget *parent, const QString &suggestedFolder) override;
    std::optional<int> askGridSize(QWidget *parent, int current) override;
    std::optional<QString> askText(QWidget *parent, const QString &title, const QString &label,
                                   const QString &initial) override;
    std::optional<QString> showFolder(QWidget *parent, const QString &title,
                                      const QString &startFolder) override;
    std::optional<QString> showOutputFolder(QWidget *parent, const QString &title,
                                            const QString &startFolder) override;
    std::optional<QString> showSavePicture(QWidget *parent, const QString &suggestedPath) override;
    std::optional<QString> showSaveMap(QWidget *parent, const QString &suggestedPath) override;
    bool askPrint(QWidget *parent, QPrinter &printer) override;
    std::optional<PublishChoice> askPublish(QWidget *parent, const PublishChoice &initial) override;
};

// "QV Internet Files (*.qvif)|*.qvif" in the form Qt's file dialogs take: "QV Internet Files
// (*.qvif)". Pairs become entries separated by ";;".
QString qtFileFilter(const QString &filter);

// "Pictures (*.png *.jpg ...)": every format the program's picture reader knows.
QString pictureFileFilter();
