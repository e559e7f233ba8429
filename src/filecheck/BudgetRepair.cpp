#include "filecheck/BudgetRepair.h"

#include "db/Connection.h"
#include "db/EngineFailure.h"
#include "db/Statement.h"
#include "db/TransactionGuard.h"
#include "filecheck/BudgetCheck.h"
#include "filecheck/CheckedCopy.h"
#include "filecheck/SafeUpgrade.h"
#include "schema/ApplicationSchema.h"

#include <QFile>

#include <limits>
#include <optional>

namespace {

// One of the program's tables as far as the damaged file has it: its key column first.
struct SalvagedColumns {
    QString table;
    QStringList columns;
};

QStringList readableColumns(Connection& source, const TTableStructure& table) {
    QStringList present;
    for (const ColumnInfo& column : source.columns(table.Name))
        present << column.name.toLower();
    QStringList columns;
    for (int f = 0; f < table.Fields.Count(); ++f) {
        const QString name = table.Fields.Objects(f)->Name;
        if (present.contains(name))
            columns << name;
    }
    return columns;
}

constexpr qint64 Smallest = std::numeric_limits<qint64>::min();
constexpr qint64 Largest = std::numeric_limits<qint64>::max();

// Copies the rows of one table whose keys are from from on, in key order, until the end or an unreadable page.
// Returns false when a page could not be read; from is then the key after the last one copied.
bool copyRows(Connection& source, Statement& insert, const SalvagedColumns& table, qint64& from, qint64& saved) {
    Statement read(source, QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= :from ORDER BY %3")
                               .arg(table.columns.join(QLatin1Char(',')), table.table, table.columns.first()));
    read.bindInt(QStringLiteral(":from"), from);
    try {
        while (read.step()) {
            for (int c = 0; c < table.columns.size(); ++c)
                insert.bind(QLatin1Char(':') + table.columns.at(c), read.value(c));
            insert.exec();
            ++saved;
            const qint64 key = read.integer(0);
            if (key == Largest)
                return true;
            from = key + 1;
        }
    } catch (const DbError& error) {
        if (!IsDamage(error))
            throw;
        return false;
    }
    return true;
}

// Whether the rows from key on can be sought: the page that holds the first of them reads. A seek descends to the
// page whose keys reach key, so it fails exactly while that page is unreadable.
bool seekable(Connection& source, const SalvagedColumns& table, qint64 key) {
    try {
        Statement seek(source, QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= :key ORDER BY %1 LIMIT 1")
                                   .arg(table.columns.first(), table.table));
        seek.bindInt(QStringLiteral(":key"), key);
        seek.step();
        return true;
    } catch (const DbError& error) {
        if (!IsDamage(error))
            throw;
        return false;
    }
}

// a + b for b >= 0, at most Largest.
qint64 plus(qint64 a, qint64 b) {
    return a > Largest - b ? Largest : a + b;
}

// The smallest key above from from which the rows can be sought again, past the unreadable page; nothing when
// none can.
std::optional<qint64> nextSeekable(Connection& source, const SalvagedColumns& table, qint64 from) {
    qint64 failing = from;
    qint64 step = 1;
    qint64 working = from;
    // Gallop forward until a seek works, then narrow down to the first key where it does.
    for (;;) {
        if (failing == Largest)
            return std::nullopt;
        working = plus(failing, step);
        if (seekable(source, table, working))
            break;
        failing = working;
        step = plus(step, step);
    }
    // Unsigned differences: the keys may lie far apart on both sides of zero.
    while (quint64(working) - quint64(failing) > 1) {
        const qint64 middle = qint64(quint64(failing) + (quint64(working) - quint64(failing)) / 2);
        if (seekable(source, table, middle))
            working = middle;
        else
            failing = middle;
    }
    return working;
}

TableSalvage salvageTable(Connection& source, Connection& target, const SalvagedColumns& table) {
    TableSalvage salvage;
    salvage.table = table.table;
    QStringList parameters;
    for (const QString& column : table.columns)
        parameters << QLatin1Char(':') + column;
    Statement insert(target,
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table.table, table.columns.join(QLatin1Char(',')), parameters.join(QLatin1Char(','))));
    qint64 from = Smallest;
    while (!copyRows(source, insert, table, from, salvage.saved)) {
        const std::optional<qint64> next = nextSeekable(source, table, from);
        if (!next) {
            salvage.lost.emplace_back(from, Largest);
            salvage.unreadable = salvage.saved == 0;
            break;
        }
        salvage.lost.emplace_back(from, *next - 1);
        from = *next;
    }
    return salvage;
}

} // namespace

std::vector<TableSalvage> RepairBudget(const QString& source, const QString& key, const QString& target) {
    Connection damaged;
    damaged.openForSalvage(source, key, BudgetFileOwner());
    const QString working = FreeWorkingName(target);
    std::vector<TableSalvage> salvaged;
    try {
        Connection::createEmpty(working, IsPlainDatabase(source) ? QString() : key, BudgetApplicationId);
        Connection repaired;
        repaired.open(working, key);
        UpgradeBudget(repaired, key, {});
        const QStringList present = damaged.tableNames();
        const TApplicationSchema schema;
        TransactionGuard transaction(repaired);
        for (int t = 0; t < schema.Tables.Count(); ++t) {
            const TTableStructure& table = *schema.Tables.Objects(t);
            if (!present.contains(table.Name, Qt::CaseInsensitive))
                continue;
            const SalvagedColumns columns{table.Name, readableColumns(damaged, table)};
            if (columns.columns.isEmpty() || columns.columns.first() != table.Fields.Objects(0)->Name) {
                TableSalvage unreadable;
                unreadable.table = table.Name;
                unreadable.unreadable = true;
                salvaged.push_back(unreadable);
                continue;
            }
            salvaged.push_back(salvageTable(damaged, repaired, columns));
        }
        transaction.commit();
        repaired.close();
        const TBudgetCheck check = CheckBudgetFile(working, key, CheckDepth::Full);
        if (!check.IsSound())
            throw DamagedCopy(check.Problems.first());
        for (const TableSalvage& table : salvaged) {
            if (table.table == QLatin1String("transactions") && check.Transactions != table.saved)
                throw DamagedCopy(QStringLiteral("the repaired budget holds %1 transactions instead of %2")
                                      .arg(check.Transactions)
                                      .arg(table.saved));
        }
        PublishCheckedCopy(working, source, target, Publish::NewName, {}, 100);
    } catch (...) {
        QFile::remove(working);
        throw;
    }
    return salvaged;
}

QString SalvageLine(const TableSalvage& salvage) {
    if (salvage.unreadable)
        return QStringLiteral("%1: could not be read; nothing saved").arg(salvage.table);
    const QString line = QStringLiteral("%1: %2 rows saved").arg(salvage.table).arg(salvage.saved);
    if (salvage.lost.empty())
        return line + QStringLiteral(", nothing lost");
    QStringList ranges;
    for (const auto& [first, last] : salvage.lost) {
        if (first == Smallest && last == Largest)
            ranges << QStringLiteral("any");
        else if (first == Smallest)
            ranges << QStringLiteral("up to %1").arg(last);
        else if (last == Largest)
            ranges << QStringLiteral("from %1 on").arg(first);
        else
            ranges << QStringLiteral("from %1 to %2").arg(first).arg(last);
    }
    return line + QStringLiteral("; rows with keys %1 could not be read").arg(ranges.join(QStringLiteral(", ")));
}
