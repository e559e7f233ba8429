/*
 * Drives the transaction-entry parts of the GUI through simulated clicks and keys, then checks the
 * outcome in the widgets and in the transactions table. Each test gets a fresh BudgetFixture and a
 * shown TfmMain built on the fixture's Tdm, with the clock fixed at Today 10:00. Quick-entry tests
 * work on the main window's cbCategory, edAmount, edDate and type buttons. Dialog tests register a
 * callback with actOnModal and then call ExecuteTransactionDialog. The callback acts on the shown
 * dialog and either saves or rejects it, and the test then inspects the returned flag and the
 * record.
 */
#include "data/Tdm.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "widgets/AmountEdit.h"
#include "widgets/CategoryBox.h"
#include "widgets/DataGrid.h"
#include "widgets/DateBox.h"
#include "mainwindow/TfmMain.h"
#include "dialogs/TfmTransaction.h"
#include "BudgetFixture.h"
#include "MessageAnswers.h"
#include "ModalHelper.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// The date the clock is fixed to in init; a new dialog is expected to show it as its default date.
const QDate Today(2024, 3, 12);

// Finds a descendant by object name and never returns null: a missing widget stops the whole run
// through qFatal, so callers dereference the result without checking.
template <class T> T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("No child %s", name);
    return found;
}

// Chooses the box's entry with the text, as the user does from its list.
void choose(CategoryBox* box, const QString& text) {
    // A missing entry records a failure and returns from choose only, so the calling test carries
    // on with the box unchanged.
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    // Opening and closing the popup first makes the box go through the same steps as a user's pick
    // before the index changes.
    box->showPopup();
    box->hidePopup();
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices;
    // emitting it runs the handlers that react to a choice, such as the one behind "Add new...".
    Q_EMIT box->activated(index);
}

} // namespace

// Each private slot is one test; QTest runs init before each test and cleanup after it.
class TestTransactionEntry : public QObject {
    Q_OBJECT

private:
    // Owns the Tdm that the window works on, so it must outlive m_window; cleanup resets the
    // window first.
    std::unique_ptr<BudgetFixture> m_budget;
    std::unique_ptr<TfmMain> m_window;

    Tdm& dm() { return m_budget->dm(); }
    // Row count of transactions, taken before and after an action to tell whether exactly one row
    // was added.
    qint64 count() { return m_budget->scalar(QStringLiteral("SELECT count(*) FROM transactions")); }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    void init() {
        // Set before the window is built, so any default date it reads on construction is Today.
        Clock::setFixed(QDateTime(Today, QTime(10, 0)));
        m_budget = std::make_unique<BudgetFixture>();
        m_window = std::make_unique<TfmMain>(dm());
        m_window->show();
    }
    void cleanup() {
        m_window.reset();
        m_budget.reset();
        Clock::reset();
    }

