/*
 * Builds a budget of many transactions, damages its file on disk in chosen ways, and checks that
 * repair copies into a new file exactly the rows that still read, reports the tid ranges it lost,
 * and leaves the damaged file byte for byte as it was. The helpers read the SQLite file format
 * directly: pageSizeOf takes the page size from the header, and tableLeafPages finds the table
 * leaf pages to damage. rowsOnIntactPages builds the expected result by looking up each written
 * tid alone on the damaged file, and allRows reads a whole table for comparison. Each test
 * function gets a fresh temporary directory from init.
 */
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/TransactionGuard.h"
#include "filecheck/BudgetRepair.h"
#include "schema/ApplicationSchema.h"
#include "BudgetFixtures.h"
#include "CliRun.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace {

// Enough rows for the transactions table to span well over 20 leaf pages, which the damage tests
// verify before they damage anything.
constexpr int Transactions = 3000;

using Rows = std::map<qint64, QStringList>;

// Every column of transactions that the comparisons cover, with tid first so that allRows can key
// each row by column 0.
const QString Columns = QStringLiteral("tid, tdate, inflow, outflow, catid, typeid, atid, notes, reference, account");

// Turns each column into text, so rows compare as string lists and a NULL compares as an empty
// string.
QStringList rowValues(const Statement& row) {
    QStringList values;
    for (int c = 0; c < row.columnCount(); ++c)
        values << row.value(c).toString();
    return values;
}

// Every transaction, by its id.
Rows allRows(Connection& budget) {
    Rows rows;
    // A full scan touches every page of the table, so this is used only on sound or repaired
    // files; the map keys the rows by tid.
    Statement read(budget, QStringLiteral("SELECT %1 FROM transactions ORDER BY tid").arg(Columns));
    while (read.step())
        rows[read.integer(0)] = rowValues(read);
    return rows;
}

// The transactions whose page still reads: each looked up alone, which reads only the pages on its way.
Rows rowsOnIntactPages(const QString& path, const Rows& written, const QString& password = QString()) {
    Connection damaged;
    // The password is only needed for the encrypted test; the file is opened for salvage, not with
    // open, because its pages are damaged.
    damaged.openForSalvage(path, password, BudgetFileOwner());
    Rows rows;
    for (const auto& entry : written) {
        // A lookup that throws DbError leaves that tid out, and so does one whose step finds no
        // row.
        try {
            // Prepared inside the try, so a failure while preparing is caught just like one while
            // stepping.
            Statement read(damaged, QStringLiteral("SELECT %1 FROM transactions WHERE tid = :tid").arg(Columns));
            read.bindInt(QStringLiteral(":tid"), entry.first);
            if (read.step())
                rows[entry.first] = rowValues(read);
        } catch (const DbError&) {
        }
    }
    return rows;
}

// The page size the file's header gives.
int pageSizeOf(const QByteArray& file) {
    // Bytes 16 and 17 of the header hold the page size, high byte first, where 1 stands for 65536
    // because that does not fit in two bytes; for example, 0x10 then 0x00 gives 4096.
    const int size = quint8(file[16]) << 8 | quint8(file[17]);
    return size == 1 ? 65536 : size;
}

// The offsets of the pages that hold rows of a table (b-tree leaf pages), in file order.
std::vector<qint64> tableLeafPages(const QByteArray& file) {
    const int pageSize = pageSizeOf(file);
    std::vector<qint64> pages;
    // Starts at the second page: page 1 begins with the 100-byte file header, so its first byte is
    // no page type; the bound keeps a short last page out.
    for (qint64 offset = pageSize; offset + pageSize <= file.size(); offset += pageSize) {
        // The first byte of a page gives its kind.
        if (quint8(file[offset]) == 0x0d)
            pages.push_back(offset);
    }
    return pages;
}

} // namespace

// Repairing a damaged budget saves every row that still reads into a new budget and says what it lost; the damaged
// file stays as it was.
class TestRepair : public QObject {
    Q_OBJECT

private:
    // Replaced by init before each test function, so one test's files never meet another's.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString file(const char* name) const { return m_dir->filePath(QString::fromUtf8(name)); }

