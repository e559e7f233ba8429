#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

// "Set Password": the new password of the open budget file, typed twice; both boxes empty removes it.
class TfmSetDBPassword : public QDialog {
    Q_OBJECT

public:
    explicit TfmSetDBPassword(QWidget* parent = nullptr);

    QString password() const;

private:
    void Button1Click();

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btCancel = nullptr;
};

// Shows TfmSetDBPassword; "Set" gives the new password (empty: none), anything else nothing.
std::optional<QString> AskNewDatabasePassword(QWidget* parent = nullptr);
