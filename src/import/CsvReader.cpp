/*
 * Reads the data rows of CSV bytes into statement entries under a finished CsvMapping. ReadCsvText
 * checks the mapping, decodes the bytes through CsvDocument and walks the records with CsvRecords
 * past the skipped rows and the header. It hands each non-blank record to CsvEntryReader, which
 * builds one TTransaction and passes it to the sink. Field views point into the bytes or into the
 * record's buffer, so a row is read in full before the next call to next. A problem within a row
 * goes into the entry's unreadable text; only an incomplete mapping or an unclosed quote throws.
 */
#include "CsvReader.h"

#include "ByteSearch.h"
#include "CsvColumns.h"
#include "CsvRecords.h"
#include "StatementBytes.h"

#include <QLatin1StringView>
#include <QStringList>
#include <QVarLengthArray>

namespace {

// The rows of a table and how each becomes an entry.
class CsvEntryReader {
public:
    // The reader holds references only, so the document, the mapping and the sink must outlive it,
    // as they do inside ReadCsvText.
    CsvEntryReader(const CsvDocument& document, const CsvMapping& mapping, const StatementEntrySink& sink)
        : m_document(document)
        , m_mapping(mapping)
        , m_sink(sink) {}

    void read(const CsvRecords& row) {
        auto entry = std::make_unique<TTransaction>();
        entry->statementLine = row.line();
        entry->statementKind = 1;
        QStringList unreadable;
        // A date column past the row's last field reads as empty and is reported as "no date".
        // ReadCsvText refuses mappings without an order, so dateOrder is set here.
        const QByteArrayView date = row.field(m_mapping.dateColumn).trimmed();
        entry->date = ReadCsvDate(date, *m_mapping.dateOrder);
        if (!entry->date.isValid())
            unreadable << (date.isEmpty() ? QStringLiteral("no date")
                                          : QStringLiteral("unreadable date \"%1\"").arg(text(date)));
        // A positive amount is inflow. Zero or below becomes outflow as its magnitude: -12.50
        // gives outflow 12.50, and 0 gives outflow 0. With no amount, neither field is set here.
        if (const std::optional<Money> amount = readAmount(row, unreadable)) {
            if (*amount > Money())
                entry->inflow = *amount;
            else
                entry->outflow = -*amount;
        }
        // The date and amount reasons are joined, as in "no date and no amount".
        if (!unreadable.isEmpty())
            entry->unreadable = unreadable.join(QStringLiteral(" and "));
        entry->notes = notesOf(row);
        // Without an id column the reference is not set. Without an account column, every entry
        // takes the mapping's account.
        if (m_mapping.idColumn >= 0)
            entry->reference = text(row.field(m_mapping.idColumn).trimmed());
        entry->account =
            m_mapping.accountColumn >= 0 ? text(row.field(m_mapping.accountColumn).trimmed()) : m_mapping.account;
        m_sink(std::move(entry));
    }

private:
    QString text(QByteArrayView field) const { return m_document.text(field); }

    // A trimmed field that holds no line break, tab or run of blanks: its text is already one line.
    static bool isOneLine(QByteArrayView field) {
        // A field that passes this test can be appended straight from its bytes, with no QString
        // built and simplified first.
        return FindFirstOf(field, 0, '\n', '\r', '\t') == field.size() && !field.contains("  ");
    }

    // The notes columns' texts joined by ": ", each with its line breaks, tabs and runs of blanks made single blanks,
    // built in one string that holds room for all of them from the start.
    QString notesOf(const CsvRecords& row) const {
        // Four inline elements cover a few notes columns without a heap allocation.
        QVarLengthArray<QByteArrayView, 4> fields;
        qsizetype room = 0;
        for (const int column : m_mapping.notesColumns) {
            const QByteArrayView note = row.field(column).trimmed();
            if (!note.isEmpty()) {
                fields.append(note);
                // Each note adds 2 for the ": " that may come before it, so notes of 5 and 8 bytes
                // reserve 17. The reservation is an estimate based on byte counts.
                room += note.size() + 2;
            }
        }
        QString notes;
        // Empty and all-blank notes fields are dropped, so no stray ": " appears. A row with no
        // notes gets empty notes.
        if (fields.isEmpty())
            return notes;
        notes.reserve(room);
        for (const QByteArrayView note : fields) {
            if (!notes.isEmpty())
                notes += QLatin1StringView(": ");
            // One-line fields are appended from the bytes. Other fields are decoded and
            // simplified, which turns "A\n  B" into "A B".
            if (isOneLine(note))
                m_document.appendText(notes, note);
            else
                notes += text(note).simplified();
        }
        return notes;
    }

    // The amount of a field, or nothing with the reason added; an empty field gives nothing and no reason.
    std::optional<Money> amountOf(QByteArrayView field, QStringList& unreadable) const {
        field = field.trimmed();
        if (field.isEmpty())
            return std::nullopt;
        const std::optional<Money> amount = ReadCsvAmount(field, m_mapping.numbers);
        // The reason quotes the trimmed field as decoded text.
        if (!amount)
            unreadable << QStringLiteral("unreadable amount \"%1\"").arg(text(field));
        return amount;
    }

