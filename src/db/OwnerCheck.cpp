#include "db/OwnerCheck.h"

#include "db/DbError.h"

#include <sqlite3.h>

namespace {

// Steps a reading statement and hands each row to row; returns the engine's code, SQLITE_OK when done.
template <class Row> int eachRow(sqlite3* db, const QByteArray& sql, Row row) {
    sqlite3_stmt* stmt = nullptr;
    // On a failed prepare rc is not SQLITE_OK, so the loop is skipped and that code is returned;
    // finalize accepts the null statement.
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        row(stmt);
        // Setting rc back to SQLITE_OK lets the loop step again; the final SQLITE_DONE ends the
        // loop and becomes SQLITE_OK below.
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return rc;
}

QString textColumn(sqlite3_stmt* stmt, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

// PRAGMA arguments cannot be bound; the name comes from the file's own catalogue.
QByteArray quotedName(QString name) {
    // Example: the name a"b becomes "a""b", so a quote inside a table name cannot end the
    // identifier early.
    return (QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"')).toUtf8();
}

// The table has only columns of ours, and our key column as its only primary key.
int hasOurShape(sqlite3* db, const QString& table, const QStringList& ours, bool& shaped) {
    bool keyed = false;
    bool foreignColumn = false;
    int keyColumns = 0;
    const int rc = eachRow(db, "PRAGMA table_info(" + quotedName(table) + ')', [&](sqlite3_stmt* stmt) {
        const QString name = textColumn(stmt, 1);
        // Column 5 of table_info is the column's place in the primary key, so every column of a
        // composite key counts. keyColumns == 1 then rejects a composite key even if it includes
        // our key column.
        const bool primaryKey = sqlite3_column_int(stmt, 5) > 0;
        keyColumns += primaryKey ? 1 : 0;
        if (!ours.contains(name, Qt::CaseInsensitive))
            foreignColumn = true;
        else if (primaryKey && name.compare(ours.first(), Qt::CaseInsensitive) == 0)
            keyed = true;
    });
    // Example: ours {id, name} against a table with id as its only key plus name is shaped; an
    // extra column note sets foreignColumn and is not.
    shaped = keyed && keyColumns == 1 && !foreignColumn;
    return rc;
}

} // namespace

int CheckFileOwner(sqlite3* db, const QString& shown, const FileOwner& owner, bool adoptUnmarked) {
    qint64 id = 0;
    int rc = eachRow(db, "PRAGMA application_id", [&id](sqlite3_stmt* stmt) { id = sqlite3_column_int64(stmt, 0); });
    // A failed read returns its code without a verdict; a matching id is accepted without looking
    // at the tables.
    if (rc != SQLITE_OK || id == owner.applicationId)
        return rc;
    if (id != 0)
        throw ForeignFile(QStringLiteral("\"%1\" belongs to another program (application id %2) and is not a Tallyvine "
                                         "budget. It was left unchanged.")
                              .arg(shown)
                              .arg(id));
    if (adoptUnmarked)
        return SQLITE_OK;
    QStringList tables;
    // The ESCAPE makes the underscore literal, so only the engine's own sqlite_ tables are
    // skipped, not a table such as sqliteA.
    rc = eachRow(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                 [&tables](sqlite3_stmt* stmt) { tables.append(textColumn(stmt, 0)); });
    for (const QString& table : tables) {
        // This check at the top catches a failed catalogue read and a failed shape read of the
        // previous table; the last table's failure is returned below.
        if (rc != SQLITE_OK)
            return rc;
        bool shaped = false;
        // Owner tables and column lists are paired by position, up to the shorter of the two.
        for (size_t at = 0; at < owner.columns.size() && at < size_t(owner.tables.size()); ++at) {
            if (owner.tables.at(qsizetype(at)).compare(table, Qt::CaseInsensitive) == 0)
                rc = hasOurShape(db, table, owner.columns[at], shaped);
        }
        // A table that is not among the owner's tables never sets shaped, so any table of our own
        // is enough to refuse the file.
        if (rc == SQLITE_OK && !shaped)
            throw UnmarkedFile(QStringLiteral("\"%1\" does not look like a Tallyvine budget").arg(shown));
    }
    return rc;
}
