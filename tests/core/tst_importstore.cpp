/*
 * Covers storing imported statement entries in a budget. This includes recognising entries already
 * stored (by account and reference, or by account, date, amount and notes when there is no
 * reference), counting added, known and unreadable entries, deriving a type, storing all checked
 * entries or none, and learning text patterns that propose categories. `Entries` owns the entries,
 * whether read from fixture statement files or built by hand, and hands the `Tdm` calls raw
 * pointers into them. Tests that only add rows of their own share one budget through `shared()`.
 * Their first data row stores the needed rows, and later rows reuse them.
 */
#include "data/Tdm.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "import/StatementReader.h"
#include "model/Records.h"

#include "BudgetFixture.h"
#include "BudgetFixtures.h"
#include "TestSupport.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// The entries of a statement file, owned by the caller.
class Entries {
public:
    explicit Entries(const QString& path) {
        // Each entry the reader yields is moved into `m_owned`, so the pointers from `all()` stay
        // valid as long as this object lives.
        ReadStatementFile(path, [this](std::unique_ptr<TTransaction> entry) { m_owned.push_back(std::move(entry)); });
    }
    Entries() = default;
    // Builds an entry by hand, with amounts given as doubles and "ACC-1" as the default account.
    // The returned reference lets a test change the entry, such as its category or type, before
    // storing it.
    TTransaction& add(const QDate& date, double inflow, double outflow, const QString& notes, const QString& reference,
                      const QString& account = str("ACC-1")) {
        auto entry = std::make_unique<TTransaction>();
        entry->date = date;
        entry->inflow = Money::fromDouble(inflow);
        entry->outflow = Money::fromDouble(outflow);
        entry->notes = notes;
        entry->reference = reference;
        entry->account = account;
        // Kind 1 is a bank statement entry. The checking test shows that kind 2, a card entry, is
        // treated differently.
        entry->statementKind = 1;
        m_owned.push_back(std::move(entry));
        // The reference stays valid when more entries are added, because growing the vector moves
        // only the `unique_ptr`s, not the entries.
        return *m_owned.back();
    }
    std::vector<TTransaction*> all() const {
        // Raw pointers in insertion order, the form the `Tdm` import calls take. The `Tdm` calls
        // write `id` and `importState` back through them.
        std::vector<TTransaction*> entries;
        for (const auto& entry : m_owned)
            entries.push_back(entry.get());
        return entries;
    }

private:
    std::vector<std::unique_ptr<TTransaction>> m_owned;
};

QString fixture(const QString& name) {
    // `QFINDTESTDATA` resolves the path against the test's source and build directories.
    return QFINDTESTDATA(QStringLiteral("data/statements/") + name);
}

// The stored patterns as "pattern=catid" in cilid order.
QStringList storedPatterns(Tdm& dm) {
    QStringList rows;
    Statement query(dm.connection(), str("SELECT pattern, catid FROM catimle ORDER BY cilid"));
    while (query.step())
        rows << query.text(0) + u'=' + QString::number(query.integer(1));
    return rows;
}

QStringList patternsInMemory(const Tdm& dm) {
    QStringList rows;
    // Lists the patterns held in memory, in list order and in the same "pattern=catid" form as
    // `storedPatterns`, so memory and table can be compared directly.
    for (int i = 0; i < dm.ImportPatterns.Count(); ++i)
        rows << dm.ImportPatterns.Items(i).pattern + u'=' + QString::number(dm.ImportPatterns.Items(i).catid);
    return rows;
}

} // namespace

