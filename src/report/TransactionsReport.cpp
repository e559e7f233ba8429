/*
 * Lays out the transactions report as bands for the BandReport base: a page header with the title,
 * a header of column titles, one band per transaction, a totals footer and a numbered page footer.
 * The rows and their totals are fixed at construction, so every band reads from the same data. All
 * bands share one set of column positions (Date at 20, Category at 120, Notes at 284, In at 524,
 * Out at 628), which keeps titles, values and totals lined up.
 */
#include "report/TransactionsReport.h"

#include "text/Formats.h"

namespace {

// Rows and totals use the same Grid format, so the figures in each column read alike.
QString amountText(Money amount) {
    return Formats::formatAmount(amount, Formats::AmountFormat::Grid);
}

} // namespace

// m_rows is declared before m_totals, so it is already filled when TotalsOf runs; swapping the two
// members would total an empty vector.
TransactionsReport::TransactionsReport(QVector<TransactionsReportRow> rows)
    : m_rows(std::move(rows))
    , m_totals(TotalsOf(m_rows)) {}

BandReport::Band TransactionsReport::pageHeader() const {
    return standardPageHeader(QStringLiteral("Transactions"), 16, 212);
}

BandReport::Band TransactionsReport::masterHeader() const {
    // The titles use the same x and width as the data cells below; the rule at y 28 runs from 20
    // to 732 under them.
    return Band{32,
                {columnTitle(20, 96, QStringLiteral("Date"), Qt::AlignLeft),
                 columnTitle(120, 160, QStringLiteral("Category"), Qt::AlignLeft),
                 columnTitle(284, 236, QStringLiteral("Notes"), Qt::AlignLeft),
                 columnTitle(524, 100, QStringLiteral("In"), Qt::AlignRight),
                 columnTitle(628, 100, QStringLiteral("Out"), Qt::AlignRight)},
                {Rule{20, 28, 712}}};
}

BandReport::Band TransactionsReport::dataRow(int row) const {
    const TransactionsReportRow& transaction = m_rows.at(row);
    Band band{20, {}, {}};
    // Every data cell is 10-point text with wrapping on, so long notes or category names can run
    // onto more lines.
    const auto wrapped = [](double x, double width, const QString& content) {
        Cell cell = text(x, width, content, 10);
        cell.wraps = true;
        return cell;
    };
    band.cells.append(wrapped(20, 96, Formats::formatDate(transaction.date)));
    band.cells.append(wrapped(120, 160, transaction.category));
    // Set apart from a category the user may have named "Unknown" too.
    band.cells.last().italic = transaction.uncategorized;
    band.cells.append(wrapped(284, 236, transaction.notes));
    // The amounts are right-aligned to match their right-aligned titles and totals.
    band.cells.append(wrapped(524, 100, amountText(transaction.inflow)));
    band.cells.last().alignment = Qt::AlignRight;
    band.cells.append(wrapped(628, 100, amountText(transaction.outflow)));
    band.cells.last().alignment = Qt::AlignRight;
    return band;
}

BandReport::Band TransactionsReport::masterFooter() const {
    // A height of 24 matches detailFooterHeight; the rule at y 0 sets the totals apart from the
    // last row.
    Band band{24, {}, {Rule{20, 0, 712}}};
    // Each cell is a copy, so its y can be changed before it is added; the label ends at 520, just
    // left of the In column.
    for (Cell cell : {boldText(424, 96, QStringLiteral("Totals:"), 10, Qt::AlignRight),
                      text(524, 100, amountText(m_totals.inflow), 10, Qt::AlignRight),
                      text(628, 100, amountText(m_totals.outflow), 10, Qt::AlignRight)}) {
        // Moving the text down by 4 keeps it clear of the rule at the top of the band.
        cell.y = 4;
        band.cells.append(cell);
    }
    return band;
}

BandReport::Band TransactionsReport::pageFooter(int page, int pages) const {
    // Gives e.g. "Page 3 of 7", right-aligned in a box from 532 to 728, the same right edge as the
    // Out column.
    Cell cell = text(532, 196, QStringLiteral("Page %1 of %2").arg(page).arg(pages), 8, Qt::AlignRight);
    cell.y = 12;
    return Band{40, {cell}, {}};
}
