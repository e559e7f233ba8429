/*
 * Benchmarks statement import from end to end. writeStatement produces an SGML statement with a
 * chosen number of entries. runImportBench times the reader by its median, in megabytes a second,
 * against cat, and against an ofxdump run once when that program is found. It then imports the
 * entries into a freshly generated demo budget, hands that import to the undo benchmark, and
 * imports the same statement again, where every entry must be counted as already imported. Each
 * step checks its counts and throws DbError on a mismatch.
 */
#include "ImportBench.h"

#include "BenchBudgets.h"
#include "UndoBench.h"
#include "BenchFigures.h"
#include "import/StatementReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {

// Five timed runs follow a warm-up. The reader must reach 100 MB/s and stay within ten times cat,
// each import must finish within two seconds, and external programs stop after a minute.
constexpr int Repeats = 5;
constexpr double MinReaderMBps = 100;
constexpr double MaxCatRatio = 10;
constexpr double MaxImportSeconds = 2;
constexpr int OfxdumpLimitMs = 60000;

// A checking account's statement in the SGML form, as banks write it: CR LF, one tag per line, a sign-on
// block, dates with time and zone, names and memos that repeat with varying numbers.
void writeStatement(const QString& path, int entries) {
    // Names cycle by i % 8; the ampersand in one of them is written escaped as &amp;.
    static const char* const names[] = {"GROCERY OUTLET #1234", "SHELL OIL 5712",     "AMAZON MKTPLACE PMTS",
                                        "CITY WATER & POWER",   "PAYROLL ACME CORP",  "STARBUCKS STORE 0042",
                                        "NETFLIX.COM",          "TRANSFER TO SAVINGS"};
    // A fixed header and sign-on block come before the transaction list; only the entries below
    // vary with entries.
    QByteArray text = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
                      "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
                      "<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
                      "<DTSERVER>20250101120000[-5:EST]\r\n<LANGUAGE>ENG\r\n</SONRS>\r\n</SIGNONMSGSRSV1>\r\n"
                      "<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<TRNUID>1\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n"
                      "</STATUS>\r\n<STMTRS>\r\n<CURDEF>USD\r\n<BANKACCTFROM>\r\n<BANKID>121000248\r\n"
                      "<ACCTID>4400123456\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
                      "<DTSTART>20200101\r\n<DTEND>20250101\r\n";
    for (int i = 0; i < entries; ++i) {
        const int day = i % 1800;
        // Posting dates cycle over 1800 days and carry a time and a zone suffix.
        const QByteArray date = QDate(2020, 1, 1).addDays(day).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const bool credit = i % 8 == 4;
        // For i = 1: 1 + 7919 % 25000 = 7920 and 10 + 1 % 90 = 11, giving a debit of -7920.11.
        // Entries with i % 8 == 4 are credits and have no sign.
        const QByteArray amount =
            (credit ? "" : "-") + QByteArray::number(1 + (i * 7919) % 25000) + '.' + QByteArray::number(10 + i % 90);
        text += "<STMTTRN>\r\n<TRNTYPE>" + QByteArray(credit ? "CREDIT" : "DEBIT") + "\r\n<DTPOSTED>" + date +
                "120000.000[-5:EST]\r\n<TRNAMT>" + amount + "\r\n<FITID>" + QByteArray::number(202000000000LL + i) +
                "\r\n<NAME>" + QByteArray(names[i % 8]).replace("&", "&amp;") + "\r\n<MEMO>POS PURCHASE REF " +
                QByteArray::number(i) + "\r\n</STMTTRN>\r\n";
    }
    text += "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>1000.00\r\n<DTASOF>20250101\r\n</LEDGERBAL>\r\n</STMTRS>\r\n"
            "</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw DbError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

// The returned vector owns the entries; callers that pass raw pointers keep it alive while those
// pointers are used.
std::vector<std::unique_ptr<TTransaction>> readStatementEntries(const QString& path) {
    std::vector<std::unique_ptr<TTransaction>> entries;
    ReadStatementFile(path, [&entries](std::unique_ptr<TTransaction> entry) { entries.push_back(std::move(entry)); });
    return entries;
}

} // namespace

