#include "filecheck/BudgetCheck.h"

#include "db/Connection.h"
#include "db/EngineFailure.h"
#include "db/ReaderYield.h"
#include "db/Statement.h"
#include "schema/ApplicationSchema.h"
#include "schema/SQLiteDBSchema.h"
#include "schema/SchemaDifferences.h"

TBudgetCheck CheckBudgetFile(const QString& path, const QString& key, CheckDepth depth, bool compareSchema) {
    Connection connection;
    connection.openReadOnly(path, key, BudgetFileOwner());
    StopWhenAskedToYield(connection);
    TBudgetCheck check;
    // Damage bad enough stops the engine's own check; that is a finding too.
    try {
        check.Problems = IntegrityFindings(connection, depth);
    } catch (const DbError& error) {
        if (IsInterruption(error))
            check.Interrupted = true;
        else
            check.Problems << error.message();
        return check;
    }
    // Counting reads an index the check may have found damaged; that stops the count, not the check.
    try {
        if (connection.tableNames().contains(QStringLiteral("transactions"), Qt::CaseInsensitive)) {
            Statement count(connection, QStringLiteral("SELECT count(*) FROM transactions"));
            if (count.step())
                check.Transactions = count.integer(0);
        }
    } catch (const DbError& error) {
        if (!IsDamage(error))
            throw;
        if (check.Problems.isEmpty())
            check.Problems << error.message();
    }
    if (compareSchema) {
        TUniStringList<TTableStructure> found;
        TSQLiteDBSchema(connection).ReadSchema(found);
        check.Problems << SchemaDifferences(TApplicationSchema(), found);
    }
    return check;
}