    // Enters a refund of 12.50 under Groceries dated 2024-03-09 and commits it with Return in the
    // amount box. The stored row is expected to have type 3, with the amount as inflow and no
    // outflow.
    void refundIntoAnExpenseCategoryKeepsTypeDateAndCategory() {
        auto* box = child<CategoryBox>(m_window.get(), "cbCategory");
        auto* amount = child<AmountEdit>(m_window.get(), "edAmount");
        auto* notes = child<QPlainTextEdit>(m_window.get(), "edNotes");
        QTest::mouseClick(child<QRadioButton>(m_window.get(), "rbRefund"), Qt::LeftButton);
        choose(box, QStringLiteral("Groceries"));
        child<DateBox>(m_window.get(), "edDate")->setDate(QDate(2024, 3, 9));
        QTest::keyClicks(notes, QStringLiteral("returned bottles"));
        amount->clear();
        // The amount is typed in the current locale's form, so the test does not depend on the
        // decimal separator.
        QTest::keyClicks(amount, QLocale().toString(12.5, 'f', 2));
        const qint64 before = count();
        QTest::keyClick(amount, Qt::Key_Return);

        QCOMPARE(count(), before + 1);
        // The largest tid is taken as the row just added.
        const qint64 tid = m_budget->scalar(QStringLiteral("SELECT max(tid) FROM transactions"));
        TTransaction stored;
        // locate makes the tid row current, and ReadTransaction reads the current row, so the two
        // calls must come in this order.
        QVERIFY(dm().tmTransactions.locate(QStringLiteral("tid"), int(tid)));
        QVERIFY(dm().ReadTransaction(stored));
        QCOMPARE(stored.typeId, 3);
        QCOMPARE(stored.inflow, Money::fromDouble(12.5));
        QCOMPARE(stored.outflow, Money());
        QCOMPARE(stored.catid, m_budget->groceries);
        QCOMPARE(stored.date, QDate(2024, 3, 9));
        QCOMPARE(stored.notes, QStringLiteral("returned bottles"));
        // Ready for the next entry: the type, date and category stay, amount and notes are cleared.
        QVERIFY(child<QRadioButton>(m_window.get(), "rbRefund")->isChecked());
        QCOMPARE(box->currentText(), QStringLiteral("Groceries"));
        QCOMPARE(child<DateBox>(m_window.get(), "edDate")->date(), QDate(2024, 3, 9));
        QCOMPARE(amount->text(), QLocale().toString(0.0, 'f', 2));
        QCOMPARE(notes->toPlainText(), QString());
        // Focus is only checked when the window is active, because an inactive window holds no
        // focus widget.
        QVERIFY(box->hasFocus() || !m_window->isActiveWindow());
    }

