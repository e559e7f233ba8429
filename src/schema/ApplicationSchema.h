#pragma once

#include "db/Connection.h"
#include "schema/SchemaModel.h"

// The mark every budget file carries in its header (PRAGMA application_id): "TVDB".
constexpr qint32 BudgetApplicationId = 0x54564442;

// The version of the budget layout this program writes into every budget (PRAGMA user_version). Budgets of earlier
// versions carry a smaller one (0: written before budgets carried their version); a larger one is a budget of a
// newer version of the program.
constexpr int BudgetSchemaVersion = 1;

// The tables, columns and indexes this program expects in every budget file.
class TApplicationSchema : public TSchema {
public:
    TApplicationSchema();
};

// Budget files: marked with BudgetApplicationId, or unmarked older budgets holding only tables of the expected shape
// (each table's key column first among its columns).
FileOwner BudgetFileOwner();
