/*
 * Shows the error report dialog in one of two modes, chosen by the report type. A failure report
 * has read-only text; a report the user asked for has editable text and a Cancel button. The
 * latest failure dialog is held in a guarded pointer, so AddFailure can append further failures to
 * it while it is open. The send button turns both text fields into form fields and posts them to
 * the site's report address under a wait cursor. It then tells the user the outcome through
 * ShowMessageBox.
 */
#include "support/TfmException.h"

#include "support/ErrorReport.h"
#include "support/HelpTopics.h"
#include "support/MakerSite.h"
#include "support/MessageBox.h"
#include "support/ReportPost.h"
#include "support/WaitCursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPointer<TfmException>& openFailureReport() {
    // QPointer becomes null when the dialog it points to is destroyed, so a dialog that has closed
    // and gone from the stack is never returned.
    static QPointer<TfmException> dialog;
    return dialog;
}

// Paragraphs: the memo wraps them to its width.
QStringList failureExplanation(const QString& siteName) {
    return {
        QStringLiteral("We are sorry to admit, but something went wrong in Tallyvine."),
        QString(),
        QStringLiteral("Tallyvine may continue to work fine after, however, we'd like "
                       "to investigate this issue and fix the problem. To accomplish this task, we "
                       "need your help. Can Tallyvine submit a bug report on your behalf to ") +
            siteName +
            QStringLiteral("? Also, could you please describe briefly "
                           "what steps we should take to reproduce this issue?"),
        QString(),
        QStringLiteral("The report is confidential, and only the information below is included in the "
                       "report."),
    };
}

QStringList requestExplanation() {
    return {
        QStringLiteral("If you believe there is something wrong with Tallyvine or you have a suggestion that will "
                       "improve Tallyvine, please fill the form below."),
        QString(),
        QStringLiteral("Please use the \"Error Report\" field to describe the issue."),
        QString(),
        QStringLiteral("The second field you can use to describe how to reproduce the issue."),
    };
}

QPlainTextEdit* textArea(QWidget* parent, const QString& objectName, int height) {
    auto* area = new QPlainTextEdit(parent);
    area->setObjectName(objectName);
    area->setFixedHeight(height);
    // The scroll bar always shows, so the text width does not change as the text grows.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return area;
}

} // namespace

TfmException::TfmException(int reportType, QWidget* parent)
    : QDialog(parent)
    , m_reportType(reportType) {
    SetHelpTopic(this, QStringLiteral("problems.html"));
    setObjectName(QStringLiteral("fmException"));
    resize(401, 464);

    Memo1 = textArea(this, QStringLiteral("Memo1"), 191);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    edReport = textArea(this, QStringLiteral("edReport"), 89);
    QPalette buttonFace = edReport->palette();
    // The report area is painted in the button colour in both modes.
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    edReport->setPalette(buttonFace);
    edNotes = textArea(this, QStringLiteral("edNotes"), 63);
    // Tab moves focus on instead of inserting a tab into the notes.
    edNotes->setTabChangesFocus(true);
    Button1 = new QPushButton(QStringLiteral("Send error report"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button1->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addWidget(new QLabel(QStringLiteral("Error Report:"), this));
    layout->addWidget(edReport);
    layout->addWidget(new QLabel(QStringLiteral("Additional notes (how to reproduce the issue):"), this));
    layout->addWidget(edNotes);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    // Any report type other than ReportRequest is treated as a failure report.
    if (reportType == ReportRequest) {
        setWindowTitle(QStringLiteral("Submit a Bug/Suggestion Report"));
        Memo1->setPlainText(requestExplanation().join(QLatin1Char('\n')));
        edReport->setReadOnly(false);
        // Asked for from the Help menu, the report may be given up like any form.
        btCancel = new QPushButton(QStringLiteral("Cancel"), this);
        btCancel->setObjectName(QStringLiteral("btCancel"));
        btCancel->setAutoDefault(false);
        buttons->addWidget(btCancel);
        connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        setWindowTitle(QStringLiteral("An Error has occured..."));
        Memo1->setPlainText(failureExplanation(MakerSite::Current().siteName()).join(QLatin1Char('\n')));
        edReport->setReadOnly(true);
        // Only failure dialogs are remembered, and each new one replaces the one before it.
        openFailureReport() = this;
    }
    connect(Button1, &QPushButton::clicked, this, &TfmException::Button1Click);
}

void TfmException::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set once the dialog shows, so the user can type into the notes straight away.
    edNotes->setFocus();
}

TfmException* TfmException::OpenFailureReport() {
    return openFailureReport().data();
}

void TfmException::SetReport(const QString& message, const QString& osText) {
    edReport->clear();
    edReport->setPlainText(ErrorReportLines(osText, message).join(QLatin1Char('\n')));
}

void TfmException::AddFailure(const QString& message) {
    const QStringList lines = ErrorReportLines(QString(), message);
    // ErrorReportLines is given no system text here and its first line is dropped, so only the
    // lines after it are appended below the existing report.
    edReport->appendPlainText(lines.mid(1).join(QLatin1Char('\n')));
}

void TfmException::Button1Click() {
    const MakerSite site = MakerSite::Current();
    const QList<FormField> fields =
        ErrorReportFields(m_reportType, TextLines(edReport->toPlainText()), edNotes->toPlainText());
    const ReportPostResult result = [&] {
        // The WaitCursor object is destroyed when this lambda returns, before either message box
        // opens.
        const WaitCursor waiting;
        return PostReport(site.bugReportAddress(), fields);
    }();

    if (result.sent) {
        ShowMessageBox(QStringLiteral("Received response from ") + site.siteName() + QStringLiteral(":\n") +
                           result.response,
                       windowTitle());
        // Only a report that was sent closes the dialog; after a failure the dialog stays open so
        // the text can still be copied.
        accept();
        return;
    }
    ShowMessageBox(QStringLiteral("Tallyvine was unable to send the report.\nPlease send it manually to ") +
                       site.supportEmail + QStringLiteral(" (copy and paste error into the email message)"),
                   windowTitle(), QMessageBox::Ok, QMessageBox::Warning);
}

int ShowErrorReport(int reportType, const QString& message, const QString& osText) {
    // A modal dialog that is already open is preferred over the active window as the owner.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    TfmException dialog(reportType, owner);
    dialog.SetReport(message, osText);
    dialog.exec();
    return 1;
}
