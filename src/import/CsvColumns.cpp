/*
 * Tallies, column by column, how the values of a CSV table read as days and amounts, and judges
 * columns from those tallies. scanRows decodes the file in the dialect, passes the leading
 * records, takes the header and feeds each non-empty trimmed value of the analysed columns to
 * scanValue. CsvDateOrdersOf, CsvNumberFormatOf and the Is...Column tests read only those
 * counters.
 */
#include "CsvColumns.h"

#include "CsvRecords.h"
#include "CsvValueShapes.h"

#include <algorithm>

namespace {

// Adds one value to the column's counts: values always, and each date order, number format and the
// mark only where the value fits it, so one value may count under several orders and formats at
// once.
void scanValue(CsvColumn& column, QByteArrayView value, CsvValueShapes& shapes) {
    ++column.values;
    const std::array<bool, CsvDateOrders.size()> dates = CsvDateOrderFits(value);
    for (size_t order = 0; order < dates.size(); ++order) {
        if (dates[order])
            ++column.dates[order];
    }
    const CsvValueShapes::Kinds& kinds = shapes.of(value);
    for (size_t format = 0; format < kinds.amounts.size(); ++format) {
        if (kinds.amounts[format])
            ++column.amounts[format];
    }
    if (kinds.mark)
        ++column.marks;
}

// The names of the columns: the header's fields, "Column N" where there is none.
void nameColumns(std::vector<CsvColumn>& columns, const QStringList& header) {
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString name = int(i) < header.size() ? header[int(i)] : QString();
        columns[i].name = name.isEmpty() ? QStringLiteral("Column %1").arg(i + 1) : name;
    }
}

// The largest count, 0 for an empty array; callers compare it with values.
template <class Counts> int mostOf(const Counts& counts) {
    return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}

// ScanCsvTable over the first maxRows rows, or all when it is negative.
CsvTable scanRows(QByteArrayView file, const CsvDialect& dialect, const std::optional<QList<int>>& analysed,
                  int maxRows) {
    const CsvDocument document(file, dialect.encoding);
    CsvRecords records(document.bytes(), dialect.delimiter);
    // Passes over skipRows records, blank ones included, as DetectCsvDialect counts them; stops
    // early when the file ends.
    for (int skipped = 0; skipped < dialect.skipRows && records.next(); ++skipped) {
    }
    CsvTable table;
    QStringList header;
    if (dialect.header && records.next()) {
        for (int i = 0; i < records.count(); ++i)
            header << document.text(records.field(i)).trimmed();
    }
    // The header sets the first width and a wider record widens the table, so columns never shrink
    // and a short record leaves the rest untouched.
    table.columns.resize(size_t(header.size()));
    CsvValueShapes shapes;
    while ((maxRows < 0 || table.rows < maxRows) && records.next()) {
        if (records.blank())
            continue;
        ++table.rows;
        if (records.count() > int(table.columns.size()))
            table.columns.resize(size_t(records.count()));
        for (int i = 0; i < records.count(); ++i) {
            // An empty list scans no values at all, which CsvColumnNames relies on to get only
            // names and widths.
            if (analysed && !analysed->contains(i))
                continue;
            const QByteArrayView value = records.field(i).trimmed();
            // Empty values stay out of values, so the shares IsAmountColumn and IsDateColumn test
            // are of filled cells only.
            if (value.isEmpty())
                continue;
            CsvColumn& column = table.columns[size_t(i)];
            if (column.values == 0)
                column.sample = document.text(value);
            scanValue(column, value, shapes);
        }
    }
    nameColumns(table.columns, header);
    return table;
}

// The rows that name the columns of a table without a header, and the width of one with a header.
constexpr int NamedRows = 200;

} // namespace

QStringList CsvTable::names() const {
    QStringList list;
    for (const CsvColumn& column : columns)
        list << column.name;
    return list;
}

CsvTable ScanCsvTable(QByteArrayView file, const CsvDialect& dialect, const std::optional<QList<int>>& analysed) {
    return scanRows(file, dialect, analysed, -1);
}

QStringList CsvColumnNames(QByteArrayView file, const CsvDialect& dialect) {
    return scanRows(file, dialect, QList<int>(), NamedRows).names();
}

QList<CsvDateOrder> CsvDateOrdersOf(const CsvColumn& column) {
    QList<CsvDateOrder> orders;
    // Several orders can share the most: counts {5, 5, 2} give the first two orders.
    const int most = mostOf(column.dates);
    if (most == 0)
        return orders;
    for (size_t order = 0; order < column.dates.size(); ++order) {
        if (column.dates[order] == most)
            orders << CsvDateOrders[order];
    }
    return orders;
}

CsvNumberFormat CsvNumberFormatOf(const CsvTable& table, const QList<int>& columns) {
    size_t best = 0;
    // Starting below zero makes the first format win even when no value reads in any; the strict
    // comparison keeps the earlier format on a tie, and column indices outside the table add
    // nothing.
    int bestCount = -1;
    for (size_t format = 0; format < CsvNumberFormats.size(); ++format) {
        int count = 0;
        for (const int column : columns) {
            if (column >= 0 && column < int(table.columns.size()))
                count += table.columns[size_t(column)].amounts[format];
        }
        if (count > bestCount) {
            best = format;
            bestCount = count;
        }
    }
    return CsvNumberFormats[best];
}

bool IsAmountColumn(const CsvColumn& column) {
    // More than half the values must read in one format: 6 of 10 passes (12 > 10), 5 of 10 does
    // not; any value reading as a day rules the column out.
    return column.values > 0 && mostOf(column.amounts) * 2 > column.values && mostOf(column.dates) == 0;
}

bool IsDateColumn(const CsvColumn& column) {
    return column.values > 0 && mostOf(column.dates) * 2 > column.values;
}
