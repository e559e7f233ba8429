/*
 * Drives real handlers of the main window and of the budget file manager into failures, and checks
 * what the user is shown and that later commands work again. BrokenBudget pairs the fixture's
 * budget with a second connection to the same file, which renames the transactions table away and
 * back or holds an exclusive lock, and it records what reaches the application's failure handler.
 * The main window tests set up what they need, build the window, break the budget, fire one
 * handler and check the failures or messages, then repair the budget and fire a command again. The
 * file manager test makes the settings file unwritable instead.
 */
#include "BudgetFixture.h"
#include "ModalHelper.h"
#include "TestSupport.h"

#include "data/ScheduleKinds.h"
#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "files/TfmBudgetFileManager.h"
#include "files/TfmWelcome.h"
#include "model/Clock.h"
#include "settings/SettingsStore.h"
#include "support/MessageBox.h"
#include "support/TfmException.h"
#include "support/TvApplication.h"
#include "widgets/DataGrid.h"
#include "mainwindow/TfmMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

// These tests run on a plain QApplication: a failure that a handler lets escape is not caught by
// TvApplication::notify here, so it ends the test instead of being shown.

namespace {

// Set as the clock's date at 10:00, so the schedule inserted for today is due at the first
// activation.
const QDate Today(2024, 3, 12);

// The handlers that a broken budget makes fail.
enum class Handler { ViewMenu, DeleteKey, CategoryClick, FirstActivation };

// The fixture's budget with a main window on it, and a second connection to the same file that breaks and
// repairs the budget under the data module.
struct BrokenBudget {
    BudgetFixture budget;
    std::unique_ptr<TfmMain> window;
    Connection other;
    QStringList failures;

    // The second connection opens before any window exists, and the failure handler records each
    // message instead of showing the error report.
    BrokenBudget() {
        other.open(budget.budgetPath(), QString());
        TvApplication::SetFailureHandler([this](const QString& message) { failures << message; });
    }
    // Clears the handlers, whose lambdas capture this, so none of them outlives the object;
    // copying is deleted for the same reason.
    ~BrokenBudget() {
        TvApplication::SetFailureHandler({});
        SetMessageBoxHandler({});
    }
    BrokenBudget(const BrokenBudget&) = delete;
    BrokenBudget& operator=(const BrokenBudget&) = delete;

    Tdm& dm() { return budget.dm(); }

    // The running total comes right after the window's first paint; a broken budget never gives it.
    void showWindow(bool waitForRunningTotal = true) {
        window->show();
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        if (waitForRunningTotal)
            QTRY_VERIFY(!dm().RunningTotalPending);
    }

    template <class T> T* child(const QString& name) const {
        T* found = window->findChild<T*>(name);
        if (!found)
            qFatal("No child %s", qPrintable(name));
        return found;
    }

    // Renaming keeps the rows, so renaming the table back restores the same four transactions.
    void breakTransactions() { other.execute(QStringLiteral("ALTER TABLE transactions RENAME TO transactions_away")); }
    void repairTransactions() { other.execute(QStringLiteral("ALTER TABLE transactions_away RENAME TO transactions")); }

    // A monthly rent payment due today, so that the first activation has something to approve.
    void insertDueSchedule() {
        Statement insert(other, QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, "
                                               "typeid, notes, hold) VALUES (:tnext, NULL, :stype, 0, 30, :catid, "
                                               "1, 'gym', 0)"));
        insert.bindDate(QStringLiteral(":tnext"), Today);
        // The kind comes from the position of Monthly among the kind names, turned into the stored
        // value by ListIndexToKind.
        insert.bindInt(QStringLiteral(":stype"),
                       ListIndexToKind(int(ScheduleKindNames().indexOf(QStringLiteral("Monthly")))));
        insert.bindInt(QStringLiteral(":catid"), budget.rent);
        insert.exec();
    }
};