    // stored false means the click must add nothing. "1,234.56" shows that a group separator is
    // accepted, while "1.005" and "0.1234" are refused for having more than two decimals.
    void amountsThatAreNoAmountAreRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::newRow("letters") << "12x" << false;
        QTest::newRow("two decimal points") << "1.2.3" << false;
        QTest::newRow("zero stays allowed") << "0" << true;
        QTest::newRow("a negative amount stays allowed") << "-4.25" << true;
        QTest::newRow("two decimals and a group separator") << "1,234.56" << true;
        QTest::newRow("one decimal") << "7.5" << true;
        QTest::newRow("three decimals are more than the currency has") << "1.005" << false;
        QTest::newRow("four decimals") << "0.1234" << false;
    }
    void amountsThatAreNoAmountAreRefused() {
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        auto* amount = child<AmountEdit>(m_window.get(), "edAmount");
        amount->clear();
        QTest::keyClicks(amount, typed);
        const qint64 before = count();
        // The Add button takes the same path as Return for committing the entry.
        QTest::mouseClick(child<QPushButton>(m_window.get(), "btAddTransaction"), Qt::LeftButton);
        QCOMPARE(count(), before + (stored ? 1 : 0));
        // A refused amount stays in the box, marked, for the user to correct.
        QCOMPARE(amount->toolTip().isEmpty(), stored);
        if (!stored)
            QCOMPARE(amount->text(), typed);
    }

    // Each row is a date in a different written form, plus one that no calendar has.
    void keyboardAloneAddsADatedTransaction_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // null: refused, nothing added
        QTest::newRow("the shown form, this month") << "3/9/2024" << QDate(2024, 3, 9);
        QTest::newRow("ISO, the month before") << "2024-02-29" << QDate(2024, 2, 29);
        QTest::newRow("a month name, the year before") << "24 Dec 2023" << QDate(2023, 12, 24);
        QTest::newRow("an impossible day") << "2/30/2024" << QDate();
    }
    // Alt+D, type, Tab, Alt+M, type, Enter.
    void keyboardAloneAddsADatedTransaction() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        // Shortcuts and QApplication::focusWidget only work once the window is really active, so
        // the test waits for that.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto* dateBox = child<DateBox>(m_window.get(), "edDate");
        auto* amount = child<AmountEdit>(m_window.get(), "edAmount");
        // Sends each key to whatever widget holds the focus, as a real keyboard would, and falls
        // back to the window when nothing is focused.
        const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : m_window.get(), key, modifiers);
        };
        const qint64 before = count();

        press(Qt::Key_D, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dateBox);
        QTest::keyClicks(dateBox, typed);
        // Tab moves the focus out of the date box before Alt+M is pressed.
        press(Qt::Key_Tab);
        press(Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), amount);
        QTest::keyClicks(amount, QStringLiteral("12.50"));
        press(Qt::Key_Return);

        // For an impossible date such as 2/30/2024, Return adds nothing, marks the date box
        // refused and hands the focus back to it.
        if (!date.isValid()) {
            QCOMPARE(count(), before);
            QVERIFY(dateBox->isRefused());
            QCOMPARE(QApplication::focusWidget(), dateBox);
            return;
        }
        QCOMPARE(count(), before + 1);
        const qint64 tid = m_budget->scalar(QStringLiteral("SELECT max(tid) FROM transactions"));
        // tdate is stored as ISO text, so the expected value is built the same way, for example
        // "2024-02-29".
        QCOMPARE(dm().QueryValue(QStringLiteral("SELECT tdate FROM transactions WHERE tid=:tid"),
                                 {{QStringLiteral("tid"), tid}})
                     .toString(),
                 date.toString(Qt::ISODate));
        QCOMPARE(dateBox->date(), date);
    }

    // Alt+D and Alt+M select the text of their box also when the focus is in it already: the date or amount typed
    // next replaces the old one instead of running on after it.
    void shortcutToTheFocusedBoxSelectsItsText() {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto* dateBox = child<DateBox>(m_window.get(), "edDate");
        auto* amount = child<AmountEdit>(m_window.get(), "edAmount");
        const qint64 before = count();
        QTest::keyClick(m_window.get(), Qt::Key_D, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dateBox);
        QTest::keyClicks(dateBox, QStringLiteral("1/2"));
        QTest::keyClick(dateBox, Qt::Key_D, Qt::AltModifier);
        QTest::keyClicks(dateBox, QStringLiteral("2024-02-29"));
        QTest::keyClick(dateBox, Qt::Key_Tab);
        // After Tab the focus is no longer in the date box, so Alt+M goes to whichever widget now
        // holds it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        QTest::keyClicks(amount, QStringLiteral("99"));
        QTest::keyClick(amount, Qt::Key_M, Qt::AltModifier);
        QTest::keyClicks(amount, QStringLiteral("12.50"));
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(count(), before + 1);
        const qint64 tid = m_budget->scalar(QStringLiteral("SELECT max(tid) FROM transactions"));
        QCOMPARE(dm().QueryValue(QStringLiteral("SELECT tdate || ' ' || outflow FROM transactions WHERE tid=:tid"),
                                 {{QStringLiteral("tid"), tid}})
                     .toString(),
                 QStringLiteral("2024-02-29 125000")); // amounts are stored in ten-thousandths
    }

    // stored is the outflow handed to the dialog, and shown is the text the amount box must
    // display for it. Stored amounts keep up to four decimals, but a new typed amount may have at
    // most two.
    void storedAmountsKeepTheirDecimals_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed"); // empty: the amount is left alone
        QTest::addColumn<double>("saved");  // 0: refused, the dialog stays open
        QTest::newRow("two decimals show as two") << 2.5 << "2.50"
                                                  << "" << 2.5;
        QTest::newRow("three decimals are shown and kept") << 1.005 << "1.005"
                                                           << "" << 1.005;
        QTest::newRow("four decimals are shown and kept") << 1234.1234 << "1,234.1234"
                                                          << "" << 1234.1234;
        QTest::newRow("a typed change is read as typed") << 1.005 << "1.005"
                                                         << "1.01" << 1.01;
        QTest::newRow("a typed change with three decimals is refused") << 1.005 << "1.005"
                                                                       << "1.006" << 0.0;
    }
    // Opens the dialog on an expense with the stored outflow and saves, after retyping the amount
    // if the row supplies text. When a refusal is expected, the dialog must stay open and return
    // false, and the record must keep its old amount.
    void storedAmountsKeepTheirDecimals() {
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(double, saved);
        QString seen;
        bool stayedOpen = false;
        // The callback is registered before ExecuteTransactionDialog shows the dialog, and its
        // reference captures carry the findings back to the checks below.
        actOnModal<TfmTransaction>([&](TfmTransaction* dialog) {
            auto* amount = child<AmountEdit>(dialog, "edAmount");
            seen = amount->text();
            if (!typed.isEmpty()) {
                amount->selectAll();
                QTest::keyClicks(amount, typed);
            }
            QTest::mouseClick(child<QPushButton>(dialog, "btSave"), Qt::LeftButton);
            stayedOpen = dialog->isVisible();
            if (stayedOpen) {
                QVERIFY(amount->isRefused());
                // Rejecting closes the still-open dialog, so ExecuteTransactionDialog returns
                // false.
                dialog->reject();
            }
        });
        TfmTransaction dialog(dm(), nullptr);
        TTransaction record;
        record.typeId = 1;
        record.outflow = Money::fromDouble(stored);
        record.catid = m_budget->groceries;
        // A saved value of 0.0 is the data rows' marker for a refused save.
        const bool refused = saved == 0.0;
        QCOMPARE(dialog.ExecuteTransactionDialog(record), !refused);
        QCOMPARE(seen, shown);
        QCOMPARE(stayedOpen, refused);
        // Compared through units() rather than as doubles. On refusal the record must still hold
        // the original amount, for example 1.005 and not 1.006.
        QCOMPARE(record.outflow.units(), Money::fromDouble(refused ? stored : saved).units());
    }

    // Switching the type resets the box to Unknown and reloads its list: Salary is offered under
    // Income but is gone under Expense.
    void changingTheTypeStartsOverAtUnknown() {
        auto* box = child<CategoryBox>(m_window.get(), "cbCategory");
        choose(box, QStringLiteral("Rent"));
        QTest::mouseClick(child<QRadioButton>(m_window.get(), "rbInFlow"), Qt::LeftButton);
        QCOMPARE(box->currentText(), QStringLiteral("Unknown"));
        QVERIFY(box->findText(QStringLiteral("Salary")) > 0);
        choose(box, QStringLiteral("Salary"));
        QTest::mouseClick(child<QRadioButton>(m_window.get(), "rbOutFlow"), Qt::LeftButton);
        QCOMPARE(box->currentText(), QStringLiteral("Unknown"));
        QCOMPARE(box->findText(QStringLiteral("Salary")), -1);
    }

    // The category editor is stubbed to cancel. The box must then fall back to Rent, the category
    // chosen before "Add new...", and the editor must have been called exactly once.
    void cancelledAddNewGoesBackToTheChosenCategory() {
        auto* box = child<CategoryBox>(m_window.get(), "cbCategory");
        choose(box, QStringLiteral("Rent"));
        m_budget->dialogs().editCategory = [](TCategory&, const TUniStringList<TCategory>&) { return false; };
        choose(box, QStringLiteral("Add new..."));
        QCOMPARE(m_budget->dialogs().editCategoryCalls, 1);
        QCOMPARE(box->currentText(), QStringLiteral("Rent"));
    }

    // The stubbed editor names the new category "Books" and accepts. The box then selects it, and
    // its id resolves through CategoryById.
    void addNewChoosesTheNewCategory() {
        auto* box = child<CategoryBox>(m_window.get(), "cbCategory");
        m_budget->dialogs().editCategory = [](TCategory& category, const TUniStringList<TCategory>&) {
            category.name = QStringLiteral("Books");
            return true;
        };
        choose(box, QStringLiteral("Add new..."));
        QCOMPARE(box->currentText(), QStringLiteral("Books"));
        QVERIFY(dm().CategoryById(1, box->CurrentCategoryId()) != nullptr);
    }

    // The dialog keeps a separate remembered category for expenses and for income. Switching
    // Expense to Income to Expense brings back Rent, and switching to Income again brings back
    // Salary.
    void dialogRemembersTheCategoryOfEachType() {
        TfmTransaction dialog(dm(), nullptr);
        TTransaction record;
        record.typeId = 1;
        actOnModal<TfmTransaction>([](TfmTransaction* shown) {
            auto* box = child<CategoryBox>(shown, "cbCategory");
            QCOMPARE(box->currentText(), QStringLiteral("Unknown"));
            choose(box, QStringLiteral("Rent"));
            QTest::mouseClick(child<QRadioButton>(shown, "rbInFlow"), Qt::LeftButton);
            QCOMPARE(box->currentText(), QStringLiteral("Unknown"));
            choose(box, QStringLiteral("Salary"));
            QTest::mouseClick(child<QRadioButton>(shown, "rbOutFlow"), Qt::LeftButton);
            QCOMPARE(box->currentText(), QStringLiteral("Rent"));
            QTest::mouseClick(child<QRadioButton>(shown, "rbInFlow"), Qt::LeftButton);
            QCOMPARE(box->currentText(), QStringLiteral("Salary"));
            // Expense and Refund share their list and keep the position.
            QTest::mouseClick(child<QRadioButton>(shown, "rbRefund"), Qt::LeftButton);
            QTest::mouseClick(child<QRadioButton>(shown, "rbOutFlow"), Qt::LeftButton);
            QCOMPARE(box->currentText(), QStringLiteral("Rent"));
            shown->reject();
        });
        // The callback rejects the dialog, so the call returns false.
        QVERIFY(!dialog.ExecuteTransactionDialog(record));
    }

    void dialogTakesATypedDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // null: refused, the dialog stays open
        QTest::newRow("ISO") << "2024-02-29" << QDate(2024, 2, 29);
        // The two-digit year 24 is read as 2024.
        QTest::newRow("the short form") << "2/29/24" << QDate(2024, 2, 29);
        QTest::newRow("an impossible day") << "2/30/2024" << QDate();
    }
    // Replaces the dialog's date with the typed text and saves. A valid date is written to the
    // record. An impossible one keeps the dialog open with the box refused and still holding the
    // typed text, and the record keeps 2024-03-01.
    void dialogTakesATypedDate() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        bool stayedOpen = false;
        actOnModal<TfmTransaction>([&](TfmTransaction* shown) {
            auto* box = child<DateBox>(shown, "edDate");
            // Focus with a shortcut reason, plus an explicit selectAll, makes the typed text
            // replace the existing date instead of being added to it.
            box->setFocus(Qt::ShortcutFocusReason);
            box->selectAll();
            QTest::keyClicks(box, typed);
            QTest::mouseClick(child<QPushButton>(shown, "btSave"), Qt::LeftButton);
            stayedOpen = shown->isVisible();
            if (stayedOpen) {
                QVERIFY(box->isRefused());
                QCOMPARE(box->text(), typed);
                shown->reject();
            }
        });
        TfmTransaction dialog(dm(), nullptr);
        TTransaction record;
        record.date = QDate(2024, 3, 1);
        QCOMPARE(dialog.ExecuteTransactionDialog(record), date.isValid());
        QCOMPARE(stayedOpen, !date.isValid());
        QCOMPARE(record.date, date.isValid() ? date : QDate(2024, 3, 1));
    }

    // shown is the category text the box must display after all steps have been applied in order.
    void eachTypeShowsTheCategoryLastChosenUnderIt_data() {
        // Steps: a type's name clicks its button, any other text chooses that category.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Expense, Refund, Income shows Unknown where nothing was chosen")
            << QStringList{"Groceries", "Refund", "Income"} << "Unknown";
        QTest::newRow("Refund keeps the expense category") << QStringList{"Groceries", "Refund"} << "Groceries";
        QTest::newRow("back from Income through Refund to the expense category")
            << QStringList{"Rent", "Income", "Salary", "Refund"} << "Rent";
        QTest::newRow("back to Income shows its own category")
            << QStringList{"Rent", "Income", "Salary", "Expense", "Groceries", "Refund", "Income"} << "Salary";
        QTest::newRow("Unknown chosen under Expense stays Unknown")
            << QStringList{"Rent", "Income", "Salary", "Expense", "Unknown", "Income", "Expense"} << "Unknown";
    }
    // Each step that is a type name clicks that type's button through the buttons table, and any
    // other step is chosen in the box. In the last data row, choosing Unknown under Expense
    // replaces the remembered Rent, so Expense shows Unknown again.
    void eachTypeShowsTheCategoryLastChosenUnderIt() {
        QFETCH(QStringList, steps);
        QFETCH(QString, shown);
        const QHash<QString, const char*> buttons{
            {"Expense", "rbOutFlow"}, {"Income", "rbInFlow"}, {"Refund", "rbRefund"}};
        QString seen;
        actOnModal<TfmTransaction>([&](TfmTransaction* dialog) {
            auto* box = child<CategoryBox>(dialog, "cbCategory");
            for (const QString& step : steps) {
                if (buttons.contains(step))
                    QTest::mouseClick(child<QRadioButton>(dialog, buttons.value(step)), Qt::LeftButton);
                else
                    choose(box, step);
            }
            seen = box->currentText();
            dialog->reject();
        });
        TfmTransaction dialog(dm(), nullptr);
        TTransaction record;
        QVERIFY(!dialog.ExecuteTransactionDialog(record));
        QCOMPARE(seen, shown);
    }

    // An income whose catid is an expense category opens with no category selected (index -1). The
    // first save shows one message asking for a category and keeps the dialog open. Choosing
    // Unknown and saving again closes it.
    void aBlankCategoryIsNeverSavedSilently() {
        MessageAnswers answers;
        bool stayedOpen = false;
        actOnModal<TfmTransaction>([&](TfmTransaction* dialog) {
            auto* box = child<CategoryBox>(dialog, "cbCategory");
            QCOMPARE(box->currentIndex(), -1);
            QTest::mouseClick(child<QPushButton>(dialog, "btSave"), Qt::LeftButton);
            stayedOpen = dialog->isVisible();
            choose(box, QStringLiteral("Unknown"));
            QTest::mouseClick(child<QPushButton>(dialog, "btSave"), Qt::LeftButton);
        });
        // An income whose category is an expense category: its type's list does not have it.
        TfmTransaction dialog(dm(), nullptr);
        TTransaction record;
        record.typeId = 2;
        record.inflow = Money::fromDouble(20.0);
        record.catid = m_budget->groceries;
        QVERIFY(dialog.ExecuteTransactionDialog(record));
        QVERIFY(stayedOpen);
        QCOMPARE(answers.shown.size(), 1);
        QVERIFY(answers.shown.first().contains(QStringLiteral("Choose a category")));
        // Saving with Unknown chosen stores catid 0.
        QCOMPARE(record.catid, 0);
    }

    // A fresh record opens dated Today, with Expense checked and Unknown chosen.
    void newShowsTodayExpenseAndUnknown() {
        bool checked = false;
        actOnModal<TfmTransaction>([&checked](TfmTransaction* shown) {
            QCOMPARE(child<DateBox>(shown, "edDate")->date(), Today);
            QVERIFY(child<QRadioButton>(shown, "rbOutFlow")->isChecked());
            QCOMPARE(child<CategoryBox>(shown, "cbCategory")->currentText(), QStringLiteral("Unknown"));
            checked = true;
            shown->reject();
        });
        TfmTransaction dialog(dm(), nullptr);
        TTransaction record;
        QVERIFY(!dialog.ExecuteTransactionDialog(record));
        QVERIFY(checked);
        // The record comes back as type 1 even though the dialog was cancelled.
        QCOMPARE(record.typeId, 1);
    }

    // Editing a 3200.00 income into an expense moves the amount from inflow to outflow and sets
    // the new category, while id and reference pass through unchanged.
    void editingAnIncomeAsExpenseMovesTheAmount() {
        TTransaction record;
        record.id = 41;
        record.typeId = 2;
        record.inflow = Money::fromDouble(3200.0);
        record.catid = m_budget->salary;
        record.date = QDate(2024, 3, 1);
        record.reference = QStringLiteral("FITID-7");
        actOnModal<TfmTransaction>([](TfmTransaction* shown) {
            auto* amount = child<AmountEdit>(shown, "edAmount");
            QCOMPARE(amount->text(), QLocale().toString(3200.0, 'f', 2));
            QCOMPARE(child<CategoryBox>(shown, "cbCategory")->currentText(), QStringLiteral("Salary"));
            QTest::mouseClick(child<QRadioButton>(shown, "rbOutFlow"), Qt::LeftButton);
            choose(child<CategoryBox>(shown, "cbCategory"), QStringLiteral("Rent"));
            QTest::mouseClick(child<QPushButton>(shown, "btSave"), Qt::LeftButton);
        });
        TfmTransaction dialog(dm(), nullptr);
        QVERIFY(dialog.ExecuteTransactionDialog(record));
        QCOMPARE(record.typeId, 1);
        QCOMPARE(record.outflow, Money::fromDouble(3200.0));
        QCOMPARE(record.inflow, Money());
        QCOMPARE(record.catid, m_budget->rent);
        QCOMPARE(record.id, 41);
        QCOMPARE(record.reference, QStringLiteral("FITID-7"));
    }

    // With the transaction dialog stubbed to change only the notes, triggering the edit action
    // must write the notes to the database row. The model's current row must show them as well.
    void editThroughTheToolbarUpdatesTheRow() {
        QVERIFY(dm().tmTransactions.currentRow() >= 0);
        const int tid = dm().tmTransactions.value(QStringLiteral("tid")).toInt();
        m_budget->dialogs().transactionDialog = [](TTransaction& record) {
            record.notes = QStringLiteral("edited");
            return true;
        };
        child<QAction>(m_window.get(), "btTransactionEdit")->trigger();
        QCOMPARE(m_budget->dialogs().transactionDialogCalls, 1);
        QCOMPARE(dm().QueryValue(QStringLiteral("SELECT notes FROM transactions WHERE tid=:tid"),
                                 {{QStringLiteral("tid"), tid}})
                     .toString(),
                 QStringLiteral("edited"));
        QCOMPARE(dm().tmTransactions.value(QStringLiteral("notes")).toString(), QStringLiteral("edited"));
    }

    void setCategoryMovesTheCategorysTransaction() {
        // Showing the categories page and making Groceries current fills quTransCat with that
        // category's transactions, and the first of them is the one that gets moved.
        child<QTabWidget>(m_window.get(), "pcMain")->setCurrentIndex(TfmMain::PageCategories);
        QVERIFY(dm().quCategories.locate(QStringLiteral("catid"), m_budget->groceries));
        QVERIFY(dm().quTransCat.rowCount() > 0);
        const int tid = dm().quTransCat.value(QStringLiteral("tid")).toInt();
        auto* menu = child<QMenu>(m_window.get(), "pmCategory");
        // Emitting aboutToShow builds the menu's entries without opening the popup.
        Q_EMIT menu->aboutToShow();
        QStringList captions;
        for (QAction* item : menu->actions())
            captions << item->text();
        // The expense categories but the one shown; no "Unknown", no "Add new...".
        QCOMPARE(captions, QStringList{QStringLiteral("Rent")});
        // The only entry, Rent, moves the chosen transaction to the rent category.
        menu->actions().first()->trigger();
        QCOMPARE(dm().QueryValue(QStringLiteral("SELECT catid FROM transactions WHERE tid=:tid"),
                                 {{QStringLiteral("tid"), tid}})
                     .toInt(),
                 m_budget->rent);
    }

    // The stubbed dialog decides the outcome: when it reports a save, one row is added, and when
    // it reports a cancel, the count stays the same.
    void newThroughTheToolbarAddsWhatWasSaved() {
        m_budget->dialogs().transactionDialog = [](TTransaction& record) {
            record.date = Today;
            record.typeId = 1;
            record.outflow = Money::fromDouble(9.99);
            return true;
        };
        const qint64 before = count();
        child<QAction>(m_window.get(), "sbAddNewTransaction")->trigger();
        QCOMPARE(count(), before + 1);
        m_budget->dialogs().transactionDialog = [](TTransaction&) { return false; };
        child<QAction>(m_window.get(), "sbAddNewTransaction")->trigger();
        QCOMPARE(count(), before + 1);
    }
};

// QTEST_MAIN builds the QApplication and runs every private slot in turn. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTransactionEntry)
#include "tst_transactionentry.moc"
