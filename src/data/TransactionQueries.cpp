// Ad-hoc queries for the other parts of the data module and for the windows.
#include "data/TransactionStore.h"

#include "data/DataContext.h"
#include "data/PeriodParams.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Statement.h"

namespace {

struct KeyedTable {
    const char* table;
    const char* key;
};

// The tables whose rows are opened by key, each with its own key column; nothing else reaches the SQL text.
constexpr KeyedTable KeyedTables[] = {
    {"transactions", "tid"},
    {"schedule", "atid"},
    {"categories", "catid"},
    {"catimle", "cilid"},
};

// Declared types map by prefix, except integers, which match INT anywhere: "bigint" gives Integer,
// "money(10,2)" gives Money, and "varchar(20)" gives Text.
FieldType fieldTypeOf(const QString& declaredType) {
    const QString type = declaredType.trimmed().toUpper();
    if (type.startsWith(QLatin1String("MONEY")))
        return FieldType::Money;
    if (type.startsWith(QLatin1String("DATETIME")))
        return FieldType::Date;
    if (type.startsWith(QLatin1String("FLOAT")) || type.startsWith(QLatin1String("REAL")) ||
        type.startsWith(QLatin1String("DOUBLE")))
        return FieldType::Float;
    if (type.contains(QLatin1String("INT")))
        return FieldType::Integer;
    return FieldType::Text;
}

} // namespace

std::unique_ptr<Dataset> TransactionStore::OpenRowsByKey(const QString& table, const QString& keyColumn, int id) {
    const KeyedTable* keyed = nullptr;
    // The names are compared without regard to case, but the SQL is built from the table's own
    // entry, never from the caller's text.
    for (const KeyedTable& candidate : KeyedTables) {
        if (table.compare(QLatin1String(candidate.table), Qt::CaseInsensitive) == 0 &&
            keyColumn.compare(QLatin1String(candidate.key), Qt::CaseInsensitive) == 0)
            keyed = &candidate;
    }
    if (!keyed)
        throw DbError(QStringLiteral("No rows are read by key from %1.%2.").arg(table, keyColumn));

    const QString tableName = QString::fromLatin1(keyed->table);
    const QString keyName = QString::fromLatin1(keyed->key);
    Connection& connection = m_ctx.connection();
    QVector<DatasetField> fields;
    for (const ColumnInfo& column : connection.columns(tableName))
        fields.append(DatasetField(column.name, fieldTypeOf(column.declaredType)));

    auto rows = std::make_unique<Dataset>();
    rows->setFields(fields);
    rows->setKeyField(keyName);
    // The key value itself goes in as a bound parameter, not as SQL text.
    rows->setQuery(&connection, QStringLiteral("SELECT * FROM %1 WHERE %2=:id").arg(tableName, keyName));
    rows->setParameter(QStringLiteral("id"), id);
    rows->open();
    return rows;
}

QVariant TransactionStore::QueryValue(const QString& sql, const QVariantMap& params, const QString& column) {
    Statement statement(m_ctx.connection(), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        statement.bind(it.key(), it.value());
    // No row, or a result with no columns, gives an invalid QVariant.
    if (!statement.step() || statement.columnCount() == 0)
        return QVariant();
    // An empty column name takes the first column of the first row.
    return column.isEmpty() ? statement.value(0) : statement.value(column);
}

std::unique_ptr<Dataset> TransactionStore::OpenTransactionsRange(int selector, const QDate& from, const QDate& to) {
    QString sql = QStringLiteral("select t.*, c.name from transactions t left join categories c on c.catid=t.catid "
                                 "where t.tdate>=:from_date and t.tdate<:to_date");
    // selector above 0 is a category id; 0 selects rows with no category (catid 0 or null); a
    // negative selector applies no category filter.
    if (selector > 0)
        sql += QStringLiteral(" and t.catid=:catid");
    else if (selector == 0)
        sql += QStringLiteral(" and (t.catid=0 or t.catid is null)");
    sql += QStringLiteral(" order by t.tdate");

    auto rows = std::make_unique<Dataset>();
    rows->setFields(TransactionFields());
    rows->setKeyField(QStringLiteral("tid"));
    rows->setQuery(&m_ctx.connection(), sql);
    // to is included: the bound passed is the day after it.
    SetPeriodParams(*rows, from, to.addDays(1));
    if (selector > 0)
        rows->setParameter(QStringLiteral("catid"), selector);
    rows->open();
    return rows;
}
