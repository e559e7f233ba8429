/*
 * Checks that the CSV writers for the transactions report, the category summary and a generic
 * Dataset write text cells as text and numbers as numbers. A text cell starting with a formula
 * character gets a leading apostrophe. A cell holding a comma, a quote or a carriage return is put
 * in double quotes, and inner quotes are doubled. Each test builds rows in memory, calls one
 * writer and compares the whole output: a header row, then the data rows, each ended by CRLF.
 */
#include "TestSupport.h"
#include "dataset/Dataset.h"
#include "report/ReportCsv.h"

#include <QTest>

// A spreadsheet opening a saved CSV runs a cell that starts with "=", "+", "-", "@", a tab or a carriage return as
// a formula. Names and notes are shown as the text they are; amounts and counts stay numbers.
class TestReportCsv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    void transactionsReportWritesTextAsText_data();
    void transactionsReportWritesTextAsText();
    void categorySummaryWritesNamesAsText();
    void listWritesTextAsTextAndNumbersAsNumbers();
};

// Each row gives a category, a note and the single data line expected for them. The date, the
// empty In amount (0.00) and the Out amount (-12.50) are the same in every row.
void TestReportCsv::transactionsReportWritesTextAsText_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("line");
    const QString groceries = QStringLiteral("Groceries");
    QTest::newRow("an ordinary note is written as typed")
        << groceries << QStringLiteral("Coffee beans")
        << QStringLiteral("2024-03-05,Groceries,Coffee beans,0.00,-12.50");
    // Only the first character decides, so a dash in the middle of a note leaves the cell as
    // typed.
    QTest::newRow("a dash inside a note changes nothing")
        << groceries << QStringLiteral("Rent 1-2") << QStringLiteral("2024-03-05,Groceries,Rent 1-2,0.00,-12.50");
    QTest::newRow("an empty note stays empty")
        << groceries << QString() << QStringLiteral("2024-03-05,Groceries,,0.00,-12.50");
    QTest::newRow("a note starting with = is text") << groceries << QStringLiteral("=SUM(A1:A9)")
                                                    << QStringLiteral("2024-03-05,Groceries,'=SUM(A1:A9),0.00,-12.50");
    QTest::newRow("a note starting with + is text") << groceries << QStringLiteral("+1 555 0100")
                                                    << QStringLiteral("2024-03-05,Groceries,'+1 555 0100,0.00,-12.50");
    QTest::newRow("a note starting with - is text")
        << groceries << QStringLiteral("-5 off") << QStringLiteral("2024-03-05,Groceries,'-5 off,0.00,-12.50");
    QTest::newRow("a note starting with @ is text")
        << groceries << QStringLiteral("@SUM(1)") << QStringLiteral("2024-03-05,Groceries,'@SUM(1),0.00,-12.50");
    QTest::newRow("a note starting with a tab is text")
        << groceries << QStringLiteral("\t=1+1") << QStringLiteral("2024-03-05,Groceries,'\t=1+1,0.00,-12.50");
    // The apostrophe is added first. The cell then still holds a carriage return, so the whole
    // prefixed value is quoted: "'\r=1+1".
    QTest::newRow("a note starting with a carriage return is text and quoted")
        << groceries << QStringLiteral("\r=1+1") << QStringLiteral("2024-03-05,Groceries,\"'\r=1+1\",0.00,-12.50");
    // The comma forces quoting, and each inner quote is doubled, so "x" is written as ""x"" inside
    // the quoted, apostrophe-prefixed cell.
    QTest::newRow("a formula with a comma is text and quoted")
        << groceries << QStringLiteral("=HYPERLINK(\"x\",\"y\")")
        << QStringLiteral("2024-03-05,Groceries,\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\",0.00,-12.50");
    // The same guard covers the category column, not only the notes.
    QTest::newRow("a category name starting with = is text")
        << QStringLiteral("=1+1") << QStringLiteral("Coffee beans")
        << QStringLiteral("2024-03-05,'=1+1,Coffee beans,0.00,-12.50");
}

void TestReportCsv::transactionsReportWritesTextAsText() {
    QFETCH(QString, category);
    QFETCH(QString, notes);
    QFETCH(QString, line);
    // The In amount is a default Money, written as 0.00. The Out amount of -125000 units is
    // expected as -12.50, so the writer divides units by 10000 and keeps two decimals. Its leading
    // minus gets no apostrophe because it is a number.
    const TransactionsReportRow row{QDate(2024, 3, 5), category, notes, Money(), Money::fromUnits(-125000)};
    const QString csv = TransactionsReportCsv({row});
    QCOMPARE(csv, QStringLiteral("Date,Category,Notes,In,Out\r\n") + line + QStringLiteral("\r\n"));
}

// A name starting with "-" gets the apostrophe, while the plain "Misc" row is written as it is.
// Type id 1 is expected as "Expense", and -72500 units as -7.25. The count and both amounts stay
// unprefixed numbers even though the Out amount is negative.
void TestReportCsv::categorySummaryWritesNamesAsText() {
    CategorySummaryRow formula;
    formula.name = QStringLiteral("-Misc");
    formula.typeId = 1;
    formula.count = 3;
    formula.outflow = Money::fromUnits(-72500);
    CategorySummaryRow plain = formula;
    plain.name = QStringLiteral("Misc");
    QCOMPARE(CategorySummaryCsv({formula, plain}), QStringLiteral("Category,Type,Count,In,Out\r\n"
                                                                  "'-Misc,Expense,3,0.00,-7.25\r\n"
                                                                  "Misc,Expense,3,0.00,-7.25\r\n"));
}

// The Text field "@home" is prefixed. The Integer (-3), Money (-4.50) and Float (-0.5) fields keep
// their minus signs as numbers. The "catid" field is an Integer, but its text callback supplies
// the written value "+Bonus", and that text is prefixed like any other text.
void TestReportCsv::listWritesTextAsTextAndNumbersAsNumbers() {
    Dataset list;
    list.setFields({
        DatasetField(QStringLiteral("notes"), FieldType::Text),
        DatasetField(QStringLiteral("days"), FieldType::Integer),
        DatasetField(QStringLiteral("catid"), FieldType::Integer).text([](const Dataset&, int, const QVariant&) {
            return QStringLiteral("+Bonus");
        }),
        DatasetField(QStringLiteral("amount"), FieldType::Money),
        DatasetField(QStringLiteral("rate"), FieldType::Float),
    });
    // The values follow the field order set above.
    list.appendRow(
        QVector<QVariant>{QStringLiteral("@home"), -3, 7, QVariant::fromValue(Money::fromUnits(-45000)), -0.5});
    // Each pair maps a field name to its column header, and the pairs give the column order of the
    // output.
    const QString csv = DatasetCsv(list, {{QStringLiteral("notes"), QStringLiteral("Notes")},
                                          {QStringLiteral("days"), QStringLiteral("Days")},
                                          {QStringLiteral("catid"), QStringLiteral("Category")},
                                          {QStringLiteral("amount"), QStringLiteral("Amount")},
                                          {QStringLiteral("rate"), QStringLiteral("Rate")}});
    QCOMPARE(csv, QStringLiteral("Notes,Days,Category,Amount,Rate\r\n'@home,-3,'+Bonus,-4.50,-0.5\r\n"));
}

QTEST_MAIN(TestReportCsv)
#include "tst_reportcsv.moc"
