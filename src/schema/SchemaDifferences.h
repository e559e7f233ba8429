#pragma once

#include "schema/SchemaModel.h"

#include <QStringList>

// What the schema upgrade would change to bring found up to expected, one sentence each ("The table
// \"transactions\" has no column \"notes\"."); empty when the file already has the expected layout. Tables,
// columns and indexes the program does not know of are no difference.
QStringList SchemaDifferences(const TSchema& expected, const TUniStringList<TTableStructure>& found);
