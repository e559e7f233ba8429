/*
 * Generates a CAMT.053 statement and a QIF statement with the given number of entries in folder.
 * For each file it times the program's statement reading against cat on the same file, in
 * interleaved pairs. Every entry's fields derive from its index i, so the files come out the same
 * on every run. The reader's count of entries must equal the number generated.
 */
#include "StatementReadersBench.h"

#include "BenchFigures.h"
#include "BenchPairs.h"
#include "db/DbError.h"
#include "import/StatementFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

constexpr int Pairs = 9;
constexpr double MaxCatRatio = 10;
constexpr int CatLimitMs = 60000;

// Eight parties, chosen by i % 8; some names contain non-ASCII characters.
const char* const Parties[] = {"Bäckerei Kornblume", "Stadtwerke München", "REWE Markt GmbH", "Acme GmbH",
                               "Deutsche Bahn AG",   "Apotheke am Markt",  "Tankstelle Nord", "Buchhandlung Lesezeit"};

QByteArray amountText(int i) {
    // Whole part 1 to 25000 and cents 10 to 99, always two digits: i = 0 gives "1.10", and i = 1
    // gives 7919 % 25000 + 1, so "7920.11".
    return QByteArray::number(1 + (i * 7919) % 25000) + '.' + QByteArray::number(10 + i % 90);
}

QByteArray dayText(int i, const QString& format) {
    // Dates cycle over 1800 days from 2020-01-01, so i = 1800 has the same date as i = 0.
    return QDate(2020, 1, 1).addDays(i % 1800).toString(format).toLatin1();
}

// A bank's CAMT.053 file of one statement, indented as banks write it, each entry with its transaction details.
QByteArray camtStatement(int entries) {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">\n  <BkToCstmrStmt>\n"
                      "    <GrpHdr><MsgId>BENCH</MsgId><CreDtTm>2025-01-01T06:00:00+01:00</CreDtTm></GrpHdr>\n"
                      "    <Stmt>\n      <Id>1</Id>\n      <Acct><Id><IBAN>DE89370400440532013000</IBAN></Id>"
                      "<Ccy>EUR</Ccy></Acct>\n";
    for (int i = 0; i < entries; ++i) {
        // One entry in eight is a credit. Its amount stays positive, the direction being given by
        // CdtDbtInd, and its related party is the debtor instead of the creditor.
        const bool credit = i % 8 == 3;
        const QByteArray day = dayText(i, QStringLiteral("yyyy-MM-dd"));
        const QByteArray party = Parties[i % 8];
        text += "      <Ntry>\n        <Amt Ccy=\"EUR\">" + amountText(i) + "</Amt>\n        <CdtDbtInd>" +
                (credit ? "CRDT" : "DBIT") + "</CdtDbtInd>\n        <Sts><Cd>BOOK</Cd></Sts>\n        <BookgDt><Dt>" +
                day + "</Dt></BookgDt>\n        <ValDt><Dt>" + day + "</Dt></ValDt>\n        <AcctSvcrRef>" +
                QByteArray::number(2020000000000LL + i) +
                "</AcctSvcrRef>\n        <BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>RCDT</Cd><SubFmlyCd>ESCT</SubFmlyCd>"
                "</Fmly></Domn></BkTxCd>\n        <NtryDtls>\n          <TxDtls>\n            <Refs><EndToEndId>E2E-" +
                QByteArray::number(i) + "</EndToEndId></Refs>\n            <RltdPties><" + (credit ? "Dbtr" : "Cdtr") +
                "><Pty><Nm>" + party + "</Nm></Pty></" + (credit ? "Dbtr" : "Cdtr") +
                "></RltdPties>\n            <RmtInf><Ustrd>Rechnung " + QByteArray::number(i) + " vom " + day +
                "</Ustrd></RmtInf>\n          </TxDtls>\n        </NtryDtls>\n      </Ntry>\n";
    }
    return text + "    </Stmt>\n  </BkToCstmrStmt>\n</Document>\n";
}

// A QIF file of one bank account, day first, with payee, memo, number and category.
QByteArray qifStatement(int entries) {
    // CRLF line ends, and each record ends with "^". Credits (i % 8 == 3) are positive; all other
    // amounts get a minus sign.
    QByteArray text = "!Account\r\nNHousehold checking\r\nTBank\r\n^\r\n!Type:Bank\r\n";
    for (int i = 0; i < entries; ++i) {
        text += "D" + dayText(i, QStringLiteral("dd/MM/yyyy")) + "\r\nT" + (i % 8 == 3 ? "" : "-") + amountText(i) +
                "\r\nN" + QByteArray::number(1000 + i) + "\r\nP" + Parties[i % 8] + "\r\nMRechnung " +
                QByteArray::number(i) + "\r\nLGroceries\r\n^\r\n";
    }
    return text;
}

void write(const QString& path, const QByteArray& text) {
    QFile file(path);
    // A short write counts as a failure, as does failing to open.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw DbError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

// The reader against cat of the same file, in turns.
void measure(const QString& kind, const QString& path, int entries) {
    const QString label = sizeLabel(entries);
    printFigure(QStringLiteral("%1_statement_size_%2").arg(kind, label), double(QFileInfo(path).size()) / 1e6,
                QStringLiteral("MB"), 1, QStringLiteral("info"));
    int read = 0;
    // The reader's closure keeps every entry in a vector, so storing them is part of its time.
    // read holds the count of the last run and is checked after timing.
    const PairedTimes times = pairedMilliseconds(
        Pairs, [&] { runProgramMilliseconds(QStringLiteral("cat"), path, CatLimitMs); },
        [&] {
            std::vector<std::unique_ptr<TTransaction>> all;
            read = ReadStatement(path, {},
                                 [&all](std::unique_ptr<TTransaction> entry) { all.push_back(std::move(entry)); });
        });
    if (read != entries)
        throw DbError(QStringLiteral("The %1 reader found %2 of %3 entries.").arg(kind).arg(read).arg(entries));
    printPairedFigures(QStringLiteral("cat_%1_statement_%2").arg(kind, label),
                       QStringLiteral("read_%1_vs_cat_%2").arg(kind, label), times, QStringLiteral("ms"), MaxCatRatio);
}

} // namespace

// Both files stay in folder afterwards.
void runStatementReadersBench(const QString& folder, int entries) {
    const QString camt = folder + QStringLiteral("/statement.camt.xml");
    write(camt, camtStatement(entries));
    measure(QStringLiteral("camt"), camt, entries);
    const QString qif = folder + QStringLiteral("/statement.qif");
    write(qif, qifStatement(entries));
    measure(QStringLiteral("qif"), qif, entries);
}
