#include "db/Connection.h"
#include "db/Statement.h"

#include <algorithm>
#include <utility>

namespace {

// PRAGMA arguments cannot be bound; names come from the engine's own catalogue or our schema.
QString quotedName(QString identifier) {
    // Embedded quotes are doubled, so a"b becomes "a""b" and a name cannot close the quoted
    // identifier early.
    return QLatin1Char('"') + identifier.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

const QString PrimaryKeyName = QStringLiteral("PrimaryKey");

} // namespace

// Reading statements never change rows, so they never reach the change listener.
QStringList Connection::tableNames() const {
    // The underscore is a LIKE wildcard, so it is escaped: only names starting with the literal
    // sqlite_ are dropped, not a name such as sqliteXdata.
    Statement query(const_cast<Connection&>(*this),
                    QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    QStringList names;
    while (query.step())
        names << query.text(0);
    return names;
}

std::vector<ColumnInfo> Connection::columns(const QString& table) const {
    auto& self = const_cast<Connection&>(*this);
    bool declaresAutoIncrement = false;
    {
        Statement sql(self, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' "
                                           "AND name = :name COLLATE NOCASE"));
        sql.bindText(QStringLiteral("name"), table);
        // With no matching table the flag stays false; the search covers the whole CREATE TABLE
        // text.
        if (sql.step())
            declaresAutoIncrement = sql.text(0).contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
    }

    std::vector<ColumnInfo> result;
    int keyColumns = 0;
    Statement info(self, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)));
    while (info.step()) {
        ColumnInfo column;
        column.name = info.text(QStringLiteral("name"));
        column.declaredType = info.text(QStringLiteral("type"));
        // pk is the column's 1-based position in the primary key, and 0 for every other column.
        column.primaryKey = info.integer(QStringLiteral("pk")) > 0;
        keyColumns += column.primaryKey ? 1 : 0;
        result.push_back(column);
    }
    // AUTOINCREMENT is only allowed on a single INTEGER PRIMARY KEY column.
    if (declaresAutoIncrement && keyColumns == 1) {
        for (ColumnInfo& column : result)
            column.autoIncrement = column.primaryKey;
    }
    // An unknown table gives no table_info rows, so the result is empty.
    return result;
}

std::vector<IndexInfo> Connection::indexes(const QString& table) const {
    auto& self = const_cast<Connection&>(*this);
    std::vector<std::pair<QString, bool>> listed; // name, made for the primary key
    {
        Statement list(self, QStringLiteral("PRAGMA index_list(%1)").arg(quotedName(table)));
        while (list.step()) {
            const QString name = list.text(QStringLiteral("name"));
            // Origin pk marks the primary key's own index, which is kept even though the engine
            // names it sqlite_autoindex_.
            const bool primaryKey = list.text(QStringLiteral("origin")) == QLatin1String("pk");
            // Indexes the engine made for UNIQUE constraints are not part of our schema.
            if (!primaryKey && name.startsWith(QLatin1String("sqlite_autoindex_")))
                continue;
            listed.emplace_back(name, primaryKey);
        }
    }

    std::vector<IndexInfo> result;
    IndexInfo primaryKey;
    primaryKey.name = PrimaryKeyName;
    for (const auto& [name, isPrimaryKey] : listed) {
        IndexInfo index;
        index.name = isPrimaryKey ? PrimaryKeyName : name;
        Statement info(self, QStringLiteral("PRAGMA index_info(%1)").arg(quotedName(name)));
        while (info.step())
            index.columns << info.text(QStringLiteral("name"));
        if (isPrimaryKey)
            primaryKey = index;
        else
            result.push_back(index);
    }

    // An INTEGER PRIMARY KEY is the row id itself: the engine keeps no index for it.
    if (primaryKey.columns.isEmpty()) {
        // Key columns are ordered by their pk position: pk 2 on b and pk 1 on a give a, b. A table
        // with no primary key leaves the list empty, and no PrimaryKey entry is added.
        std::vector<std::pair<qint64, QString>> keyColumns;
        Statement info(self, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)));
        while (info.step()) {
            const qint64 position = info.integer(QStringLiteral("pk"));
            if (position > 0)
                keyColumns.emplace_back(position, info.text(QStringLiteral("name")));
        }
        std::sort(keyColumns.begin(), keyColumns.end());
        for (const auto& column : keyColumns)
            primaryKey.columns << column.second;
    }

    // Sorting happens before the primary key is put in front, so PrimaryKey stays first wherever
    // its name would sort.
    std::sort(result.begin(), result.end(),
              [](const IndexInfo& a, const IndexInfo& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    if (!primaryKey.columns.isEmpty())
        result.insert(result.begin(), primaryKey);
    return result;
}
