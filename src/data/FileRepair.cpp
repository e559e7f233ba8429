/*
 * Copies what still reads from the open, damaged budget into a new budget at target through
 * RepairBudget and returns one salvage line per table. A DbError is shown in a sentence that names
 * both files and gives no list.
 */
#include "data/FileMaintenance.h"

#include "data/CoreDialogs.h"
#include "data/DataContext.h"
#include "filecheck/BudgetRepair.h"

#include <QDir>
#include <QFileInfo>

std::optional<QStringList> FileMaintenance::RepairDatabase(const QString& target) {
    const QString damaged = m_ctx.CurrentFileName();
    try {
        QStringList lines;
        for (const TableSalvage& table : RepairBudget(damaged, m_ctx.FilePassword, target))
            lines << SalvageLine(table);
        return lines;
    } catch (const DbError& error) {
        showFailure(QStringLiteral("%1 could not be repaired into %2")
                        .arg(QFileInfo(damaged).fileName(), QDir::toNativeSeparators(target)),
                    damaged, error);
        return std::nullopt;
    }
}