    // A budget of Transactions transactions over many pages, encrypted when password is given; what it holds.
    Rows makeBudget(const QString& path, const QString& password = QString()) {
        BudgetFixtures::createBudget(path, password);
        Connection budget;
        budget.open(path, password);
        // These two categories are the ones the command-line test expects to see reported as 2
        // rows saved.
        budget.execute(
            QStringLiteral("INSERT INTO categories (name, typeid, color, backcolor) VALUES "
                           "('Groceries', 1, 'clWindowText', 'clWindow'), ('Salary', 2, 'clNavy', 'clWindow')"));
        // All inserts go into one transaction, which is committed before the rows are read back.
        TransactionGuard transaction(budget);
        Statement insert(budget,
                         QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, "
                                        "notes, reference, account) VALUES (:tdate, 0, :outflow, 1, 1, 0, "
                                        ":notes, :reference, 'Giro')"));
        for (int i = 0; i < Transactions; ++i) {
            // i / 3 puts three transactions on each day: rows 0 to 2 on 1 January 2020, rows 3 to
            // 5 on the 2nd, and so on over 1000 days.
            insert.bindDate(QStringLiteral(":tdate"), QDate(2020, 1, 1).addDays(i / 3));
            insert.bindInt(QStringLiteral(":outflow"), 10000 + i);
            // Long notes make the rows wide enough to spread over many pages.
            insert.bindText(QStringLiteral(":notes"), QStringLiteral("Market stall number %1 on the square").arg(i));
            insert.bindText(QStringLiteral(":reference"), QStringLiteral("REF-%1").arg(i));
            insert.exec();
        }
        transaction.commit();
        // Returns what the file holds after reading it back, so that later comparisons use the
        // stored form.
        return allRows(budget);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void repairSavesEveryRowOfTheIntactPages_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("a page of rows zeroed") << QStringLiteral("zeroed");
        QTest::newRow("the bytes of a page's cell pointers flipped") << QStringLiteral("flipped");
        QTest::newRow("the file cut short in the middle") << QStringLiteral("cut");
        QTest::newRow("two pages of rows zeroed") << QStringLiteral("two");
    }
    void repairSavesEveryRowOfTheIntactPages() {
        QFETCH(QString, damage);
        const QString budget = file("home.tvdb");
        const Rows written = makeBudget(budget);
        QCOMPARE(int(written.size()), Transactions);
        QByteArray bytes = BudgetFixtures::readBytes(budget);
        const std::vector<qint64> leaves = tableLeafPages(bytes);
        // With more than 20 leaves, the damaged pages at a quarter and at half of the list have
        // intact leaves on both sides.
        QVERIFY(leaves.size() > 20);
        const int pageSize = pageSizeOf(bytes);
        // The middle leaf: with 40 leaves this is index 20, and the second page damaged in the
        // 'two' case is index 10.
        const qint64 middle = leaves[leaves.size() / 2];
        if (damage == QLatin1String("zeroed") || damage == QLatin1String("two")) {
            bytes.replace(middle, pageSize, QByteArray(pageSize, '\0'));
            if (damage == QLatin1String("two"))
                bytes.replace(leaves[leaves.size() / 4], pageSize, QByteArray(pageSize, '\0'));
        } else if (damage == QLatin1String("flipped")) {
            // A leaf page header takes 8 bytes and is followed by its array of 2-byte cell
            // pointers, so inverting these 64 bytes garbles the first 32 pointers.
            for (qint64 i = middle + 8; i < middle + 72; ++i)
                bytes[i] = char(~bytes[i]);
        } else {
            // Cutting the file at the middle leaf drops that page and every page after it.
            bytes.truncate(middle);
        }
        BudgetFixtures::writeBytes(budget, bytes);
        const Rows intact = rowsOnIntactPages(budget, written);
        // The damage must lose some rows but not all of them, or the comparison below would prove
        // nothing.
        QVERIFY(!intact.empty());
        QVERIFY(intact.size() < written.size());

        const QString repaired = file("home-repaired.tvdb");
        const std::vector<TableSalvage> salvaged = RepairBudget(budget, QString(), repaired);
        // Repair must not write to the damaged file.
        QCOMPARE(BudgetFixtures::readBytes(budget), bytes);
        Connection result;
        result.open(repaired, QString());
        // The repaired file holds exactly the rows that could be read one by one, no more and no
        // fewer.
        QCOMPARE(allRows(result), intact);
        // The new file is stamped with the budget application id.
        QCOMPARE(result.applicationId(), BudgetApplicationId);
        bool toldTransactions = false;
        // Only the report for transactions is checked: its saved count must equal the intact rows,
        // and it must name at least one lost range.
        for (const TableSalvage& table : salvaged) {
            if (table.table != QLatin1String("transactions"))
                continue;
            toldTransactions = true;
            QCOMPARE(table.saved, qint64(intact.size()));
            QVERIFY(!table.lost.empty());
            // Every row that was lost lies in a range said to be lost.
            for (const auto& entry : written) {
                if (intact.count(entry.first))
                    continue;
                bool inRange = false;
                // lost holds inclusive pairs of first and last tid.
                for (const auto& [first, last] : table.lost)
                    inRange = inRange || (entry.first >= first && entry.first <= last);
                QVERIFY2(inRange, qPrintable(QString::number(entry.first)));
            }
        }
        // A report for transactions must be present at all.
        QVERIFY(toldTransactions);
    }

    void repairOfASoundBudgetSavesEverything() {
        const QString budget = file("home.tvdb");
        const Rows written = makeBudget(budget);
        const QString repaired = file("copy.tvdb");
        // On an undamaged file no table reports losses or is unreadable, and every row written
        // arrives in the copy.
        for (const TableSalvage& table : RepairBudget(budget, QString(), repaired)) {
            QVERIFY(table.lost.empty());
            QVERIFY(!table.unreadable);
        }
        Connection result;
        result.open(repaired, QString());
        QCOMPARE(allRows(result), written);
    }

    void anEncryptedBudgetIsRepairedWithItsPassword() {
        const QString budget = file("home.tvdb");
        const Rows written = makeBudget(budget, QStringLiteral("s3cret"));
        QByteArray bytes = BudgetFixtures::readBytes(budget);
        // Encrypted pages tell nothing of their kind: one in the middle of the file is zeroed.
        const qint64 pageSize = 1024;
        const qint64 middle = bytes.size() / pageSize / 2 * pageSize;
        bytes.replace(middle, pageSize, QByteArray(pageSize, '\0'));
        BudgetFixtures::writeBytes(budget, bytes);
        // The expected rows are looked up with the password, because the damaged file is still
        // encrypted.
        const Rows intact = rowsOnIntactPages(budget, written, QStringLiteral("s3cret"));
        QVERIFY(!intact.empty());

        const QString repaired = file("home-repaired.tvdb");
        RepairBudget(budget, QStringLiteral("s3cret"), repaired);
        QCOMPARE(BudgetFixtures::readBytes(budget), bytes);
        // The repaired file is encrypted with the same password: it opens with it and not without
        // it.
        QVERIFY(BudgetFixtures::opensWith(repaired, QStringLiteral("s3cret")));
        QVERIFY(!BudgetFixtures::opensWith(repaired, QString()));
        Connection result;
        result.open(repaired, QStringLiteral("s3cret"));
        QCOMPARE(allRows(result), intact);
    }

    void theCommandLineSaysWhatWasSavedAndLost() {
        const QString budget = file("home.tvdb");
        makeBudget(budget);
        QByteArray bytes = BudgetFixtures::readBytes(budget);
        const std::vector<qint64> leaves = tableLeafPages(bytes);
        const int pageSize = pageSizeOf(bytes);
        bytes.replace(leaves[leaves.size() / 2], pageSize, QByteArray(pageSize, '\0'));
        BudgetFixtures::writeBytes(budget, bytes);

        const CliRun run = runCli(m_dir->path(), {QStringLiteral("repair"), budget, file("saved.tvdb")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // The categories sit on pages that were left alone, so they come through whole, while the
        // zeroed transactions page is reported as unreadable.
        QVERIFY2(run.out.contains(QStringLiteral("categories: 2 rows saved, nothing lost")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("could not be read")), qPrintable(run.out));
        QCOMPARE(BudgetFixtures::readBytes(budget), bytes);
        QVERIFY(BudgetFixtures::opensWith(file("saved.tvdb"), QString()));

        // A second run onto the same output file is refused with exit code 1 instead of
        // overwriting it.
        const CliRun again = runCli(m_dir->path(), {QStringLiteral("repair"), budget, file("saved.tvdb")});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("already exists")), qPrintable(again.err));
    }
};

QTEST_GUILESS_MAIN(TestRepair)
#include "tst_repair.moc"
