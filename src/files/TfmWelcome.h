#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TBudgetFile;
class Tdm;

// "Welcome to Tallyvine!": chooses a budget file to create or use, and the alias it is registered under.
// Serves the first run (mode 1) and the file manager's "Add" (mode 2) and "Edit" (mode 3).
class TfmWelcome : public QDialog {
    Q_OBJECT

public:
    explicit TfmWelcome(Tdm& dm, QWidget* parent = nullptr);

    // Fills the dialog for the file and mode; the file is only changed by applyTo.
    void fillFrom(TBudgetFile& file, const QString& backupPath, int mode);

    // 0 none, 1 create, 2 use existing, 3 restore.
    int Choice() const { return m_choice; }
    // A budget created here starts with the common household categories (on unless the user leaves them out).
    bool WithStarterCategories() const;

    // After "Proceed": writes the trimmed file name and alias to the file and the backup location to backupPath.
    void applyTo(TBudgetFile& file, QString& backupPath) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void rbCreateClick(bool checked);
    void rbUseClick(bool checked);
    void rbRestoreClick(bool checked);
    void btProceedClick();
    void browseDatabase();
    void browseBackup();

private:
    void showBackupControls(bool visible);

    Tdm& m_dm;
    TBudgetFile* EditedFile = nullptr;
    int m_choice = 0;
    int m_mode = 1;
    bool m_databaseSaveDialog = true;

    QLabel* Label2 = nullptr;
    QRadioButton* rbCreate = nullptr;
    QRadioButton* rbUse = nullptr;
    QRadioButton* rbRestore = nullptr;
    QLabel* laBackup = nullptr;
    QLineEdit* edBackup = nullptr;
    QToolButton* edBackupButton = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edDatabase = nullptr;
    QToolButton* edDatabaseButton = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edAlias = nullptr;
    QCheckBox* ckStarterCategories = nullptr;
    QPushButton* btProceed = nullptr;
    QPushButton* btExit = nullptr;
};

// Shows the welcome dialog for the file. "Proceed" stores the file name, alias and backup location, tells through
// starterCategories (when given) whether a new budget starts with the starter categories, and gives the choice
// 1..3; leaving it any other way gives 0 and changes nothing.
int ShowBudgetFileDialog(Tdm& dm, TBudgetFile& file, QString& backupPath, int mode, QWidget* parent = nullptr,
                         bool* starterCategories = nullptr);

// The welcome dialog followed by what its choice asks for: a new database is created for choice 1, with the
// starter categories unless the user left them out; an existing one is used as it is for choice 2. True unless
// the dialog was left or an error was raised.
bool PrepareBudgetFile(Tdm& dm, TBudgetFile& file, int mode, QWidget* parent = nullptr);
