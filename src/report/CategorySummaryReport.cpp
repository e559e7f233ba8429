/*
 * Feeds the category summary rows to BandReport. The constructor keeps the rows and computes their
 * totals once. dataRow turns one row into five cells in fixed columns, and masterFooter prints the
 * totals under a rule. All bands have fixed heights, since no cell wraps.
 */
#include "report/CategorySummaryReport.h"

#include "text/Formats.h"
#include "text/TransactionTypeText.h"

#include <QLocale>

namespace {

// The Grid amount format, shared by the rows and the totals.
QString amountText(Money amount) {
    return Formats::formatAmount(amount, Formats::AmountFormat::Grid);
}

// ",0": grouped, and 0 prints as 0.
QString countText(qint64 count) {
    // Uses the system locale, so the grouping follows the user's settings.
    return QLocale().toString(count);
}

} // namespace

CategorySummaryReport::CategorySummaryReport(QVector<CategorySummaryRow> rows)
    : m_rows(std::move(rows))
    , m_totals(TotalsOf(m_rows)) {}

BandReport::Band CategorySummaryReport::pageHeader() const {
    return standardPageHeader(QStringLiteral("Monthly Summary by Categories"), 20, 368);
}

BandReport::Band CategorySummaryReport::masterHeader() const {
    return Band{32,
                {columnTitle(56, 260, QStringLiteral("Category"), Qt::AlignLeft),
                 columnTitle(320, 120, QStringLiteral("Type"), Qt::AlignLeft),
                 columnTitle(444, 76, QStringLiteral("Count"), Qt::AlignHCenter),
                 columnTitle(524, 100, QStringLiteral("In"), Qt::AlignRight),
                 columnTitle(628, 100, QStringLiteral("Out"), Qt::AlignRight)},
                {Rule{20, 28, 712}}};
}

BandReport::Band CategorySummaryReport::dataRow(int row) const {
    // at() throws for a row outside the list.
    const CategorySummaryRow& category = m_rows.at(row);
    Band band{20, {}, {}};
    Cell name = text(56, 260, category.name, 10);
    // Set apart from a category the user may have named "Unknown" too.
    name.italic = category.uncategorized;
    for (Cell cell : {name, text(320, 120, TransactionTypeText(category.typeId), 10),
                      text(444, 76, countText(category.count), 10, Qt::AlignHCenter),
                      text(524, 100, amountText(category.inflow), 10, Qt::AlignRight),
                      text(628, 100, amountText(category.outflow), 10, Qt::AlignRight)}) {
        // Every cell sits one unit down in the 20-unit band. None wraps, so every row stays 20
        // units high.
        cell.y = 1;
        band.cells.append(cell);
    }
    return band;
}

BandReport::Band CategorySummaryReport::masterFooter() const {
    // The rule lies at the footer's top, right under the last row, and the cells sit 4 units below
    // it.
    Band band{40, {}, {Rule{16, 0, 712}}};
    for (Cell cell : {boldText(344, 96, QStringLiteral("Totals:"), 10, Qt::AlignRight),
                      text(444, 76, countText(m_totals.count), 10, Qt::AlignHCenter),
                      text(524, 100, amountText(m_totals.inflow), 10, Qt::AlignRight),
                      text(628, 100, amountText(m_totals.outflow), 10, Qt::AlignRight)}) {
        cell.y = 4;
        band.cells.append(cell);
    }
    return band;
}

BandReport::Band CategorySummaryReport::pageFooter(int page, int pages) const {
    // page arrives counted from 1, as paintPage passes it.
    Cell cell = text(524, 196, QStringLiteral("Page %1 of %2").arg(page).arg(pages), 8, Qt::AlignRight);
    cell.y = 2;
    return Band{20, {cell}, {}};
}
