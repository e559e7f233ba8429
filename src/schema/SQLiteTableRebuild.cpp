#include "schema/SQLiteDBSchema.h"

#include "db/Connection.h"
#include "schema/SQLiteColumnTypes.h"

namespace {

// Names read back from the file are quoted, so any name the engine accepted is written back as it was.
QString quoted(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString literal(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString quotedList(const QStringList& names) {
    QStringList result;
    for (const QString& name : names)
        result << quoted(name);
    return result.join(QLatin1Char(','));
}

const QString PrimaryKeyConstraint = QStringLiteral(" CONSTRAINT PrimaryKey PRIMARY KEY");

// A floating or decimal column holds plain amounts (12.5, or 12 for 12.00) where MONEY holds ten-thousandths.
bool holdsPlainAmounts(const ColumnInfo& column) {
    TFieldDescription described;
    SQLiteColumnTypes::describe(column, described);
    return described.Kind == FieldKind::Float;
}

// What the copy reads for a column that becomes `field`: plain amounts turn into ten-thousandths, rounded
// like Money::fromDouble, so sums in SQL stay exact; anything else is copied as it is.
QString copiedValue(const ColumnInfo& column, const TFieldDescription& field) {
    const QString name = quoted(column.name);
    if (field.Kind != FieldKind::Money || !holdsPlainAmounts(column))
        return name;
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE CAST(round(%1 * 10000) AS INTEGER) END").arg(name);
}

} // namespace

// Every other column keeps its declared type, place, values and primary-key role; a new Counter becomes the
// only key, and a single key column altered to another kind stops being the key. Indexes are recreated by name
// and columns. Column defaults, NOT NULL and UNIQUE constraints are not carried over: the program's tables
// have none.
void TSQLiteDBSchema::RebuildTable(const QString& table, const TFieldDescription& field) {
    const std::vector<ColumnInfo> columns = m_connection.columns(table);
    const std::vector<IndexInfo> indexes = m_connection.indexes(table);
    if (columns.empty())
        throw DbError(QStringLiteral("The table \"%1\" does not exist.").arg(table));

    const bool fieldIsKey = field.Kind == FieldKind::Counter;
    QStringList keyColumns;
    if (!fieldIsKey) {
        for (const ColumnInfo& column : columns) {
            if (column.primaryKey)
                keyColumns << column.name;
        }
        if (keyColumns.size() == 1 && sameName(keyColumns.first(), field.Name))
            keyColumns.clear();
    }

    QStringList definitions;
    QStringList copied;
    QStringList sources;
    bool replaced = false;
    bool autoIncrement = fieldIsKey;
    for (const ColumnInfo& column : columns) {
        copied << quoted(column.name);
        if (sameName(column.name, field.Name)) {
            sources << copiedValue(column, field);
            definitions << ColumnDefinition(field);
            replaced = true;
            continue;
        }
        sources << quoted(column.name);
        QString definition = quoted(column.name);
        if (!column.declaredType.isEmpty())
            definition += QLatin1Char(' ') + column.declaredType;
        if (keyColumns.size() == 1 && sameName(column.name, keyColumns.first())) {
            definition += PrimaryKeyConstraint;
            if (column.autoIncrement) {
                definition += QStringLiteral(" AUTOINCREMENT");
                autoIncrement = true;
            }
        }
        definitions << definition;
    }
    if (!replaced)
        definitions << ColumnDefinition(field);
    if (keyColumns.size() > 1)
        definitions << PrimaryKeyConstraint.trimmed() + QStringLiteral(" (%1)").arg(quotedList(keyColumns));

    const QString temporary = QStringLiteral("tv_rebuild_") + table;
    Execute(QStringLiteral("SAVEPOINT tv_rebuild"));
    try {
        Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(temporary), definitions.join(QLatin1Char(','))));
        Execute(
            QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                .arg(quoted(temporary), copied.join(QLatin1Char(',')), sources.join(QLatin1Char(',')), quoted(table)));
        if (autoIncrement) {
            // Numbers once given stay used: carry the old table's counter over, even past deleted rows.
            const QString source = literal(table) + QStringLiteral(" COLLATE NOCASE");
            const QString target = literal(temporary);
            Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = (SELECT max(seq) FROM sqlite_sequence "
                                   "WHERE name = %1 OR name = %2) WHERE name = %1")
                        .arg(target, source));
            Execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT %1, seq FROM "
                                   "(SELECT max(seq) AS seq FROM sqlite_sequence WHERE name = %2) "
                                   "WHERE seq IS NOT NULL AND NOT EXISTS (SELECT 1 FROM sqlite_sequence "
                                   "WHERE name = %1)")
                        .arg(target, source));
        }
        Execute(QStringLiteral("DROP TABLE %1").arg(quoted(table)));
        Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(temporary), quoted(table)));
        for (const IndexInfo& index : indexes) {
            if (sameName(index.name, QStringLiteral("PrimaryKey")))
                continue;
            Execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                        .arg(quoted(index.name), quoted(table), quotedList(index.columns)));
        }
        Execute(QStringLiteral("RELEASE tv_rebuild"));
    } catch (...) {
        try {
            Execute(QStringLiteral("ROLLBACK TO tv_rebuild"));
            Execute(QStringLiteral("RELEASE tv_rebuild"));
        } catch (const DbError&) {
            // The engine may have rolled the whole transaction back already; the first failure is what counts.
        }
        throw;
    }
}
