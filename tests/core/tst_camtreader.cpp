/*
 * Tests the camt.053 statement reader by building XML documents in memory and feeding them to
 * ReadCamtText. Each entry handed to the callback is flattened into one string by describe, and
 * the whole list is compared with the expected strings. The tests cover versions 02 to 08, several
 * statements and account id forms, and the fallbacks for dates, notes and references. They also
 * cover entries that cannot be read and whole files refused with a StatementError. The last test
 * shows that ReadStatementBytes picks this reader by the content rather than by the file name.
 */
#include "import/CamtReader.h"
#include "import/StatementFile.h"
#include "model/Records.h"
#include "text/CsvText.h"

#include "TestSupport.h"

#include <QTest>

#include <memory>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// One entry as "account|date|inflow|outflow|notes|reference", and "|line N: why" for one that cannot be read.
QString describe(const TTransaction& entry) {
    // An entry with an empty unreadable field was read fully; otherwise statementLine is the
    // 1-based line where its Ntry starts, counted from the XML declaration.
    const QString why = entry.unreadable.isEmpty()
                            ? QString()
                            : QStringLiteral("|line %1: %2").arg(entry.statementLine).arg(entry.unreadable);
    // Debits fill outflow and credits fill inflow, with CsvText::amount writing two decimals, so
    // 12.50 becomes "12.50" and 7 becomes "7.00". An invalid date writes an empty field.
    return QStringList{entry.account,
                       entry.date.toString(Qt::ISODate),
                       CsvText::amount(entry.inflow),
                       CsvText::amount(entry.outflow),
                       entry.notes,
                       entry.reference}
               .join(u'|') +
           why;
}

QStringList readCamt(const QByteArray& bytes) {
    QStringList entries;
    ReadCamtText(bytes, str("statement.xml"), [&entries](std::unique_ptr<TTransaction> entry) {
        // Every entry this reader delivers is checked to carry statementKind 1.
        QCOMPARE(entry->statementKind, quint8(1));
        entries.append(describe(*entry));
    });
    return entries;
}

// A document of the version around the statements.
QByteArray document(const QByteArray& version, const QByteArray& statements) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document "
           "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001." +
           version + "\">\n<BkToCstmrStmt>\n<GrpHdr><MsgId>1</MsgId></GrpHdr>\n" + statements +
           "</BkToCstmrStmt>\n</Document>\n";
}

// A debit for a shop and a credit from an employer, the party names as the version writes them.
QByteArray twoEntries(bool partyInPty) {
    // Version 08 wraps each party name in Pty, and the reader must give the same notes for either
    // form.
    const QByteArray shop = partyInPty ? "<Pty><Nm>Corner Shop</Nm></Pty>" : "<Nm>Corner Shop</Nm>";
    const QByteArray employer = partyInPty ? "<Pty><Nm>Acme GmbH</Nm></Pty>" : "<Nm>Acme GmbH</Nm>";
    // The first entry has both a booking and a value date, and the booking date wins. It names
    // both parties, but as a debit its notes take the creditor, followed by the Ustrd lines joined
    // by a space, and AcctSvcrRef is preferred over EndToEndId as the reference. The second entry
    // has only a DtTm, whose date part is used, no AcctSvcrRef so EndToEndId becomes the
    // reference, and, as a credit, the debtor's name. The opening Bal element yields no entry.
    return "<Stmt>\n<Id>S1</Id>\n<Acct><Id><IBAN>DE89370400440532013000</IBAN></Id></Acct>\n"
           "<Bal><Amt Ccy=\"EUR\">100.00</Amt><CdtDbtInd>CRDT</CdtDbtInd></Bal>\n"
           "<Ntry>\n<Amt Ccy=\"EUR\">12.50</Amt>\n<CdtDbtInd>DBIT</CdtDbtInd>\n<Sts>BOOK</Sts>\n"
           "<BookgDt><Dt>2024-03-05</Dt></BookgDt>\n<ValDt><Dt>2024-03-06</Dt></ValDt>\n"
           "<AcctSvcrRef>REF-1</AcctSvcrRef>\n<NtryDtls><TxDtls><Refs><EndToEndId>E2E-1</EndToEndId></Refs>"
           "<RltdPties><Dbtr>" +
           employer + "</Dbtr><Cdtr>" + shop +
           "</Cdtr></RltdPties><RmtInf><Ustrd>Groceries</Ustrd><Ustrd>card 1234</Ustrd></RmtInf></TxDtls>"
           "</NtryDtls>\n</Ntry>\n"
           "<Ntry>\n<Amt Ccy=\"EUR\">2500.00</Amt>\n<CdtDbtInd>CRDT</CdtDbtInd>\n"
           "<BookgDt><DtTm>2024-03-28T09:15:00+01:00</DtTm></BookgDt>\n"
           "<NtryDtls><TxDtls><Refs><EndToEndId>SALARY-03</EndToEndId></Refs><RltdPties><Dbtr>" +
           employer +
           "</Dbtr></RltdPties><RmtInf><Ustrd>Salary March</Ustrd></RmtInf></TxDtls></NtryDtls>\n"
           "</Ntry>\n</Stmt>\n";
}

} // namespace

class TestCamtReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void everyVersionIsRead_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("partyInPty");
        for (const char* version : {"02", "03", "04", "05", "06", "07"})
            QTest::newRow(version) << QByteArray(version) << false;
        QTest::newRow("08, the party's name inside Pty") << QByteArray("08") << true;
    }
    void everyVersionIsRead() {
        QFETCH(QByteArray, version);
        QFETCH(bool, partyInPty);
        // The expected strings are the same for every row, so the version must not change what is
        // read.
        QCOMPARE(
            readCamt(document(version, twoEntries(partyInPty))),
            (QStringList{str("DE89370400440532013000|2024-03-05|0.00|12.50|Corner Shop: Groceries card 1234|REF-1"),
                         str("DE89370400440532013000|2024-03-28|2500.00|0.00|Acme GmbH: Salary March|SALARY-03")}));
    }

    void eachEntryOfEveryStatement_data() {
        QTest::addColumn<QByteArray>("statements");
        QTest::addColumn<QStringList>("entries");
        // An account comes from IBAN or from Othr/Id. Without a booking date the value date is
        // used, AddtlNtryInf becomes the notes when no details exist, and the currency shows
        // nowhere in the output.
        QTest::newRow("two statements; an account by another id; the value date where no booking date")
            << QByteArray("<Stmt><Acct><Id><IBAN>AT611904300234573201</IBAN></Id></Acct>"
                          "<Ntry><Amt Ccy=\"EUR\">1.00</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
                          "<BookgDt><Dt>2024-01-02</Dt></BookgDt><AddtlNtryInf>Fee</AddtlNtryInf></Ntry></Stmt>\n"
                          "<Stmt><Acct><Id><Othr><Id>0012345678</Id></Othr></Id></Acct>"
                          "<Ntry><Amt Ccy=\"CHF\">3.40</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                          "<ValDt><Dt>2024-01-03</Dt></ValDt></Ntry></Stmt>\n")
            << QStringList{str("AT611904300234573201|2024-01-02|0.00|1.00|Fee|"),
                           str("0012345678|2024-01-03|3.40|0.00||")};
        // The reference stays empty for NOTPROVIDED, the escaped ampersand is decoded, and notes
        // without a party carry no "name: " prefix.
        QTest::newRow("NOTPROVIDED is no id; a remittance text without a party")
            << QByteArray("<Stmt><Acct><Id><IBAN>X1</IBAN></Id></Acct><Ntry><Amt>7</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
                          "<BookgDt><Dt>2024-02-01</Dt></BookgDt><NtryDtls><TxDtls><Refs><EndToEndId>NOTPROVIDED"
                          "</EndToEndId></Refs><RmtInf><Ustrd>Rent &amp; parking</Ustrd></RmtInf></TxDtls></NtryDtls>"
                          "</Ntry></Stmt>\n")
            << QStringList{str("X1|2024-02-01|0.00|7.00|Rent & parking|")};
        // The reference B-1 comes from the first details, while the notes come from the second,
        // the first with a name; the third is ignored.
        QTest::newRow("a batch takes the first details with a name or text")
            << QByteArray("<Stmt><Acct><Id><IBAN>X1</IBAN></Id></Acct><Ntry><Amt>30</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
                          "<BookgDt><Dt>2024-02-01</Dt></BookgDt><NtryDtls><TxDtls><Refs><EndToEndId>B-1"
                          "</EndToEndId></Refs></TxDtls><TxDtls><RltdPties><Cdtr><Nm>Power Co</Nm></Cdtr></RltdPties>"
                          "</TxDtls><TxDtls><RltdPties><Cdtr><Nm>Water Co</Nm></Cdtr></RltdPties></TxDtls></NtryDtls>"
                          "</Ntry></Stmt>\n")
            << QStringList{str("X1|2024-02-01|0.00|30.00|Power Co|B-1")};
        QTest::newRow("a date, amount or indicator that cannot be read is handed over with its line")
            << QByteArray("<Stmt><Acct><Id><IBAN>X1</IBAN></Id></Acct>\n"
                          "<Ntry><Amt>abc</Amt><CdtDbtInd>DBIT</CdtDbtInd><BookgDt><Dt>2024-02-01</Dt></BookgDt>"
                          "</Ntry>\n<Ntry><Amt>1</Amt><CdtDbtInd>DBIT</CdtDbtInd><BookgDt><Dt>2024-02-30</Dt>"
                          "</BookgDt></Ntry>\n<Ntry><Amt>2</Amt><BookgDt><Dt>2024-02-03</Dt></BookgDt></Ntry>\n"
                          "</Stmt>\n")
            << QStringList{str("X1|2024-02-01|0.00|0.00|||line 6: unreadable amount \"abc\""),
                           str("X1||0.00|1.00|||line 7: no date"),
                           str("X1|2024-02-03|2.00|0.00|||line 8: no credit or debit indicator")};
    }
    void eachEntryOfEveryStatement() {
        QFETCH(QByteArray, statements);
        QFETCH(QStringList, entries);
        // Every row is wrapped as version 02, so only the statements differ.
        QCOMPARE(readCamt(document("02", statements)), entries);
    }

    void aFileThatIsNoStatementIsRefused_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        QTest::newRow("XML that breaks off")
            << document("02", twoEntries(false)).left(400)
            << str("\"statement.xml\" line 13: the XML cannot be read: Premature end of document.");
        QTest::newRow("a version that is not read")
            << document("09", twoEntries(false)) << str("is a camt.053.001.09 document; the statements read are");
        QTest::newRow("an account report")
            << QByteArray("<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.052.001.02\"/>")
            << str("is a camt.052.001.02 document");
        QTest::newRow("another document")
            << QByteArray("<html><body/></html>") << str("its first element is <html>, not <Document>");
        QTest::newRow("no statement") << document("02", "") << str("holds no account statement");
        QTest::newRow("no XML at all") << QByteArray("<") << str("the XML cannot be read");
    }
    void aFileThatIsNoStatementIsRefused() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        // Reaching QFAIL means readCamt returned normally. Only StatementError is caught, and the
        // message is matched by a part of it, which QVERIFY2 prints in full on a mismatch.
        try {
            readCamt(xml);
            QFAIL("no failure");
        } catch (const StatementError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    void theTopLevelReaderReadsCamtByItsContent() {
        QStringList entries;
        // The name "download.dat" gives no hint of the format, so choosing the camt reader must
        // rest on the bytes.
        ReadStatementBytes(document("04", twoEntries(false)), str("download.dat"), {},
                           [&entries](std::unique_ptr<TTransaction> entry) { entries.append(describe(*entry)); });
        // The expected list is what ReadCamtText itself yields for the same bytes, so both paths
        // must agree entry for entry.
        QCOMPARE(entries, readCamt(document("04", twoEntries(false))));
    }
};

QTEST_GUILESS_MAIN(TestCamtReader)
#include "tst_camtreader.moc"
