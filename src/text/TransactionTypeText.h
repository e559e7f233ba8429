#pragma once

#include <QString>

// The display text of a transaction type (typeid): "Expense" for 1, "Income" for 2, empty for every other type
// (refunds included). Categories show their type the same way.
QString TransactionTypeText(int typeId);
