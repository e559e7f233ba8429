#pragma once

#include "CsvDialect.h"
#include "CsvValues.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// How the values of one column of a CSV table read.
struct CsvColumn {
    QString name;                                       // the header's field, or "Column N"
    QString sample;                                     // the first value that is not empty
    int values = 0;                                     // the values that are not empty
    std::array<int, CsvDateOrders.size()> dates{};      // of them, those that read as a day in each of CsvDateOrders
    std::array<int, CsvNumberFormats.size()> amounts{}; // and as an amount in each of CsvNumberFormats
    int marks = 0;                                      // and as a debit/credit mark
};

// The columns of a CSV table, as wide as its widest record, and how many records it has below the header.
struct CsvTable {
    std::vector<CsvColumn> columns;
    int rows = 0;

    QStringList names() const;
};

// Scans the table of the file in the dialect: the names of the columns (the header's fields trimmed, "Column N"
// where the header names none or there is no header) and how the values of the columns asked for (all when the
// list is not given) read.
CsvTable ScanCsvTable(QByteArrayView file, const CsvDialect& dialect,
                      const std::optional<QList<int>>& analysed = std::nullopt);

// The names of the columns as ScanCsvTable gives them, from the header and the first rows only.
QStringList CsvColumnNames(QByteArrayView file, const CsvDialect& dialect);

// The orders in which every value of the column reads as a day (where none reads them all, those reading the most);
// empty when no value reads as a day. More than one order means the column is ambiguous: the user chooses.
QList<CsvDateOrder> CsvDateOrdersOf(const CsvColumn& column);

// The number format that reads the most values of the columns; of those that read as many, the first of
// CsvNumberFormats.
CsvNumberFormat CsvNumberFormatOf(const CsvTable& table, const QList<int>& columns);

// The column's values read as amounts (most of them, in some number format) or as days.
bool IsAmountColumn(const CsvColumn& column);
bool IsDateColumn(const CsvColumn& column);
