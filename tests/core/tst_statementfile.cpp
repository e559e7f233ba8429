/*
 * Checks how a statement file's kind is recognised and that ReadStatement reads a file according
 * to that kind or refuses it with its path. StatementKindOf gets both the bytes and the name; the
 * rows show the content winning over the extension, which decides only when no header is
 * recognised.
 */
#include "import/StatementFile.h"
#include "model/Records.h"

#include "TestSupport.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Builds a QString from UTF-8 so that the non-ASCII text of the literals is kept.
QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Encodes the text as UTF-16 little-endian with a byte order mark, so detection has to see past
// both.
QByteArray utf16(const QByteArray& utf8) {
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder(QString::fromUtf8(utf8));
}

} // namespace

class TestStatementFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void theKindIsToldByTheContentFirst_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("kind");
        const int ofx = int(StatementFileKind::Ofx);
        const int qif = int(StatementFileKind::Qif);
        const int camt = int(StatementFileKind::Camt);
        const int csv = int(StatementFileKind::Csv);
        QTest::newRow("an OFX header") << QByteArray("OFXHEADER:100\r\nDATA:OFXSGML\r\n") << str("a.txt") << ofx;
        QTest::newRow("OFX in XML form") << QByteArray("<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\"?>\n<OFX>")
                                         << str("a.xml") << ofx;
        // Content beats the name: the QIF header wins over the .csv extension.
        QTest::newRow("a QIF bank section under a CSV name")
            << QByteArray("!Type:Bank\nD1/2/24\n") << str("a.csv") << qif;
        QTest::newRow("a QIF account list after blank lines and a byte order mark")
            << QByteArray("\xEF\xBB\xBF\r\n!Account\nNChecking\n^\n") << str("export") << qif;
        QTest::newRow("a QIF option line in lower case") << QByteArray("!option:autoswitch\n") << str("x") << qif;
        QTest::newRow("CAMT.053 under an OFX name")
            << QByteArray("<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">")
            << str("a.ofx") << camt;
        QTest::newRow("a UTF-16 CAMT file")
            << utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Document>") << str("a.dat") << camt;
        QTest::newRow("a UTF-16 QIF file") << utf16("!Type:CCard\r\n") << str("a.dat") << qif;
        QTest::newRow("a table of values")
            << QByteArray("Date;Amount;Text\n01.02.2024;-3,50;Coffee\n") << str("a.csv") << csv;
        QTest::newRow("a table under a name with no extension") << QByteArray("Date,Amount\n") << str("export") << csv;
        // No header is recognised here, so the extension decides, whatever its letter case, as
        // .OFX shows.
        QTest::newRow("text without a header: the .ofx extension") << QByteArray("nothing") << str("a.OFX") << ofx;
        QTest::newRow("text without a header: the .qif extension") << QByteArray("D1/2/24\n") << str("a.qif") << qif;
        // Empty files fall back to the extension too: .xml gives CAMT and .csv gives CSV.
        QTest::newRow("an empty file named .xml") << QByteArray() << str("a.xml") << camt;
        QTest::newRow("an empty file named .csv") << QByteArray() << str("a.csv") << csv;
    }
    void theKindIsToldByTheContentFirst() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        QFETCH(int, kind);
        QCOMPARE(int(StatementKindOf(bytes, fileName)), kind);
    }

    void anOfxFileIsReadWhateverItsName() {
        QTemporaryDir dir;
        const QString path = dir.filePath(str("statement.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An OFX statement saved as .txt, so the header rather than the name has to choose the OFX
        // reader.
        file.write("OFXHEADER:100\r\n\r\n<OFX>\r\n<STMTRS>\r\n<ACCTID>7\r\n<STMTTRN>\r\n<DTPOSTED>20240305\r\n"
                   "<TRNAMT>-1.50\r\n<FITID>9\r\n<NAME>TEA\r\n</STMTTRN>\r\n</STMTRS>\r\n</OFX>\r\n");
        file.close();
        QStringList read;
        // The sink receives each entry as it is read; the returned count, 1, matches the single
        // transaction block.
        QCOMPARE(ReadStatement(path, {},
                               [&read](std::unique_ptr<TTransaction> entry) {
                                   // Account, date, notes and reference are joined so that one
                                   // string shows which field differs.
                                   read << entry->account + u'|' + entry->date.toString(Qt::ISODate) + u'|' +
                                               entry->notes + u'|' + entry->reference;
                               }),
                 1);
        QCOMPARE(read, QStringList{str("7|2024-03-05|TEA|9")});
    }

    void aFileThatCannotBeReadIsRefusedWithItsName() {
        QTemporaryDir dir;
        const QString missing = dir.filePath(str("missing.qif"));
        // A missing file must raise a StatementError whose message includes the path; reaching the
        // sink or the line after the call fails the test.
        try {
            ReadStatement(missing, {}, [](std::unique_ptr<TTransaction>) { QFAIL("an entry"); });
            QFAIL("no failure");
        } catch (const StatementError& error) {
            QVERIFY2(error.message().contains(missing), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestStatementFile)
#include "tst_statementfile.moc"
