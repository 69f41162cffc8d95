/*
 * Builds the publish question from an earlier choice and hands back what was entered. The
 * constructor fills the fields from `initial` and keeps Preview and Publish disabled while the
 * address is empty or rejected by publishAddress. It also records whether Preview closed the
 * dialog, which choice() reports once the dialog is accepted.
 */
#include "site/publish_site_dialog.h"

#include "site/publish_address.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PublishSiteDialog::PublishSiteDialog(QWidget *parent, const CommonDialog::PublishChoice &initial)
    : QDialog(parent), m_address(new QLineEdit(initial.address, this)),
      m_user(new QLineEdit(initial.user, this)), m_password(new QLineEdit(initial.password, this)),
      m_remember(new QCheckBox(tr("Remember"), this))
{
    setObjectName(QStringLiteral("publishSiteDialog"));
    setWindowTitle(tr("Publish Site"));
    m_address->setObjectName(QStringLiteral("publishAddress"));
    m_address->setPlaceholderText(QStringLiteral("https://example.org/dav/site/"));
    m_user->setObjectName(QStringLiteral("publishUser"));
    m_password->setObjectName(QStringLiteral("publishPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_remember->setObjectName(QStringLiteral("publishRemember"));
    m_remember->setChecked(initial.remember);
    m_remember->setToolTip(tr("Keep the password in the desktop's keyring"));

    // Why the address cannot be published to, while it cannot.
    auto *problem = new QLabel(this);
    problem->setObjectName(QStringLiteral("publishAddressProblem"));
    problem->setWordWrap(true);
    problem->setTextFormat(Qt::PlainText);
    problem->hide();

    auto *form = new QFormLayout;
    form->addRow(tr("&Address:"), m_address);
    form->addRow(QString(), problem);
    form->addRow(tr("&User name:"), m_user);
    form->addRow(tr("&Password:"), m_password);
    form->addRow(QString(), m_remember);
    auto *note = new QLabel(tr("The address of a WebDAV folder (http or https). Only the files "
                               "changed since the last publish are uploaded."),
                            this);
    note->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton *preview = buttons->addButton(tr("Preview"), QDialogButtonBox::ActionRole);
    preview->setObjectName(QStringLiteral("publishPreview"));
    QPushButton *publish = buttons->addButton(tr("Publish"), QDialogButtonBox::AcceptRole);
    publish->setObjectName(QStringLiteral("publishButton"));
    publish->setDefault(true);
    // Runs once now and again on every edit of the address. An empty address only disables both
    // buttons. A non-empty one that publishAddress rejects also shows its error, as plain text,
    // under the address.
    const auto updateButtons = [this, preview, publish, problem] {
        // What --publish takes: spaces and the like are percent-encoded.
        QString error;
        const bool empty = m_address->text().trimmed().isEmpty();
        const bool valid = !empty && publishAddress(m_address->text(), error).has_value();
        preview->setEnabled(valid);
        publish->setEnabled(valid);
        problem->setText(valid || empty ? QString() : error);
        problem->setVisible(!valid && !empty);
    };
    updateButtons();
    connect(m_address, &QLineEdit::textChanged, this, updateButtons);
    // Preview accepts the dialog too, so the caller tells the two apart only by the flag that
    // choice() returns. Publish goes through the button box's accepted signal and leaves the flag
    // false.
    connect(preview, &QPushButton::clicked, this, [this] {
        m_preview = true;
        accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The width is fixed at 480 and the height follows the layout. Focus then goes to the address
    // when it is empty, else to the user name when that is empty, else to the password.
    resize(480, sizeHint().height());
    (initial.address.isEmpty() ? m_address
     : initial.user.isEmpty()  ? m_user
                               : m_password)
        ->setFocus();
}

CommonDialog::PublishChoice PublishSiteDialog::choice() const
{
    // The address and user name are trimmed, but the password is kept exactly as typed, spaces
    // included.
    return {m_address->text().trimmed(), m_user->text().trimmed(), m_password->text(),
            m_remember->isChecked(), m_preview};
}
