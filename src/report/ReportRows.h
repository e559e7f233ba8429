#pragma once

#include "model/Money.h"

#include <QDate>
#include <QString>
#include <QVector>

class Dataset;

// What the two reports list, taken from the main window's lists as they stand: their visible rows in their
// current order and filter. Amounts stay exact.
struct TransactionsReportRow {
    QDate date;
    QString category; // "Unknown" for a transaction without a category
    QString notes;
    Money inflow;
    Money outflow;
    bool uncategorized = false;
};

struct CategorySummaryRow {
    QString name;   // "Unknown" for the transactions without a category
    int typeId = 0; // 1 expense, 2 income
    bool uncategorized = false;
    qint64 count = 0;
    Money inflow;
    Money outflow;
};

struct ReportTotals {
    qint64 count = 0;
    Money inflow;
    Money outflow;
};

// From the period copy of the transactions (fields tdate, name, notes, inflow, outflow).
QVector<TransactionsReportRow> TransactionsReportRows(const Dataset& transactions);
// From the category totals (fields name, ctypeid, tcount, inflow, outflow).
QVector<CategorySummaryRow> CategorySummaryRows(const Dataset& categoryTotals);

ReportTotals TotalsOf(const QVector<TransactionsReportRow>& rows);
ReportTotals TotalsOf(const QVector<CategorySummaryRow>& rows);
