#include "support/TvApplication.h"

#include "support/Guarded.h"
#include "support/MessageBox.h"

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
    // A failure while the box is up (a repaint of a broken view) must not stack boxes without end.
    static bool showing = false;
    if (showing)
        return;
    showing = true;
    ShowMessageBox(message, QStringLiteral("Tallyvine"), QMessageBox::Ok, QMessageBox::Critical);
    showing = false;
}
