/*
 * Builds CSV text as one CsvText record per line: a title record, then one record per row. The two
 * report exports write fixed columns from their row structs. DatasetCsv first keeps only the
 * requested columns whose field the dataset has, then formats each value by its field's type.
 */
#include "report/ReportCsv.h"

#include "dataset/Dataset.h"
#include "text/CsvText.h"
#include "text/TransactionTypeText.h"

QString TransactionsReportCsv(const QVector<TransactionsReportRow>& rows) {
    QString text = CsvText::record({QStringLiteral("Date"), QStringLiteral("Category"), QStringLiteral("Notes"),
                                    QStringLiteral("In"), QStringLiteral("Out")});
    for (const TransactionsReportRow& row : rows)
        text += CsvText::record({CsvText::date(row.date), CsvText::text(row.category), CsvText::text(row.notes),
                                 CsvText::amount(row.inflow), CsvText::amount(row.outflow)});
    return text;
}

QString CategorySummaryCsv(const QVector<CategorySummaryRow>& rows) {
    QString text = CsvText::record({QStringLiteral("Category"), QStringLiteral("Type"), QStringLiteral("Count"),
                                    QStringLiteral("In"), QStringLiteral("Out")});
    // QString::number writes the count without the grouping the printed report uses.
    for (const CategorySummaryRow& row : rows)
        text += CsvText::record({CsvText::text(row.name), TransactionTypeText(row.typeId), QString::number(row.count),
                                 CsvText::amount(row.inflow), CsvText::amount(row.outflow)});
    return text;
}

QString DatasetCsv(const Dataset& dataset, const QVector<CsvColumn>& columns) {
    QStringList titles;
    QVector<int> fields;
    for (const CsvColumn& column : columns) {
        // A column naming an unknown field is dropped together with its title, so titles and
        // values stay aligned.
        const int field = dataset.fieldIndex(column.field);
        if (field < 0)
            continue;
        titles.append(column.title);
        fields.append(field);
    }
    QString text = CsvText::record(titles);
    for (int row = 0; row < dataset.rowCount(); ++row) {
        QStringList values;
        for (int field : fields) {
            const QVariant value = dataset.value(row, field);
            // For dates, amounts and floats, an invalid or null value writes an empty field.
            const bool isNull = !value.isValid() || value.isNull();
            switch (dataset.field(field).type) {
            case FieldType::Date:
                values.append(isNull ? QString() : CsvText::date(value.toDate()));
                break;
            case FieldType::Money:
                values.append(isNull ? QString() : CsvText::amount(value.value<Money>()));
                break;
            case FieldType::Float:
                // Fifteen significant digits in 'g' form; QString::number is not localized.
                values.append(isNull ? QString() : QString::number(value.toDouble(), 'g', 15));
                break;
            case FieldType::Integer:
                // A count stays a number; a code shown as a word (a type, a name) is text.
                values.append(dataset.field(field).displayText ? CsvText::text(dataset.displayText(row, field))
                                                               : dataset.displayText(row, field));
                break;
            case FieldType::Text:
                // Text fields go through CsvText::text, like names and notes in the reports.
                values.append(CsvText::text(dataset.displayText(row, field)));
                break;
            }
        }
        text += CsvText::record(values);
    }
    return text;
}
