/*
 * Runs one dialog that registers a budget file, and reports whether the user chose to create, use
 * or restore it. Calls must follow a fixed order: construct, fillFrom to preset the texts and
 * option for the mode, exec, then applyTo and Choice after acceptance; ShowBudgetFileDialog wraps
 * that sequence. The radio handlers keep m_choice, the visible controls and the kind of file
 * browser in step with each other, and btProceedClick checks alias, path, file content and backup
 * before accepting. PrepareBudgetFile then creates or restores through the data module, catching
 * DbError and reporting it.
 */
#include "files/TfmWelcome.h"

#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "files/DatabaseFileName.h"
#include "model/Records.h"
#include "support/Guarded.h"
#include "support/MessageBox.h"
#include "support/UserFolders.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both browse dialogs share this filter; with it the save dialog still accepts any typed name and
// adds the mdb suffix when none is given.
const QString kFileFilter = QStringLiteral("Tallyvine Files (*.tvdb *.mdb)");

// A small "..." button set beside a path box; the caller connects its click.
QToolButton* browseButton(QWidget* parent, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    return button;
}

// Puts the radio button on and runs its handler, also when it was on already.
void selectOption(QRadioButton* button) {
    // toggled fires only on a change of state, so a button that is on already is made to emit it
    // by hand; fillFrom relies on this, so m_choice and the visible controls are set even then.
    if (button->isChecked())
        Q_EMIT button->toggled(true);
    else
        button->setChecked(true);
}

// The folder and name a file dialog starts with: the box's file, or the Documents folder when it is empty.
QString startPath(const QLineEdit* box) {
    // Trimmed, so a box holding only spaces also falls back to the Documents folder.
    const QString path = box->text().trimmed();
    return path.isEmpty() ? DocumentsFolder() : path;
}

} // namespace

