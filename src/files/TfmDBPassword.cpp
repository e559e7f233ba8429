/*
 * Builds a modal prompt for the password of one named database file and hands back what was typed.
 * AskDatabasePassword creates the dialog on the stack, runs it with exec and reads password() only
 * after an accepted close, so the text of a cancelled prompt is never returned. The refused flag
 * only adds a red notice above the prompt; the rest of the dialog is the same either way.
 */
#include "files/TfmDBPassword.h"

#include "support/HelpTopics.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmDBPassword::TfmDBPassword(const QString& file, bool refused, QWidget* parent)
    : QDialog(parent) {
    SetHelpTopic(this, QStringLiteral("budget-files.html#passwords"));
    setWindowTitle(QStringLiteral("Database is protected"));

    auto* label = new QLabel(QStringLiteral("Please enter the password for your database:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    // Which file: a budget being opened and a backup being restored may have different passwords.
    const QFileInfo info(file);
    // Both the file name and its folder are HTML-escaped because the label renders rich text, so a
    // name such as a&b.tvdb shows as typed instead of being read as markup; the folder uses the
    // platform's native separators.
    auto* laFile = new QLabel(
        QStringLiteral("<b>%1</b><br>in %2")
            .arg(info.fileName().toHtmlEscaped(), QDir::toNativeSeparators(info.absolutePath()).toHtmlEscaped()),
        this);
    laFile->setObjectName(QStringLiteral("laFile"));
    laFile->setTextFormat(Qt::RichText);
    laFile->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", whatever mask the desktop style prefers.
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    label->setBuddy(Edit1);

    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    // As the default button, Ok is pressed by Enter while the password box has focus.
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    // The notice is added to the layout before the prompt label, so it heads the dialog; without
    // refused the widget is never created.
    if (refused) {
        auto* laRefused = new QLabel(QStringLiteral("The password is wrong, or the file is damaged.\n"
                                                    "Cancel to choose another budget file or a backup."),
                                     this);
        laRefused->setObjectName(QStringLiteral("laRefused"));
        laRefused->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
        layout->addWidget(laRefused);
    }
    layout->addWidget(label);
    layout->addWidget(laFile);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    // A fixed dialog border: the window keeps the size its contents ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A width of 24 'M' characters in the box's own font, so the fixed-size layout cannot make the
    // box narrower than that.
    Edit1->setMinimumWidth(Edit1->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);

    // Escape closes as cancelled through QDialog::reject.
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfmDBPassword::password() const {
    return Edit1->text();
}

// nullopt on Cancel, Escape or closing the window; an accepted empty box gives an engaged empty
// string, so callers must tell the two apart.
std::optional<QString> AskDatabasePassword(const QString& file, bool refused, QWidget* parent) {
    TfmDBPassword dialog(file, refused, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}
