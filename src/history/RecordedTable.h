#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class Connection;

// One table of the budget whose rows the change history records, and the SQL that records and swaps them.
//
// For each step the temporary table tv_undo_<table> holds one image per row the step touched: the row as it was
// before the step (present, with every column), or "absent" for a row the step added (the row id alone). Undoing
// a step swaps each image with the row as the table holds it now, so the same images then redo the step, and the
// restored rows keep their ids.
class RecordedTable {
public:
    // Reads the table's columns from the open file.
    RecordedTable(const Connection& connection, const QString& name);

    // Creates the image tables and the TEMP triggers that fill them while stepFunction() gives a step.
    void install(Connection& connection, const QString& stepFunction) const;

    // The first half of swapping the step's images: the rows the step touched, as they are now, are set aside
    // and removed from the table.
    void setAsideCurrentRows(Connection& connection, qint64 step) const;
    // The second half: the images go back into the table, and the rows set aside become the step's images.
    void restoreImages(Connection& connection, qint64 step) const;
    // Every image of every step, and putting them back into a newly installed image table.
    using Images = std::vector<std::vector<QVariant>>;
    Images images(Connection& connection) const;
    void restoreImages(Connection& connection, const Images& images) const;
    // Forgets the step's images.
    void forget(Connection& connection, qint64 step) const;

    // How many rows the step touched, and about how many bytes their images take.
    struct Footprint {
        qint64 rows = 0;
        qint64 bytes = 0;
    };
    Footprint footprint(Connection& connection, qint64 step) const;

private:
    QString imageTable() const;
    QString asideTable() const;
    QString triggerName(const QString& kind) const;
    // "c0, c1, ..." or "OLD."col0", ..." and the like: one item per column of the table, %c its image column and
    // %n its name.
    QString columnList(const QString& pattern, const QString& separator = QStringLiteral(", ")) const;

    QString m_name;
    QStringList m_columns;
    // Whether one column is the row id itself (INTEGER PRIMARY KEY), which then restores the id.
    bool m_idColumn = false;
};
