#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

// "Database is protected": asks for the password of the file it names (the budget being opened, or a backup
// being restored). After a refused password it says that the password is wrong or the file is damaged, and
// how to get out.
class TfmDBPassword : public QDialog {
    Q_OBJECT

public:
    TfmDBPassword(const QString& file, bool refused, QWidget* parent = nullptr);

    QString password() const;

private:
    QLineEdit* Edit1 = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
};

// Shows TfmDBPassword; "Ok" gives the typed text (possibly empty), anything else nothing.
std::optional<QString> AskDatabasePassword(const QString& file, bool refused, QWidget* parent = nullptr);
