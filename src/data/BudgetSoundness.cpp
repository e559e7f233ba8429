// Whether the open budget may be changed: the engine's check before the first change, and a damaged budget open
// for reading only.
#include "data/DataContext.h"

#include "filecheck/BudgetCheck.h"

#include <QDir>

bool DataContext::MayChange() {
    if (!IsConnected() || m_connection.isReadOnly())
        return false;
    if (m_checkedSound)
        return true;
    TBudgetCheck check;
    try {
        check = CheckBudgetFile(m_connection.path(), FilePassword, CheckDepth::Quick);
    } catch (const DamagedFile& error) {
        check.Problems << error.message();
    }
    if (!check.IsSound()) {
        ReportDamage(check.Problems.join(QStringLiteral("; ")));
        return false;
    }
    // A check that gave way to a write of this program is asked again at the next change.
    m_checkedSound = !check.Interrupted;
    return true;
}

void DataContext::CheckBeforeChanging() {
    if (!IsConnected() || MayChange())
        return;
    const QString shown = QDir::toNativeSeparators(m_connection.path());
    if (m_damage.isEmpty())
        throw ReadOnlyBudget(
            QStringLiteral("The budget file \"%1\" is open for reading only, so nothing was changed.").arg(shown));
    throw ReadOnlyBudget(QStringLiteral("The budget file \"%1\" is damaged (%2), so it is open for reading only and "
                                        "nothing was changed. Restore it from a backup to make changes again.")
                             .arg(shown, m_damage));
}

void DataContext::SetCheckedSound(const QString& path) {
    if (IsConnected() && m_connection.path() == path && m_damage.isEmpty())
        m_checkedSound = true;
}

void DataContext::ReportDamage(const QString& damage) {
    m_checkedSound = false;
    m_damage = damage;
    if (m_damageHandler)
        m_damageHandler(damage);
}

void DataContext::ForgetSoundness() {
    m_checkedSound = false;
    m_damage.clear();
}
