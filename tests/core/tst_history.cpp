// The undo and redo history: random sequences of every kind of change, taken back and made again.
#include "BudgetFixture.h"

#include "data/Tdm.h"
#include "db/Statement.h"
#include "history/ChangeHistory.h"
#include "model/Clock.h"
#include "model/Money.h"
#include "model/TransactionList.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

namespace {

// Every row of the budget's tables, column by column, with each value's type: two budgets with equal contents
// give equal texts.
QString tableContents(Tdm& dm) {
    QString contents;
    for (const QString& table : {QStringLiteral("categories"), QStringLiteral("schedule"),
                                 QStringLiteral("transactions"), QStringLiteral("catimle")}) {
        contents += table + QLatin1Char('\n');
        // Rows are taken in `rowid` order, so two texts differ when undo brings rows back in
        // another order.
        Statement rows(dm.connection(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        while (rows.step()) {
            for (int column = 0; column < rows.columnCount(); ++column) {
                const QVariant value = rows.value(column);
                // The type name goes in with the value. A number stored back as text, or an
                // integer as a real, therefore makes the texts differ even when `toString` prints
                // the same digits.
                contents += value.isNull() ? QStringLiteral("NULL")
                                           : QStringLiteral("%1:%2").arg(value.typeName(), value.toString());
                contents += QLatin1Char('|');
            }
            contents += QLatin1Char('\n');
        }
    }
    return contents;
}

// Collects the first column of every row of `sql` as an int. An empty result gives an empty
// vector.
QVector<int> storedIds(Tdm& dm, const QString& sql) {
    QVector<int> ids;
    Statement rows(dm.connection(), sql);
    while (rows.step())
        ids << int(rows.integer(0));
    return ids;
}

// Changes of every kind the user can make, chosen by a seeded generator.
class RandomChanges {
public:
    // The seed fixes the whole sequence of changes and of the test's own choices, so a failing
    // data row repeats exactly.
    RandomChanges(BudgetFixture& budget, quint32 seed)
        : m_budget(budget)
        , m_dm(budget.dm())
        , m_random(seed) {
        // The category dialog always accepts, setting a random name and a colour below 0x1000000,
        // so any change that asks for it runs unattended.
        m_budget.dialogs().editCategory = [this](TCategory& category, const TUniStringList<TCategory>&) {
            category.name = QStringLiteral("Category %1").arg(m_random.bounded(100000));
            category.backcolor = m_random.bounded(0x1000000);
            return true;
        };
        // Each occurrence is checked with a chance of two in three: `bounded(3)` gives 0, 1 or 2,
        // and 1 and 2 count.
        m_budget.dialogs().approveOccurrences = [this](TTransactionList& occurrences) {
            for (int i = 0; i < occurrences.Count(); ++i)
                occurrences.Item(i).checked = m_random.bounded(3) > 0;
            return true;
        };
    }

    // Makes one change of a kind chosen at random.
    void makeOne() {
        // Cases 0 to 12 each name a change, and 13 falls to `default`. Many cases can get an empty
        // id list or id 0, so a call may make no step. The test checks that such a call leaves
        // contents and history as they were.
        switch (m_random.bounded(14)) {
        case 0:
            addTransaction();
            break;
        case 1:
            editTransaction();
            break;
        case 2:
            // `someOf` often returns an empty list, so deleting nothing is part of the sequence.
            m_dm.DeleteTransactions(someOf(transactionIds()));
            break;
        case 3:
            m_dm.SetTransactionsCategory(someOf(transactionIds()), oneOf(categoryIds()));
            break;
        case 4:
            m_dm.CreateCategory(1 + int(m_random.bounded(2)));
            break;
        case 5:
            editCategory();
            break;
        case 6:
            // `oneOf` gives 0 when there is no category, and the deletion is then skipped.
            if (const int catid = oneOf(categoryIds()))
                m_dm.DeleteCategory(catid);
            break;
        case 7: {
            TSchedule schedule = randomSchedule();
            m_dm.InsertSchedule(schedule);
            break;
        }
        case 8:
            editSchedule();
            break;
        case 9:
            m_dm.DeleteSchedules(someOf(scheduleIds()));
            break;
        case 10: {
            TSchedule schedule = randomSchedule();
            m_dm.ProcessScheduleNow(schedule, true);
            break;
        }
        case 11:
            // The `approveOccurrences` hook set in the constructor decides which occurrences are
            // checked.
            m_dm.ApproveDueOccurrences(0);
            break;
        case 12:
            importEntries();
            break;
        default:
            // Only twenty texts, so the same pattern is often learned again with another category,
            // or with 0 when no category exists.
            m_dm.LearnPattern(QStringLiteral("SHOP %1").arg(m_random.bounded(20)), oneOf(categoryIds()));
            break;
        }
    }

    // Draws from the same generator, so the test's choice between undo, redo and change stays part
    // of the seeded sequence.
    int chance(int outOf) { return int(m_random.bounded(outOf)); }

private:
    QVector<int> transactionIds() { return storedIds(m_dm, QStringLiteral("SELECT tid FROM transactions")); }
    QVector<int> categoryIds() { return storedIds(m_dm, QStringLiteral("SELECT catid FROM categories")); }
    QVector<int> scheduleIds() { return storedIds(m_dm, QStringLiteral("SELECT atid FROM schedule")); }

    // Returns 0 for an empty list, which callers treat as "none". Otherwise each element is
    // equally likely.
    int oneOf(const QVector<int>& ids) { return ids.isEmpty() ? 0 : ids[int(m_random.bounded(ids.size()))]; }
    // Keeps each id with a chance of one in six, so with few ids the result is often empty.
    QVector<int> someOf(const QVector<int>& ids) {
        QVector<int> some;
        for (int id : ids) {
            if (m_random.bounded(6) == 0)
                some << id;
        }
        return some;
    }

    QDate randomDay() { return QDate(2024, 1, 1).addDays(m_random.bounded(200)); }
    // `bounded`'s upper end is excluded, so amounts run from 1 to 4999999 units and are never
    // zero.
    Money randomAmount() { return Money::fromUnits(qint64(m_random.bounded(1, 5000000))); }

    void fill(TBaseTransaction& record) {
        record.date = randomDay();
        // `typeId` is 1, 2 or 3. Type 1 gets an outflow and the others an inflow, so a record
        // never has both.
        record.typeId = 1 + int(m_random.bounded(3));
        (record.typeId == 1 ? record.outflow : record.inflow) = randomAmount();
        record.catid = oneOf(categoryIds());
        record.notes = QStringLiteral("note %1").arg(m_random.bounded(1000));
    }

    void addTransaction() {
        TTransaction record;
        fill(record);
        m_dm.AddTransaction(record);
    }

    void editTransaction() {
        TTransaction record;
        // With no transactions the id is 0, and `UpdateTransactionRow` receives it unchanged.
        record.id = oneOf(transactionIds());
        fill(record);
        m_dm.UpdateTransactionRow(record);
    }

    void editCategory() {
        const int catid = oneOf(categoryIds());
        if (catid == 0)
            return;
        TCategory category;
        category.catid = catid;
        category.name = QStringLiteral("Renamed %1").arg(m_random.bounded(1000));
        category.backcolor = m_random.bounded(0x1000000);
        m_dm.UpdateCategory(category);
    }

    TSchedule randomSchedule() {
        TSchedule schedule;
        fill(schedule);
        schedule.stype = int(m_random.bounded(12));
        schedule.hold = m_random.bounded(2) == 0;
        if (m_random.bounded(3) == 0)
            schedule.tend = schedule.date.addDays(m_random.bounded(300));
        return schedule;
    }

    void editSchedule() {
        TSchedule schedule = randomSchedule();
        schedule.id = oneOf(scheduleIds());
        // The update happens only when a schedule exists, because `oneOf` gives 0 otherwise.
        if (schedule.id > 0)
            m_dm.UpdateSchedule(schedule);
    }

    // An import of a few entries with the patterns learned while reviewing them: one step, as the import
    // window makes it.
    void importEntries() {
        // The step lives until the function returns, so the patterns learned in the loop and the
        // stored entries become one undo step named "Import".
        const HistoryStep step(m_dm.history(), QStringLiteral("Import"));
        std::vector<std::unique_ptr<TTransaction>> entries;
        // Raw pointers into `entries`. Moving a `unique_ptr` does not move the record, so they
        // stay valid until the function returns.
        std::vector<TTransaction*> checked;
        for (int i = int(m_random.bounded(1, 6)); i > 0; --i) {
            auto entry = std::make_unique<TTransaction>();
            fill(*entry);
            // Type 0 replaces `fill`'s choice, leaving the type to `StoreImportedEntries`.
            entry->typeId = 0;
            // References repeat across imports, so a later import may find some entries already
            // stored.
            entry->reference = QStringLiteral("FIT%1").arg(m_random.bounded(100000));
            entry->account = QStringLiteral("ACC");
            m_dm.LearnPattern(entry->notes, oneOf(categoryIds()));
            checked.push_back(entry.get());
            entries.push_back(std::move(entry));
        }
        m_dm.StoreImportedEntries(checked);
    }

    BudgetFixture& m_budget;
    Tdm& m_dm;
    QRandomGenerator m_random;
};

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The clock is fixed before each test, so anything that depends on the current time is the
    // same on every run. `cleanup` lifts it.
    void init() { Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0))); }
    void cleanup() { Clock::reset(); }

    void randomChangesUndoAndRedoToTheSameContents_data();
    void randomChangesUndoAndRedoToTheSameContents();
    void aStepIsNamedAndAnImportCountsItsEntries();
    void maintenanceKeepsTheHistoryUntilTheFileIsAnother();
    void theOldestStepsGoPastTheLimit();
    void aFailedUndoLeavesFileAndHistoryAsTheyWere();
};

