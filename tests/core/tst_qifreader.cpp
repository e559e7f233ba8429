/*
 * Runs the QIF reader over small in-memory files and checks each entry it hands back against an
 * expected line of text. readQif passes the bytes to ReadQifText under the fixed name
 * "export.qif", which is why that name shows up in error messages. Its callback flattens each
 * entry through describe before the entry is dropped. Each data-driven slot has a *_data twin that
 * QTest calls first to fill the "qif" and "entries" columns, and QFETCH then reads them row by
 * row. The rows cover finding the day/month order, mapping QIF fields to entry fields, trimming
 * text, the ambiguity exception, files that are refused, and format detection by the top-level
 * reader.
 */
#include "import/QifReader.h"
#include "import/StatementFile.h"
#include "model/Records.h"
#include "text/CsvText.h"

#include "TestSupport.h"

#include <QStringEncoder>
#include <QTest>

#include <memory>

namespace {

// The expected rows contain accented letters and the euro sign, so literals are decoded as UTF-8
// before they are compared as text.
QString str(const char* text) {
    return QString::fromUtf8(text);
}

// One entry as "account|kind|date|inflow|outflow|notes|reference|category|split parts", and "|line N: why" for
// one that cannot be read.
QString describe(const TTransaction& entry) {
    const QString why = entry.unreadable.isEmpty()
                            ? QString()
                            : QStringLiteral("|line %1: %2").arg(entry.statementLine).arg(entry.unreadable);
    // The account field is empty unless an !Account list named one, so most expected rows start
    // with "|". A null date prints as nothing, which gives the "|1||" seen in rows without a
    // usable date.
    return QStringList{entry.account,
                       QString::number(entry.statementKind),
                       entry.date.toString(Qt::ISODate),
                       CsvText::amount(entry.inflow),
                       CsvText::amount(entry.outflow),
                       entry.notes,
                       entry.reference,
                       entry.categoryName,
                       QString::number(entry.splitParts)}
               .join(u'|') +
           why;
}

// Detect is the default, so the reader settles the order from the whole file. The callback owns
// each entry through the unique_ptr, keeps only its description, and collects the descriptions in
// the order they were handed over.
QStringList readQif(const QByteArray& bytes, DayMonthOrder order = DayMonthOrder::Detect) {
    QStringList entries;
    ReadQifText(bytes, str("export.qif"), order,
                [&entries](std::unique_ptr<TTransaction> entry) { entries.append(describe(*entry)); });
    return entries;
}

} // namespace

class TestQifReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void theDayMonthOrderIsToldByTheWholeFile_data() {
        QTest::addColumn<QByteArray>("qif");
        QTest::addColumn<QStringList>("entries");
        // 31 can only be a day, so the whole file is month first, and the later "1/5/2025" becomes
        // 5 January.
        QTest::newRow("month first, told by a day above 12")
            << QByteArray("!Type:Bank\nD12/31/2024\nT-4.50\nPCoffee\n^\nD1/5/2025\nT100.00\nPRefund\n^\n")
            << QStringList{str("|1|2024-12-31|0.00|4.50|Coffee|||0"), str("|1|2025-01-05|100.00|0.00|Refund|||0")};
        // Here 31/12 fixes day first, so "01/05/2025" becomes 1 May. CRLF line ends are accepted,
        // and "T-1" becomes an outflow of 1.00.
        QTest::newRow("day first, told by a day above 12")
            << QByteArray("!Type:Bank\r\nD31/12/2024\r\nT-4.50\r\n^\r\nD01/05/2025\r\nT-1\r\n^\r\n")
            << QStringList{str("|1|2024-12-31|0.00|4.50||||0"), str("|1|2025-05-01|0.00|1.00||||0")};
        QTest::newRow("day first with points")
            << QByteArray("!Type:Bank\nD24.12.2024\nT-2\n^\nD03.01.2025\nT-3\n^\n")
            << QStringList{str("|1|2024-12-24|0.00|2.00||||0"), str("|1|2025-01-03|0.00|3.00||||0")};
        // An apostrophe year is read in the 2000s, so "' 4" becomes 2004. Blanks inside the date
        // are allowed, and 12/31 makes "1/ 2" read as 2 January.
        QTest::newRow("the apostrophe years of the 2000s, padded with blanks")
            << QByteArray("!Type:Bank\nD12/31'24\nT-1\n^\nD 1/ 2' 4\nT-2\n^\n")
            << QStringList{str("|1|2024-12-31|0.00|1.00||||0"), str("|1|2004-01-02|0.00|2.00||||0")};
        // A two-digit year after a slash may land in either century: 98 reads as 1998 and 24 as
        // 2024.
        QTest::newRow("two-digit years after a slash")
            << QByteArray("!Type:Bank\nD12/31/98\nT-1\n^\nD12/30/24\nT-2\n^\n")
            << QStringList{str("|1|1998-12-31|0.00|1.00||||0"), str("|1|2024-12-30|0.00|2.00||||0")};
        QTest::newRow("ISO dates need no order")
            << QByteArray("!Type:Bank\nD2024-02-01\nT-1\n^\nD2024-02-03\nT-2\n^\n")
            << QStringList{str("|1|2024-02-01|0.00|1.00||||0"), str("|1|2024-02-03|0.00|2.00||||0")};
        // 02/02 reads the same either way, so under Detect no AmbiguousDayMonthOrder is thrown.
        QTest::newRow("dates that read alike either way need no order")
            << QByteArray("!Type:Bank\nD02/02/2024\nT-1\n^\n") << QStringList{str("|1|2024-02-02|0.00|1.00||||0")};
    }
    void theDayMonthOrderIsToldByTheWholeFile() {
        QFETCH(QByteArray, qif);
        QFETCH(QStringList, entries);
        // Comparing whole lists also checks how many entries came back and in what order.
        QCOMPARE(readQif(qif), entries);
    }

    // These files are read month first, as given: their dates would read either way.
    void eachRecordIsOneEntry_data() {
        QTest::addColumn<QByteArray>("qif");
        QTest::addColumn<QStringList>("entries");
        // Payee and memo join with ": " into the notes, and a memo alone becomes the notes. A
        // numeric N becomes the reference, while "ATM" leaves it empty.
        QTest::newRow("payee and memo into the notes, a check number as the reference, a word number is none")
            << QByteArray("!Type:Bank\nD3/1/2024\nT-60.00\nN1042\nPCity Water\nMMarch bill\n^\n"
                          "D3/2/2024\nT-20\nNATM\nPCash\n^\nD3/3/2024\nT-1\nMonly a memo\n^\n")
            << QStringList{str("|1|2024-03-01|0.00|60.00|City Water: March bill|1042||0"),
                           str("|1|2024-03-02|0.00|20.00|Cash|||0"), str("|1|2024-03-03|0.00|1.00|only a memo|||0")};
        // The class after "/" is dropped, so "Auto:Fuel/Trip" gives "Auto:Fuel". A bracketed
        // transfer leaves the category empty.
        QTest::newRow("the category: a class is cut off, a transfer names none")
            << QByteArray("!Type:Bank\nD3/1/2024\nT-5\nLGroceries\n^\nD3/2/2024\nT-6\nLAuto:Fuel/Trip\n^\n"
                          "D3/3/2024\nT-7\nL[Savings]\n^\n")
            << QStringList{str("|1|2024-03-01|0.00|5.00|||Groceries|0"), str("|1|2024-03-02|0.00|6.00|||Auto:Fuel|0"),
                           str("|1|2024-03-03|0.00|7.00||||0")};
        // The T total of 80.00 and the L category are kept, and the two S/$ pairs only count as
        // splitParts 2.
        QTest::newRow("a split is one entry with the whole amount")
            << QByteArray("!Type:Bank\nD3/1/2024\nT-80.00\nPMarket\nLFood\nSFood\n$-50.00\nSHousehold\nEsoap\n"
                          "$-30.00\n^\n")
            << QStringList{str("|1|2024-03-01|0.00|80.00|Market||Food|2")};
        // With no T line, the amount is -50.25 + -30.50 = -80.75, an outflow of 80.75. Without an
        // L line, no split category is taken.
        QTest::newRow("a split without a total is the sum of its parts")
            << QByteArray("!Type:Bank\nD3/1/2024\nSFood\n$-50.25\nSHousehold\n$-30.50\n^\n")
            << QStringList{str("|1|2024-03-01|0.00|80.75||||2")};
        // The sign picks inflow or outflow. "-1.234,56" is read with a decimal comma, and "-2,000"
        // as two thousand rather than two. U supplies the amount when T is absent.
        QTest::newRow("grouped thousands, decimal commas, and U where T is missing")
            << QByteArray("!Type:Bank\nD3/1/2024\nT1,234.56\n^\nD3/2/2024\nT-1.234,56\n^\nD3/3/2024\nU-12,50\n^\n"
                          "D3/4/2024\nT-2,000\n^\n")
            << QStringList{str("|1|2024-03-01|1234.56|0.00||||0"), str("|1|2024-03-02|0.00|1234.56||||0"),
                           str("|1|2024-03-03|0.00|12.50||||0"), str("|1|2024-03-04|0.00|2000.00||||0")};
        // The N name of an !Account block applies to the records that follow it. Cash entries get
        // kind 1 and CCard entries kind 2, and a positive card amount is an inflow.
        QTest::newRow("cash and credit-card sections; the account list names the account")
            << QByteArray("!Account\nNWallet\nTCash\n^\n!Type:Cash\nD3/1/2024\nT-3\n^\n!Account\nNVisa\nTCCard\n^\n"
                          "!Type:CCard\nD3/2/2024\nT-9.99\nPBookshop\n^\nD3/3/2024\nT500\nPPayment\n^\n")
            << QStringList{str("Wallet|1|2024-03-01|0.00|3.00||||0"), str("Visa|2|2024-03-02|0.00|9.99|Bookshop|||0"),
                           str("Visa|2|2024-03-03|500.00|0.00|Payment|||0")};
        // The !Type:Invst record yields no entry even though it has a date and an amount.
        QTest::newRow("AutoSwitch lines and other sections are passed over")
            << QByteArray("!Option:AutoSwitch\n!Account\nNChecking\n^\n!Clear:AutoSwitch\n!Type:Cat\nNFood\nE\n^\n"
                          "!Type:Bank\nD3/1/2024\nT-1\n^\n!Type:Invst\nD3/2/2024\nNBuy\nT-100\n^\n")
            << QStringList{str("Checking|1|2024-03-01|0.00|1.00||||0")};
        // The header matches whatever its letter case and trailing blanks, and the final record is
        // still handed over without "^". The bytes are decoded as Windows-1252.
        QTest::newRow("a last record without its caret, header in other letter case, Windows-1252 text")
            << QByteArray("!type:bank  \nD3/1/2024\nT-2.5\nPCaf\xE9 \x80uro\n")
            << QStringList{str("|1|2024-03-01|0.00|2.50|Café €uro|||0")};
        QTest::newRow("a date or amount that cannot be read is handed over with its line")
            << QByteArray("!Type:Bank\nD3/1/2024\nT-1\n^\nD13/13/2024\nT-2\n^\nD3/3/2024\nTten\n^\nPno date\nT-4\n^\n"
                          "D3/5/2024\nPno amount\n^\n")
            << QStringList{str("|1|2024-03-01|0.00|1.00||||0"),
                           str("|1||0.00|2.00||||0|line 5: unreadable date \"13/13/2024\""),
                           str("|1|2024-03-03|0.00|0.00||||0|line 8: unreadable amount \"ten\""),
                           str("|1||0.00|4.00|no date|||0|line 11: no date"),
                           str("|1|2024-03-05|0.00|0.00|no amount|||0|line 14: no amount")};
    }
    void eachRecordIsOneEntry() {
        QFETCH(QByteArray, qif);
        QFETCH(QStringList, entries);
        QCOMPARE(readQif(qif, DayMonthOrder::MonthFirst), entries);
    }

    // Texts are trimmed as text, so that blanks beyond ASCII count too; values refer to the file's own bytes.
    void valuesReadAsTheirTrimmedTexts_data() {
        QTest::addColumn<QByteArray>("qif");
        QTest::addColumn<QStringList>("entries");
        // No-break spaces are trimmed too, so a memo made only of one counts as empty and the
        // notes get no ": ". The bracketed transfer is still recognised after trimming.
        QTest::newRow("no-break spaces around the payee, the memo and a transfer's brackets")
            << QByteArray("!Type:Bank\nD3/1/2024\nT-1\nP\xC2\xA0Shop\xC2\xA0\nM\xC2\xA0\nL \xC2\xA0[Savings]\n^\n")
            << QStringList{str("|1|2024-03-01|0.00|1.00|Shop|||0")};
        // The reference keeps the non-ASCII digit U+0663 as text, and the leading control
        // character stays in the notes because only blanks are trimmed.
        QTest::newRow("a no-break space before a class, a digit beyond ASCII, a control character kept")
            << QByteArray("!Type:Bank\nD3/1/2024\nT-1\nLFood\xC2\xA0/Trip\nN\xD9\xA3\nP\x01Shop\n^\n")
            << QStringList{str("|1|2024-03-01|0.00|1.00|\x01Shop|\u0663|Food|0")};
        // A transfer to "[Food]" gives no category, even though Food is used as a category
        // elsewhere. The second !Account block names the same account again.
        QTest::newRow("categories alternate and the account list names the account again")
            << QByteArray("!Account\nNChecking\n^\n!Type:Bank\nD3/1/2024\nT-1\nLFood\n^\nD3/2/2024\nT-2\nLFuel\n^\n"
                          "D3/3/2024\nT-3\nLFood/Trip\n^\nD3/4/2024\nT-4\nL[Food]\n^\nD3/5/2024\nT-5\nLFood\n^\n"
                          "!Account\nNChecking\n^\n!Type:Bank\nD3/6/2024\nT-6\nLFuel\n^\n")
            << QStringList{
                   str("Checking|1|2024-03-01|0.00|1.00|||Food|0"), str("Checking|1|2024-03-02|0.00|2.00|||Fuel|0"),
                   str("Checking|1|2024-03-03|0.00|3.00|||Food|0"), str("Checking|1|2024-03-04|0.00|4.00||||0"),
                   str("Checking|1|2024-03-05|0.00|5.00|||Food|0"), str("Checking|1|2024-03-06|0.00|6.00|||Fuel|0")};
        // The file is encoded as UTF-16LE with a byte order mark, and the expected notes show that
        // it is decoded as such.
        QTest::newRow("a UTF-16 file with its mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                              .encode(str("!Type:Bank\nD3/1/2024\nT-1\nPB\u00E4cker\nMBr\u00F6tchen\nN7\nLFood\n^\n")))
            << QStringList{str("|1|2024-03-01|0.00|1.00|Bäcker: Brötchen|7|Food|0")};
        QTest::newRow("dates of more parts or years than their forms have are unreadable")
            << QByteArray("!Type:Bank\nD1/2/3/2024\nT-1\n^\nD1'2'3\nT-2\n^\nD1/2'345\nT-3\n^\nD1/2/345\nT-4\n^\n")
            << QStringList{str("|1||0.00|1.00||||0|line 2: unreadable date \"1/2/3/2024\""),
                           str("|1||0.00|2.00||||0|line 5: unreadable date \"1'2'3\""),
                           str("|1||0.00|3.00||||0|line 8: unreadable date \"1/2'345\""),
                           str("|1||0.00|4.00||||0|line 11: unreadable date \"1/2/345\"")};
    }
    void valuesReadAsTheirTrimmedTexts() {
        QFETCH(QByteArray, qif);
        QFETCH(QStringList, entries);
        QCOMPARE(readQif(qif, DayMonthOrder::MonthFirst), entries);
    }

    void anAmbiguousFileIsReadInTheOrderGiven_data() {
        // The order is stored as an int and cast back to DayMonthOrder when it is used.
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("day first") << int(DayMonthOrder::DayFirst)
                                   << QStringList{str("|1|2024-02-01|0.00|1.00||||0"),
                                                  str("|1|2024-04-03|0.00|2.00||||0")};
        QTest::newRow("month first") << int(DayMonthOrder::MonthFirst)
                                     << QStringList{str("|1|2024-01-02|0.00|1.00||||0"),
                                                    str("|1|2024-03-04|0.00|2.00||||0")};
    }
    void anAmbiguousFileIsReadInTheOrderGiven() {
        QFETCH(int, order);
        QFETCH(QStringList, entries);
        const QByteArray qif("!Type:Bank\nD2/2/2024\nT-0\n^\nD01/02/2024\nT-1\n^\nD03/04/2024\nT-2\n^\n");
        try {
            readQif(qif);
            QFAIL("no question");
        } catch (const AmbiguousDayMonthOrder& ambiguous) {
            QCOMPARE(ambiguous.example, str("01/02/2024"));
            QCOMPARE(ambiguous.line, 5);
            QVERIFY2(ambiguous.message().contains(str("line 5")), qPrintable(ambiguous.message()));
        }
        // mid(1) drops the 2/2/2024 entry, which does not depend on the order. Day first gives
        // 2024-02-01 and 2024-04-03, and month first gives 2024-01-02 and 2024-03-04.
        QCOMPARE(readQif(qif, DayMonthOrder(order)).mid(1), entries);
    }

    void aFileWithoutEntrySectionsIsRefused_data() {
        QTest::addColumn<QByteArray>("qif");
        QTest::addColumn<QString>("message");
        QTest::newRow("only a category list")
            << QByteArray("!Type:Cat\nNFood\n^\n") << str("holds no bank, cash or credit-card section");
        QTest::newRow("an empty file") << QByteArray() << str("holds no bank, cash or credit-card section");
        QTest::newRow("a record before any header")
            << QByteArray("\nD3/1/2024\n!Type:Bank\n") << str("\"export.qif\" line 2: \"D3/1/2024\" comes before");
    }
    void aFileWithoutEntrySectionsIsRefused() {
        QFETCH(QByteArray, qif);
        QFETCH(QString, message);
        try {
            readQif(qif);
            QFAIL("no failure");
        } catch (const StatementError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    void theTopLevelReaderReadsQifByItsContent() {
        QStringList entries;
        const QByteArray qif("!Type:CCard\nD3/21/2024\nT-5\n^\n");
        // The name ends in ".csv" but the content is QIF, so the format is decided by the bytes.
        // The CCard section gives kind 2. The braced argument is left empty.
        ReadStatementBytes(qif, str("export.csv"), {},
                           [&entries](std::unique_ptr<TTransaction> entry) { entries.append(describe(*entry)); });
        QCOMPARE(entries, QStringList{str("|2|2024-03-21|0.00|5.00||||0")});
    }
};

// The generated main runs without a GUI application. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestQifReader)
#include "tst_qifreader.moc"
