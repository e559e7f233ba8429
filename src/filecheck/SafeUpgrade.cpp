/*
 * Brings an open budget up to the program's layout, version and application id, with a checked
 * backup and a way back. UpgradeBudget reads user_version and the schema, and returns early when
 * nothing differs. Otherwise it writes a backup, counts every table's rows, and runs the upgrade
 * in one transaction through HookedSchema. It then compares the engine's check and the row counts
 * with before. Any failure closes the connection and copies the backup over the budget through a
 * staging file. The failure hook is process-wide state shared by every HookedSchema.
 */
#include "filecheck/SafeUpgrade.h"

#include "db/Connection.h"
#include "db/FileSteps.h"
#include "db/IntegrityCheck.h"
#include "db/Statement.h"
#include "filecheck/CheckedBackup.h"
#include "model/Clock.h"
#include "schema/ApplicationSchema.h"
#include "schema/SQLiteDBSchema.h"
#include "schema/SchemaDifferences.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace {

UpgradeFailureHook& failureHook() {
    // The static inside the function makes SetUpgradeFailureHook and every HookedSchema reach the
    // same hook.
    static UpgradeFailureHook hook;
    return hook;
}

// The program's schema, with every statement first shown to the failure hook.
class HookedSchema : public TSQLiteDBSchema {
public:
    using TSQLiteDBSchema::TSQLiteDBSchema;
    int Execute(const QString& statement) override {
        // A statement the hook rejects never reaches the engine. Its DbError takes the same path
        // as a real failure, so the rollback and the restore both run.
        if (failureHook() && failureHook()(statement))
            throw DbError(QStringLiteral("the statement \"%1\" failed").arg(statement));
        return TSQLiteDBSchema::Execute(statement);
    }
};

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

qint64 single(Connection& connection, const QString& sql) {
    Statement statement(connection, sql);
    // A statement that returns no row counts as 0.
    return statement.step() ? statement.integer(0) : 0;
}

// Names read from the file's own catalogue, quoted as written.
std::map<QString, qint64> rowCounts(Connection& connection) {
    std::map<QString, qint64> counts;
    for (QString table : connection.tableNames()) {
        // Each double quote in a name is doubled, so a"b is queried as "a""b". The counts are
        // keyed by the lowercased name, so compareAfter matches a table whose name changed case.
        const QString quoted =
            QLatin1Char('"') + QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        counts[table.toLower()] = single(connection, QStringLiteral("SELECT count(*) FROM %1").arg(quoted));
    }
    return counts;
}

// What differs after the upgrade; empty when every table kept its rows and the engine finds nothing.
QString compareAfter(Connection& connection, const std::map<QString, qint64>& before) {
    // Findings from the engine's check are reported before the row counts, and only the first one
    // is returned.
    const QStringList findings = IntegrityFindings(connection, CheckDepth::Quick);
    if (!findings.isEmpty())
        return findings.first();
    const std::map<QString, qint64> after = rowCounts(connection);
    for (const auto& [table, rows] : before) {
        const auto found = after.find(table);
        // A table that is gone after the upgrade counts as -1, which never equals a real count.
        // Tables that appear only after the upgrade are not compared.
        const qint64 now = found == after.end() ? -1 : found->second;
        if (now != rows)
            return QStringLiteral("the table \"%1\" holds %2 rows instead of %3").arg(table).arg(now).arg(rows);
    }
    return QString();
}

