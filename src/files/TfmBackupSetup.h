#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;
struct TBackupSettings;

// "Backup Settings": where backups go, the suffix of their names and how many older ones are kept.
class TfmBackupSetup : public QDialog {
    Q_OBJECT

public:
    explicit TfmBackupSetup(QWidget* parent = nullptr);

    void showSettings(const TBackupSettings& settings);
    // The typed values; a history count that is no whole number is taken as 1, any other as typed.
    void readSettings(TBackupSettings& settings) const;

private:
    void browseForFolder();
    void stepNumber(int step);

    QLineEdit* edLocation = nullptr;
    QToolButton* btBrowse = nullptr;
    QLineEdit* edSuffix = nullptr;
    QLineEdit* edNumber = nullptr;
    QToolButton* btUp = nullptr;
    QToolButton* btDown = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btCancel = nullptr;
};

// Shows TfmBackupSetup on the settings; "Save" writes the typed values into them and gives true.
bool EditBackupSettings(TBackupSettings& settings, QWidget* parent = nullptr);