// A left click on the grid's row, in its first shown column.
void clickRow(DataGrid* grid, int row) {
    // Uses the column of the first visible field, so the click lands on a shown cell whichever
    // columns are hidden.
    const QModelIndex cell = grid->model()->index(row, grid->columnOfField(grid->visibleFields().constFirst()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

} // namespace

class TestGuardedHandlers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void failingMainWindowHandlerIsShownAndTheWindowGoesOn_data();
    void failingMainWindowHandlerIsShownAndTheWindowGoesOn();
    void failingFileManagerButtonIsShownAndTheManagerGoesOn();
    void failureOpensTheErrorReportAndAFailureWhileItIsUpJoinsIt();
    void aBudgetInUseByAnotherProgramIsToldPlainly();
};

void TestGuardedHandlers::initTestCase() {
    TestSupport::pinEnvironment();
}

void TestGuardedHandlers::init() {
    Clock::setFixed(QDateTime(Today, QTime(10, 0)));
}

void TestGuardedHandlers::failingMainWindowHandlerIsShownAndTheWindowGoesOn_data() {
    QTest::addColumn<Handler>("handler");
    QTest::newRow("a command of the View menu") << Handler::ViewMenu;
    QTest::newRow("the Delete key on a transaction") << Handler::DeleteKey;
    QTest::newRow("a click on another category, whose transactions are read") << Handler::CategoryClick;
    QTest::newRow("the first activation, which approves a due schedule") << Handler::FirstActivation;
}

void TestGuardedHandlers::failingMainWindowHandlerIsShownAndTheWindowGoesOn() {
    QFETCH(Handler, handler);
    BrokenBudget broken;
    // The due schedule and the yes answer are set up before the window is built, because approval
    // happens at its first activation; that window is shown only after the break.
    if (handler == Handler::FirstActivation) {
        broken.insertDueSchedule();
        broken.budget.dialogs().approveOccurrences = [](TTransactionList&) { return true; };
    }
    broken.window = std::make_unique<TfmMain>(broken.dm());
    if (handler != Handler::FirstActivation)
        broken.showWindow();
    auto* categories = broken.child<DataGrid>(QStringLiteral("grCategories"));
    if (handler == Handler::CategoryClick) {
        // Opens the categories with row 0 current, so the later click on row 1 changes the
        // category and reads its transactions.
        broken.child<QAction>(QStringLiteral("Categories1"))->trigger();
        QCOMPARE(broken.dm().quCategories.rowCount(), 3);
        QCOMPARE(broken.dm().quCategories.currentRow(), 0);
    }
    // Setup must produce no failure, so the single failure counted below belongs to the handler
    // under test.
    QVERIFY(broken.failures.isEmpty());

    broken.breakTransactions();
    switch (handler) {
    case Handler::ViewMenu:
        broken.child<QAction>(QStringLiteral("Transactions1"))->trigger();
        break;
    case Handler::DeleteKey: {
        // Answers yes to the confirmation so the delete goes ahead and reaches the missing table.
        SetMessageBoxHandler([](const QString&, const QString&, QMessageBox::StandardButtons, QMessageBox::Icon) {
            return QMessageBox::Yes;
        });
        auto* grid = broken.child<DataGrid>(QStringLiteral("grTransactions"));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Delete);
        break;
    }
    case Handler::CategoryClick:
        clickRow(categories, 1);
        break;
    case Handler::FirstActivation:
        broken.showWindow(false);
        // The approval ran exactly once, against the missing table.
        QCOMPARE(broken.budget.dialogs().approveCalls, 1);
        // The running total, summed after the first paint, reads the broken table too.
        QTRY_COMPARE(broken.failures.size(), 2);
        // Drops one of the two failures, so the shared check below looks at a single one.
        broken.failures.removeFirst();
        break;
    }
    QCOMPARE(broken.failures.size(), 1);
    // The table's name in the message shows the failure came from the renamed table.
    QVERIFY2(broken.failures.constFirst().contains(QStringLiteral("transactions")),
             qPrintable(broken.failures.constFirst()));

    // Once the budget is whole again, the next command works as if nothing had failed.
    broken.repairTransactions();
    broken.child<QAction>(QStringLiteral("Transactions1"))->trigger();
    // Still one failure, so the command after the repair reported nothing new.
    QCOMPARE(broken.failures.size(), 1);
    QCOMPARE(broken.child<QTabWidget>(QStringLiteral("pcMain"))->currentIndex(), int(TfmMain::PageTransactions));
    QVERIFY(!broken.dm().tmTransactions.isSuspended());
    // Four rows and the expenses label back at 1,034.35 show the fixture's data read in full
    // again.
    QCOMPARE(broken.dm().tmTransactions.rowCount(), 4);
    QCOMPARE(broken.child<QLabel>(QStringLiteral("laExpenses"))->text(), QStringLiteral("1,034.35"));
}

