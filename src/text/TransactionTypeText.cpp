/*
 * Picks the English display word for a transaction type id through one switch, empty for any other
 * id.
 */
#include "text/TransactionTypeText.h"

QString TransactionTypeText(int typeId) {
    switch (typeId) {
    case 1:
        return QStringLiteral("Expense");
    case 2:
        return QStringLiteral("Income");
    default:
        return QString();
    }
}