void TestHistory::randomChangesUndoAndRedoToTheSameContents_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("changes");
    // Three seeds of 300 moves each. The end check needs more than 50 steps from every seed.
    QTest::newRow("seed 1") << 1u << 300;
    QTest::newRow("seed 2") << 2u << 300;
    QTest::newRow("seed 7919") << 7919u << 300;
}

// After every undo and redo the tables hold exactly what they held after that step; undoing everything gives
// the start, redoing everything the end.
void TestHistory::randomChangesUndoAndRedoToTheSameContents() {
    QFETCH(quint32, seed);
    QFETCH(int, changes);
    BudgetFixture budget;
    Tdm& dm = budget.dm();
    RandomChanges random(budget, seed);

    // states[i] is the contents after i steps; the file is at position.
    std::vector<QString> states{tableContents(dm)};
    size_t position = 0;
    for (int change = 0; change < changes; ++change) {
        // Out of ten: 0 or 1 undoes, 2 redoes, and everything else makes a change. An undo at
        // position 0 falls to the redo test, and an impossible redo falls to a change.
        const int choice = random.chance(10);
        if (choice < 2 && position > 0) {
            dm.Undo();
            --position;
        } else if (choice < 3 && position + 1 < states.size()) {
            dm.Redo();
            ++position;
        } else {
            // A change that did nothing must add no step and leave the contents alone. One that
            // did something must add exactly one step and empty the redo list.
            const int undoable = dm.history().UndoCount();
            random.makeOne();
            if (dm.history().UndoCount() == undoable) {
                QCOMPARE(tableContents(dm), states[position]);
                continue;
            }
            QCOMPARE(dm.history().UndoCount(), undoable + 1);
            QCOMPARE(dm.history().RedoCount(), 0);
            // A new step after undos drops the states ahead, as the history drops its redo list.
            // With five states at position 2, the list shrinks to three and grows to four, and
            // position becomes 3.
            states.resize(position + 1);
            states.push_back(tableContents(dm));
            ++position;
        }
        QCOMPARE(tableContents(dm), states[position]);
        // The undo count equals the position, and the redo count equals the states ahead of it.
        QCOMPARE(size_t(dm.history().UndoCount()), position);
        QCOMPARE(size_t(dm.history().RedoCount()), states.size() - 1 - position);
    }
    // Guards against a seed whose changes mostly do nothing.
    QVERIFY2(states.size() > 50, "the sequence made too few steps to show anything");

    // Undoing everything must give the starting contents, and redoing everything the last.
    while (dm.history().CanUndo())
        dm.Undo();
    QCOMPARE(tableContents(dm), states.front());
    while (dm.history().CanRedo())
        dm.Redo();
    QCOMPARE(tableContents(dm), states.back());
}

