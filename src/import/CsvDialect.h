#pragma once

#include "CsvDocument.h"

#include <QByteArrayView>

// How a CSV file is written: its encoding, the delimiter between fields, the records before the table (a bank's
// lines about the account, empty lines), and whether the table starts with a header row naming the columns.
struct CsvDialect {
    CsvEncoding encoding = CsvEncoding::Utf8;
    char delimiter = ',';
    int skipRows = 0;
    bool header = true;

    bool operator==(const CsvDialect& other) const {
        return encoding == other.encoding && delimiter == other.delimiter && skipRows == other.skipRows &&
               header == other.header;
    }
};

// The delimiters a CSV file may use: comma, semicolon and tab.
inline constexpr char CsvDelimiters[] = {',', ';', '\t'};

// The name shown for a delimiter: "Comma", "Semicolon", "Tab".
QString CsvDelimiterName(char delimiter);

// The dialect told by the file's first records: the encoding (DetectCsvEncoding); the delimiter that splits the most
// records into the same number of fields, more than one (the one giving more fields when two do equally well); the
// table starts at the first record with that many fields that holds a date and another field that is an amount, and
// the record before it is the header when it holds neither.
CsvDialect DetectCsvDialect(QByteArrayView file);

// The field reads as a day in some order, or as an amount in some number format.
bool IsCsvDate(QByteArrayView field);
bool IsCsvAmount(QByteArrayView field);
