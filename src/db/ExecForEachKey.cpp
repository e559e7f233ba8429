/*
 * Binds each positive key into one prepared statement and runs it, inside one transaction that is
 * committed only after every run.
 */
#include "db/ExecForEachKey.h"

#include "db/Statement.h"
#include "db/TransactionGuard.h"

int ExecForEachKey(Connection& connection, Statement& statement, const QString& keyParameter,
                   const QVector<int>& keys) {
    TransactionGuard guard(connection);
    int changed = 0;
    for (int key : keys) {
        // Keys 3, 0, 5 give two runs.
        if (key <= 0)
            continue;
        statement.bindInt(keyParameter, key);
        changed += statement.exec();
    }
    guard.commit();
    return changed;
}