void runImportBench(const QString& folder, int entries, int budgetSize) {
    const QString statement = folder + QStringLiteral("/statement.ofx");
    writeStatement(statement, entries);
    const double megabytes = double(QFileInfo(statement).size()) / 1e6;
    const QString label = sizeLabel(entries);
    const QString ms = QStringLiteral("ms");

    int read = 0;
    // read keeps the last run's count for the check below.
    const double reader = medianMilliseconds(Repeats, [&] { read = int(readStatementEntries(statement).size()); });
    if (read != entries)
        throw DbError(QStringLiteral("The reader found %1 of %2 entries.").arg(read).arg(entries));
    // reader is in milliseconds: 50 MB read in 250 ms gives 50 / 0.25 = 200 MB/s, a ratio of 2
    // against the 100 MB/s goal.
    const double speed = megabytes / (reader / 1000);
    printFigure(QStringLiteral("statement_size_") + label, megabytes, QStringLiteral("MB"), 1, QStringLiteral("info"));
    printFigure(QStringLiteral("read_statement_") + label, reader, ms, 1, QStringLiteral("info"));
    printFigure(QStringLiteral("read_statement_speed_") + label, speed, QStringLiteral("MB/s"), speed / MinReaderMBps,
                QStringLiteral(">=100MB/s"), speed >= MinReaderMBps);
    // cat's median includes starting the process, like the single runs in the other benchmarks.
    const double cat =
        medianMilliseconds(Repeats, [&] { runProgramMilliseconds(QStringLiteral("cat"), statement, OfxdumpLimitMs); });
    printRatioFigure(QStringLiteral("read_statement_vs_cat_") + label, reader, ms, reader / cat, MaxCatRatio);
    const QString ofxdump = QStandardPaths::findExecutable(QStringLiteral("ofxdump"));
    // ofxdump runs once: on a large file it takes minutes, and a stopped run still bounds its time from below.
    const double peer = ofxdump.isEmpty() ? -1 : runProgramMilliseconds(ofxdump, statement, OfxdumpLimitMs);
    // peer is -1 when ofxdump is not found or ends with an error, and both cases print a skipped
    // line instead of a figure.
    if (peer > 0) {
        // A stopped run counts as its limit, a time ofxdump would have exceeded.
        const QString stopped = peer >= OfxdumpLimitMs ? QStringLiteral("_stopped") : QString();
        printFigure(QStringLiteral("read_statement_vs_ofxdump_") + label + stopped, peer, ms, reader / peer,
                    QStringLiteral("ratio<1"), reader < peer);
    } else {
        QTextStream(stdout) << "figure: read_statement_vs_ofxdump_" << label
                            << " skipped (ofxdump from the Debian package ofx is not installed or failed)\n";
    }

    // The budget is generated with budgetSize transactions; the fill time that makeDemoBudget
    // returns is not used here.
    const QString budgetPath = folder + QStringLiteral("/import-") + sizeLabel(budgetSize) + QStringLiteral(".tvdb");
    DemoBudgetCounts counts;
    makeDemoBudget(budgetPath, budgetSize, counts);
    {
        // The block ends the OpenedBudget's lifetime before QFile::remove deletes its file.
        OpenedBudget budget(budgetPath);
        Tdm& dm = budget.dm();
        QElapsedTimer timer;
        // The import time includes reading the statement again, so it covers the way from file to
        // stored entries.
        timer.start();
        auto owned = readStatementEntries(statement);
        // ImportNewEntries takes raw pointers, while owned keeps the entries alive until the block
        // ends.
        std::vector<TTransaction*> fresh;
        for (const auto& entry : owned)
            fresh.push_back(entry.get());
        const ImportCounts first = dm.ImportNewEntries(fresh);
        const double importSeconds = double(timer.nsecsElapsed()) / 1e9;
        // The first import must add exactly entries, or the run stops with a DbError.
        if (first.added != entries)
            throw DbError(QStringLiteral("The import added %1 of %2 entries.").arg(first.added).arg(entries));
        printFigure(QStringLiteral("import_") + label + QStringLiteral("_into_") + sizeLabel(budgetSize), importSeconds,
                    QStringLiteral("s"), importSeconds / MaxImportSeconds, QStringLiteral("<=2s"),
                    importSeconds <= MaxImportSeconds);
        // The undo benchmark runs on the same Tdm right after this import and is given its label,
        // import time and entry count.
        runUndoImportBench(dm, label + QStringLiteral("_into_") + sizeLabel(budgetSize), importSeconds, entries);

        // The same timer is restarted for the second import.
        timer.start();
        auto again = readStatementEntries(statement);
        std::vector<TTransaction*> repeated;
        for (const auto& entry : again)
            repeated.push_back(entry.get());
        const ImportCounts second = dm.ImportNewEntries(repeated);
        const double repeatSeconds = double(timer.nsecsElapsed()) / 1e9;
        // The second import must add none and count every entry as already imported; either
        // mismatch throws.
        if (second.added != 0 || second.alreadyImported != entries)
            throw DbError(QStringLiteral("Importing the statement again added %1 entries.").arg(second.added));
        printFigure(QStringLiteral("reimport_") + label + QStringLiteral("_all_duplicates"), repeatSeconds,
                    QStringLiteral("s"), repeatSeconds / MaxImportSeconds, QStringLiteral("<=2s"),
                    repeatSeconds <= MaxImportSeconds);
    }
    // Both files are removed only when every step succeeded, since any DbError skips these lines.
    QFile::remove(budgetPath);
    QFile::remove(statement);
}
