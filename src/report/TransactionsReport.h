#pragma once

#include "report/BandReport.h"
#include "report/ReportRows.h"

// "Transactions Report", on A4: the transactions of the shown period, one row each, with the totals of In and
// Out at the end.
class TransactionsReport : public BandReport {
public:
    explicit TransactionsReport(QVector<TransactionsReportRow> rows);
    QString title() const override { return QStringLiteral("Transactions Report"); }
    const QVector<TransactionsReportRow>& rows() const { return m_rows; }
    ReportTotals totals() const { return m_totals; }

protected:
    QPageSize::PageSizeId paper() const override { return QPageSize::A4; }
    int rowCount() const override { return int(m_rows.size()); }
    Band pageHeader() const override;
    Band masterHeader() const override;
    Band dataRow(int row) const override;
    double detailFooterHeight() const override { return 24; }
    Band masterFooter() const override;
    Band pageFooter(int page, int pages) const override;

private:
    QVector<TransactionsReportRow> m_rows;
    ReportTotals m_totals;
};
