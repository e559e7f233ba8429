/*
 * Tests the OFX statement reader from whole files down to its helpers: splitting lines into tags,
 * comparing tag names, decoding character references, detecting the encoding and decoding
 * Windows-1252. describe flattens each entry handed to the sink into one pipe-separated string, so
 * a row's expectation lists the entries in file order. Fixture files come from data/statements,
 * while bankStatement and block build statements in memory whose line numbers can be counted.
 * Errors that stop reading arrive as StatementError, whereas a single bad entry is still delivered
 * with its reason and line.
 */
#include "import/StatementReader.h"
#include "import/StatementTags.h"
#include "import/StatementText.h"
#include "model/Records.h"
#include "text/CsvText.h"

#include "TestSupport.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// QFINDTESTDATA searches for the file relative to the test; it returns an empty string when the
// fixture is not found.
QString fixture(const QString& name) {
    return QFINDTESTDATA(QStringLiteral("data/statements/") + name);
}

// One entry as "account|kind|date|inflow|outflow|notes|reference", and "|line N: why" for one that cannot be read.
QString describe(const TTransaction& entry) {
    // An empty unreadable field means the entry was read cleanly, and then nothing is appended.
    const QString why = entry.unreadable.isEmpty()
                            ? QString()
                            : QStringLiteral("|line %1: %2").arg(entry.statementLine).arg(entry.unreadable);
    // Both amounts go through CsvText::amount, which is why an amount that was not read shows as
    // 0.00, while an unreadable date shows as an empty field.
    return QStringList{entry.account,
                       QString::number(entry.statementKind),
                       entry.date.toString(Qt::ISODate),
                       CsvText::amount(entry.inflow),
                       CsvText::amount(entry.outflow),
                       entry.notes,
                       entry.reference}
               .join(u'|') +
           why;
}

QStringList readEntries(const QString& path) {
    QStringList entries;
    // Every entry from a file must leave type, category and import state at zero; the reader fills
    // in only the statement's own fields.
    ReadStatementFile(path, [&entries](std::unique_ptr<TTransaction> entry) {
        QCOMPARE(entry->typeId, 0);
        QCOMPARE(entry->catid, 0);
        QCOMPARE(entry->importState, 0);
        entries.append(describe(*entry));
    });
    return entries;
}

QStringList readText(const QByteArray& bytes) {
    QStringList entries;
    // Reads the bytes from memory under a fixed .ofx name, so no file is written.
    ReadStatementText(bytes, str("statement.ofx"),
                      [&entries](std::unique_ptr<TTransaction> entry) { entries.append(describe(*entry)); });
    return entries;
}

// A bank statement of the account 1 around the transaction blocks, one tag per line.
QByteArray bankStatement(const QByteArray& blocks) {
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<STMTRS>\r\n"
           "<ACCTID>1\r\n<BANKTRANLIST>\r\n" +
           blocks + "</BANKTRANLIST>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
}

// A transaction block with one tag per line.
QByteArray block(const QByteArray& posted, const QByteArray& amount, const QByteArray& name) {
    return "<STMTTRN>\r\n<TRNTYPE>OTHER\r\n<DTPOSTED>" + posted + "\r\n<TRNAMT>" + amount + "\r\n<FITID>1\r\n<NAME>" +
           name + "\r\n</STMTTRN>\r\n";
}

QByteArray utf16(const QByteArray& utf8, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(QString::fromUtf8(utf8));
}

} // namespace

class TestStatementReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void readsEveryEntryInFileOrder_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        // Notes join the name and the memo with ": ", and a name without a memo stands alone; a
        // negative amount fills only the outflow.
        QTest::newRow("-42.50 at a date-time with a time zone is an outflow of 5 March; A &amp; B without MEMO")
            << str("minus-amount.ofx")
            << QStringList{str("123456789|1|2024-03-05|0.00|42.50|A & B|1001"),
                           str("123456789|1|2024-03-06|0.00|0.00|ZERO: Fee waived|1002")};
        QTest::newRow("lower-case and indented tags, blocks without a closing tag, a block of unknown tags only, "
                      "a date that is no day cannot be read")
            << str("loose-tags.ofx")
            << QStringList{str("555|1|2024-03-07|1200.00|0.00|Employer Inc: Salary March|2001"),
                           str("555|1||0.00|3.20|Coffee|2002|line 32: unreadable date \"20241345\"")};
        // The third block lacks a posting date, so it arrives with an empty date and the reason at
        // its opening line.
        QTest::newRow("a block left open ends at its statement's end or at the next statement")
            << str("unclosed-blocks.ofx")
            << QStringList{str("A-1|1|2024-03-01|0.00|1.00|Left open|8001"),
                           str("B-2|1|2024-03-02|0.00|2.00|Also left open|8002"),
                           str("C-3|1||3.00|0.00||8003|line 29: no date")};
        // The second statement takes account 111 from the first.
        QTest::newRow("a second statement without its own account carries the first one's")
            << str("two-statements.ofx")
            << QStringList{str("111|1|2024-03-01|0.00|10.00|First|3001"),
                           str("111|1|2024-03-02|0.00|20.00|Second|3002")};
        // Kind 2 marks credit-card entries, and kind 1 bank entries.
        QTest::newRow("a credit-card statement gives entries of kind 2; a leading plus is an inflow")
            << str("credit-card.ofx")
            << QStringList{str("4111222233334444|2|2024-03-04|0.00|64.99|BOOKSHOP|4001"),
                           str("4111222233334444|2|2024-03-08|500.00|0.00|Online payment, thank you|4002")};
        // Both XML rows expect the same entries, so the layout of the tags must not change what is
        // read.
        const QStringList xml{
            str("FR7630004000031234567890143|1|2024-03-02|0.00|15.90|Café <Le Zèbre>: Carte € 1234 \"ok\"|X&1"),
            str("FR7630004000031234567890143|1|2024-03-09|250.00|0.00|Virement M. O'Brien|O'Brien-7")};
        QTest::newRow("the XML form with one tag per line, closing tags, references and a comma decimal")
            << str("xml-lines.ofx") << xml;
        QTest::newRow("the XML form with the whole statement on one line reads the same")
            << str("xml-one-line.ofx") << xml;
        QTest::newRow("a Windows-1252 file keeps its accented names")
            << str("windows-1252.ofx")
            << QStringList{str("DE89370400440532013000|1|2024-03-03|0.00|7.80|Bäckerei Müller: Crème brûlée €|5001")};
        // An amount that cannot be read leaves both amounts at 0.00, yet the entry is still
        // delivered, with the reason at its block's line.
        QTest::newRow("entries whose amount cannot be read are handed over with the reason at their block's line")
            << str("bad-amount.ofx")
            << QStringList{str("777|1|2024-03-01|0.00|5.00|Good|7001"),
                           str("777|1|2024-03-02|0.00|0.00|Broken|7002|line 32: unreadable amount \"12.3x\""),
                           str("777|1|2024-03-03|0.00|0.00|No amount|7003|line 38: no amount")};
        // Both entries share FITID 6001; each keeps the account of the statement it sits in.
        QTest::newRow("two accounts in one file keep their own account")
            << str("two-accounts.ofx")
            << QStringList{str("CHK-1|1|2024-03-01|0.00|1.00|Checking entry|6001"),
                           str("SAV-2|1|2024-03-01|1.00|0.00|Savings entry|6001")};
    }
    void readsEveryEntryInFileOrder() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QCOMPARE(readEntries(fixture(file)), expected);
    }

    void readsOddInputs_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");
        // These rows check how a "<" inside a value is told apart from the start of a tag.
        QTest::newRow("a \"<\" that starts no tag is text: TOYS<R>US stays whole")
            << bankStatement(block("20240301", "-1.00", "TOYS<R>US"))
            << QStringList{str("1|1|2024-03-01|0.00|1.00|TOYS<R>US|1")};
        QTest::newRow("a \"<\" before a blank, a digit or the line's end is text")
            << bankStatement(block("20240301", "-1.00", "A < B <3 C<"))
            << QStringList{str("1|1|2024-03-01|0.00|1.00|A < B <3 C<|1")};
        QTest::newRow("a name followed by its closing tag keeps the \"<R>\" inside it")
            << bankStatement("<STMTTRN><DTPOSTED>20240301</DTPOSTED><TRNAMT>-1.00</TRNAMT><FITID>1</FITID>"
                             "<NAME>TOYS<R>US</NAME></STMTTRN>\r\n")
            << QStringList{str("1|1|2024-03-01|0.00|1.00|TOYS<R>US|1")};
        // The unknown INTU.SIC tag after the name still ends it, and MEMO is then joined to the
        // notes.
        QTest::newRow("in a statement written on one line without closing tags, the next element ends a name")
            << QByteArray("<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>9<ACCTID>1<ACCTTYPE>CHECKING"
                          "</BANKACCTFROM><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240301<TRNAMT>-1.00"
                          "<FITID>1<CHECKNUM>77<NAME>TOYS<R>US<INTU.SIC>5945<MEMO>Gift</STMTTRN></BANKTRANLIST>"
                          "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>")
            << QStringList{str("1|1|2024-03-01|0.00|1.00|TOYS<R>US: Gift|1")};
        // 2023 has no 29 February; the date is dropped while the amount is still read.
        QTest::newRow("a day that does not exist cannot be read")
            << bankStatement(block("20230229", "-1.00", "Leap"))
            << QStringList{str("1|1||0.00|1.00|Leap|1|line 11: unreadable date \"20230229\"")};
        QTest::newRow("a date with dashes cannot be read")
            << bankStatement(block("2024-03-05", "-1.00", "Dashes"))
            << QStringList{str("1|1||0.00|1.00|Dashes|1|line 11: unreadable date \"2024-03-05\"")};
        QTest::newRow("a month without its day cannot be read")
            << bankStatement(block("202403", "-1.00", "Month"))
            << QStringList{str("1|1||0.00|1.00|Month|1|line 11: unreadable date \"202403\"")};
        QTest::newRow("an empty date is none") << bankStatement(block("", "-1.00", "Empty"))
                                               << QStringList{str("1|1||0.00|1.00|Empty|1|line 11: no date")};
        // Grouping, brackets and currency signs are each refused, which leaves both amounts at
        // 0.00.
        QTest::newRow("an amount with a thousands separator cannot be read")
            << bankStatement(block("20240301", "1.234,56", "Grouped"))
            << QStringList{str("1|1|2024-03-01|0.00|0.00|Grouped|1|line 11: unreadable amount \"1.234,56\"")};
        QTest::newRow("an amount in brackets cannot be read")
            << bankStatement(block("20240301", "(5.00)", "Brackets"))
            << QStringList{str("1|1|2024-03-01|0.00|0.00|Brackets|1|line 11: unreadable amount \"(5.00)\"")};
        QTest::newRow("an amount with a currency sign cannot be read")
            << bankStatement(block("20240301", "$5.00", "Dollar"))
            << QStringList{str("1|1|2024-03-01|0.00|0.00|Dollar|1|line 11: unreadable amount \"$5.00\"")};
        QTest::newRow("neither date nor amount, and the entries around it stay as they are")
            << bankStatement(block("20240301", "-1.00", "Before") + block("2024-03-05", "$5.00", "Both") +
                             block("20240302", "2.00", "After"))
            << QStringList{str("1|1|2024-03-01|0.00|1.00|Before|1"),
                           str("1|1||0.00|0.00|Both|1|line 18: unreadable date \"2024-03-05\" and unreadable "
                               "amount \"$5.00\""),
                           str("1|1|2024-03-02|2.00|0.00|After|1")};
        // Sixteen significant digits must come back digit for digit, as an inflow and as an
        // outflow.
        QTest::newRow("the largest amount stays exact to the cent")
            << bankStatement(block("20240301", "99999999999999.99", "Big") +
                             block("20240302", "-99999999999999.99", "Big"))
            << QStringList{str("1|1|2024-03-01|99999999999999.99|0.00|Big|1"),
                           str("1|1|2024-03-02|0.00|99999999999999.99|Big|1")};
        // Four decimal places are kept as they are instead of being rounded to cents.
        QTest::newRow("four decimals stay exact")
            << bankStatement(block("20240301", "-0.0001", "Tiny") + block("20240302", "12345678901.2345", "Odd"))
            << QStringList{str("1|1|2024-03-01|0.00|0.0001|Tiny|1"), str("1|1|2024-03-02|12345678901.2345|0.00|Odd|1")};
        // The byte order mark tells the reader which UTF-16 byte order to use.
        QTest::newRow("a UTF-16 file with its byte order mark, little-endian")
            << utf16(bankStatement(block("20240301", "-1.00", "Café Zoë €")), QStringConverter::Utf16LE)
            << QStringList{str("1|1|2024-03-01|0.00|1.00|Café Zoë €|1")};
        QTest::newRow("a UTF-16 file with its byte order mark, big-endian")
            << utf16(bankStatement(block("20240301", "-1.00", "Café Zoë €")), QStringConverter::Utf16BE)
            << QStringList{str("1|1|2024-03-01|0.00|1.00|Café Zoë €|1")};
    }
    void readsOddInputs() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        QCOMPARE(readText(content), expected);
    }

    // Formats 1 and 2 each read the two entries, and format 3 reads none without raising an error,
    // so the sink sees 2 + 2 + 0 = 4 entries.
    void formatsOneAndTwoReadAndOthersDoNot() {
        int delivered = 0;
        const auto sink = [&delivered](std::unique_ptr<TTransaction>) { ++delivered; };
        QCOMPARE(ImportStatementFile(fixture(str("two-accounts.ofx")), 1, sink), 2);
        QCOMPARE(ImportStatementFile(fixture(str("two-accounts.ofx")), 2, sink), 2);
        QCOMPARE(ImportStatementFile(fixture(str("two-accounts.ofx")), 3, sink), 0);
        QCOMPARE(delivered, 4);
    }

    void refusesWhatItCannotTake_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("delivered");
        QTest::newRow("an empty file holds no statement")
            << QByteArray() << str("holds no bank or credit-card statement") << QStringList();
        // The fixture is read while the rows are built, so its bytes travel in the row.
        QFile noStatement(fixture(str("no-statement.ofx")));
        QVERIFY(noStatement.open(QIODevice::ReadOnly));
        QTest::newRow("a sign-on without a statement holds no statement")
            << noStatement.readAll() << str("holds no bank or credit-card statement") << QStringList();
        QTest::newRow("an investment statement is no bank or card statement")
            << QByteArray("<OFX><INVSTMTRS><INVTRANLIST></INVTRANLIST></INVSTMTRS></OFX>")
            << str("holds no bank or credit-card statement") << QStringList();
    }
    // Writes the row's bytes to a file, expects a StatementError containing the row's message, and
    // compares the entries delivered before the error.
    void refusesWhatItCannotTake() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QStringList, delivered);
        QTemporaryDir dir;
        const QString path = dir.filePath(str("statement.ofx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QStringList entries;
        try {
            ReadStatementFile(path,
                              [&entries](std::unique_ptr<TTransaction> entry) { entries.append(describe(*entry)); });
            QFAIL("no error");
        } catch (const StatementError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QCOMPARE(entries, delivered);
    }

    void aMissingFileOrAFolderIsReported_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("a file that does not exist") << str("gone.ofx") << str("does not exist");
        QTest::newRow("a folder") << str("folder.ofx") << str("is not a file");
    }
    void aMissingFileOrAFolderIsReported() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The folder exists in every row, so the missing-file row asks for a sibling name that was
        // never created.
        QVERIFY(QDir(dir.path()).mkdir(str("folder.ofx")));
        const QString path = dir.filePath(name);
        // Both readable formats must report the path problem in the same way.
        for (const int format : {1, 2}) {
            try {
                ImportStatementFile(path, format, [](std::unique_ptr<TTransaction>) { QFAIL("an entry"); });
                QFAIL("no error");
            } catch (const StatementError& error) {
                QVERIFY2(error.message().contains(message), qPrintable(error.message()));
            }
        }
    }

    void splitTagLine_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArrayList>("pairs");
        // Trailing blanks and the carriage return are cut from the value.
        QTest::newRow("an SGML line gives its tag and value")
            << QByteArray("<NAME>Shop 12  \r") << QByteArrayList{"<NAME>", "Shop 12"};
        // Indentation before the tag is skipped, but blanks after it stay in the value.
        QTest::newRow("indentation does not matter; the letter case stays for TagIs")
            << QByteArray("\t  <memo> left blank kept") << QByteArrayList{"<memo>", " left blank kept"};
        QTest::newRow("a closing tag is never part of the value")
            << QByteArray("<MEMO>Paid</MEMO>") << QByteArrayList{"<MEMO>", "Paid", "</MEMO>", ""};
        QTest::newRow("several tags on one line follow each other")
            << QByteArray("<STMTTRN><TRNAMT>-1.5</TRNAMT><FITID>9")
            << QByteArrayList{"<STMTTRN>", "", "<TRNAMT>", "-1.5", "</TRNAMT>", "", "<FITID>", "9"};
        // Text without a tag comes back as the tag, with an empty value.
        QTest::newRow("a header line without a tag is the whole trimmed line")
            << QByteArray("  OFXHEADER:100 ") << QByteArrayList{"OFXHEADER:100", ""};
        QTest::newRow("a \"<\" that opens no tag stays in the value")
            << QByteArray("<NAME>x<BROKEN") << QByteArrayList{"<NAME>", "x<BROKEN"};
        QTest::newRow("an unclosed tag at the start of a line is the rest of the line")
            << QByteArray("<BROKEN x") << QByteArrayList{"<BROKEN x", ""};
    }
    void splitTagLine() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArrayList, pairs);
        QByteArrayList found;
        qsizetype next = 0;
        // Each call returns one tag and its value and moves next past them; the loop ends when the
        // line is used up. "<MEMO>Paid</MEMO>" gives <MEMO> with Paid, then </MEMO> with an empty
        // value.
        while (next < line.size()) {
            const TagValue tag = SplitTagLine(line, next, &next);
            found << tag.tag.toByteArray() << tag.value.toByteArray();
        }
        QCOMPARE(found, pairs);
    }

    void tagIsIgnoresLetterCase() {
        // Letter case is ignored, but the whole name must match: a longer name or a closing tag is
        // not the same tag.
        QVERIFY(TagIs("<stmtTrn>", "<STMTTRN>"));
        QVERIFY(!TagIs("<STMTTRNRS>", "<STMTTRN>"));
        QVERIFY(!TagIs("</STMTTRN>", "<STMTTRN>"));
    }

    void decodeAmpersand_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("&amp; in any letter case") << str("A &amp; B &AMP; C") << str("A & B & C");
        QTest::newRow("the five named references") << str("&lt;&gt;&quot;&apos;&amp;") << str("<>\"'&");
        QTest::newRow("decimal and hexadecimal references")
            << str("Caf&#233; &#x20AC;&#X1F600;") << str("Café €\U0001F600");
        // Decoding makes a single pass over the text, so &amp;lt; yields &lt; rather than <.
        QTest::newRow("a decoded ampersand is not decoded again") << str("&amp;lt;") << str("&lt;");
        // Unknown names, surrogates, empty and zero numbers and lone ampersands are left exactly
        // as written.
        QTest::newRow("unknown names, lone ampersands and numbers that are no character stay")
            << str("AT&T &nbsp; &#xD800; &#; &#0; & x;") << str("AT&T &nbsp; &#xD800; &#; &#0; & x;");
    }
    void decodeAmpersand() {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(DecodeAmpersand(text), decoded);
    }

    void detectsTheEncoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        // An encoding declared in a header or an XML declaration overrides what the bytes look
        // like.
        QTest::newRow("ENCODING:UTF-8 decides even for bytes that are no UTF-8")
            << QByteArray("ENCODING:UTF-8\r\nCHARSET:NONE\r\n<OFX><NAME>\xE9") << true;
        QTest::newRow("CHARSET:1252 decides even for valid UTF-8")
            << QByteArray("ENCODING:USASCII\r\nCHARSET:1252\r\n<OFX><NAME>\xC3\xA9") << false;
        QTest::newRow("an XML declaration's encoding decides")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><OFX><NAME>\xC3\xA9") << false;
        // Without a declaration, strict UTF-8 validation decides; overlong forms, surrogates and a
        // sequence cut off at the end fail it, and the text is taken as Windows-1252.
        QTest::newRow("without a header valid UTF-8 is UTF-8") << QByteArray("<OFX><NAME>Z\xC3\xA8") << true;
        QTest::newRow("without a header anything else is Windows-1252") << QByteArray("<OFX><NAME>Z\xE8") << false;
        QTest::newRow("an overlong form is no UTF-8") << QByteArray("<OFX><NAME>\xC0\xAF") << false;
        QTest::newRow("a surrogate is no UTF-8") << QByteArray("<OFX><NAME>\xED\xA0\x80") << false;
        QTest::newRow("a cut sequence at the end is no UTF-8") << QByteArray("<OFX><NAME>\xE2\x82") << false;
    }
    void detectsTheEncoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QCOMPARE(DetectStatementEncoding(bytes) == StatementEncoding::Utf8, utf8);
    }

    void windows1252DecodesItsOwnPositions() {
        // The bytes 0x80, 0x8A and 0x99 lie where Windows-1252 differs from Latin-1; the expected
        // string shows what each one must become.
        QCOMPARE(DecodeStatementBytes("\x80\x8A\x99\xE9\xFF", StatementEncoding::Windows1252), str("€Š™éÿ"));
    }
};

QTEST_GUILESS_MAIN(TestStatementReader)
#include "tst_statementreader.moc"
