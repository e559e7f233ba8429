/*
 * Builds and runs the SQL that records one budget table's changed rows into temporary image
 * tables, and swaps those rows back. install creates an image table and an aside table with the
 * same layout, plus three TEMP triggers that write images only while the step function returns a
 * value. A step is swapped by calling setAsideCurrentRows and then restoreImages for each table,
 * in that order. images and the Images overload of restoreImages carry every stored image across a
 * reinstall, and footprint sizes a step for the history's limits.
 */
#include "history/RecordedTable.h"

#include "db/Connection.h"
#include "db/Statement.h"

namespace {

QString quoted(const QString& identifier) {
    QString escaped = identifier;
    // An embedded double quote is doubled, so a name like my"t becomes "my""t".
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The image tables hold one column per table column, named by position, so that any column name fits.
QString imageColumn(int column) {
    return QStringLiteral("c%1").arg(column);
}

} // namespace

RecordedTable::RecordedTable(const Connection& connection, const QString& name)
    : m_name(name) {
    int keyColumns = 0;
    bool integerKey = false;
    for (const ColumnInfo& column : connection.columns(name)) {
        m_columns << column.name;
        if (column.primaryKey) {
            ++keyColumns;
            // This is overwritten for each key column, but it only counts when there is exactly
            // one key column.
            integerKey =
                column.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 || column.autoIncrement;
        }
    }
    // A composite key, or a single key that is not INTEGER, is not the row id, so the row id has
    // to be carried separately in rid.
    m_idColumn = keyColumns == 1 && integerKey;
}

QString RecordedTable::imageTable() const {
    return QStringLiteral("temp.") + quoted(QStringLiteral("tv_undo_") + m_name);
}

QString RecordedTable::asideTable() const {
    return QStringLiteral("temp.") + quoted(QStringLiteral("tv_undo_aside_") + m_name);
}

QString RecordedTable::columnList(const QString& pattern, const QString& separator) const {
    QStringList items;
    for (int column = 0; column < m_columns.size(); ++column)
        items << QString(pattern)
                     .replace(QLatin1String("%c"), imageColumn(column))
                     .replace(QLatin1String("%n"), quoted(m_columns[column]));
    return items.join(separator);
}

QString RecordedTable::triggerName(const QString& kind) const {
    return QStringLiteral("temp.") + quoted(QStringLiteral("tv_undo_%1_%2").arg(m_name, kind));
}

void RecordedTable::install(Connection& connection, const QString& stepFunction) const {
    const QString table = QStringLiteral("main.") + quoted(m_name);
    // The triggers' WHEN clause calls the step function on every change, so a NULL result records
    // nothing.
    const QString step = stepFunction + QStringLiteral("()");
    const QString when = QStringLiteral(" WHEN %1 IS NOT NULL").arg(step);
    // A trigger names its tables unqualified; only the temporary schema holds the image tables.
    const QString images = quoted(QStringLiteral("tv_undo_") + m_name);
    // A row changed twice in one step keeps its first image: the row as the step found it.
    const QString rowBefore = QStringLiteral("INSERT OR IGNORE INTO %1 VALUES (%2, OLD.rowid, 1, %3);")
                                  .arg(images, step, columnList(QStringLiteral("OLD.%n")));
    const QString rowAbsent =
        QStringLiteral("INSERT OR IGNORE INTO %1 (step, rid, present) VALUES (%2, NEW.rowid, 0);").arg(images, step);
    QStringList sql;
    // Both tables are dropped first so that a reinstall starts empty. The key (step, rid) is what
    // lets INSERT OR IGNORE keep only the first image of a row within a step.
    for (const QString& name : {imageTable(), asideTable()})
        sql << QStringLiteral("DROP TABLE IF EXISTS %1;").arg(name)
            << QStringLiteral("CREATE TABLE %1 (step INTEGER NOT NULL, rid INTEGER NOT NULL, present INTEGER NOT NULL, "
                              "%2, PRIMARY KEY (step, rid)) WITHOUT ROWID;")
                   .arg(name, columnList(QStringLiteral("%c")));
    const struct {
        const char* kind;
        const char* timing;
        QString body;
    } triggers[] = {
        {"insert", "AFTER INSERT", rowAbsent},
        // A changed row id (never done here) would leave the old id's row and take the new one.
        {"update", "BEFORE UPDATE", rowBefore + QLatin1Char(' ') + rowAbsent},
        {"delete", "BEFORE DELETE", rowBefore},
    };
    for (const auto& trigger : triggers) {
        const QString name = triggerName(QLatin1String(trigger.kind));
        sql << QStringLiteral("DROP TRIGGER IF EXISTS %1;").arg(name)
            << QStringLiteral("CREATE TRIGGER %1 %2 ON %3%4 BEGIN %5 END;")
                   .arg(name, QLatin1String(trigger.timing), table, when, trigger.body);
    }
    // Every DROP and CREATE goes to the connection as a single batch of statements.
    connection.execute(sql.join(QLatin1Char(' ')));
}

void RecordedTable::setAsideCurrentRows(Connection& connection, qint64 step) const {
    const QString table = QStringLiteral("main.") + quoted(m_name);
    // The LEFT JOIN gives each image of the step the row that now holds its id. Present is 1 with
    // the row's values, or 0 with NULL columns when no such row exists. For example, a step that
    // added row 7 has an absent image; after undo, row 7's current values are set aside as
    // present, so redo can insert it again.
    Statement aside(connection,
                    QStringLiteral("INSERT INTO %1 SELECT image.step, image.rid, now.rowid IS NOT NULL, %2 FROM %3 AS "
                                   "image LEFT JOIN %4 AS now ON now.rowid = image.rid WHERE image.step = :step")
                        .arg(asideTable(), columnList(QStringLiteral("now.%n")), imageTable(), table));
    aside.bindInt(QStringLiteral(":step"), step);
    aside.exec();
    // Rows the step deleted have no current row, so only rows that still exist are removed here.
    Statement remove(connection, QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rid FROM %2 WHERE step = :step)")
                                     .arg(table, imageTable()));
    remove.bindInt(QStringLiteral(":step"), step);
    remove.exec();
}

