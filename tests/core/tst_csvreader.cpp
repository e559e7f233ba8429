/*
 * Tests the CSV statement import from raw bytes to transactions: detecting the dialect (encoding,
 * delimiter, rows to skip, header), reading amounts and dates in each number format and date
 * order, scanning a table into per-column counts, proposing a mapping, parsing and writing the
 * mapping text, and reading rows into transactions. Most checks are data-driven: a `_data` slot
 * adds named columns and rows, and the matching slot fetches them by name and runs once per row.
 * End-to-end rows go through readEntries, which flattens each transaction to one pipe-separated
 * string so a whole statement compares as one list. Several tests require a batched or quick path
 * to agree value by value with reading each value alone.
 */
#include "import/CsvColumns.h"
#include "import/CsvDialect.h"
#include "import/CsvMapping.h"
#include "import/CsvProposal.h"
#include "import/CsvReader.h"
#include "import/CsvRecords.h"
#include "import/CsvValues.h"
#include "model/Records.h"
#include "text/CsvText.h"

#include "TestSupport.h"

#include <QStringEncoder>
#include <QTest>

#include <memory>

namespace {

// Decodes the literal explicitly as UTF-8, so expected texts with letters such as é, ü or €
// compare equal to what the reader decodes.
QString str(const char* text) {
    return QString::fromUtf8(text);
}

// One entry as "account|date|inflow|outflow|notes|reference", and "|line N: why" for one that cannot be read.
QString describe(const TTransaction& entry) {
    const QString why = entry.unreadable.isEmpty()
                            ? QString()
                            : QStringLiteral("|line %1: %2").arg(entry.statementLine).arg(entry.unreadable);
    // The field order is fixed. An invalid QDate prints as an empty string, which is why
    // unreadable dates show as "||" at the start.
    return QStringList{entry.account,
                       entry.date.toString(Qt::ISODate),
                       CsvText::amount(entry.inflow),
                       CsvText::amount(entry.outflow),
                       entry.notes,
                       entry.reference}
               .join(u'|') +
           why;
}

// Reads the whole file under the given mapping and keeps one string per delivered entry, in
// delivery order, so expected lists assume file order. The name "statement.csv" is the one quoted
// in error messages. A failed QCOMPARE returns from the lambda only, so that entry is not appended
// and the later list comparison fails as well.
QStringList readEntries(const QByteArray& file, const CsvMapping& mapping) {
    QStringList entries;
    ReadCsvText(file, mapping, str("statement.csv"), [&entries](std::unique_ptr<TTransaction> entry) {
        QCOMPARE(entry->statementKind, quint8(1));
        QCOMPARE(entry->catid, 0);
        entries << describe(*entry);
    });
    return entries;
}

// Re-encodes UTF-8 text into the given encoding, with a byte order mark in front when mark is
// true; the UTF-16 cases use it with and without a mark and in both byte orders.
QByteArray encoded(const char* utf8, QStringConverter::Encoding encoding, bool mark) {
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(QString::fromUtf8(utf8));
}

// toLatin1 gives one byte per character; for the letters these tests use (ä, é, ü, ß), Latin-1 and
// Windows-1252 share the same byte, so the result is a Windows-1252 file.
QByteArray windows1252(const char* utf8) {
    return QString::fromUtf8(utf8).toLatin1();
}

} // namespace

