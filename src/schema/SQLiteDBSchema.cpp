/*
 * Implements TDBSchema on a Connection: it reads a file's tables, columns and indexes into schema
 * lists and brings the file up to an expected TSchema. An upgrade creates missing tables, adds
 * missing columns, rebuilds columns of the wrong kind or text length, and creates or replaces
 * indexes. Column kinds are read back through SQLiteColumnTypes::describe, the same module that
 * writes declared types, so a column this program wrote reads back equal and is not altered again.
 * Every statement goes through Execute, which passes it to the connection.
 */
#include "schema/SQLiteDBSchema.h"

#include "db/Connection.h"
#include "schema/SQLiteColumnTypes.h"

#include <memory>

TSQLiteDBSchema::TSQLiteDBSchema(Connection& connection)
    : m_connection(connection) {}

int TSQLiteDBSchema::Execute(const QString& statement) {
    return m_connection.execute(statement);
}

// E.g. a Text field "notes" of size 51 gives "notes TEXT(51)"; the name is written without quotes.
QString TSQLiteDBSchema::ColumnDefinition(const TFieldDescription& field) {
    return field.Name + QLatin1Char(' ') + SQLiteColumnTypes::declaredType(field);
}

bool TSQLiteDBSchema::CreateTable(const TTableStructure& table) {
    // No statement runs for a table without fields.
    if (table.Fields.Count() == 0)
        return false;
    QStringList definitions;
    for (int i = 0; i < table.Fields.Count(); ++i)
        definitions << ColumnDefinition(*table.Fields.Objects(i));
    // The table and its indexes share one try block: if an index fails, the table stays in the
    // file but false is returned.
    try {
        Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table.Name, definitions.join(QLatin1Char(','))));
        for (int i = 0; i < table.Indexes.Count(); ++i) {
            const TIndexDescription& index = *table.Indexes.Objects(i);
            // index.Columns is placed as written, e.g. "tdate", or "a,b" for two columns.
            Execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index.Name, table.Name, index.Columns));
        }
    } catch (const DbError&) {
        // A table that cannot be made is left for the next upgrade; the remaining tables still get their turn.
        return false;
    }
    return true;
}

void TSQLiteDBSchema::AddColumn(const QString& table, const TFieldDescription& field) {
    // The engine cannot add a primary key column in place.
    if (field.Kind == FieldKind::Counter) {
        // RebuildTable appends the Counter as the table's only key and carries over every row.
        RebuildTable(table, field);
        return;
    }
    Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, ColumnDefinition(field)));
}

void TSQLiteDBSchema::AlterColumn(const QString& table, const TFieldDescription& field) {
    RebuildTable(table, field);
}

void TSQLiteDBSchema::DropIndex(const QString& table, const QString& index) {
    Q_UNUSED(table); // index names are unique in the whole file
    // The key made by a Counter's CONSTRAINT PrimaryKey is skipped in any letter case, so no DROP
    // statement runs for it.
    if (index.compare(QLatin1String("primarykey"), Qt::CaseInsensitive) == 0)
        return;
    Execute(QStringLiteral("DROP INDEX %1").arg(index));
}

void TSQLiteDBSchema::CreateIndex(const QString& table, const TIndexDescription& index, bool dropFirst) {
    if (dropFirst) {
        try {
            // A failed drop is ignored, so an index that is already missing is still created
            // below.
            DropIndex(table, index.Name);
        } catch (const DbError&) {
            // The index may already be gone; the CREATE below reports what matters.
        }
    }
    Execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index.Name, table, index.Columns));
}

void TSQLiteDBSchema::ReadTableNames(QStringList& names) {
    names = m_connection.tableNames();
}

void TSQLiteDBSchema::ReadFields(const QString& table, TUniStringList<TFieldDescription>& fields) {
    // Cleared first, so reading twice into the same list does not add entries twice.
    fields.Clear();
    for (const ColumnInfo& column : m_connection.columns(table)) {
        auto field = std::make_unique<TFieldDescription>();
        // describe sets the lower-case name, the kind and the text size or decimal precision.
        SQLiteColumnTypes::describe(column, *field);
        fields.AddObject(column.name, field.release());
    }
}

void TSQLiteDBSchema::ReadIndexes(const QString& table, TUniStringList<TIndexDescription>& indexes) {
    indexes.Clear();
    for (const IndexInfo& info : m_connection.indexes(table)) {
        auto index = std::make_unique<TIndexDescription>();
        // Names and columns are lower-cased, so an index written as "TDate" in the file matches
        // the expected "tdate".
        index->Name = info.name.toLower();
        // Several columns are joined without spaces, e.g. "a,b", which is the form the expected
        // Columns must take to compare equal.
        index->Columns = info.columns.join(QLatin1Char(',')).toLower();
        const QString key = index->Name;
        indexes.AddObject(key, index.release());
    }
}

void TSQLiteDBSchema::ReadSchema(TUniStringList<TTableStructure>& tables) {
    tables.Clear();
    QStringList names;
    ReadTableNames(names);
    for (const QString& name : names) {
        auto table = std::make_unique<TTableStructure>();
        table->Name = name;
        ReadFields(name, table->Fields);
        ReadIndexes(name, table->Indexes);
        tables.AddObject(name, table.release());
    }
}

// Compares with what the file held at the start; columns, tables and indexes the program does not know are
// left alone. A failing ADD COLUMN, rebuild or CREATE INDEX ends the upgrade and reaches the caller.
void TSQLiteDBSchema::Upgrade(const TSchema& expected) {
    TUniStringList<TTableStructure> found;
    ReadSchema(found);

    // Tables are handled in expected order; a thrown error stops the loop, leaving the earlier
    // tables already changed.
    for (int t = 0; t < expected.Tables.Count(); ++t) {
        const TTableStructure& wanted = *expected.Tables.Objects(t);
        const int at = found.IndexOf(wanted.Name);
        if (at < 0) {
            // A new table comes with its own indexes, so the column and index checks are skipped;
            // a false result is ignored and the loop moves on.
            CreateTable(wanted);
            continue;
        }
        const TTableStructure& existing = *found.Objects(at);

        for (int f = 0; f < wanted.Fields.Count(); ++f) {
            const TFieldDescription& field = *wanted.Fields.Objects(f);
            const int fieldAt = existing.Fields.IndexOf(field.Name);
            if (fieldAt < 0) {
                AddColumn(wanted.Name, field);
                continue;
            }
            const TFieldDescription& current = *existing.Fields.Objects(fieldAt);
            // Sizes are compared only when both sides are Text; a file's unbounded TEXT reads as
            // Unspecified and so differs by kind instead.
            const bool textSizeDiffers =
                field.Kind == FieldKind::Text && current.Kind == FieldKind::Text && field.Size != current.Size;
            // Each differing column gets its own rebuild, and each rebuild reads the table's
            // current columns again.
            if (field.Kind != current.Kind || textSizeDiffers)
                AlterColumn(wanted.Name, field);
        }

        for (int i = 0; i < wanted.Indexes.Count(); ++i) {
            const TIndexDescription& index = *wanted.Indexes.Objects(i);
            const int indexAt = existing.Indexes.IndexOf(index.Name);
            // A missing index is created; one with the same name but other columns is dropped and
            // recreated; a matching one is left alone.
            if (indexAt < 0)
                CreateIndex(wanted.Name, index, false);
            else if (existing.Indexes.Objects(indexAt)->Columns != index.Columns)
                CreateIndex(wanted.Name, index, true);
        }
    }
}
