// The Edit menu's undo and redo in the main window, with the keys, and a text box's own undo first.
#include "data/Tdm.h"
#include "history/ChangeHistory.h"
#include "mainwindow/TfmMain.h"
#include "model/Clock.h"
#include "widgets/AmountEdit.h"
#include "widgets/DataGrid.h"
#include "BudgetFixture.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace {

const QDate Today(2024, 3, 12);

template <class T> T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("No child %s", name);
    return found;
}

} // namespace

class TestUndoMenu : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BudgetFixture> m_budget;
    std::unique_ptr<TfmMain> m_window;

    qint64 count() { return m_budget->scalar(QStringLiteral("SELECT count(*) FROM transactions")); }
    QAction* action(const char* name) { return child<QAction>(m_window.get(), name); }

    // Types the amount into the add panel and presses Enter, as the user adds a transaction.
    void addByKeyboard(AmountEdit* amount, const QString& typed) {
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, typed);
        QTest::keyClick(amount, Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    void init() {
        Clock::setFixed(QDateTime(Today, QTime(10, 0)));
        m_budget = std::make_unique<BudgetFixture>();
        m_window = std::make_unique<TfmMain>(m_budget->dm());
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup() {
        m_window.reset();
        m_budget.reset();
        Clock::reset();
    }

    void ctrlZUndoesTheAmountBoxsTypingThenTheLastAdd() {
        auto* amount = child<AmountEdit>(m_window.get(), "edAmount");
        QVERIFY(!action("mnUndo")->isEnabled());
        const qint64 before = count();
        addByKeyboard(amount, QStringLiteral("7.50"));
        QCOMPARE(count(), before + 1);
        QCOMPARE(action("mnUndo")->text(), QStringLiteral("Undo Add Transaction"));
        QVERIFY(action("mnUndo")->isEnabled());
        const int month = m_window->ShownMonth;

        // Typing in the box is undone by the box first.
        const QString emptied = amount->text();
        QTest::keyClicks(amount, QStringLiteral("12"));
        QCOMPARE(amount->text(), emptied + QStringLiteral("12"));
        QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(amount->text(), emptied);
        QCOMPARE(count(), before + 1);

        // So is typing in the notes.
        auto* notes = child<QPlainTextEdit>(m_window.get(), "edNotes");
        notes->setFocus();
        QTest::keyClicks(notes, QStringLiteral("bus"));
        // On the desktop the window hears of the key first and hands it on to the box, which keeps it.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
        override.ignore();
        QApplication::sendEvent(m_window->windowHandle(), &override);
        QVERIFY(override.isAccepted());
        QTest::keyClick(notes, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(notes->toPlainText(), QString());
        QCOMPARE(count(), before + 1);

        // With nothing left to undo in the box, the key undoes the add.
        amount->setFocus();
        QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(count(), before);
        QCOMPARE(m_window->ShownMonth, month);
        QVERIFY(!action("mnUndo")->isEnabled());
        QCOMPARE(action("mnRedo")->text(), QStringLiteral("Redo Add Transaction"));

        // Ctrl+Shift+Z and Ctrl+Y redo from the list; the month shown stays.
        auto* grid = child<DataGrid>(m_window.get(), "grTransactions");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(count(), before + 1);
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(count(), before);
        QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(count(), before + 1);
        QCOMPARE(m_window->ShownMonth, month);
        // The list shows the stored rows again.
        QCOMPARE(m_budget->dm().tmTransactions.rowCount(),
                 int(m_budget->scalar(QStringLiteral("SELECT count(*) FROM transactions WHERE tdate >= '2024-03-01' "
                                                     "AND tdate < '2024-04-01'"))));
    }

    void redoIsForgottenByANewChangeAndTheHistoryBySwitchingFiles() {
        auto* amount = child<AmountEdit>(m_window.get(), "edAmount");
        addByKeyboard(amount, QStringLiteral("1"));
        addByKeyboard(amount, QStringLiteral("2"));
        action("mnUndo")->trigger();
        QVERIFY(action("mnRedo")->isEnabled());
        addByKeyboard(amount, QStringLiteral("3"));
        QVERIFY(!action("mnRedo")->isEnabled());
        QVERIFY(action("mnUndo")->isEnabled());

        m_budget->dm().Connect();
        QVERIFY(!action("mnUndo")->isEnabled());
        QCOMPARE(action("mnUndo")->text(), QStringLiteral("Undo"));
    }
};

QTEST_MAIN(TestUndoMenu)
#include "tst_undomenu.moc"