// QTest runs each private slot as a test, in declaration order; a slot with a `_data` twin runs
// once per row that the twin adds.
class TestCsvReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every other slot, so all tests see the environment that TestSupport sets.
    void initTestCase() { TestSupport::pinEnvironment(); }

    // Each row holds the raw file, a map text and the expected entries. Columns are named by
    // header text or by 1-based number, so "date=1,amount=3,notes=2" takes the first, third and
    // second column. A negative amount becomes an outflow: -3.50 prints as "0.00|3.50".
    void readsEachDialect_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("map");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("commas, decimal points and ISO dates")
            << QByteArray("Date,Description,Amount\n2024-03-01,Coffee,-3.50\n2024-03-02,Salary,2500.00\n")
            << str("date=Date,amount=Amount,notes=Description")
            << QStringList{str("|2024-03-01|0.00|3.50|Coffee|"), str("|2024-03-02|2500.00|0.00|Salary|")};
        // "2.500,00" must read as 2500.00. The date 15.03.2024 can only be day-month-year, so the
        // map names no order.
        QTest::newRow("semicolons, decimal commas with thousand points, day-month-year with points, CR LF")
            << QByteArray("Buchungstag;Verwendungszweck;Betrag\r\n01.03.2024;REWE Markt;-12,50\r\n"
                          "15.03.2024;Gehalt;2.500,00\r\n")
            << str("date=1,amount=3,notes=2")
            << QStringList{str("|2024-03-01|0.00|12.50|REWE Markt|"), str("|2024-03-15|2500.00|0.00|Gehalt|")};
        // Both 03.03 and 04.03 fit day-month and month-day, so the map names dates=dmy. "3,20-"
        // carries its sign at the end and must give an outflow of 3.20.
        QTest::newRow("\"10,00 €\" is ten, and a trailing minus makes an outflow")
            << QByteArray("Datum;Text;Betrag\n03.03.2024;Kino;10,00 €\n04.03.2024;Bäcker;3,20-\n")
            << str("date=Datum,amount=Betrag,notes=Text,dates=dmy")
            << QStringList{str("|2024-03-03|10.00|0.00|Kino|"), str("|2024-03-04|0.00|3.20|Bäcker|")};
        // Two-digit years must land in this century: 12/31/24 gives 2024-12-31. "-1,234.56" gives
        // an outflow of 1234.56.
        QTest::newRow("tabs, month-day-year with two-digit years, thousand commas")
            << QByteArray("Date\tPayee\tAmount\n12/31/24\tLandlord\t-1,234.56\n01/15/25\tRefund\t15.00\n")
            << str("date=Date,amount=Amount,notes=Payee")
            << QStringList{str("|2024-12-31|0.00|1234.56|Landlord|"), str("|2025-01-15|15.00|0.00|Refund|")};
        // Thousands are grouped by a plain blank in one row and by a no-break space in the next;
        // both must be dropped, so "1 234,56" reads as 1234.56.
        QTest::newRow("blank thousands, no-break ones too, in a French file")
            << QByteArray("Date;Libellé;Montant\n05/03/2024;Loyer;-1 234,56\n06/03/2024;Prime;1\xC2\xA0"
                          "000,00\n07/03/2024;Pain;-1,10\n")
            << str("date=1,amount=3,notes=2,dates=dmy")
            << QStringList{str("|2024-03-05|0.00|1234.56|Loyer|"), str("|2024-03-06|1000.00|0.00|Prime|"),
                           str("|2024-03-07|0.00|1.10|Pain|")};
        // The quoted note spans two lines. Doubled quotes collapse to one, and the line break
        // becomes a space in the notes. The next row must still be read as its own row.
        QTest::newRow("quoted fields hold delimiters, doubled quotes and line breaks; lines count on")
            << QByteArray("Date,Notes,Amount\n2024-03-01,\"Line one\nline two, \"\"quoted\"\"\",-1.00\n"
                          "2024-03-02,Plain,2.00\n")
            << str("date=1,amount=3,notes=2")
            << QStringList{str("|2024-03-01|0.00|1.00|Line one line two, \"quoted\"|"),
                           str("|2024-03-02|2.00|0.00|Plain|")};
        // An empty credit or debit field counts as zero. A sign in the debit column is ignored, so
        // "-700,00" and "1,50" both become outflows.
        QTest::newRow("separate in and out columns, each possibly empty or signed")
            << QByteArray("Date;Text;Credit;Debit\n2024-03-01;Pay;1.000,00;\n2024-03-02;Rent;;-700,00\n"
                          "2024-03-03;Fee;;1,50\n")
            << str("date=Date,in=Credit,out=Debit,notes=Text")
            << QStringList{str("|2024-03-01|1000.00|0.00|Pay|"), str("|2024-03-02|0.00|700.00|Rent|"),
                           str("|2024-03-03|0.00|1.50|Fee|")};
        // The amount is unsigned here; DR turns it into an outflow and CR into an inflow.
        QTest::newRow("an amount with a debit/credit column")
            << QByteArray("Date,Text,Amount,Sign\n2024-03-01,Shop,12.50,DR\n2024-03-02,Salary,900.00,CR\n")
            << str("date=1,amount=3,dc=4,notes=2")
            << QStringList{str("|2024-03-01|0.00|12.50|Shop|"), str("|2024-03-02|900.00|0.00|Salary|")};
        // Three lines come before the table: two about the account and an empty one. "datum" must
        // match the header "Datum" despite its case. The two notes columns join with ": ". The
        // account value comes from the table's Konto column, not from the line above the table.
        QTest::newRow("lines about the account before the table, notes of two columns, id and account columns")
            << QByteArray("Konto;DE12 3456\nZeitraum;01.03.2024 - 31.03.2024\n\n"
                          "Datum;Empfänger;Zweck;Betrag;Ref;Konto\n"
                          "02.03.2024;Stadtwerke;Strom März;-80,00;R-1;DE12\n")
            << str("date=datum,amount=betrag,notes=Empfänger+Zweck,id=Ref,account=Konto,dates=dmy")
            << QStringList{str("DE12|2024-03-02|0.00|80.00|Stadtwerke: Strom März|R-1")};
        // With no header the first line is data, so only column numbers can name columns.
        QTest::newRow("a file without a header, columns by number")
            << QByteArray("2024-03-01,Coffee,-3.50\n2024-03-02,Tea,-2.00\n") << str("date=1,amount=3,notes=2")
            << QStringList{str("|2024-03-01|0.00|3.50|Coffee|"), str("|2024-03-02|0.00|2.00|Tea|")};
        // The UTF-8 mark must not leak into the first header name.
        QTest::newRow("a UTF-8 file with its mark")
            << QByteArray("\xEF\xBB\xBF"
                          "Date,Notes,Amount\n2024-03-01,Café,-1.00\n")
            << str("date=1,amount=3,notes=2") << QStringList{str("|2024-03-01|0.00|1.00|Café|")};
        QTest::newRow("a Windows-1252 file")
            << windows1252("Datum;Text;Betrag\n01.03.2024;Café Müller;-4,20\n")
            << str("date=1,amount=3,notes=2,dates=dmy") << QStringList{str("|2024-03-01|0.00|4.20|Café Müller|")};
        // A mark in front tells the byte order. 13/03/2024 settles day-month-year, and "-4,20"
        // reads with a decimal comma.
        QTest::newRow("a UTF-16 file with its mark")
            << encoded("Date;Text;Amount\n01/03/2024;Zoë €;-4,20\n13/03/2024;Pay;5,00\n", QStringConverter::Utf16LE,
                       true)
            << str("date=1,amount=3,notes=2")
            << QStringList{str("|2024-03-01|0.00|4.20|Zoë €|"), str("|2024-03-13|5.00|0.00|Pay|")};
        // With no mark, the byte order must be found from the bytes alone.
        QTest::newRow("a UTF-16 file without a mark, big-endian")
            << encoded("Date,Text,Amount\n2024-03-01,Zoë,-4.20\n", QStringConverter::Utf16BE, false)
            << str("date=1,amount=3,notes=2") << QStringList{str("|2024-03-01|0.00|4.20|Zoë|")};
        // A time after the date is dropped, whether it follows a blank or a "T". Brackets make the
        // amount negative, and a currency code before it is skipped.
        QTest::newRow("dates with a time, brackets for a negative amount, a currency code")
            << QByteArray("When,What,Value\n2024-03-01 14:30,Shop,(12.50)\n2024-03-02T09:00:00,Gift,USD 20.00\n")
            << str("date=1,amount=3,notes=2")
            << QStringList{str("|2024-03-01|0.00|12.50|Shop|"), str("|2024-03-02|20.00|0.00|Gift|")};
    }
    // The mapping is built from the file and the map text together, since names such as "Date"
    // resolve against the file's header.
    void readsEachDialect() {
        QFETCH(QByteArray, file);
        QFETCH(QString, map);
        QFETCH(QStringList, expected);
        QCOMPARE(readEntries(file, CsvMappingFromText(file, map)), expected);
    }

    // The encoding is stored as an int, since each row compares CsvEncoding through an int cast.
    void detectsTheDialect_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<int>("skipRows");
        QTest::addColumn<bool>("header");
        // Each line has two semicolons, while the commas appear only in the data lines, one per
        // amount.
        QTest::newRow("semicolons win over the commas of decimal commas")
            << QByteArray("Datum;Text;Betrag\n01.03.2024;A;-1,50\n02.03.2024;B;-2,50\n") << int(CsvEncoding::Utf8)
            << ';' << 0 << true;
        // Each line has exactly two commas; a semicolon appears only inside one text.
        QTest::newRow("commas win over semicolons inside texts")
            << QByteArray("Date,Text,Amount\n2024-03-01,A; b,-1.50\n2024-03-02,C,2\n") << int(CsvEncoding::Utf8) << ','
            << 0 << true;
        QTest::newRow("tabs") << QByteArray("Date\tText\tAmount\n2024-03-01\tA, b\t-1.50\n") << int(CsvEncoding::Utf8)
                              << '\t' << 0 << true;
        // skipRows is 3 here: the two lines about the account plus the empty line come before the
        // header. The first two lines are padded with empty fields to the table's four columns.
        QTest::newRow("lines before the header, padded to the table's width, and an empty line")
            << QByteArray("Konto;123;;\nStand;01.03.2024;;\n\nDatum;Text;Betrag;Saldo\n01.03.2024;A;-1,50;10,00\n")
            << int(CsvEncoding::Utf8) << ';' << 3 << true;
        // With no header, the detector must take the first line as data.
        QTest::newRow("no header") << QByteArray("01.03.2024;A;-1,50\n02.03.2024;B;-2,50\n") << int(CsvEncoding::Utf8)
                                   << ';' << 0 << false;
        QTest::newRow("Windows-1252") << windows1252("Datum;Text;Betrag\n01.03.2024;Bäcker;-1,50\n")
                                      << int(CsvEncoding::Windows1252) << ';' << 0 << true;
        QTest::newRow("UTF-16 little-endian without a mark")
            << encoded("Date,Text,Amount\n2024-03-01,A,-1.50\n", QStringConverter::Utf16LE, false)
            << int(CsvEncoding::Utf16LE) << ',' << 0 << true;
    }
    void detectsTheDialect() {
        QFETCH(QByteArray, file);
        QFETCH(int, encoding);
        QFETCH(char, delimiter);
        QFETCH(int, skipRows);
        QFETCH(bool, header);
        // The dialect is detected from the bytes alone, with no mapping.
        const CsvDialect dialect = DetectCsvDialect(file);
        QCOMPARE(int(dialect.encoding), encoding);
        QCOMPARE(dialect.delimiter, delimiter);
        QCOMPARE(dialect.skipRows, skipRows);
        QCOMPARE(dialect.header, header);
    }

    // Each row gives a text, its decimal mark and its thousands mark; '\0' is used where the text
    // has no grouping.
    void readsAmounts_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<char>("decimal");
        QTest::addColumn<char>("thousands");
        QTest::addColumn<QString>("amount"); // empty when it cannot be read
        QTest::newRow("\"10,00 €\" with decimal commas is ten") << QByteArray("10,00 €") << ',' << '.' << str("10.00");
        // The two digits after the comma can't form a group of three, so the text is refused, not
        // read as 1000.
        QTest::newRow("\"10,00\" with thousand commas is no amount") << QByteArray("10,00") << '.' << ',' << QString();
        // Four digits stand before the comma, so the grouping is wrong even though three follow
        // it.
        QTest::newRow("\"1234,567\" groups wrongly") << QByteArray("1234,567") << '.' << ',' << QString();
        QTest::newRow("\"1,234,567.891\"") << QByteArray("1,234,567.891") << '.' << ',' << str("1234567.891");
        QTest::newRow("\"1.234,56\"") << QByteArray("1.234,56") << ',' << '.' << str("1234.56");
        QTest::newRow("\"1'234.50\" Swiss") << QByteArray("1'234.50") << '.' << '\'' << str("1234.50");
        // The minus stands before the currency sign and still makes the value negative.
        QTest::newRow("\"-€ 5.00\"") << QByteArray("-€ 5.00") << '.' << '\0' << str("-5.00");
        QTest::newRow("\"(12.50)\"") << QByteArray("(12.50)") << '.' << '\0' << str("-12.50");
        QTest::newRow("\"+3\"") << QByteArray("+3") << '.' << '\0' << str("3.00");
        QTest::newRow("\".50\"") << QByteArray(".50") << '.' << '\0' << str("0.50");
        // With a blank as the thousands mark, the blank before "kr" must not join it to the
        // number.
        QTest::newRow("\"100 kr\"") << QByteArray("100 kr") << ',' << ' ' << str("100.00");
        QTest::newRow("\"12.3x\" is no amount") << QByteArray("12.3x") << '.' << '\0' << QString();
        QTest::newRow("\"--5\" is no amount") << QByteArray("--5") << '.' << '\0' << QString();
        QTest::newRow("\"1.2.3\" is no amount") << QByteArray("1.2.3") << '.' << '\0' << QString();
        // The expected text shows a fifth decimal of 5 rounding up, so 0.00005 becomes 0.0001.
        QTest::newRow("\"0.00005\" rounds up") << QByteArray("0.00005") << '.' << '\0' << str("0.0001");
    }
    // The format is brace-built from the fetched decimal and thousands marks.
    void readsAmounts() {
        QFETCH(QByteArray, text);
        QFETCH(char, decimal);
        QFETCH(char, thousands);
        QFETCH(QString, amount);
        const std::optional<Money> read = ReadCsvAmount(text, {decimal, thousands});
        QCOMPARE(read ? CsvText::amount(*read) : QString(), amount);
        // The quick test of the formats that read a field agrees for every format.
        const std::array<bool, CsvNumberFormats.size()> reads = CsvAmountFormatsOf(text);
        for (size_t i = 0; i < reads.size(); ++i)
            QCOMPARE(reads[i], ReadCsvAmount(text, CsvNumberFormats[i]).has_value());
    }

    // Each row is a column of amounts and the sample text that CsvNumberFormatName gives for the
    // format expected.
    void detectsTheNumberFormatFromTheValues_data() {
        QTest::addColumn<QByteArray>("amounts");
        QTest::addColumn<QString>("format");
        QTest::newRow("decimal commas") << QByteArray("-3,50\n12,00\n") << str("1234,56");
        QTest::newRow("decimal commas with thousand points") << QByteArray("-3,50\n1.200,00\n") << str("1.234,56");
        QTest::newRow("decimal points with thousand commas") << QByteArray("-3.50\n1,200.00\n") << str("1,234.56");
        // Both values have exactly three digits after a lone comma, which fits grouping, so
        // thousand commas win over decimal commas.
        QTest::newRow("three decimals after a lone comma read as thousands")
            << QByteArray("1,234\n5,000\n") << str("1,234.56");
    }
    void detectsTheNumberFormatFromTheValues() {
        QFETCH(QByteArray, amounts);
        QFETCH(QString, format);
        // A one-column file with a header; the delimiter is set by hand so the scan needs no
        // detection, and {0} selects that column.
        const QByteArray file = "Amount\n" + amounts;
        CsvDialect dialect;
        dialect.delimiter = ';';
        QCOMPARE(CsvNumberFormatName(CsvNumberFormatOf(ScanCsvTable(file, dialect), {0})), format);
    }

    // Each row is a column of dates and the orders expected to fit all of them, in the order
    // CsvDateOrdersOf returns them.
    void detectsTheDateOrder_data() {
        QTest::addColumn<QByteArray>("dates");
        QTest::addColumn<QStringList>("orders");
        const QString dmy = CsvDateOrderName(CsvDateOrder::DayMonthYear);
        const QString mdy = CsvDateOrderName(CsvDateOrder::MonthDayYear);
        const QString ymd = CsvDateOrderName(CsvDateOrder::YearMonthDay);
        QTest::newRow("a day above 12 first decides") << QByteArray("01.03.2024\n13.03.2024\n") << QStringList{dmy};
        // 03/13/24 fits only when the month comes first, so month-day-year alone remains.
        QTest::newRow("a day above 12 second decides") << QByteArray("03/01/24\n03/13/24\n") << QStringList{mdy};
        QTest::newRow("ISO") << QByteArray("2024-03-01\n2024-03-13\n") << QStringList{ymd};
        QTest::newRow("eight digits") << QByteArray("20240301\n20240313\n") << QStringList{ymd};
        // Both dates fit day-month and month-day, so both orders remain, day-month-year first.
        QTest::newRow("no day above 12 is ambiguous")
            << QByteArray("01/03/2024\n02/03/2024\n") << QStringList{dmy, mdy};
    }
    void detectsTheDateOrder() {
        QFETCH(QByteArray, dates);
        QFETCH(QStringList, orders);
        CsvDialect dialect;
        dialect.delimiter = ';';
        // The "Date" line is the header, and column 0 holds the dates below it.
        const CsvTable table = ScanCsvTable("Date\n" + dates, dialect);
        QStringList found;
        for (const CsvDateOrder order : CsvDateOrdersOf(table.columns.at(0)))
            found << CsvDateOrderName(order);
        QCOMPARE(found, orders);
    }

    // Both dates fit day-month and month-day, so the proposal leaves dateOrder empty and
    // incomplete() asks for it. After month-day-year is chosen, 01/03/2024 reads as January 3.
    void anAmbiguousDateColumnWaitsForTheChoice() {
        const QByteArray file("Date,Text,Amount\n01/03/2024,A,1.00\n02/03/2024,B,2.00\n");
        const CsvDialect dialect = DetectCsvDialect(file);
        CsvMapping mapping = ProposeCsvMapping(ScanCsvTable(file, dialect), dialect);
        QVERIFY(!mapping.dateOrder);
        QCOMPARE(mapping.incomplete({str("Date"), str("Text"), str("Amount")}), str("Choose the form of the dates."));
        mapping.dateOrder = CsvDateOrder::MonthDayYear;
        QCOMPARE(readEntries(file, mapping),
                 (QStringList{str("|2024-01-03|1.00|0.00|A|"), str("|2024-02-03|2.00|0.00|B|")}));
    }

    // Each row is a file and the map text expected from its proposal. CsvMapText writes keys in a
    // fixed order (date, amount or in/out, dc, notes, dates), and no balance column is ever
    // picked.
    void proposesAMapping_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("map");
        QTest::newRow("date, text and amount")
            << QByteArray("Date,Description,Amount,Balance\n2024-03-01,Coffee,-3.50,100.00\n")
            << str("date=1,amount=3,notes=2,dates=ymd");
        // The booking date in column 1 wins over the value date in column 2. The two text columns
        // join as notes=3+4, and Saldo is left out.
        QTest::newRow("a German export: booking and value dates, two texts, amount and balance")
            << QByteArray("Buchungstag;Valuta;Auftraggeber/Empfänger;Verwendungszweck;Betrag;Saldo\n"
                          "01.03.2024;01.03.2024;REWE;Karte "
                          "1;-12,50;1.000,00\n15.03.2024;15.03.2024;Stadt;Wasser;-5,00;995,00\n")
            << str("date=1,amount=5,notes=3+4,dates=dmy");
        // "Paid in" and "Paid out" become in=5 and out=4. 13/03/2024 settles dmy.
        QTest::newRow("paid in and paid out") << QByteArray("Date,Type,Description,Paid out,Paid in,Balance\n"
                                                            "13/03/2024,DEB,Shop,12.00,,88.00\n")
                                              << str("date=1,in=5,out=4,notes=3,dates=dmy");
        // The Af/Bij column becomes dc=3. Eight-digit dates read year first.
        QTest::newRow("an amount with a debit/credit column")
            << QByteArray("Date;Name;Af Bij;Amount\n20240301;Shop;Af;1,50\n20240302;Pay;Bij;10,00\n")
            << str("date=1,amount=4,dc=3,notes=2,dates=ymd");
    }
    void proposesAMapping() {
        QFETCH(QByteArray, file);
        QFETCH(QString, map);
        const CsvDialect dialect = DetectCsvDialect(file);
        QCOMPARE(CsvMapText(ProposeCsvMapping(ScanCsvTable(file, dialect), dialect)), map);
    }

    void rowsThatCannotBeReadAreHandedOverWithTheirLine() {
        const QByteArray file("Date;Text;Amount;DC\n01.03.2024;Good;1,00;C\n32.03.2024;Bad day;1,00;C\n"
                              "02.03.2024;Bad amount;1x;D\n\n03.03.2024;Bad mark;2,00;?\n;Total;;\n");
        CsvMapping mapping = CsvMappingFromText(file, str("date=1,amount=3,dc=4,notes=2,dates=dmy"));
        QCOMPARE(readEntries(file, mapping),
                 (QStringList{str("|2024-03-01|1.00|0.00|Good|"),
                              str("||1.00|0.00|Bad day||line 3: unreadable date \"32.03.2024\""),
                              str("|2024-03-02|0.00|0.00|Bad amount||line 4: unreadable amount \"1x\""),
                              str("|2024-03-03|0.00|0.00|Bad mark||line 6: unreadable debit/credit \"?\""),
                              str("||0.00|0.00|Total||line 7: no date and no amount")}));
    }

    void aQuoteNeverClosedRefusesTheWholeFile() {
        const QByteArray file("Date,Text,Amount\n2024-03-01,Fine,1.00\n2024-03-02,\"Open\n2024-03-03,x,2.00\n");
        const CsvMapping mapping = CsvMappingFromText(file, str("date=1,amount=3,notes=2"));
        try {
            readEntries(file, mapping);
            QFAIL("no error");
        } catch (const StatementError& error) {
            QCOMPARE(error.message(),
                     str("\"statement.csv\", line 3: the quoted field that starts here is never closed."));
        }
    }

    // Each row pairs a delimiter with a line end: LF, CR LF or a lone CR.
    void fieldsEndAtTheirDelimiterWhereverItFalls_data() {
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("commas and LF") << ',' << QByteArray("\n");
        QTest::newRow("semicolons and CR LF") << ';' << QByteArray("\r\n");
        QTest::newRow("tabs and CR") << '\t' << QByteArray("\r");
    }
    void fieldsEndAtTheirDelimiterWhereverItFalls() {
        QFETCH(char, delimiter);
        QFETCH(QByteArray, lineEnd);
        // Bytes next to the delimiters and line ends in value, and bytes with the high bit set, around each end.
        const QByteArray filler("a\x80\x2D\x0B\x0E\x3A\x0C\xFF\x09\x3C", 10);
        // Builds a field of length bytes taken from filler in a cycle starting at from. A byte
        // equal to the delimiter becomes 'b', so no field holds its own delimiter and none needs
        // quotes.
        const auto text = [&filler, delimiter](int length, int from) {
            QByteArray field;
            for (int i = 0; i < length; ++i) {
                const char c = filler[(from + i) % filler.size()];
                field += c == delimiter ? 'b' : c;
            }
            return field;
        };
        QByteArray file;
        QList<QByteArrayList> expected;
        // The field lengths are first, 18 - first and first % 9, so the delimiters move through
        // every offset in turn. For example, first = 5 gives 5, 13 and 5 bytes. At 0, 9 and 18
        // some fields are empty, and the last row has no line end, so a file ending mid-row is
        // covered too.
        for (int first = 0; first <= 18; ++first) {
            const QByteArrayList fields{text(first, first), text(18 - first, 3), text(first % 9, 7)};
            expected << fields;
            file += fields.join(delimiter) + (first < 18 ? lineEnd : QByteArray());
        }
        // Walks records straight from the bytes: next() advances and is false at the end, count()
        // gives the fields of the current record, and field(i) is compared as raw bytes.
        CsvRecords records(file, delimiter);
        for (const QByteArrayList& fields : expected) {
            QVERIFY(records.next());
            QCOMPARE(records.count(), int(fields.size()));
            for (int i = 0; i < fields.size(); ++i)
                QCOMPARE(records.field(i).toByteArray(), fields[i]);
        }
        QVERIFY(!records.next());
    }

    // The texts fill columns A and B, with their ';' between them; the notes are both columns
    // joined with ": ".
    void notesJoinEachColumnAsItReadsAlone_data() {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("texts");
        QTest::addColumn<QString>("notes");
        // The cut sequence must become one replacement character in column A without swallowing
        // the start of column B.
        QTest::newRow("a UTF-8 sequence cut at the end of the first text")
            << int(CsvEncoding::Utf8) << QByteArray("Caf\xC3;\xC3\xBC") << str("Caf\uFFFD: ü");
        QTest::newRow("a mark at the start of the second text is left out") << int(CsvEncoding::Utf8)
                                                                            << QByteArray("A;\xEF\xBB\xBF"
                                                                                          "B")
                                                                            << str("A: B");
        // The quoted text holds only no-break spaces and a line break, so no ": " separator is
        // added before B.
        QTest::newRow("a text of blanks and line breaks only adds nothing")
            << int(CsvEncoding::Utf8) << QByteArray("\"\xC2\xA0\n\xC2\xA0\";B") << str("B");
        // The second text is quoted over two lines; the line break and the blank after it become
        // one space.
        QTest::newRow("Windows-1252 texts, one over two lines") << int(CsvEncoding::Windows1252)
                                                                << QByteArray("\x80 5;\"Stra\xDF"
                                                                              "e\n 1\"")
                                                                << str("€ 5: Straße 1");
    }
    void notesJoinEachColumnAsItReadsAlone() {
        QFETCH(int, encoding);
        QFETCH(QByteArray, texts);
        QFETCH(QString, notes);
        // One data row whose amount 1.00 is an inflow, so only the notes differ from row to row.
        const QByteArray file = "Date;A;B;Amount\n2024-03-01;" + texts + ";1.00\n";
        CsvMapping mapping = CsvMappingFromText(file, str("date=1,amount=4,notes=2+3"));
        // The row's encoding is set on the mapping, overriding whatever the mapping took from the
        // file.
        mapping.dialect.encoding = CsvEncoding(encoding);
        QCOMPARE(readEntries(file, mapping), QStringList{str("|2024-03-01|1.00|0.00|") + notes + u'|'});
    }

    // Edge dates for the leap rules, month lengths, zero fields and two-digit years. The test
    // doesn't say whether each date is valid, only that both readers agree on it in every order.
    void aDateFitsTheOrdersItReadsIn_data() {
        QTest::addColumn<QByteArray>("date");
        QTest::newRow("29 February of a leap year") << QByteArray("29.02.2024");
        QTest::newRow("29 February of a century that is a leap year") << QByteArray("29/02/2000");
        QTest::newRow("29 February of a century that is not") << QByteArray("29.02.1900");
        QTest::newRow("eight digits on a leap day") << QByteArray("20000229");
        QTest::newRow("31 April") << QByteArray("2024-04-31");
        QTest::newRow("day 0") << QByteArray("00.01.2024");
        QTest::newRow("year 0") << QByteArray("0000-01-01");
        QTest::newRow("month 13 either way") << QByteArray("13/13/99");
        QTest::newRow("a two-digit year") << QByteArray("12/31/69");
    }
    void aDateFitsTheOrdersItReadsIn() {
        QFETCH(QByteArray, date);
        // Index i of fits matches CsvDateOrders[i]; each must equal whether ReadCsvDate gives a
        // valid date in that order.
        const std::array<bool, CsvDateOrders.size()> fits = CsvDateOrderFits(date);
        for (size_t i = 0; i < CsvDateOrders.size(); ++i)
            QCOMPARE(fits[i], ReadCsvDate(date, CsvDateOrders[i]).isValid());
    }

    // The count of values decides how many distinct shapes the column holds; the second row holds
    // more than the scan remembers.
    void aScanCountsEachValueAsReadingItAloneDoes_data() {
        QTest::addColumn<int>("values");
        QTest::newRow("a few shapes, each many times") << 300;
        QTest::newRow("more shapes than are remembered") << 3000;
    }
    // The scan of the one column must count each kind exactly as the per-value functions do. The
    // expected counts are summed value by value below.
    void aScanCountsEachValueAsReadingItAloneDoes() {
        QFETCH(int, values);
        const QByteArrayList patterns{"-1.234,5%1", "%1", "(12.50) EUR", "1,2%1.00", "DR", "%1-10-01", "12 %1,50 €"};
        QByteArray file = "Value\n";
        CsvColumn expected;
        for (int i = 0; i < values; ++i) {
            // Letters make a shape of its own out of each number.
            const QByteArray number = QByteArray::number(i % 997 * 7, i < 300 ? 10 : 36);
            // For example, i = 3 takes the fourth pattern with number 21, giving "1,221.00"; i =
            // 300 takes the seventh, giving "12 1mc,50 €".
            const QByteArray value = QByteArray(patterns[i % patterns.size()]).replace("%1", number);
            file += value + '\n';
            ++expected.values;
            const std::array<bool, CsvNumberFormats.size()> amounts = CsvAmountFormatsOf(value);
            for (size_t format = 0; format < amounts.size(); ++format)
                expected.amounts[format] += amounts[format] ? 1 : 0;
            const std::array<bool, CsvDateOrders.size()> dates = CsvDateOrderFits(value);
            for (size_t order = 0; order < dates.size(); ++order)
                expected.dates[order] += dates[order] ? 1 : 0;
            // marks counts the values that ReadCsvDebit reads as a debit/credit mark.
            expected.marks += ReadCsvDebit(value) ? 1 : 0;
        }
        CsvDialect dialect;
        dialect.delimiter = ';';
        const CsvColumn scanned = ScanCsvTable(file, dialect).columns.at(0);
        QCOMPARE(scanned.values, expected.values);
        QCOMPARE(scanned.amounts, expected.amounts);
        QCOMPARE(scanned.dates, expected.dates);
        QCOMPARE(scanned.marks, expected.marks);
    }

    // Each row is a map text and the exact StatementError message it must raise against the
    // columns Datum, Text and Betrag.
    void theMapTextNamesWhatItCannotTake_data() {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("message");
        QTest::newRow("a column that is not there")
            << str("date=Datum,amount=Wert")
            << str("The mapping \"amount=Wert\" names no column of the file; the columns are \"Datum\", \"Text\", "
                   "\"Betrag\".");
        // Column numbers start at 1, so 4 is one beyond the three columns.
        QTest::newRow("a number beyond the columns")
            << str("date=4")
            << str("The mapping \"date=4\" names no column of the file; the columns are \"Datum\", "
                   "\"Text\", \"Betrag\".");
        QTest::newRow("an unknown key")
            << str("when=1")
            << str("The mapping \"when=1\" has no known key: the keys are date, amount, in, out, dc, "
                   "notes, id, account and dates.");
        QTest::newRow("no equals sign") << str("date")
                                        << str("The mapping \"date\" is no KEY=COLUMN (as date=1 or "
                                               "amount=Amount).");
        // A mapping gives either one signed amount or separate in and out columns, never both.
        QTest::newRow("amount and in/out")
            << str("amount=3,in=3,out=2") << str("The mapping gives both amount and in/out: give one of them.");
        QTest::newRow("an unknown order of the dates")
            << str("dates=dym")
            << str("The mapping \"dates=dym\" gives no order of the dates: write dates=dmy, "
                   "dates=mdy or dates=ymd.");
    }
    // ApplyCsvMapText gets the header names directly, with no file, and must throw before QFAIL.
    void theMapTextNamesWhatItCannotTake() {
        QFETCH(QString, map);
        QFETCH(QString, message);
        CsvMapping mapping;
        try {
            ApplyCsvMapText(map, {str("Datum"), str("Text"), str("Betrag")}, mapping);
            QFAIL("no error");
        } catch (const StatementError& error) {
            QCOMPARE(error.message(), message);
        }
    }

    // Giving in and out sets amountKind to InOut. Writing the mapping back must reproduce the text
    // exactly, so this map's keys are already in the order CsvMapText writes them.
    void theMapTextReadsBackAsWritten() {
        CsvMapping mapping;
        const QString map = str("date=2,in=4,out=5,notes=1+3,id=6,account=7,dates=mdy");
        ApplyCsvMapText(map, {str("a"), str("b"), str("c"), str("d"), str("e"), str("f"), str("g")}, mapping);
        QCOMPARE(int(mapping.amountKind), int(CsvAmountKind::InOut));
        QCOMPARE(CsvMapText(mapping), map);
    }
};

// Supplies main without a GUI application. The generated .moc is included because the Q_OBJECT
// class is declared in this file.
QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
