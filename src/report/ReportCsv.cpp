#include "report/ReportCsv.h"

#include "dataset/Dataset.h"
#include "text/CsvText.h"

QString TransactionsReportCsv(const QVector<TransactionsReportRow>& rows) {
    QString text = CsvText::record({QStringLiteral("Date"), QStringLiteral("Category"), QStringLiteral("Notes"),
                                    QStringLiteral("In"), QStringLiteral("Out")});
    for (const TransactionsReportRow& row : rows)
        text += CsvText::record({CsvText::date(row.date), row.category, row.notes, CsvText::amount(row.inflow),
                                 CsvText::amount(row.outflow)});
    return text;
}

QString CategorySummaryCsv(const QVector<CategorySummaryRow>& rows) {
    QString text = CsvText::record({QStringLiteral("Category"), QStringLiteral("Type"), QStringLiteral("Count"),
                                    QStringLiteral("In"), QStringLiteral("Out")});
    for (const CategorySummaryRow& row : rows)
        text += CsvText::record({row.name, CategoryTypeText(row.typeId), QString::number(row.count),
                                 CsvText::amount(row.inflow), CsvText::amount(row.outflow)});
    return text;
}

QString DatasetCsv(const Dataset& dataset, const QVector<CsvColumn>& columns) {
    QStringList titles;
    QVector<int> fields;
    for (const CsvColumn& column : columns) {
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
            const bool isNull = !value.isValid() || value.isNull();
            switch (dataset.field(field).type) {
            case FieldType::Date:
                values.append(isNull ? QString() : CsvText::date(value.toDate()));
                break;
            case FieldType::Money:
                values.append(isNull ? QString() : CsvText::amount(value.value<Money>()));
                break;
            case FieldType::Float:
                values.append(isNull ? QString() : QString::number(value.toDouble(), 'g', 15));
                break;
            default:
                values.append(dataset.displayText(row, field));
                break;
            }
        }
        text += CsvText::record(values);
    }
    return text;
}
