#include "support/TvApplication.h"

#include "db/DbError.h"
#include "support/MessageBox.h"

#include <exception>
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
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& error) {
        ShowFailure(error.message());
    } catch (const std::exception& error) {
        ShowFailure(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void TvApplication::SetFailureHandler(FailureHandler handler) {
    failureHandler() = std::move(handler);
}

void TvApplication::ShowFailure(const QString& message) {
    if (failureHandler()) {
        failureHandler()(message);
        return;
    }
    // A failure while the box is up (a repaint of a broken view) must not stack boxes without end.
    static bool showing = false;
    if (showing)
        return;
    showing = true;
    ShowMessageBox(message, QStringLiteral("Tallyvine"), QMessageBox::Ok, QMessageBox::Critical);
    showing = false;
}
