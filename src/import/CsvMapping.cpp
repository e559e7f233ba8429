/*
 * Turns the text form of a column mapping (comma-separated KEY=COLUMN parts) into the fields of a
 * CsvMapping and back, and reports which columns a mapping still lacks. ApplyCsvMapText resolves
 * each COLUMN against the file's column names through columnNamed. When a column is not found,
 * columnNamed throws StatementError and lists the columns through CsvColumnList. CsvMapText writes
 * columns back by number from 1, so for the same column list its output can be applied again.
 * amountColumns and incomplete read only the amount fields that amountKind selects.
 */
#include "CsvMapping.h"

#include "StatementReader.h"

namespace {

// The column a COLUMN of the text names: a name (in any letter case) or a number from 1.
int columnNamed(const QString& name, const QStringList& columns, const QString& part) {
    // A name match wins over a number. With the columns Date and 1, the value 1 gives index 1, not
    // 0.
    const QString wanted = name.trimmed();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    // Numbers count from 1, so 3 among five columns gives index 2. A value of 0, a negative number
    // or a number past the last column falls through to the error.
    bool number = false;
    const int index = wanted.toInt(&number);
    if (number && index >= 1 && index <= columns.size())
        return index - 1;
    throw StatementError(QStringLiteral("The mapping \"%1\" names no column of the file; the columns are %2.")
                             .arg(part, CsvColumnList(columns)));
}

// The inverse of the numbering columnNamed reads: index 0 is written as 1.
QString columnNumber(int column) {
    return QString::number(column + 1);
}

} // namespace

// Signed and DebitCredit give one column, because the sign or the mark comes from the value or
// another column. InOut gives two.
QList<int> CsvMapping::amountColumns() const {
    switch (amountKind) {
    case CsvAmountKind::Signed:
    case CsvAmountKind::DebitCredit:
        return {amountColumn};
    case CsvAmountKind::InOut:
        return {inColumn, outColumn};
    }
    return {};
}

QString CsvMapping::incomplete(const QStringList& columns) const {
    // A column counts as missing when it is unset (-1) or lies beyond the given columns, so a
    // mapping made for a wider file is incomplete for a narrower one.
    const auto missing = [&columns](int column) { return column < 0 || column >= columns.size(); };
    if (missing(dateColumn))
        return QStringLiteral("Choose the date column.");
    // The checks run in the order the user fills them in: date, date form, then the amount fields
    // of the current kind. Only the first gap found is reported.
    if (!dateOrder)
        return QStringLiteral("Choose the form of the dates.");
    switch (amountKind) {
    case CsvAmountKind::Signed:
        if (missing(amountColumn))
            return QStringLiteral("Choose the amount column.");
        break;
    case CsvAmountKind::InOut:
        if (missing(inColumn) || missing(outColumn))
            return QStringLiteral("Choose the in and the out column.");
        break;
    case CsvAmountKind::DebitCredit:
        if (missing(amountColumn) || missing(debitCreditColumn))
            return QStringLiteral("Choose the amount and the debit/credit column.");
        break;
    }
    return QString();
}

