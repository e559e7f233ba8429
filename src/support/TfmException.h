#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// The error-report dialog: opened by the application-wide handler for a failure (type 1) and from the Help menu
// for a bug report or a suggestion (type 0). It shows the whole report before anything is sent; only
// "Send error report" posts it to the maker's site, and closing it in any other way sends nothing.
class TfmException : public QDialog {
    Q_OBJECT

public:
    explicit TfmException(int reportType, QWidget* parent = nullptr);

    int ReportType() const { return m_reportType; }
    // Fills the report field with the "OS: " and "Error Message: " lines.
    void SetReport(const QString& message, const QString& osText);
    // A further failure while the dialog is open: its message is added to the report.
    void AddFailure(const QString& message);

    // The failure form open now, if any.
    static TfmException* OpenFailureReport();

protected:
    // The notes field has the focus when the dialog opens.
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();

    int m_reportType;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* edReport = nullptr;
    QPlainTextEdit* edNotes = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btCancel = nullptr; // the request form only: leaves it without sending
};

// Builds and shows the error-report dialog modally over the active window, then discards it. Returns 1.
int ShowErrorReport(int reportType, const QString& message, const QString& osText);
