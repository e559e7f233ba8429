#pragma once

#include <QApplication>
#include <QString>

#include <functional>

// The program's application object. A failure that escapes an event handler (a database error of a store, any
// other exception) is caught here, shown to the user, and the event loop goes on.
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
