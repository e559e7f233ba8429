/*
 * Benchmarks the CSV statement reader. writeExport generates a semicolon export, and runCsvBench
 * times readExport against cat on the same file in interleaved pairs. It then times EntriesAlone,
 * which rebuilds the same entries from values read once beforehand, against cat as well. The
 * reader's entry count is checked against the count written before any paired figure is printed,
 * and the file is deleted at the end.
 */
#include "CsvBench.h"

#include "BenchFigures.h"
#include "BenchPairs.h"
#include "db/DbError.h"
#include "import/CsvProposal.h"
#include "import/CsvReader.h"
#include "import/StatementBytes.h"
#include "model/Records.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Nine pairs are taken, the reader may take up to ten times cat's time, and cat is stopped after a
// minute.
constexpr int Pairs = 9;
constexpr double MaxCatRatio = 10;
constexpr int CatLimitMs = 60000;

// A German bank's export: the account and the period above the table, day-month-year dates, two text columns, amounts
// and balances with decimal commas and thousand points, a purpose now and then quoted over two lines.
void writeExport(const QString& path, int entries) {
    // Entries cycle through these eight payees by i % 8.
    static const char* const payees[] = {"REWE Markt GmbH",       "Stadtwerke München",  "ARAL Tankstelle",
                                         "Amazon EU S.a.r.l.",    "ACME GmbH",           "Bäckerei Müller",
                                         "Netflix International", "Miete Hausverwaltung"};
    // Two account lines and a blank line come before the header row.
    QByteArray text = "Kontonummer;DE12 5001 0517 0648 4898 90;;;\nZeitraum;01.01.2020 - 31.12.2024;;;\n\n"
                      "Buchungstag;Empfänger;Verwendungszweck;Betrag;Saldo\n";
    for (int i = 0; i < entries; ++i) {
        // Dates cycle over 1800 consecutive days from a fixed start, so larger files repeat days.
        const QByteArray date = QDate(2020, 1, 1).addDays(i % 1800).toString(QStringLiteral("dd.MM.yyyy")).toLatin1();
        const bool credit = i % 8 == 4;
        // cents runs from 100 to 250099. For i = 1, cents is 8019, giving 80 before the comma and
        // 10 + 8019 % 90 = 19 after it; the entry is a debit, so the text is -80,19.
        const int cents = 100 + (i * 7919) % 250000;
        QByteArray amount = QByteArray::number(cents / 100);
        // cents / 100 is at most 2500, so one thousands point is enough, as in 2.500.
        if (amount.size() > 3)
            amount.insert(amount.size() - 3, '.');
        amount = (credit ? "" : "-") + amount + ',' + QByteArray::number(10 + cents % 90);
        // Every tenth purpose is quoted and spans two lines, so the reader must keep a line break
        // inside a field.
        const QByteArray purpose = i % 10 == 0 ? "\"Kartenzahlung " + QByteArray::number(i) + "\nFiliale 12\""
                                               : "Kartenzahlung " + QByteArray::number(i);
        // The balance column holds the same value on every row.
        text += date + ';' + payees[i % 8] + ';' + purpose + ';' + amount + ";1.000,00\n";
    }
    QFile file(path);
    // A failed open or a short write throws with the file's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw DbError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

int readExport(const QString& path) {
    const StatementBytes file(path);
    // The mapping names the date as column 1, the amount as column 4, and the notes from columns 2
    // and 3, the same text the command line takes with --map.
    const CsvMapping mapping = CsvMappingFromText(file.bytes(), QStringLiteral("date=1,amount=4,notes=2+3"));
    std::vector<std::unique_ptr<TTransaction>> entries;
    // Every entry is kept until the function returns, so the time includes allocating and freeing
    // them all.
    ReadCsvText(file.bytes(), mapping, file.name(),
                [&entries](std::unique_ptr<TTransaction> entry) { entries.push_back(std::move(entry)); });
    return int(entries.size());
}

// What any reader of the file pays however fast it reads: making as many entries as the file has, each with its
// day, amount and notes text, handing them over and freeing them.
class EntriesAlone {
public:
    // The reader runs once here, outside any timing, to keep each entry's notes as UTF-8, its day,
    // and outflow - inflow.
    explicit EntriesAlone(const QString& path) {
        const StatementBytes file(path);
        const CsvMapping mapping = CsvMappingFromText(file.bytes(), QStringLiteral("date=1,amount=4,notes=2+3"));
        ReadCsvText(file.bytes(), mapping, file.name(), [this](std::unique_ptr<TTransaction> entry) {
            m_notes.push_back(entry->notes.toUtf8());
            m_days.push_back(entry->date);
            m_amounts.push_back(entry->outflow - entry->inflow);
        });
    }

    // Rebuilds each entry from the stored values and passes it through a std::function sink, as
    // the reader's callback is passed, without parsing any bytes. The vector frees every entry
    // when make returns.
    void make() const {
        std::vector<std::unique_ptr<TTransaction>> entries;
        const std::function<void(std::unique_ptr<TTransaction>)> sink =
            [&entries](std::unique_ptr<TTransaction> entry) { entries.push_back(std::move(entry)); };
        for (size_t i = 0; i < m_notes.size(); ++i) {
            auto entry = std::make_unique<TTransaction>();
            // The day is rebuilt from year, month and day, so each entry pays for building a date
            // and not just for copying one.
            entry->date = QDate(m_days[i].year(), m_days[i].month(), m_days[i].day());
            entry->outflow = m_amounts[i];
            entry->notes = QString::fromUtf8(m_notes[i]);
            entry->statementKind = 1;
            sink(std::move(entry));
        }
    }

private:
    std::vector<QByteArray> m_notes;
    std::vector<QDate> m_days;
    std::vector<Money> m_amounts;
};

} // namespace

void runCsvBench(const QString& folder, int entries) {
    const QString path = folder + QStringLiteral("/export.csv");
    writeExport(path, entries);
    const QString label = sizeLabel(entries);
    printFigure(QStringLiteral("csv_statement_size_") + label, double(QFileInfo(path).size()) / 1e6,
                QStringLiteral("MB"), 1, QStringLiteral("info"));
    int read = 0;
    // cat runs as a child process with its output discarded, so the reference includes launching
    // it. The reader's side stores its count in read for the check below.
    const PairedTimes times = pairedMilliseconds(
        Pairs, [&] { runProgramMilliseconds(QStringLiteral("cat"), path, CatLimitMs); },
        [&] { read = readExport(path); });
    // read holds the count from the last timed run.
    if (read != entries)
        throw DbError(QStringLiteral("The CSV reader found %1 of %2 entries.").arg(read).arg(entries));
    printPairedFigures(QStringLiteral("cat_csv_statement_") + label, QStringLiteral("read_csv_statement_") + label,
                       times, QStringLiteral("ms"), MaxCatRatio);
    // Construction reads the file once, untimed, before the pairs are taken.
    const EntriesAlone entriesAlone(path);
    const PairedTimes alone = pairedMilliseconds(
        Pairs, [&] { runProgramMilliseconds(QStringLiteral("cat"), path, CatLimitMs); }, [&] { entriesAlone.make(); });
    // Only the second median is printed, with the median per-pair ratio against cat as info.
    printFigure(QStringLiteral("csv_entries_alone_") + label, alone.second, QStringLiteral("ms"), alone.ratio,
                QStringLiteral("info"));
    QFile::remove(path);
}
