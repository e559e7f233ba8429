/*
 * Guesses a first CsvMapping from a table's scanned columns, fills in the number and date formats
 * that the mapped columns imply, and builds a mapping from --map text. ProposeCsvMapping sorts
 * columns by what their values look like and by words in their names, then calls DetectCsvFormats.
 * CsvMappingFromText detects the dialect, applies the text, scans only the amount and date columns
 * and runs DetectCsvFormats. It then restores any date order the text gave, and throws
 * StatementError when the date order stays undecided.
 */
#include "CsvProposal.h"

#include "StatementReader.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Words match anywhere in the name, in any letter case, so "Amount (EUR)" matches the amount
// words.
bool named(const CsvColumn& column, const QRegularExpression& words) {
    return words.match(column.name).hasMatch();
}

QRegularExpression wordsPattern(const char* pattern) {
    return QRegularExpression(QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption);
}

// Every one of the column's values is a debit/credit mark. A column with no values never counts.
bool isMarkColumn(const CsvColumn& column) {
    return column.values > 0 && column.marks == column.values;
}

} // namespace

CsvMapping ProposeCsvMapping(const CsvTable& table, const CsvDialect& dialect) {
    // The patterns are static locals, built on the first call and reused by later calls.
    static const QRegularExpression inWords =
        wordsPattern("credit|paid in|money in|deposit|haben|eingang|gutschrift|crédit|entrada|ingreso|bij");
    static const QRegularExpression outWords =
        wordsPattern("debit|paid out|money out|withdrawal|soll|ausgang|belastung|débit|salida|cargo|af\\b");
    static const QRegularExpression amountWords =
        wordsPattern("amount|betrag|montant|importe|bedrag|importo|value|wert|umsatz|sum");
    static const QRegularExpression balanceWords = wordsPattern("balance|saldo|solde|kontostand");
    static const QRegularExpression textWords =
        wordsPattern("description|payee|name|text|memo|purpose|details|narrative|verwendungszweck|"
                     "empfänger|auftraggeber|beguenstigter|begünstigter|libell|bénéficiaire|concepto|omschrijving|"
                     "mededeling|causale|particulars|transaction");

    CsvMapping mapping;
    mapping.dialect = dialect;
    QList<int> amounts;
    // First pass. The first date-like column is the date; later date-like columns go on to the
    // other tests. A column becomes an amount candidate when its values look like amounts or it
    // has no values, unless its name says balance. The first column of only marks becomes the
    // debit/credit column.
    for (int i = 0; i < int(table.columns.size()); ++i) {
        const CsvColumn& column = table.columns[size_t(i)];
        if (mapping.dateColumn < 0 && IsDateColumn(column))
            mapping.dateColumn = i;
        else if ((IsAmountColumn(column) || column.values == 0) && !named(column, balanceWords))
            amounts << i;
        else if (isMarkColumn(column) && mapping.debitCreditColumn < 0)
            mapping.debitCreditColumn = i;
    }
    // Second pass, over the candidates in file order. It takes the first one named as money in,
    // the first named as money out, and else the first non-empty one named as an amount. The in
    // words are tested first, so a header such as "Debit/Credit" becomes the in column.
    for (const int i : amounts) {
        const CsvColumn& column = table.columns[size_t(i)];
        if (mapping.inColumn < 0 && named(column, inWords))
            mapping.inColumn = i;
        else if (mapping.outColumn < 0 && named(column, outWords))
            mapping.outColumn = i;
        else if (mapping.amountColumn < 0 && column.values > 0 && named(column, amountWords))
            mapping.amountColumn = i;
    }
    // An empty column may be the in or the out column of a short file, but no amount.
    const auto firstAmount =
        std::find_if(amounts.begin(), amounts.end(), [&table](int i) { return table.columns[size_t(i)].values > 0; });
    // InOut is chosen only when both in and out are found and no column is named as an amount.
    // Otherwise the in/out guesses are dropped. With the columns Date, Amount, Credit, Debit the
    // result is Signed on Amount.
    if (mapping.inColumn >= 0 && mapping.outColumn >= 0 && mapping.amountColumn < 0) {
        mapping.amountKind = CsvAmountKind::InOut;
    } else {
        mapping.inColumn = -1;
        mapping.outColumn = -1;
        if (mapping.amountColumn < 0 && firstAmount != amounts.end())
            mapping.amountColumn = *firstAmount;
        // A mark column found in the first pass makes the kind DebitCredit, whichever amount
        // column was chosen.
        if (mapping.debitCreditColumn >= 0)
            mapping.amountKind = CsvAmountKind::DebitCredit;
    }

    // Notes skip the date column, date-like, amount-like and mark columns, and empty columns. Of
    // the rest, every column named as text is a note, in file order, and the first one is
    // remembered as a fallback.
    int firstText = -1;
    for (int i = 0; i < int(table.columns.size()); ++i) {
        const CsvColumn& column = table.columns[size_t(i)];
        if (i == mapping.dateColumn || IsDateColumn(column) || IsAmountColumn(column) || isMarkColumn(column) ||
            column.values == 0)
            continue;
        if (firstText < 0)
            firstText = i;
        if (named(column, textWords))
            mapping.notesColumns << i;
    }
    // When no column is named as text, the first remaining column alone becomes the notes.
    if (mapping.notesColumns.isEmpty() && firstText >= 0)
        mapping.notesColumns << firstText;
    DetectCsvFormats(table, mapping);
    return mapping;
}

