/*
 * Tests that the SQLite schema code turns a database file into the layout the application expects.
 * Each test opens a new empty file in a temporary directory, may write an older or odd layout into
 * it, runs an upgrade, and compares the columns, indexes and rows read back against expected
 * lists. RecordingSchema records every statement the upgrade runs. Tests use that record to check
 * what an upgrade changed, and to show that a second upgrade changes nothing. Small helpers turn
 * columns, indexes, rows and field kinds into plain strings, so a failed comparison prints
 * readable values.
 */
#include "db/Connection.h"
#include "db/Statement.h"
#include "schema/ApplicationSchema.h"
#include "schema/SQLiteDBSchema.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Keeps every statement the upgrade issues, so a test sees exactly what changed the file.
class RecordingSchema : public TSQLiteDBSchema {
public:
    using TSQLiteDBSchema::TSQLiteDBSchema;
    // The statement is recorded before it runs, so a statement that fails still shows in the list.
    int Execute(const QString& statement) override {
        issued << statement;
        return TSQLiteDBSchema::Execute(statement);
    }
    // Tests clear this between two upgrades, so an empty list afterwards shows the second upgrade
    // found nothing to do.
    QStringList issued;
};

// "name TYPE", plus " pk" and " autoincrement" where they apply, in file order.
QStringList columnsOf(const Connection& connection, const QString& table) {
    QStringList result;
    for (const ColumnInfo& column : connection.columns(table)) {
        // The name and declared type are kept exactly as written in the file. Upper-case names
        // stay upper case, and a sized text keeps its size, as in "TEXT(51)".
        QString text = column.name + QLatin1Char(' ') + column.declaredType;
        if (column.primaryKey)
            text += QStringLiteral(" pk");
        if (column.autoIncrement)
            text += QStringLiteral(" autoincrement");
        result << text;
    }
    return result;
}

// "name(columns)" as the schema reads them back.
QStringList indexesOf(TSQLiteDBSchema& schema, const QString& table) {
    TUniStringList<TIndexDescription> indexes;
    schema.ReadIndexes(table, indexes);
    QStringList result;
    for (int i = 0; i < indexes.Count(); ++i)
        result << indexes.Objects(i)->Name + QLatin1Char('(') + indexes.Objects(i)->Columns + QLatin1Char(')');
    // Sorting makes the comparison independent of the order in which ReadIndexes returns indexes.
    // The expected lists in this file are therefore written in sorted order.
    result.sort();
    return result;
}