void TestHistory::aStepIsNamedAndAnImportCountsItsEntries() {
    BudgetFixture budget;
    Tdm& dm = budget.dm();
    QVERIFY(!dm.history().CanUndo());

    TTransaction record;
    record.date = QDate(2024, 3, 5);
    record.typeId = 1;
    record.outflow = Money::fromUnits(123400);
    record.catid = budget.groceries;
    // The step takes its name from the kind of change.
    QVERIFY(dm.AddTransaction(record));
    QCOMPARE(dm.history().UndoName(), QStringLiteral("Add Transaction"));

    std::vector<std::unique_ptr<TTransaction>> entries;
    std::vector<TTransaction*> checked;
    // Twenty-three entries on different days with different references.
    for (int i = 0; i < 23; ++i) {
        entries.push_back(std::make_unique<TTransaction>());
        entries.back()->date = QDate(2024, 4, 1).addDays(i);
        entries.back()->outflow = Money::fromUnits(10000 + i);
        entries.back()->reference = QString::number(i);
        checked.push_back(entries.back().get());
    }
    // The import is a single step whose name counts its entries.
    QCOMPARE(dm.StoreImportedEntries(checked), 23);
    QCOMPARE(dm.history().UndoName(), QStringLiteral("Import of 23 transactions"));
    const qint64 before = budget.scalar(QStringLiteral("SELECT count(*) FROM transactions"));

    // One undo takes back all 23 entries, and the earlier addition becomes the next step to undo.
    dm.Undo();
    QCOMPARE(budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")), before - 23);
    QCOMPARE(dm.history().RedoName(), QStringLiteral("Import of 23 transactions"));
    QCOMPARE(dm.history().UndoName(), QStringLiteral("Add Transaction"));
    dm.Redo();
    QCOMPARE(budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")), before);
    // The entries come back with their own ids.
    QCOMPARE(budget.scalar(QStringLiteral("SELECT count(*) FROM transactions WHERE tid = %1").arg(entries[5]->id)), 1);

    // Switching files forgets the history: the automatic backup keeps what came before.
    dm.Connect();
    // Both lists are empty after `Connect`.
    QVERIFY(!dm.history().CanUndo());
    QVERIFY(!dm.history().CanRedo());
}

// A backup, compacting and a new password bring the same budget back, and its history with it; Save As and
// Restore make it another budget, without one.
void TestHistory::maintenanceKeepsTheHistoryUntilTheFileIsAnother() {
    BudgetFixture budget;
    Tdm& dm = budget.dm();
    const QString start = tableContents(dm);
    TTransaction record;
    record.date = QDate(2024, 3, 5);
    record.typeId = 1;
    record.outflow = Money::fromUnits(10000);
    QVERIFY(dm.AddTransaction(record));
    // Two additions and one undo leave one step to undo and one to redo.
    QVERIFY(dm.AddTransaction(record));
    dm.Undo();
    const QString added = tableContents(dm);

    // The file is opened again after each maintenance call, and both history lists must survive
    // all three.
    QVERIFY(dm.MakeBackup(true));
    dm.OpenCurrentFile();
    QVERIFY(dm.CompactDatabase());
    dm.OpenCurrentFile();
    QVERIFY(dm.SetDatabasePassword(QStringLiteral("secret")));
    dm.OpenCurrentFile();
    QVERIFY(dm.IsConnected());
    QCOMPARE(tableContents(dm), added);
    QCOMPARE(dm.history().UndoName(), QStringLiteral("Add Transaction"));
    // The redo proves the redo list survived. Two undos then take everything back to the start.
    dm.Redo();
    dm.Undo();
    dm.Undo();
    QCOMPARE(tableContents(dm), start);
    dm.Redo();
    QCOMPARE(tableContents(dm), added);

    // Save As makes another file, so the history is emptied though the connection stays open.
    QVERIFY(dm.SaveDatabaseAs(budget.filePath(QStringLiteral("copy.tvdb"))));
    QVERIFY(dm.IsConnected());
    QVERIFY(!dm.history().CanUndo());
    QVERIFY(!dm.history().CanRedo());
}

void TestHistory::theOldestStepsGoPastTheLimit() {
    BudgetFixture budget;
    Tdm& dm = budget.dm();
    // At most three steps, with a byte limit large enough not to interfere.
    dm.history().SetLimits({3, 1LL << 30});
    TTransaction record;
    record.date = QDate(2024, 3, 5);
    record.typeId = 1;
    for (int i = 1; i <= 5; ++i) {
        record.outflow = Money::fromUnits(i * 10000);
        QVERIFY(dm.AddTransaction(record));
    }
    // Five additions with only the newest three kept as steps.
    QCOMPARE(dm.history().UndoCount(), 3);
    while (dm.history().CanUndo())
        dm.Undo();
    // The first two additions are no longer steps and stay.
    QCOMPARE(budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")), BudgetFixture::TransactionCount + 2);

    // A byte limit keeps at least the newest step, however large.
    dm.history().SetLimits({1000, 1});
    // With a one-byte limit the newest step is still kept, so the count is 1 and memory is
    // non-zero.
    QVERIFY(dm.AddTransaction(record));
    QCOMPARE(dm.history().UndoCount(), 1);
    QVERIFY(dm.history().MemoryBytes() > 0);
}

void TestHistory::aFailedUndoLeavesFileAndHistoryAsTheyWere() {
    BudgetFixture budget;
    Tdm& dm = budget.dm();
    TTransaction record;
    record.date = QDate(2024, 3, 5);
    record.typeId = 1;
    record.outflow = Money::fromUnits(10000);
    QVERIFY(dm.AddTransaction(record));
    // `record.id` was filled in by `AddTransaction`, and deleting it makes the step to undo.
    dm.DeleteTransactions({record.id});
    const QString deleted = tableContents(dm);

    // The restored row is refused halfway through the undo, after the rows it touched were set aside.
    dm.connection().execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.transactions "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger refuses the restored row, and the undo throws `DbError`.
    QVERIFY_THROWS_EXCEPTION(DbError, dm.Undo());
    // The contents, the undo name and the empty redo list must be exactly as before the failed
    // undo.
    QCOMPARE(tableContents(dm), deleted);
    QCOMPARE(dm.history().UndoName(), QStringLiteral("Delete Transaction"));
    QVERIFY(!dm.history().CanRedo());

    dm.connection().execute(QStringLiteral("DROP TRIGGER temp.refuse"));
    // Once the trigger is dropped, the same undo succeeds and the row returns with its own id.
    dm.Undo();
    QCOMPARE(budget.scalar(QStringLiteral("SELECT count(*) FROM transactions WHERE tid = %1").arg(record.id)), 1);
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
