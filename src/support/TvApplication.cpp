#include "support/TvApplication.h"

#include "support/ErrorReport.h"
#include "support/Guarded.h"
#include "support/MessageBox.h"
#include "support/OperatingSystemText.h"
#include "support/TfmException.h"

#include <utility>

namespace {

TvApplication::FailureHandler& failureHandler() {
    static TvApplication::FailureHandler handler;
    return handler;
}

} // namespace

TvApplication::TvApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool TvApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void TvApplication::SetFailureHandler(FailureHandler handler) {
    failureHandler() = std::move(handler);
}

void TvApplication::ShowFailure(const QString& message) {
    if (failureHandler()) {
        failureHandler()(message);
        return;
    }
    // A failure while the report is up (a repaint of a broken view) joins that report: dialogs stacked on one
    // another without end would leave the user no way out.
    if (TfmException* open = TfmException::OpenFailureReport()) {
        open->AddFailure(message);
        return;
    }
    ShowErrorReport(ReportFailure, message, OperatingSystemText());
}

void TvApplication::ShowFileInUse(const QString& message) {
    ShowMessageBox(message, QStringLiteral("Tallyvine"), QMessageBox::Ok, QMessageBox::Warning);
}
