#pragma once

#include "app/common_dialog.h"
#include "browser/site_saver.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

// Asks where to save a site and how many links deep: a folder, with a Browse button, and the
// depth, 2 to start.
class SiteChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int DeepestLinks = SiteSaver::DeepestLinks;

    SiteChoiceDialog(QWidget *parent, const QString &suggestedFolder);
    CommonDialog::SiteChoice choice() const;

    static std::optional<CommonDialog::SiteChoice> ask(QWidget *parent,
                                                       const QString &suggestedFolder);

private:
    QLineEdit *m_folder;
    QSpinBox *m_depth;
};