// Runs the upgrade in one transaction; throws what stopped it, with the transaction rolled back.
void upgradeInOneTransaction(Connection& connection, bool layoutDiffers) {
    connection.begin();
    try {
        HookedSchema schema(connection);
        if (layoutDiffers) {
            const TApplicationSchema expected;
            schema.Upgrade(expected);
            // A table the upgrade could not make is no reason for it to stop; it is one for the upgrade to fail.
            TUniStringList<TTableStructure> found;
            schema.ReadSchema(found);
            const QStringList left = SchemaDifferences(expected, found);
            if (!left.isEmpty())
                throw DbError(left.first());
        }
        schema.Execute(QStringLiteral("PRAGMA application_id = %1").arg(BudgetApplicationId));
        schema.Execute(QStringLiteral("PRAGMA user_version = %1").arg(BudgetSchemaVersion));
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

// The backup takes the budget's place again, whole, through a synced copy under the staging name.
void putBack(const QString& backup, const QString& path) {
    // A staging file left from before is removed so the copy can be made under that name. The copy
    // is synced before the rename, so the budget's path names the old file or the whole backup.
    const QString staging = StagingName(path);
    FileSteps::removeFile(staging);
    FileSteps::copyNew(backup, staging);
    FileSteps::syncFile(staging);
    FileSteps::renameOver(staging, path);
}

} // namespace

void SetUpgradeFailureHook(UpgradeFailureHook hook) {
    failureHook() = std::move(hook);
}

QString UpgradeBackupName(const QString& folder, const QString& budget, const QString& suffix, int version) {
    const QFileInfo info(budget);
    // An empty folder means the budget's own folder, and a slash is added when missing. For budget
    // /data/home.tvdb, suffix _backup and version 3, the result is
    // /data/home_backup_version3_<time>.tvdb. completeBaseName drops only the last extension.
    QString location = folder.isEmpty() ? info.absolutePath() : folder;
    if (!location.endsWith(QLatin1Char('/')))
        location += QLatin1Char('/');
    return location + info.completeBaseName() + suffix + QStringLiteral("_version%1_").arg(version) +
           Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".tvdb");
}

QString UpgradeBudget(Connection& connection, const QString& key, const UpgradeBackupPath& backupPath) {
    const QString path = connection.path();
    const int version = int(single(connection, QStringLiteral("PRAGMA user_version")));
    // The version is checked before anything is read or written, so a newer budget stays
    // untouched.
    if (version > BudgetSchemaVersion)
        throw NewerBudget(QStringLiteral("\"%1\" was written by a newer version of Tallyvine (budget version %2); this "
                                         "version reads budgets up to version %3. It was left unchanged.")
                              .arg(shown(path))
                              .arg(version)
                              .arg(BudgetSchemaVersion));
    TUniStringList<TTableStructure> found;
    TSQLiteDBSchema(connection).ReadSchema(found);
    const bool layoutDiffers = !SchemaDifferences(TApplicationSchema(), found).isEmpty();
    // When the layout, version and mark all match, nothing is written and no backup is made.
    if (!layoutDiffers && version == BudgetSchemaVersion && connection.applicationId() == BudgetApplicationId)
        return QString();
    // A new budget holds nothing that a backup would keep.
    if (found.Count() == 0) {
        // No backup exists here, so a failure comes straight from upgradeInOneTransaction after
        // its rollback, not as FailedUpgrade.
        upgradeInOneTransaction(connection, layoutDiffers);
        return QString();
    }

    const QString backup = backupPath ? backupPath(path, version) : QString();
    const QString what = QStringLiteral("The upgrade of \"%1\" from budget version %2 to %3")
                             .arg(shown(path))
                             .arg(version)
                             .arg(BudgetSchemaVersion);
    // A missing callback, or one that gives an empty path, stops the upgrade before anything is
    // written.
    if (backup.isEmpty())
        throw FailedUpgrade(
            QStringLiteral("%1 needs a backup first, and there is no place for it. The budget was left unchanged.")
                .arg(what));
    try {
        WriteCheckedBackup(path, key, backup);
    } catch (const DbError& error) {
        throw FailedUpgrade(QStringLiteral("%1 could not start: its backup to %2 could not be written (%3). The budget "
                                           "was left unchanged.")
                                .arg(what, shown(backup), error.message()));
    }
    // The rows are counted after the backup and before the transaction, on the same connection the
    // upgrade uses.
    const std::map<QString, qint64> before = rowCounts(connection);
    QString failure;
    try {
        upgradeInOneTransaction(connection, layoutDiffers);
        // compareAfter runs after the commit, so a failed comparison leaves committed changes
        // behind, and only the restore below undoes them.
        failure = compareAfter(connection, before);
    } catch (const DbError& error) {
        failure = error.message();
    }
    if (failure.isEmpty())
        return backup;
    // The connection is closed before its file is replaced with the backup.
    connection.close();
    try {
        putBack(backup, path);
    } catch (const DbError& error) {
        throw FailedUpgrade(QStringLiteral("%1 failed (%2), and its backup %3 could not be put back (%4). Restore it "
                                           "from that backup.")
                                .arg(what, failure, shown(backup), error.message()));
    }
    throw FailedUpgrade(QStringLiteral("%1 failed (%2). The budget was put back as it was from its backup %3.")
                            .arg(what, failure, shown(backup)));
}
