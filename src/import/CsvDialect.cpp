/*
 * Guesses a CSV file's dialect from its first records. DetectCsvDialect decodes the file once,
 * samples up to 200 records per candidate delimiter with sampleRecords, keeps the delimiter whose
 * most common width fits the most records, and then finds where the table starts with isDataRecord
 * and isHeaderRecord.
 */
#include "CsvDialect.h"

#include "CsvRecords.h"
#include "CsvValues.h"

#include <QList>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// How many records are looked at to tell the dialect.
constexpr int SampleRecords = 200;

struct Sample {
    // Blank records stay as empty lists so that a record's index is its position in the file,
    // which is what skipRows counts.
    std::vector<QList<QByteArray>> records; // blank records have no fields
    int fields = 0;                         // the number of fields most records have
    int matching = 0;                       // how many records have it
};

Sample sampleRecords(QByteArrayView bytes, char delimiter) {
    Sample sample;
    CsvRecords records(bytes, delimiter);
    std::map<int, int> counts;
    while (int(sample.records.size()) < SampleRecords && records.next()) {
        QList<QByteArray> fields;
        if (!records.blank()) {
            for (int i = 0; i < records.count(); ++i)
                fields << records.field(i).toByteArray();
            ++counts[records.count()];
        }
        sample.records.push_back(fields);
    }
    for (const auto& [fields, count] : counts) {
        // The map runs from narrow to wide and >= lets a later width take a tie, so the wider of
        // two equally common widths wins; width 1 never counts.
        if (fields > 1 && count >= sample.matching) {
            sample.fields = fields;
            sample.matching = count;
        }
    }
    return sample;
}

bool holdsDate(const QList<QByteArray>& fields, int* at) {
    for (int i = 0; i < fields.size(); ++i) {
        if (IsCsvDate(fields[i])) {
            *at = i;
            return true;
        }
    }
    return false;
}

bool isDataRecord(const QList<QByteArray>& fields) {
    int date = -1;
    if (!holdsDate(fields, &date))
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        // The field taken as the date cannot also be the amount; the record needs a second field.
        if (i != date && IsCsvAmount(fields[i]))
            return true;
    }
    return false;
}

bool isHeaderRecord(const QList<QByteArray>& fields) {
    bool named = false;
    for (const QByteArray& field : fields) {
        if (IsCsvDate(field) || IsCsvAmount(field))
            return false;
        named = named || !field.trimmed().isEmpty();
    }
    // A record of only empty fields is no header.
    return named;
}

} // namespace

QString CsvDelimiterName(char delimiter) {
    switch (delimiter) {
    case ',':
        return QStringLiteral("Comma");
    case ';':
        return QStringLiteral("Semicolon");
    case '\t':
        return QStringLiteral("Tab");
    }
    // Any other delimiter is shown as its own character.
    return QString(QLatin1Char(delimiter));
}

bool IsCsvDate(QByteArrayView field) {
    const std::array<bool, CsvDateOrders.size()> fits = CsvDateOrderFits(field);
    return std::any_of(fits.begin(), fits.end(), [](bool fit) { return fit; });
}

bool IsCsvAmount(QByteArrayView field) {
    const std::array<bool, CsvNumberFormats.size()> reads = CsvAmountFormatsOf(field);
    return std::any_of(reads.begin(), reads.end(), [](bool read) { return read; });
}

CsvDialect DetectCsvDialect(QByteArrayView file) {
    CsvDialect dialect;
    dialect.encoding = DetectCsvEncoding(file);
    const CsvDocument document(file, dialect.encoding);

    Sample best;
    for (const char delimiter : CsvDelimiters) {
        Sample sample = sampleRecords(document.bytes(), delimiter);
        // A delimiter replaces the best only on strictly more matching records, or as many with
        // more fields; when no delimiter splits any record into two fields, the default ',' stays
        // and the sample is empty.
        if (sample.matching > best.matching || (sample.matching == best.matching && sample.fields > best.fields)) {
            best = std::move(sample);
            dialect.delimiter = delimiter;
        }
    }

    const auto& records = best.records;
    int first = -1;
    for (int i = 0; i < int(records.size()) && first < 0; ++i) {
        if (records[size_t(i)].size() == best.fields && isDataRecord(records[size_t(i)]))
            first = i;
    }
    if (first < 0) {
        // No record reads as an entry: the table starts at the first record of the usual width.
        for (int i = 0; i < int(records.size()) && first < 0; ++i) {
            if (records[size_t(i)].size() == best.fields)
                first = i;
        }
        // With no record of that width first stays -1, giving skipRows 0 and no header.
        dialect.skipRows = std::max(first, 0);
        dialect.header = first >= 0 && isHeaderRecord(records[size_t(first)]);
        return dialect;
    }
    // Three account lines, a blank record, a header and data from index 5 give header true and
    // skipRows 4. The record before is not checked for width.
    dialect.header = first > 0 && isHeaderRecord(records[size_t(first - 1)]);
    dialect.skipRows = dialect.header ? first - 1 : first;
    return dialect;
}