class TestImportStore : public QObject {
    Q_OBJECT

private:
    // One budget for the rows of a table that only add rows of their own and look them up.
    std::unique_ptr<BudgetFixture> m_shared;
    // Created on first use and kept until `cleanupTestCase`, so later data rows of a test function
    // see the rows that its first row stored.
    BudgetFixture& shared() {
        if (!m_shared)
            m_shared = std::make_unique<BudgetFixture>();
        return *m_shared;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    void cleanupTestCase() { m_shared.reset(); }

    void importingTheSameStatementTwiceStoresNothingTheSecondTime() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        Entries first(fixture(str("xml-lines.ofx")));
        // Checks each entry against the budget, stores the new ones and returns the counts.
        const ImportCounts counts = dm.ImportNewEntries(first.all());
        QCOMPARE(counts.added, 2);
        QCOMPARE(counts.alreadyImported, 0);
        QCOMPARE(budget.scalar(str("SELECT count(*) FROM transactions")), BudgetFixture::TransactionCount + 2);
        // The apostrophe in the reference is doubled inside the SQL literal. The row must carry
        // the whole reference and account, and type 2 for an inflow.
        QCOMPARE(budget.scalar(str("SELECT count(*) FROM transactions WHERE reference='O''Brien-7' AND "
                                   "account='FR7630004000031234567890143' AND inflow=2500000 AND typeid=2")),
                 1);

        Entries second(fixture(str("xml-lines.ofx")));
        const ImportCounts again = dm.ImportNewEntries(second.all());
        QCOMPARE(again.added, 0);
        QCOMPARE(again.alreadyImported, 2);
        // `importState` 1 marks an entry found already stored. Repeated import sets it on every
        // entry and stores nothing.
        for (const TTransaction* entry : second.all())
            QCOMPARE(entry->importState, 1);
        QCOMPARE(budget.scalar(str("SELECT count(*) FROM transactions")), BudgetFixture::TransactionCount + 2);
    }

    void entriesThatCannotBeReadAreNeverStored() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        Entries statement(fixture(str("bad-amount.ofx")));
        const ImportCounts counts = dm.ImportNewEntries(statement.all());
        QCOMPARE(counts.added, 1);
        QCOMPARE(counts.alreadyImported, 0);
        QCOMPARE(counts.unreadable, 2);
        QList<int> states;
        for (const TTransaction* entry : statement.all())
            states << entry->importState;
        // Only the first entry is readable and new (state 2). The two unreadable entries keep
        // state 0 and are counted, not stored.
        QCOMPARE(states, (QList<int>{2, 0, 0}));
        QCOMPARE(budget.scalar(str("SELECT count(*) FROM transactions WHERE reference IN ('7002', '7003')")), 0);