QList<CsvDateOrder> DetectCsvFormats(const CsvTable& table, CsvMapping& mapping) {
    // The number format is read from the amount columns before the date column is checked, so it
    // is set even when the date column is unset.
    mapping.numbers = CsvNumberFormatOf(table, mapping.amountColumns());
    // An unset or out-of-range date column leaves dateOrder as it was and reports no orders.
    if (mapping.dateColumn < 0 || mapping.dateColumn >= int(table.columns.size()))
        return {};
    const QList<CsvDateOrder> orders = CsvDateOrdersOf(table.columns[size_t(mapping.dateColumn)]);
    // A single fitting order is taken. With several, an earlier choice among them stays. With
    // none, or with an earlier choice not among them, the earlier order is cleared.
    if (orders.size() == 1)
        mapping.dateOrder = orders.first();
    else if (mapping.dateOrder && !orders.contains(*mapping.dateOrder))
        mapping.dateOrder.reset();
    return orders;
}

CsvMapping CsvMappingFromText(QByteArrayView file, const QString& text) {
    CsvMapping mapping;
    mapping.dialect = DetectCsvDialect(file);
    // The column names are needed before the text is applied, since a COLUMN may be a name.
    ApplyCsvMapText(text, CsvColumnNames(file, mapping.dialect), mapping);
    // The scan covers only the amount columns and the date column, which are the columns
    // DetectCsvFormats reads.
    const CsvTable table = ScanCsvTable(file, mapping.dialect, mapping.amountColumns() << mapping.dateColumn);
    // DetectCsvFormats may replace or clear the order, so an order given as dates= is saved and
    // put back. The user's choice wins over detection.
    const std::optional<CsvDateOrder> given = mapping.dateOrder;
    const QList<CsvDateOrder> orders = DetectCsvFormats(table, mapping);
    if (given)
        mapping.dateOrder = given;
    // A file with no data rows still gets an order, so ReadCsvText does not refuse its mapping as
    // incomplete.
    if (!mapping.dateOrder && table.rows == 0)
        mapping.dateOrder = CsvDateOrder::YearMonthDay; // no row to read: any order will do
    // A date column that fits no order does not hold dates. The message quotes the column's sample
    // value.
    if (!mapping.dateOrder && mapping.dateColumn >= 0 && orders.isEmpty())
        throw StatementError(
            QStringLiteral("The column \"%1\" holds no dates (as \"%2\").")
                .arg(table.columns[size_t(mapping.dateColumn)].name, table.columns[size_t(mapping.dateColumn)].sample));
    // Several orders fit and none was chosen, so the message names each order with the dates= key
    // that selects it. With no date column, the mapping is returned without an order, and
    // ReadCsvText refuses it as incomplete.
    if (!mapping.dateOrder && mapping.dateColumn >= 0) {
        QStringList names;
        QStringList keys;
        for (const CsvDateOrder order : orders) {
            names << CsvDateOrderName(order);
            keys << QStringLiteral("dates=") + CsvDateOrderKey(order);
        }
        const CsvColumn& column = table.columns[size_t(mapping.dateColumn)];
        throw StatementError(QStringLiteral("The dates of the column \"%1\" (as \"%2\") read as %3: give %4 in the "
                                            "mapping.")
                                 .arg(column.name, column.sample, names.join(QStringLiteral(" or ")),
                                      keys.join(QStringLiteral(" or "))));
    }
    return mapping;
}
