/*
 * Turns open datasets into plain report rows and sums them. TransactionsReportRows makes one row
 * per transaction and CategorySummaryRows one row per category total; each looks up its field
 * positions by name once, then walks every dataset row in order. A dataset that is not open gives
 * an empty vector. The two TotalsOf overloads then add the rows up: the transaction overload
 * counts one per row, while the summary overload adds each row's stored count.
 */
#include "report/ReportRows.h"

#include "dataset/Dataset.h"
#include "text/CategoryNames.h"

#include <cmath>

namespace {

// Reads the cell through QVariant::value<Money>, so the amount stays a Money; a cell that cannot
// convert yields a default-constructed Money.
Money moneyOf(const Dataset& dataset, int row, int field) {
    return dataset.value(row, field).value<Money>();
}

} // namespace

QVector<TransactionsReportRow> TransactionsReportRows(const Dataset& transactions) {
    QVector<TransactionsReportRow> rows;
    // An empty vector here makes TotalsOf give a zero count and default amounts.
    if (!transactions.isOpen())
        return rows;
    // Field positions are found once, outside the row loop, and reused for every row.
    const int date = transactions.fieldIndex(QStringLiteral("tdate"));
    const int name = transactions.fieldIndex(QStringLiteral("name"));
    const int notes = transactions.fieldIndex(QStringLiteral("notes"));
    const int inflow = transactions.fieldIndex(QStringLiteral("inflow"));
    const int outflow = transactions.fieldIndex(QStringLiteral("outflow"));
    rows.reserve(transactions.rowCount());
    for (int row = 0; row < transactions.rowCount(); ++row) {
        // The category value is read once and feeds both the shown name and the uncategorized
        // flag, so the two always agree for a row.
        const QVariant category = transactions.value(row, name);
        rows.append(TransactionsReportRow{transactions.value(row, date).toDate(), ShownCategoryName(category),
                                          transactions.value(row, notes).toString(), moneyOf(transactions, row, inflow),
                                          moneyOf(transactions, row, outflow), IsUncategorized(category)});
    }
    return rows;
}

QVector<CategorySummaryRow> CategorySummaryRows(const Dataset& categoryTotals) {
    QVector<CategorySummaryRow> rows;
    if (!categoryTotals.isOpen())
        return rows;
    const int name = categoryTotals.fieldIndex(QStringLiteral("name"));
    const int type = categoryTotals.fieldIndex(QStringLiteral("ctypeid"));
    const int count = categoryTotals.fieldIndex(QStringLiteral("tcount"));
    const int inflow = categoryTotals.fieldIndex(QStringLiteral("inflow"));
    const int outflow = categoryTotals.fieldIndex(QStringLiteral("outflow"));
    rows.reserve(categoryTotals.rowCount());
    for (int row = 0; row < categoryTotals.rowCount(); ++row) {
        // The type value is read once and feeds both the numeric type and the uncategorized flag.
        const QVariant typeId = categoryTotals.value(row, type);
        // The name is taken from displayText rather than from the raw value.
        rows.append(CategorySummaryRow{categoryTotals.displayText(row, name), typeId.toInt(),
                                       IsUncategorizedTotal(typeId),
                                       qint64(std::llround(categoryTotals.value(row, count).toDouble())),
                                       moneyOf(categoryTotals, row, inflow), moneyOf(categoryTotals, row, outflow)});
    }
    return rows;
}

ReportTotals TotalsOf(const QVector<TransactionsReportRow>& rows) {
    ReportTotals totals;
    for (const TransactionsReportRow& row : rows) {
        // Each transaction row counts as one, whatever its amounts.
        ++totals.count;
        totals.inflow += row.inflow;
        totals.outflow += row.outflow;
    }
    return totals;
}

ReportTotals TotalsOf(const QVector<CategorySummaryRow>& rows) {
    ReportTotals totals;
    for (const CategorySummaryRow& row : rows) {
        // Adds each category's stored count, so categories of 3 and 5 transactions give a total
        // count of 8.
        totals.count += row.count;
        totals.inflow += row.inflow;
        totals.outflow += row.outflow;
    }
    return totals;
}