        // Stored directly too, as the import window's checked rows are, they are left out.
        Entries again(fixture(str("bad-amount.ofx")));
        // Storing directly also leaves out the unreadable entries. It does not check for earlier
        // imports, so the readable entry is stored a second time, as the count for 7001 shows.
        QCOMPARE(dm.StoreImportedEntries(again.all()), 1);
        QCOMPARE(budget.scalar(str("SELECT count(*) FROM transactions WHERE reference IN ('7002', '7003')")), 0);
        QCOMPARE(budget.scalar(str("SELECT count(*) FROM transactions WHERE reference='7001'")), 2);
    }

    void anIdWithAnApostropheIsFound() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        Entries entries;
        TTransaction& entry = entries.add(QDate(2024, 4, 1), 0, 12.5, str("Pub"), str("it's-42"));
        // 0 means "not imported". Once the entry is stored, the lookup returns its own new id.
        QCOMPARE(dm.IsAlreadyImported(entry), 0);
        dm.StoreImportedEntries(entries.all());
        QVERIFY(entry.id > 0);
        QCOMPARE(dm.IsAlreadyImported(entry), entry.id);
        Entries other;
        // One character more in the reference makes it another entry.
        QCOMPARE(dm.IsAlreadyImported(other.add(QDate(2024, 4, 1), 0, 12.5, str("Pub"), str("it's-43"))), 0);
    }

    void anEntryIsADuplicateOnlyOfTheSameAccountsWholeId_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("duplicate");
        const QString iban = str("FR7630004000031234567890143");
        // Sixty-three characters, the length the comment in the test function below gives for cut
        // references; the same count appears with nines for the cut row.
        const QString longId = QString(63, u'7');
        const QString olderId = QString(63, u'9');
        QTest::newRow("the same account and id") << str("ACC-1") << str("T-100") << true;
        // Blanks around the reference are ignored.
        QTest::newRow("the id with spaces around it") << str("ACC-1") << str(" T-100 ") << true;
        QTest::newRow("the same id in another account") << str("ACC-2") << str("T-100") << false;
        QTest::newRow("the same id without an account") << str("") << str("T-100") << false;
        QTest::newRow("another id in the same account") << str("ACC-1") << str("T-101") << false;
        // Letter case in references matters.
        QTest::newRow("the id in another letter case") << str("ACC-1") << str("t-100") << false;
        QTest::newRow("the same id longer than 63 characters") << str("ACC-1") << longId + str("-first") << true;
        QTest::newRow("an id sharing its first 63 characters") << str("ACC-1") << longId + str("-second") << false;
        // An entry whose reference is exactly the 63-character start of a longer stored reference
        // is not a match, so long references are compared whole.
        QTest::newRow("the first 63 characters of a stored id") << str("ACC-1") << longId << false;
        QTest::newRow("the same account longer than 24 characters") << iban << str("T-200") << true;
        QTest::newRow("an account sharing its first 24 characters")
            << str("FR7630004000031234567890144") << str("T-200") << false;
        // The cut row matches an entry whose reference and account begin with the stored cut
        // values, but only in that account.
        QTest::newRow("a row an older version stored with id and account cut")
            << iban << olderId + str("-tail") << true;
        QTest::newRow("that older row's id in another account") << str("ACC-1") << olderId + str("-tail") << false;
    }
    void anEntryIsADuplicateOnlyOfTheSameAccountsWholeId() {
        QFETCH(QString, account);
        QFETCH(QString, reference);
        QFETCH(bool, duplicate);
        BudgetFixture& budget = shared();
        Tdm& dm = budget.dm();
        // Only the first data row stores the rows. The rows after it find the `T-100` reference
        // and reuse them.
        if (budget.scalar(str("SELECT count(*) FROM transactions WHERE reference='T-100'")) == 0) {
            Entries stored;
            stored.add(QDate(2024, 3, 1), 0, 5, str("Kiosk"), str("T-100"));
            stored.add(QDate(2024, 3, 1), 0, 6, str("Kiosk"), QString(63, u'7') + str("-first"));
            stored.add(QDate(2024, 3, 1), 0, 7, str("Kiosk"), str("T-200"), str("FR7630004000031234567890143"));
            QCOMPARE(dm.StoreImportedEntries(stored.all()), 3);
            // Older versions cut the id at 63 characters and the account at 24.
            budget.dm().connection().execute(
                str("INSERT INTO transactions (tdate, inflow, outflow, catid, notes, typeid, atid, reference, account) "
                    "VALUES ('2024-03-01', 0, 80000, 0, 'Kiosk', 1, 0, '%1', 'FR7630004000031234567890')")
                    .arg(QString(63, u'9')));
        }
        Entries entries;
        const TTransaction& entry = entries.add(QDate(2024, 3, 1), 0, 5, str("Kiosk"), reference, account);
        // A duplicate yields the stored row's id, which is above zero. A new entry yields 0.
        QCOMPARE(dm.IsAlreadyImported(entry) > 0, duplicate);
    }

    void equalIdsOfTwoAccountsAreBothImported() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        // The checking account's entry came with an earlier statement; the savings entry has the same id.
        Entries earlier(fixture(str("two-accounts.ofx")));
        // The file's first entry belongs to CHK-1. Importing it alone stands for the earlier
        // statement.
        QCOMPARE(earlier.all().front()->account, str("CHK-1"));
        QCOMPARE(dm.ImportNewEntries({earlier.all().front()}).added, 1);
        Entries statement(fixture(str("two-accounts.ofx")));
        // On the whole file, the CHK-1 entry is found and the SAV-2 entry with the same reference
        // is added, because the account is part of the match.
        const ImportCounts counts = dm.ImportNewEntries(statement.all());
        QCOMPARE(counts.added, 1);
        QCOMPARE(counts.alreadyImported, 1);
        QCOMPARE(budget.scalar(str("SELECT count(*) FROM transactions WHERE reference='6001' AND account='CHK-1'")), 1);
        QCOMPARE(budget.scalar(str("SELECT count(*) FROM transactions WHERE reference='6001' AND account='SAV-2'")), 1);
    }

    void idsAndAccountsAreStoredWhole() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        Entries entries;
        // Seventy characters and an emoji outside the Basic Multilingual Plane (two UTF-16 units),
        // so any cut by characters or bytes would show.
        const QString reference = QString(70, u'r') + str("😀");
        const QString account = str("FR7630004000031234567890143");
        entries.add(QDate(2024, 5, 2), 0, 1, str("Kiosk"), reference, account);
        QCOMPARE(dm.StoreImportedEntries(entries.all()), 1);
        Statement query(dm.connection(), str("SELECT reference, account FROM transactions WHERE notes='Kiosk'"));
        QVERIFY(query.step());
        QCOMPARE(query.text(0), reference);
        QCOMPARE(query.text(1), account);
    }

    void anEntryWithoutIdIsADuplicateOfTheSameImportedEntry_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("outflow");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("duplicate");
        // Longer than 51 characters, the length the cut-notes row below uses.
        const QString longNotes = str("CARD PURCHASE AT THE VERY LONG NAMED SHOP IN THE HIGH STREET 42 LONDON");
        QTest::newRow("the same account, date, amount and notes")
            << str("ACC-1") << QDate(2024, 4, 2) << 9.99 << str("Bakery") << true;
        // The notes are compared as stored, so a long note finds its stored row.
        QTest::newRow("notes longer than the column, compared as stored")
            << str("ACC-1") << QDate(2024, 4, 3) << 1.0 << longNotes << true;
        QTest::newRow("another account") << str("ACC-2") << QDate(2024, 4, 2) << 9.99 << str("Bakery") << false;
        QTest::newRow("another day") << str("ACC-1") << QDate(2024, 4, 4) << 9.99 << str("Bakery") << false;
        QTest::newRow("another amount") << str("ACC-1") << QDate(2024, 4, 2) << 9.98 << str("Bakery") << false;
        QTest::newRow("other notes") << str("ACC-1") << QDate(2024, 4, 2) << 9.99 << str("Baker") << false;
        // The stored row holds only the first 51 characters of "Older " plus the long notes. The
        // entry with the whole text must still match it.
        QTest::newRow("a row an older version stored with the notes cut")
            << str("ACC-1") << QDate(2024, 4, 6) << 2.0 << str("Older ") + longNotes << true;
        // The account is empty and the fixed values match none of the rows this test stores, so no
        // earlier import is found.
        QTest::newRow("a transaction typed by hand is no earlier import")
            << str("") << QDate(2024, 1, 5) << 84.35 << str("market") << false;
    }
    void anEntryWithoutIdIsADuplicateOfTheSameImportedEntry() {
        QFETCH(QString, account);
        QFETCH(QDate, date);
        QFETCH(double, outflow);
        QFETCH(QString, notes);
        QFETCH(bool, duplicate);
        Tdm& dm = shared().dm();
        // The first data row stores a short and a long entry without reference, then inserts the
        // row with cut notes directly.
        if (shared().scalar(str("SELECT count(*) FROM transactions WHERE notes='Bakery'")) == 0) {
            Entries stored;
            stored.add(QDate(2024, 4, 2), 0, 9.99, str("Bakery"), QString());
            stored.add(QDate(2024, 4, 3), 0, 1.0,
                       str("CARD PURCHASE AT THE VERY LONG NAMED SHOP IN THE HIGH STREET 42 LONDON"), QString());
            QCOMPARE(dm.StoreImportedEntries(stored.all()), 2);
            // Older versions cut the notes at 51 characters.
            shared().dm().connection().execute(
                str("INSERT INTO transactions (tdate, inflow, outflow, catid, notes, typeid, atid, reference, account) "
                    "VALUES ('2024-04-06', 0, 20000, 0, '%1', 1, 0, '', 'ACC-1')")
                    .arg((str("Older ") + str("CARD PURCHASE AT THE VERY LONG NAMED SHOP IN THE HIGH STREET 42 "
                                              "LONDON"))
                             .left(51)));
        }
        Entries entries;
        const TTransaction& entry = entries.add(date, 0, outflow, notes, QString(), account);
        QCOMPARE(dm.IsAlreadyImported(entry) > 0, duplicate);
    }

    void equalEntriesWithoutIdAreDuplicatesAsOftenAsTheyAreStored_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("inFile");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("alreadyImported");
        QTest::newRow("two equal coffees of one day are two entries") << 0 << 2 << 2 << 0;
        QTest::newRow("importing the file again finds both") << 2 << 2 << 0 << 2;
        QTest::newRow("a third equal coffee in a longer file is new") << 2 << 3 << 1 << 2;
        QTest::newRow("a shorter file finds the one it holds") << 2 << 1 << 0 << 1;
    }
    void equalEntriesWithoutIdAreDuplicatesAsOftenAsTheyAreStored() {
        QFETCH(int, stored);
        QFETCH(int, inFile);
        QFETCH(int, added);
        QFETCH(int, alreadyImported);
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        // Every list starts with a lunch entry and then `count` equal coffees, all without
        // reference or account.
        const auto coffees = [](int count) {
            Entries entries;
            // A different entry in between: the equal ones need not follow each other.
            entries.add(QDate(2024, 6, 3), 0, 12.0, str("Lunch"), QString(), QString());
            for (int i = 0; i < count; ++i)
                entries.add(QDate(2024, 6, 3), 0, 2.8, str("Coffee"), QString(), QString());
            return entries;
        };
        if (stored > 0)
            QCOMPARE(dm.ImportNewEntries(coffees(stored).all()).added, stored + 1);
        Entries file = coffees(inFile);
        // `MarkImportStates` returns one value per entry: the stored row's id when the entry is
        // already imported, else 0. Index 0 is the lunch entry and is skipped.
        const std::vector<int> earlier = dm.MarkImportStates(file.all());
        // Each stored coffee stands for one entry of the file.
        std::vector<int> found;
        for (size_t i = 1; i < earlier.size(); ++i) {
            if (earlier[i] > 0)
                found.push_back(earlier[i]);
        }
        // After sorting, equal neighbours would mean one stored coffee was claimed by two entries
        // of the file.
        std::sort(found.begin(), found.end());
        QVERIFY(std::adjacent_find(found.begin(), found.end()) == found.end());
        const ImportCounts counts = dm.ImportNewEntries(file.all());
        // The lunch entry is added when nothing was stored before and counted as already imported
        // otherwise. For example, with 2 stored and 3 in the file, this gives 1 added and 2 + 1 =
        // 3 already imported.
        QCOMPARE(counts.added, added + (stored > 0 ? 0 : 1));
        QCOMPARE(counts.alreadyImported, alreadyImported + (stored > 0 ? 1 : 0));
        // Afterwards there are as many coffees as the larger of the two counts: 2 stored and 1 in
        // the file leaves 2.
        QCOMPARE(budget.scalar(str("SELECT count(*) FROM transactions WHERE notes='Coffee'")),
                 qint64(std::max(stored, inFile)));
    }

    void newEntriesAreCheckedExceptCardPayments_data() {
        QTest::addColumn<int>("statementKind");
        QTest::addColumn<int>("importState");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("checked");
        QTest::newRow("a new entry") << 1 << 2 << str("Bakery") << true;
        QTest::newRow("an entry imported before") << 1 << 1 << str("Bakery") << false;
        // A card entry with these notes stays unchecked even though it is new.
        QTest::newRow("a card payment in any letter case") << 2 << 2 << str("Online payment, thank you") << false;
        // The same notes in a bank statement (kind 1) do not stop the entry from being checked.
        QTest::newRow("the same notes in a bank statement") << 1 << 2 << str("Online payment, thank you") << true;
        QTest::newRow("another card entry") << 2 << 2 << str("BOOKSHOP") << true;
    }
    void newEntriesAreCheckedExceptCardPayments() {
        QFETCH(int, statementKind);
        QFETCH(int, importState);
        QFETCH(QString, notes);
        QFETCH(bool, checked);
        TTransaction entry;
        entry.statementKind = quint8(statementKind);
        entry.importState = importState;
        entry.notes = notes;
        QCOMPARE(ImportStore::IsCheckedWhenListed(entry), checked);
    }

    void storedEntriesGetARealType_data() {
        QTest::addColumn<double>("inflow");
        QTest::addColumn<double>("outflow");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("presetType");
        QTest::addColumn<int>("storedType");
        QTest::newRow("an outflow is an expense") << 0.0 << 42.5 << str("Groceries") << 0 << 1;
        QTest::newRow("an outflow without a category is an expense") << 0.0 << 42.5 << str("") << 0 << 1;
        QTest::newRow("an inflow without a category is an income") << 10.0 << 0.0 << str("") << 0 << 2;
        QTest::newRow("an inflow in an income category is an income") << 10.0 << 0.0 << str("Salary") << 0 << 2;
        QTest::newRow("an inflow in an expense category is a refund") << 10.0 << 0.0 << str("Groceries") << 0 << 3;
        QTest::newRow("a type chosen in the transaction dialog stays") << 10.0 << 0.0 << str("Salary") << 3 << 3;
    }
    void storedEntriesGetARealType() {
        QFETCH(double, inflow);
        QFETCH(double, outflow);
        QFETCH(QString, category);
        QFETCH(int, presetType);
        QFETCH(int, storedType);
        BudgetFixture& budget = shared();
        Tdm& dm = budget.dm();
        Entries entries;
        // The data tag becomes the reference, so each row's entry is unique in the shared budget.
        const QString reference = QString::fromUtf8(QTest::currentDataTag());
        TTransaction& entry = entries.add(QDate(2024, 5, 1), inflow, outflow, str("x"), reference);
        // The category id is looked up by name in `AllCategories`. An empty name leaves the entry
        // without a category.
        entry.catid = category.isEmpty() ? 0 : dm.AllCategories.Objects(dm.AllCategories.IndexOf(category))->catid;
        // Type 0 asks for a derived type. Any other value is kept as given.
        entry.typeId = presetType;
        dm.StoreImportedEntries(entries.all());
        // 1 is an expense, 2 an income, 3 a refund: an inflow is a refund only when its category
        // is an expense category.
        QCOMPARE(budget.scalar(str("SELECT typeid FROM transactions WHERE tid=%1").arg(entry.id)), storedType);
        // The amount survives reading the row back as the program does.
        TTransaction read;
        // The period is set to the entry's month before reloading, so `ReadTransaction` sees the
        // new row.
        dm.SetMonthPeriod(QDate(2024, 5, 1));
        dm.ReloadTransactions(entry.id);
        QVERIFY(dm.ReadTransaction(read));
        QCOMPARE(read.id, entry.id);
        // Only one of inflow and outflow is non-zero, so the sum compares the amount on whichever
        // side it was stored.
        QCOMPARE(read.inflow + read.outflow, Money::fromDouble(inflow + outflow));
    }

    void importedNotesAreKeptWholeAsTypedNotesAre() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        const QString notes = QString(300, u'n') + str("😀 end");
        Entries entries;
        entries.add(QDate(2024, 5, 2), 0, 1, notes, str("L1"));
        QCOMPARE(dm.StoreImportedEntries(entries.all()), 1);
        TTransaction typed;
        typed.date = QDate(2024, 5, 2);
        typed.typeId = 1;
        typed.outflow = Money::fromDouble(1);
        typed.notes = notes;
        QVERIFY(dm.AddTransaction(typed));
        // Both rows are read back with bound ids, so one query checks imported and typed notes
        // together.
        Statement query(dm.connection(), str("SELECT notes FROM transactions WHERE tid IN (:imported, :typed)"));
        query.bindInt(str(":imported"), entries.all().front()->id);
        query.bindInt(str(":typed"), typed.id);
        QStringList stored;
        while (query.step())
            stored << query.text(0);
        // Both rows must hold the full 300 letters plus the emoji, with no cut.
        QCOMPARE(stored, (QStringList{notes, notes}));
    }

    void theCheckedEntriesAreStoredTogetherOrNotAtAll() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        // The temporary trigger refuses only the entry with notes "boom", which is the second of
        // the two.
        dm.connection().execute(str("CREATE TEMP TRIGGER refuse BEFORE INSERT ON transactions WHEN NEW.notes='boom' "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        Entries entries;
        entries.add(QDate(2024, 5, 3), 0, 1, str("fine"), str("A1"));
        entries.add(QDate(2024, 5, 3), 0, 1, str("boom"), str("A2"));
        QVERIFY_THROWS_EXCEPTION(DbError, dm.StoreImportedEntries(entries.all()));
        // The count is unchanged because the first entry, already inserted, was rolled back with
        // the failing one.
        QCOMPARE(budget.scalar(str("SELECT count(*) FROM transactions")), BudgetFixture::TransactionCount);
        // No database transaction may be left open after the exception.
        QVERIFY(!dm.connection().inTransaction());
    }

    void learningProposesCategories() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        // Learning trims the blanks and upper-cases the text. The same pattern appears in memory
        // and in the `catimle` table.
        dm.LearnPattern(str("  Shop 123: card purchase "), budget.groceries);
        QCOMPARE(patternsInMemory(dm), QStringList{str("SHOP 123: CARD PURCHASE=%1").arg(budget.groceries)});
        QCOMPARE(storedPatterns(dm), QStringList{str("SHOP 123: CARD PURCHASE=%1").arg(budget.groceries)});
        // A text matches when it contains the pattern, in any letter case. "124" instead of "123"
        // is another text and gives 0.
        QCOMPARE(dm.MatchPattern(str("SHOP 123: CARD PURCHASE REF 9")), budget.groceries);
        QCOMPARE(dm.MatchPattern(str("shop 123: card purchase ref 10")), budget.groceries);
        QCOMPARE(dm.MatchPattern(str("SHOP 124: CARD PURCHASE")), 0);

        Entries entries;
        TTransaction& uncategorised =
            entries.add(QDate(2024, 6, 1), 0, 3, str("Shop 123: Card purchase ref 9"), str("P1"));
        TTransaction& chosen = entries.add(QDate(2024, 6, 1), 0, 4, str("Shop 123: card purchase"), str("P2"));
        chosen.catid = budget.rent;
        // Only the entry without a category gets one. The entry with a chosen category keeps it,
        // so the count is 1.
        QCOMPARE(dm.ProposeCategories(entries.all()), 1);
        QCOMPARE(uncategorised.catid, budget.groceries);
        QCOMPARE(chosen.catid, budget.rent);
    }

    void learningAgainReplacesTheCategory() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        dm.LearnPattern(str("Shop 123: card purchase"), budget.groceries);
        // The same text in another case is the same pattern. Its category is replaced, and one row
        // remains in memory and in the table.
        dm.LearnPattern(str("SHOP 123: CARD PURCHASE"), budget.rent);
        QCOMPARE(patternsInMemory(dm), QStringList{str("SHOP 123: CARD PURCHASE=%1").arg(budget.rent)});
        QCOMPARE(storedPatterns(dm), QStringList{str("SHOP 123: CARD PURCHASE=%1").arg(budget.rent)});
        QCOMPARE(dm.MatchPattern(str("SHOP 123: CARD PURCHASE REF 9")), budget.rent);
    }

    void aPatternWithoutCategoryStopsMatching() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        // A pattern with category 0 found in the text overrides another pattern that also matches,
        // so the match gives 0.
        dm.LearnPattern(str("card purchase"), 0);
        dm.LearnPattern(str("Shop 123: card purchase"), budget.groceries);
        QCOMPARE(dm.MatchPattern(str("SHOP 123: CARD PURCHASE REF 9")), 0);
        // "SHOP 123" does not contain the learned long pattern, so it gets nothing.
        QCOMPARE(dm.MatchPattern(str("SHOP 123")), 0);
        dm.LearnPattern(str("shop 123"), budget.rent);
        // This text contains "SHOP 123" but not "CARD PURCHASE", so the rent category is proposed.
        QCOMPARE(dm.MatchPattern(str("SHOP 123 CASH")), budget.rent);
    }

    void aTextWithoutLetterOrDigitTeachesNothing_data() {
        QTest::addColumn<QString>("learned");
        QTest::newRow("blanks") << str("   ");
        QTest::newRow("a dash between blanks") << str(" - ");
        QTest::newRow("punctuation") << str("*/.,;");
        QTest::newRow("a currency sign") << str("€ $");
    }
    void aTextWithoutLetterOrDigitTeachesNothing() {
        QFETCH(QString, learned);
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        dm.LearnPattern(learned, budget.rent);
        // Nothing is learned in memory or in the table, and a text made of the same signs matches
        // nothing.
        QCOMPARE(dm.ImportPatterns.Count(), 0);
        QCOMPARE(storedPatterns(dm), QStringList());
        QCOMPARE(dm.MatchPattern(str("SHOP - 42 */.,; € $")), 0);
    }

    void aStoredPatternWithoutLetterOrDigitMatchesNothing() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        // A pattern of only a dash, put straight into the table, is loaded but never matches, even
        // in a text that contains a dash.
        dm.connection().execute(
            str("INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, '-', %1)").arg(budget.rent));
        dm.LearnPattern(str("Shop"), budget.groceries);
        dm.LoadImportPatterns();
        // The dash pattern is loaded too, so the count is 2, yet only "Shop" decides the match.
        QCOMPARE(dm.ImportPatterns.Count(), 2);
        QCOMPARE(dm.MatchPattern(str("SHOP - 42")), budget.groceries);
        QCOMPARE(dm.MatchPattern(str("BAKERY - 7")), 0);
    }

    void letterCaseIsFoldedForEveryLetter_data() {
        QTest::addColumn<QString>("learned");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("accented letters") << str("café olé") << str("CAFÉ OLÉ 42") << true;
        QTest::newRow("accented letters learned in upper case") << str("CAFÉ OLÉ") << str("payment café olé") << true;
        QTest::newRow("Greek letters") << str("ταβέρνα") << str("ΤΑΒΈΡΝΑ ΑΘΗΝΑ") << true;
        QTest::newRow("Cyrillic letters") << str("кафе") << str("КАФЕ МОСКВА") << true;
        // Folding turns the sharp s into "SS", so the learned word matches the upper-case
        // spelling.
        QTest::newRow("a sharp s") << str("Straße") << str("STRASSE 5") << true;
        // Accents are kept, so "café" does not match "CAFE".
        QTest::newRow("another accent is another letter") << str("café") << str("CAFE OLE") << false;
        QTest::newRow("a digit") << str("7") << str("SHOP 7") << true;
    }
    void letterCaseIsFoldedForEveryLetter() {
        QFETCH(QString, learned);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        dm.LearnPattern(learned, budget.groceries);
        QCOMPARE(dm.MatchPattern(text), matches ? budget.groceries : 0);
        // The same text learned in another letter case is the same pattern.
        dm.LearnPattern(learned.toUpper(), budget.rent);
        // The upper-cased text replaced the earlier pattern instead of adding a second one.
        QCOMPARE(dm.ImportPatterns.Count(), 1);
    }

    void patternsFollowTheOpenFile() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        const QString longText = str("Direct debit to the municipal water and sewerage company, customer 889911");
        dm.LearnPattern(str("Shop 123: card purchase"), budget.groceries);
        dm.LearnPattern(str("Employer"), budget.salary);
        dm.LearnPattern(longText, budget.rent);
        // Long patterns are kept whole, in upper case.
        QCOMPARE(dm.ImportPatterns.Items(2).pattern, longText.toUpper());

        const QString other = budget.filePath(str("other.tvdb"));
        BudgetFixtures::createBudget(other);
        // The first file is kept to switch back to later.
        TBudgetFile* home = dm.CurrentFile;
        auto file = std::make_unique<TBudgetFile>();
        file->FileName = other;
        file->Alias = str("Other");
        // Switching to the new budget loads its own patterns, of which there are none.
        QVERIFY(dm.SwitchToFile(dm.AddBudgetFile(std::move(file))));
        QCOMPARE(dm.ImportPatterns.Count(), 0);
        QCOMPARE(dm.MatchPattern(str("SHOP 123: CARD PURCHASE")), 0);

        // Switching back reloads the three patterns in the order they were learned.
        QVERIFY(dm.SwitchToFile(home));
        QCOMPARE(patternsInMemory(dm), (QStringList{str("SHOP 123: CARD PURCHASE=%1").arg(budget.groceries),
                                                    str("EMPLOYER=%1").arg(budget.salary),
                                                    str("%1=%2").arg(longText.toUpper()).arg(budget.rent)}));
        QCOMPARE(dm.MatchPattern(str("SHOP 123: CARD PURCHASE REF 9")), budget.groceries);
        QCOMPARE(dm.MatchPattern(longText), budget.rent);
        // The long text's beginning with another customer is another text.
        QCOMPARE(dm.MatchPattern(longText.left(60) + str("000000")), 0);
        // Learning the long text again replaces its category. There are still three patterns, and
        // the row stays last in `cilid` order.
        dm.LearnPattern(longText, budget.groceries);
        QCOMPARE(dm.ImportPatterns.Count(), 3);
        QCOMPARE(storedPatterns(dm).last(), str("%1=%2").arg(longText.toUpper()).arg(budget.groceries));
    }

    void aPatternAnOlderVersionStoredCutStandsForItsLongText() {
        BudgetFixture budget;
        Tdm& dm = budget.dm();
        const QString longText = str("DIRECT DEBIT TO THE MUNICIPAL WATER AND SEWERAGE COMPANY, CUSTOMER 889911");
        // Puts the first 51 characters of the long text straight into the table, as a cut pattern.
        Statement insert(dm.connection(), str("INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, :p, :c)"));
        insert.bindText(str(":p"), longText.left(51));
        insert.bindInt(str(":c"), budget.rent);
        insert.exec();
        dm.LoadImportPatterns();
        // Learning the whole text updates the cut row's category instead of adding a row, and the
        // stored pattern stays cut.
        dm.LearnPattern(longText, budget.groceries);
        QCOMPARE(storedPatterns(dm), QStringList{str("%1=%2").arg(longText.left(51)).arg(budget.groceries)});
    }
};

QTEST_GUILESS_MAIN(TestImportStore)
#include "tst_importstore.moc"
