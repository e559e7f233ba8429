#pragma once

#include <QApplication>
#include <QString>

#include <functional>

// The program's application object. Handlers catch their own failures through Guarded (support/Guarded.h); a
// failure that still escapes one (a database error of a store, any other exception) is caught here as the last
// resort, shown to the user, and the event loop goes on.
class TvApplication : public QApplication {
    Q_OBJECT

public:
    TvApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Tests receive the failure text instead of a message box; an empty handler restores the box.
    using FailureHandler = std::function<void(const QString& message)>;
    static void SetFailureHandler(FailureHandler handler);

    // Shows the failure's own text the way the application-wide handler does.
    static void ShowFailure(const QString& message);
};
