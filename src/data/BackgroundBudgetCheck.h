#pragma once

#include <QObject>
#include <QString>

class DataContext;
class QThread;

// Checks the open budget for damage on a worker thread, on a connection of its own, while the program goes on.
// The check gives way to the program's writes: one stopped by the user's changes starts again a while later, on
// the budget open then. A file that does not open now (moved, or its password changed meanwhile) is not called
// damaged. A check that passes lets the open budget be changed without another; damage found in the open budget is
// reported to it (DataContext::ReportDamage), which then opens for reading only.
class BackgroundBudgetCheck : public QObject {
    Q_OBJECT
public:
    explicit BackgroundBudgetCheck(DataContext& ctx, QObject* parent = nullptr);
    ~BackgroundBudgetCheck() override;

    // Starts a check of the open budget unless one is running or no budget is open.
    void start();
    // Returns once the running check, if any, has finished.
    void wait();
    // Waits for the running check and releases its thread, for an owner that goes away and will not hear that it
    // finished.
    void waitAndRelease();

Q_SIGNALS:
    // The check of the budget at path found damage: the engine's findings, or why the file is damaged.
    void damageFound(const QString& path, const QString& damage);

private:
    DataContext& m_ctx;
    QThread* m_thread = nullptr;
};
