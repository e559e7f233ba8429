#pragma once

#include "db/Connection.h"
#include "schema/SchemaModel.h"

// The mark every budget file carries in its header (PRAGMA application_id): "TVDB".
constexpr qint32 BudgetApplicationId = 0x54564442;

// The tables, columns and indexes this program expects in every budget file.
class TApplicationSchema : public TSchema {
public:
    TApplicationSchema();
};

// Budget files: marked with BudgetApplicationId, or unmarked older budgets holding the expected tables.
FileOwner BudgetFileOwner();