void RecordedTable::restoreImages(Connection& connection, qint64 step) const {
    const QString table = QStringLiteral("main.") + quoted(m_name);
    // Without a column that is the row id, the id is restored on its own.
    const QString idTarget = m_idColumn ? QString() : QStringLiteral("rowid, ");
    const QString idSource = m_idColumn ? QString() : QStringLiteral("rid, ");
    // Only present images are inserted. An absent image means the row did not exist before the
    // step, so it stays removed.
    Statement restore(connection, QStringLiteral("INSERT INTO %1 (%2%3) SELECT %4%5 FROM %6 WHERE step = :step AND "
                                                 "present ORDER BY rid")
                                      .arg(table, idTarget, columnList(QStringLiteral("%n")), idSource,
                                           columnList(QStringLiteral("%c")), imageTable()));
    restore.bindInt(QStringLiteral(":step"), step);
    restore.exec();
    // The step's old images are dropped, and the aside rows, which carry the same step id, take
    // their place. Clearing the aside table leaves it empty for the next swap.
    forget(connection, step);
    connection.execute(
        QStringLiteral("INSERT INTO %1 SELECT * FROM %2; DELETE FROM %2;").arg(imageTable(), asideTable()));
}

RecordedTable::Images RecordedTable::images(Connection& connection) const {
    Images images;
    // SELECT * yields step, rid, present, and then c0 onwards, which is the column order
    // restoreImages expects.
    Statement rows(connection, QStringLiteral("SELECT * FROM %1").arg(imageTable()));
    while (rows.step()) {
        std::vector<QVariant> row;
        row.reserve(size_t(rows.columnCount()));
        for (int column = 0; column < rows.columnCount(); ++column)
            row.push_back(rows.value(column));
        images.push_back(std::move(row));
    }
    return images;
}

void RecordedTable::restoreImages(Connection& connection, const Images& images) const {
    QStringList parameters;
    // The three extra parameters are for step, rid and present.
    for (int column = 0; column < m_columns.size() + 3; ++column)
        parameters << QStringLiteral(":p%1").arg(column);
    Statement insert(connection, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(imageTable(), parameters.join(',')));
    for (const std::vector<QVariant>& row : images) {
        // Column i of a kept row is bound to the parameter :pi.
        for (size_t column = 0; column < row.size() && column < size_t(parameters.size()); ++column)
            insert.bind(parameters[int(column)], row[column]);
        insert.exec();
    }
}

void RecordedTable::forget(Connection& connection, qint64 step) const {
    Statement remove(connection, QStringLiteral("DELETE FROM %1 WHERE step = :step").arg(imageTable()));
    remove.bindInt(QStringLiteral(":step"), step);
    remove.exec();
}

RecordedTable::Footprint RecordedTable::footprint(Connection& connection, qint64 step) const {
    // Every image row costs its key and bookkeeping; a present one its values too.
    Statement count(connection,
                    QStringLiteral("SELECT count(*), total(%1) FROM %2 WHERE step = :step")
                        .arg(columnList(QStringLiteral("ifnull(length(%c), 0)"), QStringLiteral(" + ")), imageTable()));
    count.bindInt(QStringLiteral(":step"), step);
    Footprint footprint;
    // An aggregate query returns one row even when the step has no images; count is then 0 and
    // total is 0.0.
    if (count.step()) {
        footprint.rows = count.integer(0);
        // length of a NULL column is NULL, which is counted as 0, so an absent image costs only 32
        // bytes. For example, one absent image plus two present images of 40 value bytes each
        // gives 3 × 32 + 80 = 176. total() returns a real, so it is read as a double.
        footprint.bytes = footprint.rows * 32 + qint64(count.value(1).toDouble());
    }
    return footprint;
}
