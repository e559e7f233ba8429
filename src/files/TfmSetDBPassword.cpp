/*
 * Builds the dialog that takes a new database password twice and returns it through
 * AskNewDatabasePassword. The Set button does not accept directly: Button1Click compares both
 * boxes and keeps the dialog open with a message when they differ, so an accepted dialog always
 * carries matching entries. password() reads only the first box, which is enough because of that
 * check. An empty pair is accepted like any other match and reaches the caller as an empty string.
 */
#include "files/TfmSetDBPassword.h"

#include "support/HelpTopics.h"
#include "support/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by both entry boxes so they mask input alike; the box is created with the dialog as
// parent, which then owns and deletes it.
QLineEdit* passwordBox(const QString& objectName, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", whatever mask the desktop style prefers.
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return box;
}

} // namespace

TfmSetDBPassword::TfmSetDBPassword(QWidget* parent)
    : QDialog(parent) {
    SetHelpTopic(this, QStringLiteral("budget-files.html#passwords"));
    setWindowTitle(QStringLiteral("Set Password"));

    auto* label1 = new QLabel(
        QStringLiteral("Please enter new password for your database (or leave empty to remove existing):"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    Edit1 = passwordBox(QStringLiteral("Edit1"), this);
    label1->setBuddy(Edit1);
    auto* label2 = new QLabel(QStringLiteral("Please confirm new password:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = passwordBox(QStringLiteral("Edit2"), this);
    label2->setBuddy(Edit2);
    auto* warning = new QLabel(QStringLiteral("Warning: Please have this password saved in a safe place!"), this);
    warning->setObjectName(QStringLiteral("Label3"));
    warning->setWordWrap(true);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    // The warning's red comes from a copy of its palette with only WindowText changed, so the rest
    // of its colours stay as the style gives them.
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(red);

    Button1 = new QPushButton(QStringLiteral("Set"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(Edit1);
    layout->addWidget(label2);
    layout->addWidget(Edit2);
    layout->addWidget(warning);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Edit1->setMinimumWidth(Edit1->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 28);

    // Set goes through Button1Click rather than straight to accept, so the match check cannot be
    // skipped; Cancel and Escape reject without checking.
    connect(Button1, &QPushButton::clicked, this, &TfmSetDBPassword::Button1Click);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfmSetDBPassword::password() const {
    return Edit1->text();
}

void TfmSetDBPassword::Button1Click() {
    // An exact comparison, case and spaces included: "abc" and "abc " differ, and the dialog stays
    // open after the message.
    if (Edit1->text() != Edit2->text()) {
        ShowMessageBox(QStringLiteral("Passwords in both text boxes should match."), QStringLiteral("Tallyvine"));
        return;
    }
    accept();
}

// An engaged empty string means the user confirmed two empty boxes, which the first label offers
// as removing the password; nullopt means the dialog was cancelled.
std::optional<QString> AskNewDatabasePassword(QWidget* parent) {
    TfmSetDBPassword dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}
