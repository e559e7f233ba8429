/*
 * Runs every event through a try block so that an exception escaping a handler is shown to the
 * user instead of ending the program. ShowCaughtFailure rethrows the exception being handled to
 * sort it by type. ShowFailure then sends the text to the test handler if one is set, else into
 * the failure report already open, else into a new report dialog. The handler is one
 * function-local static shared by all of these static calls.
 */
#include "support/TvApplication.h"

#include "db/DbError.h"
#include "model/Failure.h"
#include "model/UserCancel.h"
#include "support/ErrorReport.h"
#include "support/MessageBox.h"
#include "support/OperatingSystemText.h"
#include "support/TfmException.h"

#include <exception>
#include <utility>

namespace {

// Built on first use, so SetFailureHandler works before or after the application object exists; an
// empty std::function tests false in ShowFailure.
TvApplication::FailureHandler& failureHandler() {
    static TvApplication::FailureHandler handler;
    return handler;
}

} // namespace

TvApplication::TvApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool TvApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception&) {
        ShowCaughtFailure();
    }
    return false;
}

void TvApplication::SetFailureHandler(FailureHandler handler) {
    failureHandler() = std::move(handler);
}

void TvApplication::ShowFailure(const QString& message) {
    if (failureHandler()) {
        // Checked first, so a test sees every failure as text even while a report dialog happens
        // to be open.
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

void TvApplication::ShowCaughtFailure() {
    try {
        // Rethrows the exception currently being handled; the first matching clause below wins, so
        // FileInUse and ReadOnlyBudget are tried before Failure, and UserCancel is swallowed.
        throw;
    } catch (const FileInUse& error) {
        ShowFileInUse(error.message());
    } catch (const ReadOnlyBudget& error) {
        ShowFileInUse(error.message());
    } catch (const Failure& error) {
        ShowFailure(error.message());
    } catch (const UserCancel&) {
    } catch (const std::exception& error) {
        // what() is a narrow string, read in the local 8-bit encoding.
        ShowFailure(QString::fromLocal8Bit(error.what()));
    }
}