// Runs the query and turns each row into one string, with its cells joined by '|'. A NULL cell is
// spelled "NULL", so it is not mistaken for an empty string. For example, a schedule row with no
// end date reads "1|2024-02-01|NULL|3|0|500000|12|1|Rent|0".
QStringList rowsOf(Connection& connection, const QString& sql) {
    Statement query(connection, sql);
    QStringList rows;
    while (query.step()) {
        QStringList cells;
        for (int i = 0; i < query.columnCount(); ++i)
            cells << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Joins the numeric value of Kind and the Size with a slash, for example a text of size 51 ends in
// "/51". Both sides of a comparison become one string, so a mismatch of either part prints in
// full.
QString kindAndSize(const TFieldDescription& field) {
    return QStringLiteral("%1/%2").arg(int(field.Kind)).arg(field.Size);
}

// The transactions table as this program makes it, with the declared types of notes and reference given.
QString transactionsTable(const QString& notes, const QString& reference) {
    // %1 and %2 are filled in the order notes, reference. Callers pass outdated widths here to
    // force the upgrade to rebuild the table.
    return QStringLiteral("CREATE TABLE transactions (tid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,"
                          "tdate DATETIME,inflow MONEY,outflow MONEY,catid INTEGER,typeid TINYINT,atid INTEGER,"
                          "notes %1,reference %2,account TEXT(24));"
                          "CREATE INDEX tdate ON transactions (tdate); CREATE INDEX catid ON transactions (catid);"
                          "CREATE INDEX typeid ON transactions (typeid); CREATE INDEX atid ON transactions (atid);"
                          "CREATE INDEX reference ON transactions (reference);")
        .arg(notes, reference);
}

// The ids 4 and 9 leave gaps, which lets the counter test check that the next id is 10. Reference
// and account are not set, so they stay NULL.
const QString TwoTransactions =
    QStringLiteral("INSERT INTO transactions (tid, tdate, inflow, outflow, catid, typeid, atid, notes) VALUES "
                   "(4, '2024-01-05', 0, 125000, 3, 1, 0, 'Groceries for the week'),"
                   "(9, '2024-01-31', 25000000, 0, 7, 2, 0, 'Salary');");

// The transactions columns after any upgrade, as columnsOf prints them. Only tid is the
// auto-increment key, notes is widened to 51 and reference to 63.
const QStringList CurrentTransactionColumns{QStringLiteral("tid INTEGER pk autoincrement"),
                                            QStringLiteral("tdate DATETIME"),
                                            QStringLiteral("inflow MONEY"),
                                            QStringLiteral("outflow MONEY"),
                                            QStringLiteral("catid INTEGER"),
                                            QStringLiteral("typeid TINYINT"),
                                            QStringLiteral("atid INTEGER"),
                                            QStringLiteral("notes TEXT(51)"),
                                            QStringLiteral("reference TEXT(63)"),
                                            QStringLiteral("account TEXT(24)")};

// The primary key reads back as an index named "primarykey" on tid, even though the table declares
// the constraint as PrimaryKey.
const QStringList CurrentTransactionIndexes{QStringLiteral("atid(atid)"),      QStringLiteral("catid(catid)"),
                                            QStringLiteral("primarykey(tid)"), QStringLiteral("reference(reference)"),
                                            QStringLiteral("tdate(tdate)"),    QStringLiteral("typeid(typeid)")};

} // namespace

// Each test function, and each row of its data, runs against a new empty file made by init(). No
// test sees what another one left behind.
class TestSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    // QTest calls this before every test function and every data row, so each case gets its own
    // directory and its own file.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        const QString path = m_dir->filePath(QStringLiteral("budget.tvdb"));
        // The empty file has to exist before the connection opens it.
        Connection::createEmpty(path);
        m_connection = std::make_unique<Connection>();
        m_connection->open(path, QString());
    }
    // The connection is released first, so the file is closed before the directory holding it is
    // deleted.
    void cleanup() {
        m_connection.reset();
        m_dir.reset();
    }

    // The SQL text ColumnDefinition should write for each field kind, always with the column name
    // "col".
    void columnDefinitionNamesTheKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected");
        // A counter always becomes the auto-increment primary key, whatever size it has.
        QTest::newRow("a counter is the auto-increment primary key")
            << int(FieldKind::Counter) << 0
            << QStringLiteral("col INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT");
        QTest::newRow("an integer") << int(FieldKind::Integer) << 0 << QStringLiteral("col INTEGER");
        QTest::newRow("a tiny integer") << int(FieldKind::TinyInt) << 0 << QStringLiteral("col TINYINT");
        QTest::newRow("a float") << int(FieldKind::Float) << 0 << QStringLiteral("col FLOAT");
        QTest::newRow("money") << int(FieldKind::Money) << 0 << QStringLiteral("col MONEY");
        QTest::newRow("text carries its size") << int(FieldKind::Text) << 31 << QStringLiteral("col TEXT(31)");
        QTest::newRow("a date") << int(FieldKind::DateTime) << 0 << QStringLiteral("col DATETIME");
        // An unspecified kind with size 0 still comes out as text of 10 characters.
        QTest::newRow("an unspecified kind is short text")
            << int(FieldKind::Unspecified) << 0 << QStringLiteral("col TEXT(10)");
    }
    // Builds a field with only a name, a kind and a size, then calls the static ColumnDefinition
    // on it. No database is involved.
    void columnDefinitionNamesTheKind() {
        QFETCH(int, kind);
        QFETCH(int, size);
        QFETCH(QString, expected);
        TFieldDescription field;
        field.Name = QStringLiteral("col");
        field.Kind = FieldKind(kind);
        field.Size = size;
        QCOMPARE(TSQLiteDBSchema::ColumnDefinition(field), expected);
    }

    // Declared types, as other tools might write them, with the kind and size that reading them
    // back should give. Case and blanks in the type text must not matter.
    void declaredTypesReadBackAsKinds_data() {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("expected"); // kind/size
        const auto kind = [](FieldKind k, int size = 0) { return QStringLiteral("%1/%2").arg(int(k)).arg(size); };
        QTest::newRow("auto-increment key is a counter")
            << QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") << kind(FieldKind::Counter);
        // The kind comes from AUTOINCREMENT, not from PRIMARY KEY alone.
        QTest::newRow("a key without auto-increment is an integer")
            << QStringLiteral("INTEGER PRIMARY KEY") << kind(FieldKind::Integer);
        QTest::newRow("integer") << QStringLiteral("INTEGER") << kind(FieldKind::Integer);
        QTest::newRow("int in lower case") << QStringLiteral("int") << kind(FieldKind::Integer);
        // BIGINT is not read as an integer, while SMALLINT below is read as tiny.
        QTest::newRow("64-bit integer is unspecified") << QStringLiteral("BIGINT") << kind(FieldKind::Unspecified);
        QTest::newRow("tiny integer") << QStringLiteral("TINYINT") << kind(FieldKind::TinyInt);
        QTest::newRow("16-bit integer counts as tiny") << QStringLiteral("SMALLINT") << kind(FieldKind::TinyInt);
        QTest::newRow("money") << QStringLiteral("MONEY") << kind(FieldKind::Money);
        QTest::newRow("money in lower case") << QStringLiteral("money") << kind(FieldKind::Money);
        // Other tools keep plain amounts in these, not ten-thousandths.
        QTest::newRow("float") << QStringLiteral("FLOAT") << kind(FieldKind::Float);
        QTest::newRow("real in lower case") << QStringLiteral("real") << kind(FieldKind::Float);
        QTest::newRow("double") << QStringLiteral("DOUBLE") << kind(FieldKind::Float);
        QTest::newRow("double precision") << QStringLiteral("Double Precision") << kind(FieldKind::Float);
        QTest::newRow("currency") << QStringLiteral("CURRENCY") << kind(FieldKind::Float);
        // The precision in parentheses is ignored, and the column still reads as float.
        QTest::newRow("decimal") << QStringLiteral("DECIMAL(19,4)") << kind(FieldKind::Float);
        QTest::newRow("numeric") << QStringLiteral("numeric") << kind(FieldKind::Float);
        QTest::newRow("sized text") << QStringLiteral("TEXT(51)") << kind(FieldKind::Text, 51);
        QTest::newRow("sized text with blanks") << QStringLiteral("text ( 63 )") << kind(FieldKind::Text, 63);
        QTest::newRow("varchar is text") << QStringLiteral("VARCHAR(20)") << kind(FieldKind::Text, 20);
        QTest::newRow("unbounded text is unspecified") << QStringLiteral("TEXT") << kind(FieldKind::Unspecified);
        // CHAR keeps its size of 10, but its kind is unspecified rather than text.
        QTest::newRow("fixed-length text is unspecified")
            << QStringLiteral("CHAR(10)") << kind(FieldKind::Unspecified, 10);
        QTest::newRow("date-time") << QStringLiteral("DATETIME") << kind(FieldKind::DateTime);
        QTest::newRow("date") << QStringLiteral("DATE") << kind(FieldKind::DateTime);
        QTest::newRow("bytes are unspecified") << QStringLiteral("BLOB") << kind(FieldKind::Unspecified);
        // An empty type makes the column declared with a name only.
        QTest::newRow("a column without type is unspecified") << QString() << kind(FieldKind::Unspecified);
    }
    void declaredTypesReadBackAsKinds() {
        QFETCH(QString, declared);
        QFETCH(QString, expected);
        // The column under test comes second, behind a plain INTEGER column, so it is always at
        // index 1. Its quoted name contains a blank and mixed case.
        m_connection->execute(QStringLiteral("CREATE TABLE probe (Other INTEGER, \"Some Column\" %1)").arg(declared));
        TSQLiteDBSchema schema(*m_connection);
        TUniStringList<TFieldDescription> fields;
        // The table is asked for as "PROBE" although it was made as "probe", so the lookup has to
        // ignore case.
        schema.ReadFields(QStringLiteral("PROBE"), fields);
        QCOMPARE(fields.Count(), 2);
        // The list key keeps the name exactly as the file has it, while the field's Name is
        // expected in lower case.
        QCOMPARE(fields.Strings(1), QStringLiteral("Some Column"));
        QCOMPARE(fields.Objects(1)->Name, QStringLiteral("some column"));
        QCOMPARE(kindAndSize(*fields.Objects(1)), expected);
    }

    // Upgrading an empty file has to create everything, and upgrading it again has to create
    // nothing.
    void aNewFileGetsEveryTableKeyAndIndex() {
        RecordingSchema schema(*m_connection);
        schema.Upgrade(TApplicationSchema());

        QCOMPARE(schema.issued.size(), 10); // four tables, six indexes
        QCOMPARE(schema.issued.first(),
                 QStringLiteral("CREATE TABLE categories (catid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY "
                                "AUTOINCREMENT,name TEXT(31),typeid TINYINT,color TEXT(15),backcolor TEXT(15))"));
        // The recorded statements include the index of catimle as well as the tables.
        QVERIFY(schema.issued.contains(QStringLiteral("CREATE INDEX vorder ON catimle (vorder)")));
        QCOMPARE(m_connection->tableNames(), (QStringList{QStringLiteral("categories"), QStringLiteral("catimle"),
                                                          QStringLiteral("schedule"), QStringLiteral("transactions")}));

        // The columns of transactions come out in exactly the expected order, including the pk and
        // autoincrement flags on tid.
        QCOMPARE(columnsOf(*m_connection, QStringLiteral("transactions")), CurrentTransactionColumns);
        QCOMPARE(indexesOf(schema, QStringLiteral("transactions")), CurrentTransactionIndexes);
        QCOMPARE(indexesOf(schema, QStringLiteral("catimle")),
                 (QStringList{QStringLiteral("primarykey(cilid)"), QStringLiteral("vorder(vorder)")}));
        QCOMPARE(indexesOf(schema, QStringLiteral("categories")), QStringList{QStringLiteral("primarykey(catid)")});
        QCOMPARE(indexesOf(schema, QStringLiteral("schedule")), QStringList{QStringLiteral("primarykey(atid)")});

        // What the file holds now reads back as exactly the expected kinds and sizes.
        const TApplicationSchema expected;
        TUniStringList<TTableStructure> found;
        schema.ReadSchema(found);
        QCOMPARE(found.Count(), 4);
        for (int t = 0; t < expected.Tables.Count(); ++t) {
            const TTableStructure& wanted = *expected.Tables.Objects(t);
            // Tables are matched by name, so the order in which ReadSchema lists them does not
            // matter. Fields, however, must match position by position.
            const int at = found.IndexOf(wanted.Name);
            QVERIFY(at >= 0);
            const TTableStructure& read = *found.Objects(at);
            QCOMPARE(read.Fields.Count(), wanted.Fields.Count());
            for (int f = 0; f < wanted.Fields.Count(); ++f) {
                QCOMPARE(read.Fields.Objects(f)->Name, wanted.Fields.Objects(f)->Name);
                QCOMPARE(kindAndSize(*read.Fields.Objects(f)), kindAndSize(*wanted.Fields.Objects(f)));
            }
        }

        // A second upgrade on a file that is already current must run no statement at all.
        schema.issued.clear();
        schema.Upgrade(TApplicationSchema());
        QCOMPARE(schema.issued, QStringList());
    }

    // Each row sets up an older layout with some data and says which table to check. It gives a
    // query whose output must survive the upgrade, plus the columns and indexes the table must end
    // with.
    void anOlderLayoutIsUpgradedKeepingItsRows_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("indexes");

        const QString transactions = QStringLiteral("transactions");
        const QString transactionRows =
            QStringLiteral("SELECT tid, tdate, inflow, outflow, catid, notes FROM transactions "
                           "ORDER BY tid");
        const QStringList keptRows{QStringLiteral("4|2024-01-05|0|125000|3|Groceries for the week"),
                                   QStringLiteral("9|2024-01-31|25000000|0|7|Salary")};

        // Only the width of notes differs from the current layout. The rows must come through the
        // change with their values intact.
        QTest::newRow("notes of 50 characters become 51")
            << transactionsTable(QStringLiteral("TEXT(50)"), QStringLiteral("TEXT(63)")) + TwoTransactions
            << transactions << transactionRows << keptRows << CurrentTransactionColumns << CurrentTransactionIndexes;

        QTest::newRow("a reference of 51 characters becomes 63")
            << transactionsTable(QStringLiteral("TEXT(51)"), QStringLiteral("TEXT(51)")) + TwoTransactions
            << transactions << transactionRows << keptRows << CurrentTransactionColumns << CurrentTransactionIndexes;

        // Columns added to a table must be NULL in the rows that were already there. The missing
        // indexes must be created as well.
        QTest::newRow("missing reference and account are added empty")
            << QStringLiteral("CREATE TABLE transactions (tid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,"
                              "tdate DATETIME,inflow MONEY,outflow MONEY,catid INTEGER,typeid TINYINT,atid INTEGER,"
                              "notes TEXT(51)); CREATE INDEX tdate ON transactions (tdate);") +
                   TwoTransactions
            << transactions
            << QStringLiteral("SELECT tid, notes, reference IS NULL, account IS NULL FROM transactions ORDER BY tid")
            << QStringList{QStringLiteral("4|Groceries for the week|1|1"), QStringLiteral("9|Salary|1|1")}
            << CurrentTransactionColumns << CurrentTransactionIndexes;

        // The index name tdate is already taken, but on catid. The upgrade must notice the wrong
        // column and make the index again on tdate.
        QTest::newRow("an index tdate on another column is made again on tdate")
            << transactionsTable(QStringLiteral("TEXT(51)"), QStringLiteral("TEXT(63)"))
                       .replace(QStringLiteral("tdate ON transactions (tdate)"),
                                QStringLiteral("tdate ON transactions (catid)")) +
                   TwoTransactions
            << transactions << transactionRows << keptRows << CurrentTransactionColumns << CurrentTransactionIndexes;

        // The upgrade moves the key of schedule from catid to atid while keeping catid's values.
        // notes TEXT(50) stays as it is, which shows that 50 is the width schedule expects.
        QTest::newRow("an auto-increment catid of schedule becomes a plain integer")
            << QStringLiteral("CREATE TABLE schedule (atid INTEGER,tnext DATETIME,tend DATETIME,stype TINYINT,"
                              "inflow MONEY,outflow MONEY,catid INTEGER PRIMARY KEY AUTOINCREMENT,typeid TINYINT,"
                              "notes TEXT(50),hold TINYINT);"
                              "INSERT INTO schedule VALUES (1, '2024-02-01', NULL, 3, 0, 500000, 12, 1, 'Rent', 0),"
                              "(2, '2024-02-15', '2024-12-15', 5, 10000, 0, 20, 2, 'Bonus', 1);")
            << QStringLiteral("schedule")
            << QStringLiteral("SELECT atid, tnext, tend, stype, inflow, outflow, catid, typeid, notes, hold "
                              "FROM schedule ORDER BY atid")
            << QStringList{QStringLiteral("1|2024-02-01|NULL|3|0|500000|12|1|Rent|0"),
                           QStringLiteral("2|2024-02-15|2024-12-15|5|10000|0|20|2|Bonus|1")}
            << QStringList{QStringLiteral("atid INTEGER pk autoincrement"),
                           QStringLiteral("tnext DATETIME"),
                           QStringLiteral("tend DATETIME"),
                           QStringLiteral("stype TINYINT"),
                           QStringLiteral("inflow MONEY"),
                           QStringLiteral("outflow MONEY"),
                           QStringLiteral("catid INTEGER"),
                           QStringLiteral("typeid TINYINT"),
                           QStringLiteral("notes TEXT(50)"),
                           QStringLiteral("hold TINYINT")}
            << QStringList{QStringLiteral("primarykey(atid)")};

        // memo and bydate are unknown to the application schema, yet they must survive the
        // rebuild. memo must also keep its place right after tdate.
        QTest::newRow("extra columns, extra indexes and the key survive a rebuild")
            << QStringLiteral(
                   "CREATE TABLE transactions (tid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,"
                   "tdate DATETIME,memo TEXT(200),inflow MONEY,outflow MONEY,catid INTEGER,typeid TINYINT,"
                   "atid INTEGER,notes TEXT(50),reference TEXT(63),account TEXT(24));"
                   "CREATE INDEX bydate ON transactions (tdate, catid);"
                   "INSERT INTO transactions (tid, tdate, memo, notes) VALUES (5, '2024-03-01', 'kept', 'x');")
            << transactions << QStringLiteral("SELECT tid, tdate, memo, notes FROM transactions")
            << QStringList{QStringLiteral("5|2024-03-01|kept|x")}
            << QStringList{QStringLiteral("tid INTEGER pk autoincrement"),
                           QStringLiteral("tdate DATETIME"),
                           QStringLiteral("memo TEXT(200)"),
                           QStringLiteral("inflow MONEY"),
                           QStringLiteral("outflow MONEY"),
                           QStringLiteral("catid INTEGER"),
                           QStringLiteral("typeid TINYINT"),
                           QStringLiteral("atid INTEGER"),
                           QStringLiteral("notes TEXT(51)"),
                           QStringLiteral("reference TEXT(63)"),
                           QStringLiteral("account TEXT(24)")}
            << QStringList{QStringLiteral("atid(atid)"),           QStringLiteral("bydate(tdate,catid)"),
                           QStringLiteral("catid(catid)"),         QStringLiteral("primarykey(tid)"),
                           QStringLiteral("reference(reference)"), QStringLiteral("tdate(tdate)"),
                           QStringLiteral("typeid(typeid)")};

        // A REAL inflow is scaled to ten-thousandths: 2500.25 becomes 25002500. The MONEY outflow
        // of 7 beside it is left as 7, because that column is already MONEY.
        QTest::newRow("a real inflow is converted while the money outflow beside it is kept")
            << transactionsTable(QStringLiteral("TEXT(51)"), QStringLiteral("TEXT(63)"))
                       .replace(QStringLiteral("inflow MONEY"), QStringLiteral("inflow REAL")) +
                   QStringLiteral("INSERT INTO transactions (tid, tdate, inflow, outflow, catid, notes) VALUES "
                                  "(4, '2024-01-05', 0, 125000, 3, 'Groceries for the week'),"
                                  "(9, '2024-01-31', 2500.25, 7, 7, 'Salary');")
            << transactions << transactionRows
            << QStringList{QStringLiteral("4|2024-01-05|0|125000|3|Groceries for the week"),
                           QStringLiteral("9|2024-01-31|25002500|7|7|Salary")}
            << CurrentTransactionColumns << CurrentTransactionIndexes;

        // The tid 7 row is inserted and then deleted, so the next insert gets 8 from the counter.
        // After the rebuild the table is named in lower case. Columns that are left alone keep
        // their upper-case names, and only the re-declared notes becomes lower case.
        QTest::newRow("a table in upper case is rebuilt under the program's name with its counter")
            << QStringLiteral("CREATE TABLE TRANSACTIONS (TID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,"
                              "TDATE DATETIME,INFLOW MONEY,OUTFLOW MONEY,CATID INTEGER,TYPEID TINYINT,ATID INTEGER,"
                              "NOTES TEXT(50),REFERENCE TEXT(63),ACCOUNT TEXT(24));"
                              "CREATE INDEX TDATE ON TRANSACTIONS (TDATE);"
                              "INSERT INTO TRANSACTIONS (TID, NOTES) VALUES (7, 'x'); DELETE FROM TRANSACTIONS;"
                              "INSERT INTO TRANSACTIONS (NOTES) VALUES ('after seven');")
            << transactions << QStringLiteral("SELECT tid, notes FROM transactions")
            << QStringList{QStringLiteral("8|after seven")}
            << QStringList{QStringLiteral("TID INTEGER pk autoincrement"),
                           QStringLiteral("TDATE DATETIME"),
                           QStringLiteral("INFLOW MONEY"),
                           QStringLiteral("OUTFLOW MONEY"),
                           QStringLiteral("CATID INTEGER"),
                           QStringLiteral("TYPEID TINYINT"),
                           QStringLiteral("ATID INTEGER"),
                           QStringLiteral("notes TEXT(51)"),
                           QStringLiteral("REFERENCE TEXT(63)"),
                           QStringLiteral("ACCOUNT TEXT(24)")}
            << CurrentTransactionIndexes;
    }
    void anOlderLayoutIsUpgradedKeepingItsRows() {
        QFETCH(QString, setup);
        QFETCH(QString, table);
        QFETCH(QString, query);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, indexes);
        m_connection->execute(setup);
        // A table the application schema does not know about. It must keep its row, stay in the
        // table list, and never be named in any statement the upgrade runs.
        m_connection->execute(QStringLiteral("CREATE TABLE extra (x TEXT(5)); INSERT INTO extra VALUES ('mine');"));

        RecordingSchema schema(*m_connection);
        schema.Upgrade(TApplicationSchema());

        QCOMPARE(rowsOf(*m_connection, query), rows);
        QCOMPARE(columnsOf(*m_connection, table), columns);
        QCOMPARE(indexesOf(schema, table), indexes);
        QCOMPARE(rowsOf(*m_connection, QStringLiteral("SELECT x FROM extra")), QStringList{QStringLiteral("mine")});
        QCOMPARE(m_connection->tableNames(),
                 (QStringList{QStringLiteral("categories"), QStringLiteral("catimle"), QStringLiteral("extra"),
                              QStringLiteral("schedule"), QStringLiteral("transactions")}));
        // Whatever the upgrade did, no transaction may be left open afterwards.
        QVERIFY(!m_connection->inTransaction());
        for (const QString& statement : std::as_const(schema.issued))
            QVERIFY2(!statement.contains(QStringLiteral("extra")), qPrintable(statement));

        schema.issued.clear();
        schema.Upgrade(TApplicationSchema());
        QCOMPARE(schema.issued, QStringList());
    }

    // Pairs of declared types that all read as float. Both amount columns must be converted to
    // ten-thousandths whatever the pair.
    void plainAmountsBecomeTenThousandths_data() {
        QTest::addColumn<QString>("inflowType");
        QTest::addColumn<QString>("outflowType");
        QTest::newRow("real inflow and float outflow") << QStringLiteral("REAL") << QStringLiteral("FLOAT");
        QTest::newRow("double precision in lower case")
            << QStringLiteral("double precision") << QStringLiteral("double");
        QTest::newRow("decimal and numeric") << QStringLiteral("DECIMAL(19,4)") << QStringLiteral("NUMERIC");
        QTest::newRow("currency") << QStringLiteral("CURRENCY") << QStringLiteral("currency");
    }
    void plainAmountsBecomeTenThousandths() {
        QFETCH(QString, inflowType);
        QFETCH(QString, outflowType);
        // Rows 1 to 4 mix fractions, whole numbers and NULLs. The recursive query then adds ids 11
        // to 20 with an inflow of 0.1 each, so 4 + 10 = 14 rows in all.
        m_connection->execute(
            transactionsTable(QStringLiteral("TEXT(51)"), QStringLiteral("TEXT(63)"))
                .replace(QStringLiteral("inflow MONEY,outflow MONEY"),
                         QStringLiteral("inflow %1,outflow %2").arg(inflowType, outflowType)) +
            QStringLiteral("INSERT INTO transactions (tid, inflow, outflow) VALUES "
                           "(1, 12.5, 7), (2, 0.1, NULL), (3, NULL, 0.1), (4, 7, 12.5);"
                           "WITH RECURSIVE n(i) AS (SELECT 11 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                           "INSERT INTO transactions (tid, inflow) SELECT i, 0.1 FROM n;"));

        RecordingSchema schema(*m_connection);
        schema.Upgrade(TApplicationSchema());

        QCOMPARE(columnsOf(*m_connection, QStringLiteral("transactions")), CurrentTransactionColumns);
        QCOMPARE(indexesOf(schema, QStringLiteral("transactions")), CurrentTransactionIndexes);
        // Every converted amount is stored as an integer: 12.5 becomes 125000, 7 becomes 70000 and
        // 0.1 becomes 1000. A NULL stays NULL in both columns.
        QCOMPARE(rowsOf(*m_connection, QStringLiteral("SELECT tid, inflow, typeof(inflow), outflow, typeof(outflow) "
                                                      "FROM transactions WHERE tid < 10 ORDER BY tid")),
                 (QStringList{QStringLiteral("1|125000|integer|70000|integer"),
                              QStringLiteral("2|1000|integer|NULL|null"), QStringLiteral("3|NULL|null|1000|integer"),
                              QStringLiteral("4|70000|integer|125000|integer")}));
        QCOMPARE(rowsOf(*m_connection, QStringLiteral("SELECT count(*) FROM transactions")),
                 QStringList{QStringLiteral("14")});

        // Reads the stored integers back as amounts through money(). Row 3 has a NULL inflow,
        // which money() reads as 0.00.
        Statement amounts(*m_connection, QStringLiteral("SELECT inflow FROM transactions WHERE tid < 10 ORDER BY tid"));
        QStringList read;
        while (amounts.step())
            read << QString::number(amounts.money(0).toDouble(), 'f', 2);
        QCOMPARE(read, (QStringList{QStringLiteral("12.50"), QStringLiteral("0.10"), QStringLiteral("0.00"),
                                    QStringLiteral("7.00")}));

        // The ten converted 0.1 inflows are 1000 each, so their sum is exactly 10000 and is
        // returned as a 64-bit integer, not as a floating value.
        Statement total(*m_connection, QStringLiteral("SELECT sum(inflow) FROM transactions WHERE tid > 10"));
        QVERIFY(total.step());
        QCOMPARE(total.value(0).typeId(), QMetaType::LongLong);
        QCOMPARE(total.money(0).units(), qint64(10000));

        schema.issued.clear();
        schema.Upgrade(TApplicationSchema());
        QCOMPARE(schema.issued, QStringList());
    }

    // The layout is current apart from upper-case names, index names in other cases, and ACCOUNT
    // moved to the second place. None of these may trigger any change to transactions.
    void namesInUpperCaseOrAnotherOrderCauseNoChange() {
        m_connection->execute(
            QStringLiteral("CREATE TABLE TRANSACTIONS (TID INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,"
                           "ACCOUNT TEXT(24),TDATE DATETIME,INFLOW MONEY,OUTFLOW MONEY,CATID INTEGER,TYPEID TINYINT,"
                           "ATID INTEGER,NOTES TEXT(51),REFERENCE TEXT(63));"
                           "CREATE INDEX TDATE ON TRANSACTIONS (TDATE); CREATE INDEX CatId ON TRANSACTIONS (CATID);"
                           "CREATE INDEX TYPEID ON TRANSACTIONS (TYPEID); CREATE INDEX ATID ON TRANSACTIONS (ATID);"
                           "CREATE INDEX REFERENCE ON TRANSACTIONS (REFERENCE);"));
        RecordingSchema schema(*m_connection);
        schema.Upgrade(TApplicationSchema());
        QCOMPARE(schema.issued.size(), 4); // the three other tables and the index of catimle
        for (const QString& statement : std::as_const(schema.issued))
            QVERIFY2(!statement.contains(QStringLiteral("transactions"), Qt::CaseInsensitive), qPrintable(statement));
    }

    // Before the upgrade the highest tid is 9, so every row expects the next insert to get 10.
    void aRebuildKeepsTheCounterPastDeletedRows_data() {
        QTest::addColumn<QString>("remove");
        QTest::addColumn<qint64>("nextId");
        QTest::newRow("the last row deleted") << QStringLiteral("DELETE FROM transactions WHERE tid = 9") << qint64(10);
        // With no rows left, the next id can only stay at 10 if the counter itself survives the
        // rebuild.
        QTest::newRow("every row deleted") << QStringLiteral("DELETE FROM transactions") << qint64(10);
        // A statement that deletes nothing, for the case where no row is removed.
        QTest::newRow("no row deleted") << QStringLiteral("SELECT 1") << qint64(10);
    }
    void aRebuildKeepsTheCounterPastDeletedRows() {
        QFETCH(QString, remove);
        QFETCH(qint64, nextId);
        // notes TEXT(50) forces transactions to be rebuilt.
        m_connection->execute(transactionsTable(QStringLiteral("TEXT(50)"), QStringLiteral("TEXT(63)")) +
                              TwoTransactions);
        m_connection->execute(remove);
        TSQLiteDBSchema schema(*m_connection);
        schema.Upgrade(TApplicationSchema());
        m_connection->execute(QStringLiteral("INSERT INTO transactions (notes) VALUES ('new')"));
        QCOMPARE(m_connection->lastInsertId(), nextId);
        // After the rebuild, exactly one table holds a counter entry.
        QCOMPARE(rowsOf(*m_connection, QStringLiteral("SELECT count(*) FROM sqlite_sequence")),
                 QStringList{QStringLiteral("1")});
    }

    void aFailedRebuildLeavesTheTableAsItWas() {
        // Two schedules share atid 1, so atid cannot become the key.
        const QString setup = QStringLiteral(
            "CREATE TABLE schedule (atid INTEGER,tnext DATETIME,catid INTEGER PRIMARY KEY AUTOINCREMENT);"
            "INSERT INTO schedule VALUES (1, '2024-02-01', 12), (1, '2024-03-01', 13);");
        m_connection->execute(setup);
        const QStringList before = columnsOf(*m_connection, QStringLiteral("schedule"));
        TSQLiteDBSchema schema(*m_connection);
        // The duplicate atid makes the rebuild fail with a DbError. The checks below then show
        // that the failure left no trace.
        QVERIFY_THROWS_EXCEPTION(DbError, schema.Upgrade(TApplicationSchema()));
        QCOMPARE(columnsOf(*m_connection, QStringLiteral("schedule")), before);
        QCOMPARE(rowsOf(*m_connection, QStringLiteral("SELECT atid, tnext, catid FROM schedule ORDER BY catid")),
                 (QStringList{QStringLiteral("1|2024-02-01|12"), QStringLiteral("1|2024-03-01|13")}));
        QVERIFY(!m_connection->inTransaction());
        // A failed rebuild must not leave its working table behind.
        QVERIFY(!m_connection->tableNames().contains(QStringLiteral("tv_rebuild_schedule")));
    }

    void aTableThatCannotBeMadeCompletelyDoesNotStopTheOthers() {
        // A table named like an index of transactions makes that CREATE INDEX fail.
        m_connection->execute(QStringLiteral("CREATE TABLE catid (x INTEGER)"));
        TSQLiteDBSchema schema(*m_connection);
        // The failing index must not throw out of Upgrade, and the other tables must still be
        // made.
        schema.Upgrade(TApplicationSchema());
        const QStringList tables = m_connection->tableNames();
        QVERIFY(tables.contains(QStringLiteral("transactions")));
        QVERIFY(tables.contains(QStringLiteral("catimle")));
        QCOMPARE(indexesOf(schema, QStringLiteral("catimle")),
                 (QStringList{QStringLiteral("primarykey(cilid)"), QStringLiteral("vorder(vorder)")}));
        // Only the key and tdate exist on transactions: no index is made after the failing catid
        // one. catimle, checked above, is complete all the same.
        QCOMPARE(indexesOf(schema, QStringLiteral("transactions")),
                 (QStringList{QStringLiteral("primarykey(tid)"), QStringLiteral("tdate(tdate)")}));
    }

    void recreatingAnIndexDropsItFirstButNeverThePrimaryKey() {
        RecordingSchema schema(*m_connection);
        schema.Upgrade(TApplicationSchema());
        schema.issued.clear();
        // Asking to drop the primary key index must run no statement at all.
        schema.DropIndex(QStringLiteral("transactions"), QStringLiteral("PrimaryKey"));
        QCOMPARE(schema.issued, QStringList());

        TIndexDescription index;
        index.Name = QStringLiteral("tdate");
        index.Columns = QStringLiteral("tdate,catid");
        // With true as the last argument, the existing index is dropped first and then created
        // again with the new columns, in that order.
        schema.CreateIndex(QStringLiteral("transactions"), index, true);
        QCOMPARE(schema.issued, (QStringList{QStringLiteral("DROP INDEX tdate"),
                                             QStringLiteral("CREATE INDEX tdate ON transactions (tdate,catid)")}));
        QVERIFY(indexesOf(schema, QStringLiteral("transactions")).contains(QStringLiteral("tdate(tdate,catid)")));

        // Dropping an index that is not there is ignored; the creation still runs.
        index.Name = QStringLiteral("bynotes");
        // No index bynotes exists, so the drop that comes first has nothing to remove.
        index.Columns = QStringLiteral("notes");
        schema.CreateIndex(QStringLiteral("transactions"), index, true);
        QVERIFY(indexesOf(schema, QStringLiteral("transactions")).contains(QStringLiteral("bynotes(notes)")));
    }

private:
    // Both are made in init() and released in cleanup(), so they exist only while one test runs.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Connection> m_connection;
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
