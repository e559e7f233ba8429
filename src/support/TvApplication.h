#pragma once

#include <QApplication>
#include <QString>

#include <functional>

// The program's application object. Handlers catch their own failures through Guarded (support/Guarded.h); a
// failure that still escapes one (a database error of a store, any other exception) is caught here as the last
// resort and shown to the user as Guarded shows it, and the event loop goes on.
class TvApplication : public QApplication {
    Q_OBJECT

public:
    TvApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Tests receive the failure text instead of the error-report dialog; an empty handler restores the dialog.
    using FailureHandler = std::function<void(const QString& message)>;
    static void SetFailureHandler(FailureHandler handler);

    // The application-wide handler: the error-report dialog for the failure's own text, which the user may send.
    static void ShowFailure(const QString& message);
    // Another program holding the budget file, or a change refused because the budget is open for reading only, is
    // no fault of this one: a plain message box says so, without the error report.
    static void ShowFileInUse(const QString& message);
    // Shows the exception being handled (called inside a catch block for std::exception): FileInUse and
    // ReadOnlyBudget as ShowFileInUse, any other failure as ShowFailure, a cancel by the user not at all.
    static void ShowCaughtFailure();
};