    // Used where the column or the mark, not the value, decides the sign.
    static Money magnitude(Money amount) { return amount < Money() ? -amount : amount; }

    std::optional<Money> readAmount(const CsvRecords& row, QStringList& unreadable) const {
        // The count before this call tells which reasons it added, so an earlier date reason is
        // not taken for an amount reason.
        const qsizetype before = unreadable.size();
        std::optional<Money> amount;
        switch (m_mapping.amountKind) {
        case CsvAmountKind::Signed:
            amount = amountOf(row.field(m_mapping.amountColumn), unreadable);
            break;
        case CsvAmountKind::InOut: {
            const std::optional<Money> in = amountOf(row.field(m_mapping.inColumn), unreadable);
            const std::optional<Money> out = amountOf(row.field(m_mapping.outColumn), unreadable);
            // If either field is unreadable, the whole amount is unreadable, even when the other
            // field was read.
            if (unreadable.size() > before)
                return std::nullopt;
            // Both sides lose their signs, then out is subtracted. In 100 and out -30 gives 70; an
            // empty in and out 30 gives -30. Two empty fields give no amount.
            if (in || out)
                amount = magnitude(in.value_or(Money())) - magnitude(out.value_or(Money()));
            break;
        }
        case CsvAmountKind::DebitCredit: {
            amount = amountOf(row.field(m_mapping.amountColumn), unreadable);
            // An empty or unreadable amount leaves the mark unread, so a bad mark on a row without
            // an amount is not reported.
            if (!amount)
                break;
            const QByteArrayView mark = row.field(m_mapping.debitCreditColumn).trimmed();
            const std::optional<bool> debit = ReadCsvDebit(mark);
            if (!debit) {
                unreadable << QStringLiteral("unreadable debit/credit \"%1\"").arg(text(mark));
                return std::nullopt;
            }
            // The mark decides the sign whatever the value's own sign: 25 or -25 marked debit both
            // give -25.
            amount = *debit ? -magnitude(*amount) : magnitude(*amount);
            break;
        }
        }
        // "no amount" is added only when no reason was added yet. Empty fields get it, while
        // unreadable fields have already said why.
        if (!amount && unreadable.size() == before)
            unreadable << QStringLiteral("no amount");
        return amount;
    }

    const CsvDocument& m_document;
    const CsvMapping& m_mapping;
    const StatementEntrySink& m_sink;
};

} // namespace

int ReadCsvText(QByteArrayView file, const CsvMapping& mapping, const QString& source, const StatementEntrySink& sink,
                int limit) {
    // Refuses mappings that could not read a row: no date order, no date column, an unset amount
    // column of the current kind, or DebitCredit without its mark column. Columns beyond the
    // file's are not checked here; they read as empty fields.
    if (!mapping.dateOrder || mapping.dateColumn < 0 || mapping.amountColumns().contains(-1) ||
        (mapping.amountKind == CsvAmountKind::DebitCredit && mapping.debitCreditColumn < 0))
        throw StatementError(
            QStringLiteral("\"%1\" cannot be read: the mapping of its columns is incomplete.").arg(source));
    // Records are split from document.bytes(), and their field views are decoded by the same
    // document.
    const CsvDocument document(file, mapping.dialect.encoding);
    CsvRecords records(document.bytes(), mapping.dialect.delimiter);
    // A quote never closed swallows the rest of the file: none of it is read rather than a part.
    const auto next = [&records, &source] {
        if (!records.next())
            return false;
        // next resets unclosedQuoteLine on each call, so this sees only the record just read.
        if (records.unclosedQuoteLine() > 0)
            throw StatementError(QStringLiteral("\"%1\", line %2: the quoted field that starts here is never closed.")
                                     .arg(source)
                                     .arg(records.unclosedQuoteLine()));
        return true;
    };
    // Skipped rows count records, not lines, so a quoted field spanning lines is one skip.
    // Skipping stops early at the file's end.
    for (int skipped = 0; skipped < mapping.dialect.skipRows && next(); ++skipped) {
    }
    // The header is one record, and its fields are not used here.
    if (mapping.dialect.header)
        next();
    CsvEntryReader reader(document, mapping, sink);
    int entries = 0;
    // A negative limit reads every row. Blank records neither become entries nor count toward the
    // limit.
    while ((limit < 0 || entries < limit) && next()) {
        if (records.blank())
            continue;
        reader.read(records);
        ++entries;
    }
    return entries;
}

int ReadCsvFile(const QString& fileName, const CsvMapping& mapping, const StatementEntrySink& sink) {
    // StatementBytes supplies the bytes and the name used in messages.
    const StatementBytes file(fileName);
    return ReadCsvText(file.bytes(), mapping, file.name(), sink);
}
