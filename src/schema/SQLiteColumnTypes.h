#pragma once

#include "schema/SchemaModel.h"

#include <QString>

struct ColumnInfo;

namespace SQLiteColumnTypes {

// The declared type a column of this kind gets, e.g. "TEXT(51)"; a Counter is the table's primary key.
QString declaredType(const TFieldDescription& field);

// Describes a column as the engine declares it: name in lower case, kind, size of text, precision of decimals.
void describe(const ColumnInfo& column, TFieldDescription& field);

} // namespace SQLiteColumnTypes
