#include "data/BackgroundBudgetCheck.h"

#include "data/DataContext.h"
#include "db/DbError.h"
#include "db/ReaderYield.h"
#include "filecheck/BudgetCheck.h"

#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

// A check stopped by the user's changes starts again this long after.
constexpr int RetryMs = 30000;

} // namespace

BackgroundBudgetCheck::BackgroundBudgetCheck(DataContext& ctx, QObject* parent)
    : QObject(parent)
    , m_ctx(ctx) {}

BackgroundBudgetCheck::~BackgroundBudgetCheck() {
    waitAndRelease();
}

void BackgroundBudgetCheck::start() {
    if (!m_ctx.IsConnected() || m_thread)
        return;
    const QString path = m_ctx.CurrentFileName();
    const QString key = m_ctx.FilePassword;
    ClearReadersYield();
    // The engine reads the whole file on a connection of its own; the program goes on meanwhile, and a change the
    // user makes stops the check, which starts again a while later.
    m_thread = QThread::create([this, path, key] {
        QString damage;
        bool interrupted = false;
        try {
            const TBudgetCheck found = CheckBudgetFile(path, key, CheckDepth::Quick);
            damage = found.Problems.join(QStringLiteral("; "));
            interrupted = found.Interrupted;
        } catch (const DamagedFile& error) {
            damage = error.message();
        } catch (...) {
            // A file that does not open now (moved, or its password changed meanwhile) is not called damaged.
            return;
        }
        // Told on this object's thread; dropped when the object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, path, damage, interrupted] {
                if (interrupted) {
                    QTimer::singleShot(RetryMs, this, [this] { start(); });
                } else if (damage.isEmpty()) {
                    m_ctx.SetCheckedSound(path);
                } else {
                    // The budget open now is the one checked: nothing more is written to it.
                    if (m_ctx.IsConnected() && m_ctx.connection().path() == path && m_ctx.Damage().isEmpty())
                        m_ctx.ReportDamage(damage);
                    Q_EMIT damageFound(path, damage);
                }
            },
            Qt::QueuedConnection);
    });
    connect(m_thread, &QThread::finished, this, [this, thread = QPointer<QThread>(m_thread)] {
        // waitAndRelease() released it meanwhile.
        if (!thread)
            return;
        if (m_thread == thread)
            m_thread = nullptr;
        thread->deleteLater();
    });
    m_thread->start(QThread::LowPriority);
}

void BackgroundBudgetCheck::wait() {
    if (m_thread)
        m_thread->wait();
}

void BackgroundBudgetCheck::waitAndRelease() {
    wait();
    delete m_thread;
    m_thread = nullptr;
}
