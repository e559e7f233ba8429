#include "ReportBench.h"

#include "BenchBudgets.h"
#include "BenchFigures.h"
#include "BenchPairs.h"
#include "report/CategorySummaryReport.h"
#include "report/ReportPdf.h"
#include "report/ReportPeriod.h"
#include "report/TransactionsReport.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int SummaryPairs = 15;
constexpr int Repeats = 5;
// One month's summary may cost a little more in a long history, never in proportion to it.
constexpr double MaxSummaryRatio = 1.5;
constexpr int ReportRows = 3000;
// The first page of a long report shows within half a second.
constexpr double MaxFirstPageMs = 500;

// What "Print" on the Categories page does for a month: the category totals, then the whole report as PDF.
void summaryOfMonth(Tdm& dm, const QDate& month) {
    dm.SetMonthPeriod(month);
    dm.RefreshCategoryTotals(-1);
    CategorySummaryReport report(CategorySummaryRows(dm.quCategories));
    report.PeriodText = ReportPeriodText(false, QDate(), month, QString());
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    if (report.rows().isEmpty() || !WriteReportPdf(report, pdf))
        throw DbError(QStringLiteral("The summary of %1 was not written.").arg(month.toString(Qt::ISODate)));
}

// The newest ReportRows transactions of the budget, as the transactions list holds them for a long period.
QVector<TransactionsReportRow> longPeriodRows(Tdm& dm, const QDate& last) {
    QDate from = last;
    QVector<TransactionsReportRow> rows;
    while (rows.size() < ReportRows) {
        from = from.addMonths(-6);
        dm.SetDaysPeriod(from, last);
        dm.ReloadTransactions(0);
        rows = TransactionsReportRows(dm.tmTransactions);
        if (from.year() < 1990)
            throw DbError(QStringLiteral("The budget has fewer than %1 transactions.").arg(ReportRows));
    }
    return rows.mid(rows.size() - ReportRows);
}

} // namespace

void runReportBench(const QString& smaller, const QDate& smallerLast, const QString& larger, const QDate& largerLast,
                    const QString& smallLabel, const QString& largeLabel) {
    PairedTimes summary;
    QVector<TransactionsReportRow> rows;
    {
        OpenedBudget small(smaller);
        OpenedBudget large(larger);
        summary = pairedMilliseconds(
            SummaryPairs, [&] { summaryOfMonth(small.dm(), smallerLast); },
            [&] { summaryOfMonth(large.dm(), largerLast); });
        rows = longPeriodRows(small.dm(), smallerLast);
    }

    // Both passes up to the first page: the layout of every row (the page count), then page 1 painted.
    const double firstPage = medianMilliseconds(Repeats, [&] {
        TransactionsReport report(rows);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        writer.setPageLayout(report.pageLayout());
        QPainter painter(&writer);
        if (report.layout(writer) < 2)
            throw DbError(QStringLiteral("The long transactions report has a single page."));
        report.paintPage(painter, 0);
    });
    int pages = 0;
    const double wholeReport = medianMilliseconds(Repeats, [&] {
        TransactionsReport report(rows);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        WriteReportPdf(report, pdf);
        pages = report.pageCount();
    });

    const QString ms = QStringLiteral("ms");
    printFigure(QStringLiteral("month_summary_report_") + smallLabel, summary.first, ms, 1,
                QStringLiteral("reference"));
    printRatioFigure(QStringLiteral("month_summary_report_") + largeLabel, summary.second, ms, summary.ratio,
                     MaxSummaryRatio);
    printFigure(QStringLiteral("month_summary_report_ratio_lowest"), summary.lowestRatio, QStringLiteral("ratio"), 1,
                QStringLiteral("info"));
    printFigure(QStringLiteral("month_summary_report_ratio_highest"), summary.highestRatio, QStringLiteral("ratio"), 1,
                QStringLiteral("info"));
    printFigure(QStringLiteral("transactions_report_3000_first_page"), firstPage, ms, firstPage / MaxFirstPageMs,
                QStringLiteral("ms<=%1").arg(MaxFirstPageMs), firstPage <= MaxFirstPageMs);
    printFigure(QStringLiteral("transactions_report_3000_all_%1_pages").arg(pages), wholeReport, ms, 1,
                QStringLiteral("info"));
}
