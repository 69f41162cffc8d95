#pragma once

#include "app/common_dialog.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// File > Publish Site...'s question: the WebDAV address to publish to, the user name and password,
// whether to remember the password in the desktop's keyring, and Preview or Publish.
class PublishSiteDialog : public QDialog
{
    Q_OBJECT
public:
    PublishSiteDialog(QWidget *parent, const CommonDialog::PublishChoice &initial);

    CommonDialog::PublishChoice choice() const;

private:
    QLineEdit *m_address;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QCheckBox *m_remember;
    bool m_preview = false;
};