TfmWelcome::TfmWelcome(Tdm& dm, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm) {
    setWindowTitle(QStringLiteral("Welcome to Tallyvine!"));

    Label2 = new QLabel(QStringLiteral("Please choose one of the following options:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);

    rbCreate = new QRadioButton(QStringLiteral("Create New Database"), this);
    rbCreate->setObjectName(QStringLiteral("rbCreate"));
    rbUse = new QRadioButton(QStringLiteral("Use existing Database"), this);
    rbUse->setObjectName(QStringLiteral("rbUse"));
    rbRestore = new QRadioButton(QStringLiteral("Restore Database From Backup"), this);
    rbRestore->setObjectName(QStringLiteral("rbRestore"));

    laBackup = new QLabel(QStringLiteral("Backup Location:"), this);
    laBackup->setObjectName(QStringLiteral("laBackup"));
    edBackup = new QLineEdit(this);
    edBackup->setObjectName(QStringLiteral("edBackup"));
    edBackupButton = browseButton(this, QStringLiteral("edBackupButton"));
    laBackup->setBuddy(edBackup);

    Label1 = new QLabel(QStringLiteral("Database Location:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edDatabase = new QLineEdit(this);
    edDatabase->setObjectName(QStringLiteral("edDatabase"));
    edDatabase->setMinimumWidth(edDatabase->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 28);
    edDatabaseButton = browseButton(this, QStringLiteral("edDatabaseButton"));
    Label1->setBuddy(edDatabase);

    Label3 = new QLabel(QStringLiteral("Alias:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // A preset that fillFrom replaces in modes 1 to 3, with the data module's default alias or the
    // edited file's own.
    edAlias = new QLineEdit(QStringLiteral("My Finances"), this);
    edAlias->setObjectName(QStringLiteral("edAlias"));
    Label3->setBuddy(edAlias);

    ckStarterCategories = new QCheckBox(QStringLiteral("&Start with common household categories"), this);
    ckStarterCategories->setObjectName(QStringLiteral("ckStarterCategories"));
    ckStarterCategories->setChecked(true);

    btProceed = new QPushButton(QStringLiteral("Proceed"), this);
    btProceed->setObjectName(QStringLiteral("btProceed"));
    btProceed->setDefault(true);
    btExit = new QPushButton(QStringLiteral("Exit"), this);
    btExit->setObjectName(QStringLiteral("btExit"));
    // Keeps Enter bound to Proceed even while Exit has focus.
    btExit->setAutoDefault(false);

    auto* options = new QVBoxLayout;
    options->setContentsMargins(16, 0, 0, 0);
    options->addWidget(rbCreate);
    options->addWidget(rbUse);
    options->addWidget(rbRestore);

    auto* boxes = new QGridLayout;
    boxes->addWidget(laBackup, 0, 0, 1, 2);
    boxes->addWidget(edBackup, 1, 0);
    boxes->addWidget(edBackupButton, 1, 1);
    boxes->addWidget(Label1, 2, 0, 1, 2);
    boxes->addWidget(edDatabase, 3, 0);
    boxes->addWidget(edDatabaseButton, 3, 1);
    boxes->addWidget(Label3, 4, 0, 1, 2);
    boxes->addWidget(edAlias, 5, 0);
    boxes->addWidget(ckStarterCategories, 6, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btProceed);
    buttons->addWidget(btExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(options);
    layout->addSpacing(8);
    layout->addLayout(boxes);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The window follows its contents as the backup controls come and go.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The backup controls start hidden; only rbRestoreClick shows them again.
    showBackupControls(false);

    // toggled reaches both the button turned off and the one turned on; each handler returns at
    // once on false, so only the newly checked option changes state.
    connect(rbCreate, &QRadioButton::toggled, this, &TfmWelcome::rbCreateClick);
    connect(rbUse, &QRadioButton::toggled, this, &TfmWelcome::rbUseClick);
    connect(rbRestore, &QRadioButton::toggled, this, &TfmWelcome::rbRestoreClick);
    connect(edDatabaseButton, &QToolButton::clicked, this, &TfmWelcome::browseDatabase);
    connect(edBackupButton, &QToolButton::clicked, this, &TfmWelcome::browseBackup);
    // "Proceed" reaches the data module, so it runs inside Guarded.
    connect(btProceed, &QPushButton::clicked, this, GuardedSlot(this, &TfmWelcome::btProceedClick));
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
}

// m_choice is reset to 0 first and then set by the handler of the option that selectOption turns
// on. A mode other than 1, 2 or 3 checks no option, so Choice stays 0 and the title and texts keep
// their constructor values.
void TfmWelcome::fillFrom(TBudgetFile& file, const QString& backupPath, int mode) {
    EditedFile = &file;
    m_choice = 0;
    m_mode = mode;

    if (mode == 1) {
        edDatabase->setText(ProposeDatabaseFileName(1));
        edAlias->setText(m_dm.DefaultAlias());
        // On the first run, a proposed file that already exists on disk is offered for use;
        // otherwise the dialog offers to create it.
        selectOption(QFileInfo(edDatabase->text()).isFile() ? rbUse : rbCreate);
    } else if (mode == 2) {
        setWindowTitle(QStringLiteral("Add New Tallyvine File"));
        btExit->setText(QStringLiteral("Cancel"));
        edDatabase->setText(ProposeDatabaseFileName(2));
        edAlias->setText(m_dm.DefaultAlias());
        selectOption(rbCreate);
    } else if (mode == 3) {
        setWindowTitle(QStringLiteral("Edit Existing Tallyvine File"));
        btExit->setText(QStringLiteral("Cancel"));
        edDatabase->setText(file.FileName);
        edAlias->setText(file.Alias);
        selectOption(rbUse);
    }
    // Filled in every mode, though the box is visible only while restore is chosen.
    edBackup->setText(backupPath);
}

bool TfmWelcome::WithStarterCategories() const {
    // False unless create is the chosen option, so a box left checked but hidden never asks for
    // categories when using or restoring.
    return m_choice == 1 && ckStarterCategories->isChecked();
}

// Reads the boxes as they are when called; ShowBudgetFileDialog calls it only after an accepted
// exec.
void TfmWelcome::applyTo(TBudgetFile& file, QString& backupPath) const {
    file.FileName = edDatabase->text().trimmed();
    file.Alias = edAlias->text().trimmed();
    backupPath = edBackup->text();
}

void TfmWelcome::keyPressEvent(QKeyEvent* event) {
    // On the first run only "Exit" leaves the dialog; adding and editing also answer Escape with "Cancel".
    if (m_mode == 1 && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting the event keeps it from QDialog, whose Escape handling would reject the
        // dialog; Escape with a modifier held still reaches QDialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmWelcome::rbCreateClick(bool checked) {
    if (!checked)
        return;
    m_choice = 1;
    showBackupControls(false);
    ckStarterCategories->setVisible(true);
    // Creating browses with a save dialog so that a file not yet on disk can be named; use and
    // restore browse with an open dialog limited to existing files.
    m_databaseSaveDialog = true;
}

void TfmWelcome::rbUseClick(bool checked) {
    if (!checked)
        return;
    m_choice = 2;
    showBackupControls(false);
    ckStarterCategories->setVisible(false);
    m_databaseSaveDialog = false;
}

void TfmWelcome::rbRestoreClick(bool checked) {
    if (!checked)
        return;
    m_choice = 3;
    showBackupControls(true);
    ckStarterCategories->setVisible(false);
    m_databaseSaveDialog = false;
}

// Each check that fails shows a message and returns, leaving the dialog open for another try; only
// when all pass does accept close it.
void TfmWelcome::btProceedClick() {
    const QString alias = edAlias->text().trimmed();
    // The file given to fillFrom is passed along, so its own alias and file name do not count as a
    // clash when it is edited.
    if (m_dm.AliasInUse(alias, EditedFile)) {
        ShowMessageBox(QStringLiteral("This alias is already used for another budget file."),
                       QStringLiteral("Tallyvine"), QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    const QString path = edDatabase->text().trimmed();
    if (m_dm.FileNameInUse(path, EditedFile)) {
        ShowMessageBox(QStringLiteral("This file name is already used for another budget file."),
                       QStringLiteral("Tallyvine"), QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    // Using an existing budget needs one at the path; the dialog stays for the choice. A registration being
    // edited may name a file that is away for now (a drive not mounted), so editing does not ask.
    if (Choice() == 2 && m_mode != 3 && !QFileInfo(path).isFile()) {
        ShowMessageBox(QStringLiteral("The budget file \"%1\" does not exist. Please choose an existing file, or "
                                      "\"Create New Database\" to start a new one.")
                           .arg(QDir::toNativeSeparators(path)),
                       QStringLiteral("Tallyvine"), QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    // So must be a file that is no budget at all (a text file, a file of another kind): it would be registered and
    // then fail at every start.
    if (Choice() == 2 && m_mode != 3) {
        // checkBudgetFile reports an unusable file by throwing DbError, whose message then leads
        // the text shown.
        try {
            Connection::checkBudgetFile(path);
        } catch (const DbError& error) {
            ShowMessageBox(error.message() + QStringLiteral(" Please choose a budget file, or \"Create New Database\" "
                                                            "to start a new one."),
                           QStringLiteral("Tallyvine"), QMessageBox::Ok, QMessageBox::Information);
            return;
        }
    }
    // Restoring needs a backup to restore from; the dialog stays for the choice.
    if (Choice() == 3 && !QFileInfo(edBackup->text().trimmed()).isFile()) {
        ShowMessageBox(QStringLiteral("Please choose the backup file to restore from."), QStringLiteral("Tallyvine"),
                       QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    accept();
}

void TfmWelcome::browseDatabase() {
    QFileDialog dialog(this);
    dialog.setNameFilter(kFileFilter);
    if (m_databaseSaveDialog) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Typing home in the save dialog yields home.mdb.
        dialog.setDefaultSuffix(QStringLiteral("mdb"));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // Given a full path the dialog opens in that folder with the name filled in; given only the
    // Documents folder it starts there.
    dialog.selectFile(startPath(edDatabase));
    // The list is checked for emptiness before its first entry is taken.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edDatabase->setText(dialog.selectedFiles().constFirst());
}

void TfmWelcome::browseBackup() {
    QFileDialog dialog(this);
    dialog.setNameFilter(kFileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.selectFile(startPath(edBackup));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edBackup->setText(dialog.selectedFiles().constFirst());
}

void TfmWelcome::showBackupControls(bool visible) {
    laBackup->setVisible(visible);
    edBackup->setVisible(visible);
    edBackupButton->setVisible(visible);
}

// The dialog lives on the stack, so its results are read here before it is destroyed;
// starterCategories may be null when the caller has no use for it.
int ShowBudgetFileDialog(Tdm& dm, TBudgetFile& file, QString& backupPath, int mode, QWidget* parent,
                         bool* starterCategories) {
    TfmWelcome dialog(dm, parent);
    dialog.fillFrom(file, backupPath, mode);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    dialog.applyTo(file, backupPath);
    if (starterCategories)
        *starterCategories = dialog.WithStarterCategories();
    return dialog.Choice();
}

// backupPath stays local because only the restore call needs it. For example, choice 3 with backup
// B restores B into file.FileName; choice 2 needs nothing more and returns true.
bool PrepareBudgetFile(Tdm& dm, TBudgetFile& file, int mode, QWidget* parent) {
    QString backupPath;
    bool starterCategories = false;
    const int choice = ShowBudgetFileDialog(dm, file, backupPath, mode, parent, &starterCategories);
    if (choice == 0)
        return false;
    try {
        // Creating and restoring show their own failures; the answer stays true, and the file manager checks
        // that the file exists.
        if (choice == 1)
            dm.CreateDatabase(file.FileName, starterCategories);
        else if (choice == 3)
            dm.RestoreDatabase(backupPath, file.FileName);
    } catch (const DbError& error) {
        // A DbError from creating or restoring is shown as a critical message and turns the result
        // into false.
        ShowMessageBox(error.message(), QStringLiteral("Tallyvine"), QMessageBox::Ok, QMessageBox::Critical);
        return false;
    }
    return true;
}
