#pragma once

#include "report/BandReport.h"
#include "report/ReportRows.h"

// "Monthly Summary by Categories", on Letter: the category totals of the period, one row per category, with
// the count and the totals of In and Out at the end.
class CategorySummaryReport : public BandReport {
public:
    explicit CategorySummaryReport(QVector<CategorySummaryRow> rows);
    QString title() const override { return QStringLiteral("Monthly Summary by Categories"); }
    const QVector<CategorySummaryRow>& rows() const { return m_rows; }
    ReportTotals totals() const { return m_totals; }

protected:
    QPageSize::PageSizeId paper() const override { return QPageSize::Letter; }
    int rowCount() const override { return int(m_rows.size()); }
    Band pageHeader() const override;
    Band masterHeader() const override;
    Band dataRow(int row) const override;
    Band masterFooter() const override;
    Band pageFooter(int page, int pages) const override;

private:
    QVector<CategorySummaryRow> m_rows;
    ReportTotals m_totals;
};
