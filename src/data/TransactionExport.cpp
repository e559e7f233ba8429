/*
 * Reads the transactions in a date range, each with its category, through one query and writes
 * them to a text stream either as CSV lines or as two-posting journal entries. exportSql builds
 * the query text from fixed pieces only. readRow turns each result row into an ExportRow, which
 * writeCsvRow or JournalWriter then formats. One JournalWriter serves the whole export and keeps
 * each category's account name once built. ExportTransactions binds the date bounds, writes the
 * CSV header before any row, and returns how many rows it wrote.
 */
#include "data/TransactionExport.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Dates.h"
#include "text/CsvText.h"
#include "text/ExportText.h"

#include <QHash>
#include <QTextStream>

namespace {

// The type ids as the transactions table stores them; type 1 is written as expense, and any other
// id as its number.
constexpr int IncomeType = 2;
constexpr int RefundType = 3;

const QString BudgetAccount = QStringLiteral("assets:budget");

// Only fixed texts are joined here: the bounds are bound values.
QString exportSql(bool from, bool to) {
    QString sql = QStringLiteral("SELECT t.tid, t.tdate, t.inflow, t.outflow, t.typeid, t.notes, t.reference, "
                                 "c.catid, c.name, c.typeid FROM transactions t LEFT JOIN categories c ON "
                                 "c.catid = t.catid");
    if (from)
        sql += QStringLiteral(" WHERE t.tdate >= :from_date");
    if (to)
        sql += from ? QStringLiteral(" AND t.tdate < :to_date") : QStringLiteral(" WHERE t.tdate < :to_date");
    // tid breaks ties within a day, so transactions of one date come out in the order they were
    // entered.
    return sql + QStringLiteral(" ORDER BY t.tdate, t.tid");
}

QString typeText(int typeId) {
    switch (typeId) {
    case 1:
        return QStringLiteral("expense");
    case IncomeType:
        return QStringLiteral("income");
    case RefundType:
        return QStringLiteral("refund");
    default:
        return QString::number(typeId);
    }
}

// The columns of one exported row.
struct ExportRow {
    qint64 tid = 0;
    QDate date;
    Money inflow;
    Money outflow;
    int typeId = 0;
    QString notes;
    QString reference;
    bool categorised = false;
    int catid = 0;
    QString category;
    int categoryType = 0;
};

ExportRow readRow(const Statement& rows) {
    ExportRow row;
    row.tid = rows.integer(0);
    row.date = rows.date(1);
    if (!row.date.isValid())
        throw DbError(QStringLiteral("Transaction %1 has no readable date (\"%2\").").arg(row.tid).arg(rows.text(1)));
    row.inflow = rows.money(2);
    row.outflow = rows.money(3);
    row.typeId = int(rows.integer(4));
    row.notes = rows.text(5);
    row.reference = rows.text(6);
    // A row with no matching category comes out of the left join with a null catid, so it counts
    // as uncategorised and its catid and name are not used.
    row.categorised = !rows.isNull(7);
    row.catid = int(rows.integer(7));
    row.category = rows.text(8);
    row.categoryType = int(rows.integer(9));
    return row;
}

class JournalWriter {
public:
    explicit JournalWriter(QTextStream& out)
        : m_out(out) {}

    void write(const ExportRow& row) {
        // Spending is a positive expense, income a negative income: both are what left the budget.
        const Money spent = row.outflow - row.inflow;
        m_out << Dates::toIso(row.date) << " (" << row.tid << ')';
        const QString description = ExportText::journalDescription(row.notes);
        if (!description.isEmpty())
            m_out << ' ' << description;
        m_out << "\n    " << account(row) << "  " << CsvText::amount(spent) << "\n    " << BudgetAccount << "  "
              << CsvText::amount(-spent) << "\n\n";
    }

private:
    QString account(const ExportRow& row) {
        if (!row.categorised) {
            // An uncategorised row takes its top account from its own type; a categorised one
            // takes it from its category's type. An uncategorised refund (type 3) therefore lands
            // under expenses.
            return (row.typeId == IncomeType ? QStringLiteral("income:") : QStringLiteral("expenses:")) +
                   ExportText::uncategorisedAccountPart();
        }
        auto known = m_accounts.constFind(row.catid);
        if (known == m_accounts.cend()) {
            const QString top =
                row.categoryType == IncomeType ? QStringLiteral("income:") : QStringLiteral("expenses:");
            // The account text is built once per catid and reused for every later row of that
            // category.
            known = m_accounts.insert(row.catid, top + ExportText::journalAccountPart(row.category, row.catid));
        }
        return *known;
    }

    QTextStream& m_out;
    QHash<int, QString> m_accounts;
};

void writeCsvHeader(QTextStream& out) {
    out << "id,date,category,type,inflow,outflow,notes,reference\n";
}

void writeCsvRow(QTextStream& out, const ExportRow& row) {
    out << row.tid << ',' << Dates::toIso(row.date) << ',' << CsvText::field(row.categorised ? row.category : QString())
        << ',' << typeText(row.typeId) << ',' << CsvText::amount(row.inflow) << ',' << CsvText::amount(row.outflow)
        << ',' << CsvText::field(row.notes) << ',' << CsvText::field(row.reference) << '\n';
}

} // namespace

int ExportTransactions(Connection& connection, ExportFormat format, const QDate& from, const QDate& to,
                       QTextStream& out) {
    // The day after the last one bounds the range, so that a date with a time part still counts; after the
    // year 9999 no date can follow.
    const QDate after = to.isValid() ? to.addDays(1) : QDate();
    // bounded is false when the day after has no ISO text: either to was null, or the day after it
    // lies past the year 9999.
    const bool bounded = !Dates::toIso(after).isEmpty();
    Statement rows(connection, exportSql(from.isValid(), bounded));
    if (from.isValid())
        rows.bindDate(QStringLiteral("from_date"), from);
    if (bounded)
        rows.bindDate(QStringLiteral("to_date"), after);
    // The writer is built for both formats but used only for the journal.
    JournalWriter journal(out);
    if (format == ExportFormat::Csv)
        writeCsvHeader(out);
    int count = 0;
    while (rows.step()) {
        const ExportRow row = readRow(rows);
        if (format == ExportFormat::Csv)
            writeCsvRow(out, row);
        else
            journal.write(row);
        ++count;
    }
    return count;
}
