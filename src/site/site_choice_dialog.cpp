/*
 * A modal dialog that asks for a folder and a link depth for saving a site offline. ask() builds
 * it with a suggested folder, runs it and returns choice() only when accepted. choice() pairs the
 * trimmed folder text with the spin box's depth. The Browse button and typing both feed the same
 * line edit, whose changes decide whether Save can be pressed.
 */
#include "site/site_choice_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

SiteChoiceDialog::SiteChoiceDialog(QWidget *parent, const QString &suggestedFolder)
    : QDialog(parent), m_folder(new QLineEdit(suggestedFolder, this)), m_depth(new QSpinBox(this))
{
    setObjectName(QStringLiteral("siteChoiceDialog"));
    setWindowTitle(tr("Save Site for Offline Use"));
    m_folder->setObjectName(QStringLiteral("siteFolder"));
    m_depth->setObjectName(QStringLiteral("siteDepth"));
    // The depth runs from 0 to SiteSaver's deepest link count.
    m_depth->setRange(0, DeepestLinks);
    m_depth->setValue(2);
    m_depth->setToolTip(tr("0 saves the page alone, 1 also the pages it links to, and so on"));
    auto *browse = new QPushButton(tr("Browse..."), this);
    browse->setObjectName(QStringLiteral("siteBrowse"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, tr("Save the Site In"), m_folder->text());
        // An empty answer means the folder dialog was cancelled, so the folder already typed
        // stays.
        if (!folder.isEmpty())
            m_folder->setText(folder);
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Re-evaluated on every edit: "  " disables Save, and " /tmp" enables it.
    connect(m_folder, &QLineEdit::textChanged, this, [this, buttons] {
        buttons->button(QDialogButtonBox::Save)->setEnabled(!m_folder->text().trimmed().isEmpty());
    });

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto *form = new QFormLayout(this);
    form->addRow(tr("Folder:"), folderRow);
    form->addRow(tr("Links deep:"), m_depth);
    form->addRow(buttons);
}

CommonDialog::SiteChoice SiteChoiceDialog::choice() const
{
    // Trimmed, so that spaces around the typed folder never reach the returned path.
    return {m_folder->text().trimmed(), m_depth->value()};
}

std::optional<CommonDialog::SiteChoice> SiteChoiceDialog::ask(QWidget *parent,
                                                              const QString &suggestedFolder)
{
    SiteChoiceDialog dialog(parent, suggestedFolder);
    // Cancel, Escape or closing the window all give nothing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}
