#pragma once

#include "report/ReportRows.h"

#include <QString>
#include <QVector>

class Dataset;

// The reports and the lists as comma-separated values (see CsvText): a title line, then one line per row. Names
// and notes are written with CsvText::text, amounts and counts as numbers.

// Date, Category, Notes, In, Out.
QString TransactionsReportCsv(const QVector<TransactionsReportRow>& rows);
// Category, Type, Count, In, Out.
QString CategorySummaryCsv(const QVector<CategorySummaryRow>& rows);

// One column of a list written as CSV: the dataset field and its title.
struct CsvColumn {
    QString field;
    QString title;
};
// The dataset's visible rows in their order: dates as ISO text, amounts as plain decimals, counts as whole
// numbers, every other field as the list shows it. Names and notes never start a formula (CsvText::text).
QString DatasetCsv(const Dataset& dataset, const QVector<CsvColumn>& columns);