void TestGuardedHandlers::failingFileManagerButtonIsShownAndTheManagerGoesOn() {
    BrokenBudget broken;
    TBudgetFile* file = broken.dm().CurrentFile;
    QVERIFY(file);
    TfmBudgetFileManager manager(broken.dm());
    // Fills the manager's list with the open budget file; btEdit is then expected to open
    // TfmWelcome, which renameTo answers.
    manager.FillFileList(file);
    manager.show();
    auto* edit = manager.findChild<QPushButton*>(QStringLiteral("btEdit"));
    QVERIFY(edit);
    // Registers the answer before the button is clicked, because the dialog runs modally: it sets
    // the alias and presses Proceed.
    const auto renameTo = [](const QString& alias) {
        actOnModal<TfmWelcome>([alias](TfmWelcome* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edAlias"))->setText(alias);
            dialog->findChild<QPushButton*>(QStringLiteral("btProceed"))->click();
        });
    };

    // A folder where the settings file should be: the registry cannot be saved.
    const QString settingsPath = broken.budget.filePath(QStringLiteral("tallyvine.ini"));
    QVERIFY(QFile::rename(settingsPath, settingsPath + QStringLiteral(".kept")));
    QVERIFY(QDir().mkdir(settingsPath));
    renameTo(QStringLiteral("Broken"));
    QTest::mouseClick(edit, Qt::LeftButton);
    // The failed save reaches the failure handler once.
    QCOMPARE(broken.failures.size(), 1);
    QVERIFY2(broken.failures.constFirst().contains(QStringLiteral("cannot be written")),
             qPrintable(broken.failures.constFirst()));

    QVERIFY(QDir().rmdir(settingsPath));
    QVERIFY(QFile::rename(settingsPath + QStringLiteral(".kept"), settingsPath));
    renameTo(QStringLiteral("Household"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(broken.failures.size(), 1);
    // Once the settings file is back, the same edit saves the new alias with no further failure.
    QCOMPARE(SettingsStore(settingsPath).ReadString(QStringLiteral("BudgetFile\\0\\Alias")),
             QStringLiteral("Household"));
}

void TestGuardedHandlers::failureOpensTheErrorReportAndAFailureWhileItIsUpJoinsIt() {
    BrokenBudget broken;
    // With no failure handler, a failure opens the TfmException report dialog, which actOnModal
    // answers.
    TvApplication::SetFailureHandler({});
    broken.window = std::make_unique<TfmMain>(broken.dm());
    broken.showWindow();
    QAction* transactions = broken.child<QAction>(QStringLiteral("Transactions1"));
    int reports = 0;
    QString report;
    // While the report is up, the same command fails again.
    actOnModal<TfmException>([&](TfmException* dialog) {
        ++reports;
        // Fires the failing command again while the report is open and before its text is read, so
        // the second failure's message can be in it.
        transactions->trigger();
        report = dialog->findChild<QPlainTextEdit*>(QStringLiteral("edReport"))->toPlainText();
        dialog->reject();
    });

    broken.breakTransactions();
    transactions->trigger();
    // One dialog holding two error messages shows that the second failure joined the open report.
    QCOMPARE(reports, 1);
    QCOMPARE(report.count(QStringLiteral("Error Message: ")), 2);
    QVERIFY2(report.contains(QStringLiteral("transactions")), qPrintable(report));

    broken.repairTransactions();
    transactions->trigger();
    // After the repair the command works and opens no report.
    QCOMPARE(reports, 1);
    QCOMPARE(broken.dm().tmTransactions.rowCount(), 4);
}

void TestGuardedHandlers::aBudgetInUseByAnotherProgramIsToldPlainly() {
    BrokenBudget broken;
    QStringList told;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    SetMessageBoxHandler(
        [&](const QString& text, const QString&, QMessageBox::StandardButtons, QMessageBox::Icon icon) {
            told << text;
            shownIcon = icon;
            return QMessageBox::Ok;
        });
    broken.window = std::make_unique<TfmMain>(broken.dm());
    broken.showWindow();
    QAction* transactions = broken.child<QAction>(QStringLiteral("Transactions1"));

    // Another program holds the file locked while the window reads it.
    broken.other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    // The read meets the lock while it is held; the rollback releases the lock before the next
    // trigger.
    transactions->trigger();
    broken.other.execute(QStringLiteral("ROLLBACK"));
    QCOMPARE(broken.failures, QStringList());
    // The message names the file with the platform's separators and is shown as a warning, while
    // nothing reaches the failure handler.
    QCOMPARE(told, QStringList{QStringLiteral("The budget file \"%1\" is in use by another program. Please try again "
                                              "when that program has finished with it.")
                                   .arg(QDir::toNativeSeparators(broken.budget.budgetPath()))});
    QCOMPARE(shownIcon, QMessageBox::Warning);

    // With the lock gone, the same command reads all four transactions and shows no further
    // message.
    transactions->trigger();
    QCOMPARE(told.size(), 1);
    QCOMPARE(broken.failures, QStringList());
    QCOMPARE(broken.dm().tmTransactions.rowCount(), 4);
}

QTEST_MAIN(TestGuardedHandlers)

#include "tst_guardedhandlers.moc"
