/*
 * Lists in plain sentences where a schema read from a file falls short of the expected one,
 * without changing the file. It applies the same tests as the upgrade: missing tables, missing
 * columns, columns of another kind or text length, missing indexes and indexes over other columns.
 * Tables, columns and indexes that are not expected are never reported. An empty list means
 * Upgrade, given the same snapshot, would run no statement.
 */
#include "schema/SchemaDifferences.h"

#include "schema/SQLiteColumnTypes.h"

namespace {

// The same comparison as the upgrade: a column of another kind, or a text column of another length.
bool columnDiffers(const TFieldDescription& wanted, const TFieldDescription& current) {
    const bool textSizeDiffers =
        wanted.Kind == FieldKind::Text && current.Kind == FieldKind::Text && wanted.Size != current.Size;
    return wanted.Kind != current.Kind || textSizeDiffers;
}

// Reports in the expected order of fields, then of indexes, adding to the caller's list.
void compareTable(const TTableStructure& wanted, const TTableStructure& existing, QStringList& differences) {
    for (int f = 0; f < wanted.Fields.Count(); ++f) {
        const TFieldDescription& field = *wanted.Fields.Objects(f);
        const int at = existing.Fields.IndexOf(field.Name);
        // E.g. "The table "transactions" has no column "account"."; a differing column names both
        // declared types, and an Unspecified column shows as TEXT(10), declaredType's fallback.
        if (at < 0)
            differences << QStringLiteral("The table \"%1\" has no column \"%2\".").arg(wanted.Name, field.Name);
        else if (columnDiffers(field, *existing.Fields.Objects(at)))
            differences << QStringLiteral("The column \"%1.%2\" is %3 instead of %4.")
                               .arg(wanted.Name, field.Name,
                                    SQLiteColumnTypes::declaredType(*existing.Fields.Objects(at)),
                                    SQLiteColumnTypes::declaredType(field));
    }
    for (int i = 0; i < wanted.Indexes.Count(); ++i) {
        const TIndexDescription& index = *wanted.Indexes.Objects(i);
        const int at = existing.Indexes.IndexOf(index.Name);
        // Index columns compare as lower-case joined text, the form ReadIndexes produces.
        if (at < 0)
            differences << QStringLiteral("The table \"%1\" has no index \"%2\".").arg(wanted.Name, index.Name);
        else if (existing.Indexes.Objects(at)->Columns != index.Columns)
            differences << QStringLiteral("The index \"%1\" of \"%2\" covers (%3) instead of (%4).")
                               .arg(index.Name, wanted.Name, existing.Indexes.Objects(at)->Columns, index.Columns);
    }
}

} // namespace

QStringList SchemaDifferences(const TSchema& expected, const TUniStringList<TTableStructure>& found) {
    QStringList differences;
    for (int t = 0; t < expected.Tables.Count(); ++t) {
        const TTableStructure& wanted = *expected.Tables.Objects(t);
        const int at = found.IndexOf(wanted.Name);
        // A missing table gets one line; its columns and indexes are not listed separately.
        if (at < 0)
            differences << QStringLiteral("The table \"%1\" is missing.").arg(wanted.Name);
        else
            compareTable(wanted, *found.Objects(at), differences);
    }
    return differences;
}