void ApplyCsvMapText(const QString& text, const QStringList& columns, CsvMapping& mapping) {
    // The two flags record which amount form the text named, so the kind is settled only after
    // every part is read, in whatever order the parts come.
    bool amountGiven = false;
    bool inOutGiven = false;
    // Empty parts between commas are skipped, so "date=1,,amount=3" reads as two parts. A column
    // whose name holds a comma can only be given by number.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Only the first '=' splits the part, so in "notes=A=B" the value is "A=B".
        const int equals = part.indexOf(QLatin1Char('='));
        const QString key = part.left(equals).trimmed().toLower();
        const QString value = part.mid(equals + 1).trimmed();
        // equals is -1 when the part has no '='. Such a part is rejected here, before its key is
        // compared.
        if (equals < 0 || value.isEmpty())
            throw StatementError(
                QStringLiteral("The mapping \"%1\" is no KEY=COLUMN (as date=1 or amount=Amount).").arg(part));
        if (key == QLatin1String("date")) {
            mapping.dateColumn = columnNamed(value, columns, part);
        } else if (key == QLatin1String("amount")) {
            mapping.amountColumn = columnNamed(value, columns, part);
            amountGiven = true;
        } else if (key == QLatin1String("in")) {
            mapping.inColumn = columnNamed(value, columns, part);
            inOutGiven = true;
        } else if (key == QLatin1String("out")) {
            mapping.outColumn = columnNamed(value, columns, part);
            inOutGiven = true;
        } else if (key == QLatin1String("dc")) {
            mapping.debitCreditColumn = columnNamed(value, columns, part);
            // dc alone switches the kind to DebitCredit. An amount part keeps that kind, but in or
            // out overrides it after the loop.
            mapping.amountKind = CsvAmountKind::DebitCredit;
        } else if (key == QLatin1String("notes")) {
            // notes replaces the whole list rather than adding to it. "notes=2+5" gives columns 1
            // and 4, in that order, which is the order the texts are joined.
            mapping.notesColumns.clear();
            for (const QString& column : value.split(QLatin1Char('+'), Qt::SkipEmptyParts))
                mapping.notesColumns << columnNamed(column, columns, part);
        } else if (key == QLatin1String("id")) {
            mapping.idColumn = columnNamed(value, columns, part);
        } else if (key == QLatin1String("account")) {
            mapping.accountColumn = columnNamed(value, columns, part);
        } else if (key == QLatin1String("dates")) {
            const std::optional<CsvDateOrder> order = CsvDateOrderOfKey(value);
            if (!order)
                throw StatementError(
                    QStringLiteral("The mapping \"%1\" gives no order of the dates: write dates=dmy, dates=mdy or "
                                   "dates=ymd.")
                        .arg(part));
            mapping.dateOrder = *order;
        } else {
            throw StatementError(QStringLiteral("The mapping \"%1\" has no known key: the keys are date, amount, in, "
                                                "out, dc, notes, id, account and dates.")
                                     .arg(part));
        }
    }
    // Checked after the loop, so the clash is found whichever part comes first.
    if (amountGiven && inOutGiven)
        throw StatementError(QStringLiteral("The mapping gives both amount and in/out: give one of them."));
    // in or out makes the kind InOut. An amount part alone turns an InOut mapping into Signed but
    // leaves DebitCredit alone, so amount plus an earlier dc column stays DebitCredit.
    if (inOutGiven)
        mapping.amountKind = CsvAmountKind::InOut;
    else if (amountGiven && mapping.amountKind == CsvAmountKind::InOut)
        mapping.amountKind = CsvAmountKind::Signed;
}

// Unset columns (-1) are left out, and only the amount fields of the current kind are written. An
// InOut mapping therefore writes no amount, even when amountColumn is set.
QString CsvMapText(const CsvMapping& mapping) {
    QStringList parts;
    const auto add = [&parts](const char* key, int column) {
        if (column >= 0)
            parts << QLatin1String(key) + QLatin1Char('=') + columnNumber(column);
    };
    add("date", mapping.dateColumn);
    if (mapping.amountKind == CsvAmountKind::InOut) {
        add("in", mapping.inColumn);
        add("out", mapping.outColumn);
    } else {
        add("amount", mapping.amountColumn);
        if (mapping.amountKind == CsvAmountKind::DebitCredit)
            add("dc", mapping.debitCreditColumn);
    }
    QStringList notes;
    for (const int column : mapping.notesColumns)
        notes << columnNumber(column);
    // notes is written only when it has columns. An empty "notes=" would be rejected by
    // ApplyCsvMapText as having no value.
    if (!notes.isEmpty())
        parts << QStringLiteral("notes=") + notes.join(QLatin1Char('+'));
    add("id", mapping.idColumn);
    add("account", mapping.accountColumn);
    // dates is written only once an order is set.
    if (mapping.dateOrder)
        parts << QStringLiteral("dates=") + CsvDateOrderKey(*mapping.dateOrder);
    return parts.join(QLatin1Char(','));
}

// Names are quoted as they stand; quotes inside a name are not escaped.
QString CsvColumnList(const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << QLatin1Char('"') + column + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}
