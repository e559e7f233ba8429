#pragma once

#include "CsvDialect.h"
#include "CsvValues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Where the amount of an entry is: one signed column, an in column and an out column, or an amount with a column
// saying debit or credit.
enum class CsvAmountKind { Signed, InOut, DebitCredit };

// How the rows of a CSV file become statement entries. Columns count from 0; -1 is none.
struct CsvMapping {
    CsvDialect dialect;
    int dateColumn = -1;
    std::optional<CsvDateOrder> dateOrder; // none until detected or chosen
    CsvAmountKind amountKind = CsvAmountKind::Signed;
    int amountColumn = -1;      // Signed and DebitCredit
    int inColumn = -1;          // InOut
    int outColumn = -1;         // InOut
    int debitCreditColumn = -1; // DebitCredit
    CsvNumberFormat numbers;
    QList<int> notesColumns; // joined in this order
    int idColumn = -1;
    int accountColumn = -1;
    QString account; // the account of every entry when no column holds it

    // The columns the amount is read from.
    QList<int> amountColumns() const;
    // What keeps the mapping from reading entries, in the words shown to the user ("Choose the date column."), for a
    // table of the columns; empty when nothing does.
    QString incomplete(const QStringList& columns) const;
};

// Sets the columns named by text, the form --map takes: comma-separated KEY=COLUMN with the keys date, amount, in, out,
// dc (the debit/credit column beside amount), notes (COLUMN+COLUMN+...), id and account, and dates=dmy, mdy or ymd
// for the order of the dates. A COLUMN is a name of columns (in any letter case) or a number from 1. Keys not given
// keep their column, except that amount and in/out replace each other. Throws StatementError naming the part that
// cannot be taken and, for a column not found, the columns there are.
void ApplyCsvMapText(const QString& text, const QStringList& columns, CsvMapping& mapping);

// The mapping's columns and date order in the form ApplyCsvMapText takes, columns by number.
QString CsvMapText(const CsvMapping& mapping);

// The columns as a message lists them: "\"Date\", \"Text\", \"Amount\"".
QString CsvColumnList(const QStringList& columns);
