#include "data/BudgetCheck.h"

#include "db/Connection.h"
#include "db/ReaderYield.h"
#include "db/Statement.h"
#include "schema/ApplicationSchema.h"
#include "schema/SQLiteDBSchema.h"
#include "schema/SchemaDifferences.h"

#include <sqlite3.h>

namespace {

// The engine stops listing after this many findings; a hundred say enough.
constexpr int MaxFindings = 100;

} // namespace

TBudgetCheck CheckBudgetFile(const QString& path, const QString& key, CheckDepth depth, bool compareSchema) {
    Connection connection;
    connection.open(path, key, BudgetFileOwner(), false);
    StopWhenAskedToYield(connection.handle());
    TBudgetCheck check;
    // Damage bad enough stops the engine's own check; that is a finding too.
    try {
        const QString pragma =
            depth == CheckDepth::Quick ? QStringLiteral("quick_check") : QStringLiteral("integrity_check");
        Statement findings(connection, QStringLiteral("PRAGMA %1(%2)").arg(pragma).arg(MaxFindings));
        while (findings.step()) {
            const QString finding = findings.text(0);
            if (finding != QLatin1String("ok"))
                check.Problems << finding;
        }
    } catch (const DbError& error) {
        // The low byte is SQLite's primary result code, so extended codes still compare equal to
        // SQLITE_INTERRUPT.
        if ((error.code() & 0xff) == SQLITE_INTERRUPT)
            check.Interrupted = true;
        else
            check.Problems << error.message();
        // This returns early: Transactions keeps its default value and no schema differences are
        // added.
        return check;
    }
    // The table name is matched without regard to case, and the count runs only when the table
    // exists, so a file without it gets no count rather than an error.
    if (connection.tableNames().contains(QStringLiteral("transactions"), Qt::CaseInsensitive)) {
        Statement count(connection, QStringLiteral("SELECT count(*) FROM transactions"));
        if (count.step())
            check.Transactions = count.integer(0);
    }
    if (compareSchema) {
        TUniStringList<TTableStructure> found;
        TSQLiteDBSchema(connection).ReadSchema(found);
        check.Problems << SchemaDifferences(TApplicationSchema(), found);
    }
    return check;
}
