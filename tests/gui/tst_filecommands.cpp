/*
 * Drives the main window's file commands (backup, compact, set or remove password, restore, save
 * as) through their menu actions on a fixture budget. Each dialog a command opens is answered by
 * an actOnModal handler registered beforehand, and MessageAnswers records or answers message
 * boxes. FileCommands owns the fixture, the dialog provider bound to its data module, and the
 * shown, active main window. Results are checked on disk by opening the file with CheckBudgetFile
 * and counting its transactions, and in the window through the data module's connection and the
 * add panel's widgets.
 */
#include "BudgetFixture.h"
#include "BudgetFixtures.h"
#include "FindChild.h"
#include "MessageAnswers.h"
#include "ModalHelper.h"
#include "TestSupport.h"

#include "app/GuiDialogs.h"
#include "data/Tdm.h"
#include "filecheck/BudgetCheck.h"
#include "files/TfmBackupSetup.h"
#include "files/TfmSetDBPassword.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "settings/SettingsStore.h"
#include "widgets/AmountEdit.h"
#include "widgets/CategoryBox.h"
#include "mainwindow/TfmMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The fixture's budget and the main window on it, with the real windows of the data module.
struct FileCommands {
    // Declared first, so it is destroyed last, after the window and dialogs that use its data
    // module.
    BudgetFixture budget;
    GuiDialogs gui;
    std::unique_ptr<TfmMain> window;

    // Binds the dialogs to the data module before the window is built. It then shows and activates
    // the window, and aborts the run if the window never becomes active, so that the keyboard
    // input the tests send reaches it.
    FileCommands() {
        gui.SetDataModule(&budget.dm());
        window = std::make_unique<TfmMain>(budget.dm());
        window->show();
        window->activateWindow();
        if (!QTest::qWaitFor([this] { return window->isActiveWindow(); }))
            qFatal("The main window did not become active");
    }
    Tdm& dm() { return budget.dm(); }
    // Runs a menu command by the object name of its QAction, e.g. Backup1 or SaveAs1.
    void trigger(const QString& command) { child<QAction>(window.get(), command)->trigger(); }
    // Lists regular files beside the budget that match budget_backup_*.tvdb, sorted by name;
    // folders with that name are not counted.
    QStringList backups() {
        return QDir(QFileInfo(budget.budgetPath()).absolutePath())
            .entryList({QStringLiteral("budget_backup_*.tvdb")}, QDir::Files, QDir::Name);
    }
    // Opens the file with the given key (none by default) for a quick check and returns its
    // transaction count; the password tests expect a missing or wrong key to throw DbError.
    qint64 transactionsIn(const QString& path, const QString& key = QString()) {
        return CheckBudgetFile(path, key, CheckDepth::Quick).Transactions;
    }
};

// Chooses the file in the next file dialog.
void chooseInFileDialog(const QString& path) {
    // The path is captured by value because the handler runs later, when the dialog appears, after
    // this function has returned.
    actOnModal<QFileDialog>([path](QFileDialog* dialog) {
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// Chooses the file in the next file dialog and gives the answer to its question whether to replace the file;
// a dialog that stays open after a No is cancelled.
void chooseInFileDialogAndAnswer(const QString& path, QMessageBox::StandardButton answer, QString& question) {
    // The question is captured by reference so the caller can read the text that was asked once
    // the command returns.
    actOnModal<QMessageBox>([answer, &question](QMessageBox* box) {
        question = box->text();
        box->button(answer)->click();
    });
    actOnModal<QFileDialog>([path](QFileDialog* dialog) {
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Where a trashed file of that name is expected: the Trash/files folder under the generic data
// location.
QString trashedFile(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/") +
           name;
}

} // namespace

class TestFileCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    // Every test runs against a fixed clock, and cleanup restores the real one so nothing after
    // the test sees the fixed time.
    void init() { Clock::setFixed(QDateTime(QDate(2024, 3, 12), QTime(10, 0))); }
    void cleanup() { Clock::reset(); }

    void backupAsksForSettingsFirstThenBacksUp();
    void compactSaysSoAndKeepsEveryRow();
    void setPasswordProtectsTheFileAndTheViewsComeBack();
    void emptyBoxesRemoveThePasswordOnlyWhenConfirmed_data();
    void emptyBoxesRemoveThePasswordOnlyWhenConfirmed();
    void enterInTheRemovalQuestionKeepsThePassword();
    void restorePutsTheBackupInPlace();
    void saveAsContinuesOnTheCopy();
    void saveAsOverAnotherBudgetAsksFirst_data();
    void saveAsOverAnotherBudgetAsksFirst();
    void damagedBudgetIsToldWithTheWayBack();
    void backupAndCompactKeepWhatTheAddPanelHolds_data();
    void backupAndCompactKeepWhatTheAddPanelHolds();
};

// The first backup opens the setup dialog; saving with 3 copies stores Histories as 3, writes one
// backup file, reports completion, and leaves the data module reconnected with its transactions
// model open.
void TestFileCommands::backupAsksForSettingsFirstThenBacksUp() {
    FileCommands commands;
    MessageAnswers messages;
    bool asked = false;
    actOnModal<TfmBackupSetup>([&asked](TfmBackupSetup* dialog) {
        asked = true;
        child<QLineEdit>(dialog, QStringLiteral("edNumber"))->setText(QStringLiteral("3"));
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btSave")), Qt::LeftButton);
    });
    commands.trigger(QStringLiteral("Backup1"));
    QVERIFY(asked);
    QCOMPARE(messages.shown, QStringList{QStringLiteral("The backup for your database is complete.")});
    QCOMPARE(commands.backups().size(), 1);
    QCOMPARE(commands.dm().BackupSettings.Histories, 3);
    // The views are back on the file.
    QVERIFY(commands.dm().IsConnected());
    QCOMPARE(commands.dm().tmTransactions.isOpen(), true);

    // Settings once confirmed are not asked again.
    asked = false;
    // This second run skips the setup dialog and adds only a second completion message.
    commands.trigger(QStringLiteral("Backup1"));
    QVERIFY(!asked);
    QCOMPARE(messages.shown.size(), 2);
}

// Compacting keeps the transaction count, reports once, reconnects, and leaves no temporary file
// beside the budget.
void TestFileCommands::compactSaysSoAndKeepsEveryRow() {
    FileCommands commands;
    MessageAnswers messages;
    const qint64 before = commands.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions"));
    commands.trigger(QStringLiteral("Compact1"));
    QCOMPARE(messages.shown, QStringList{QStringLiteral("The database is compacted.")});
    QVERIFY(commands.dm().IsConnected());
    QCOMPARE(commands.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")), before);
    const QString path = commands.budget.budgetPath();
    // The temporary name replaces the last four characters: budget.tvdb minus tvdb gives budget.,
    // and the checked name is budget.~tvdb.
    QVERIFY(!QFile::exists(path.left(path.size() - 4) + QStringLiteral("~tvdb")));
}

// Typing pa55 into both boxes sets the password. The file then opens only with that key, a keyless
// check throws DbError, and the transactions model holds rows again.
void TestFileCommands::setPasswordProtectsTheFileAndTheViewsComeBack() {
    FileCommands commands;
    MessageAnswers messages;
    actOnModal<TfmSetDBPassword>([](TfmSetDBPassword* dialog) {
        QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("Edit1")), QStringLiteral("pa55"));
        QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("Edit2")), QStringLiteral("pa55"));
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("Button1")), Qt::LeftButton);
    });
    commands.trigger(QStringLiteral("SetPassword1"));
    QCOMPARE(messages.shown, QStringList{QStringLiteral("New password has been set for current database.")});
    QVERIFY(commands.dm().IsConnected());
    QCOMPARE(commands.dm().tmTransactions.rowCount() > 0, true);
    const QString path = commands.budget.budgetPath();
    QCOMPARE(commands.transactionsIn(path, QStringLiteral("pa55")), qint64(BudgetFixture::TransactionCount));
    QVERIFY_THROWS_EXCEPTION(DbError, commands.transactionsIn(path));
}

// Each row gives the answer to the removal question and whether the password should be gone
// afterwards.
void TestFileCommands::emptyBoxesRemoveThePasswordOnlyWhenConfirmed_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("removed");
    QTest::newRow("yes removes it and says so") << int(QMessageBox::Yes) << true;
    QTest::newRow("no keeps it") << int(QMessageBox::No) << false;
}

// Both boxes left empty take the password away; a protected budget is never left open by one Enter.
void TestFileCommands::emptyBoxesRemoveThePasswordOnlyWhenConfirmed() {
    QFETCH(int, answer);
    QFETCH(bool, removed);
    FileCommands commands;
    MessageAnswers messages;
    // Opens the password dialog through the menu, types the same text into both boxes, and presses
    // Return in the second; an empty string types nothing, which leaves both boxes empty.
    const auto setPassword = [&commands](const QString& typed) {
        actOnModal<TfmSetDBPassword>([typed](TfmSetDBPassword* dialog) {
            QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("Edit1")), typed);
            QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("Edit2")), typed);
            QTest::keyClick(child<QLineEdit>(dialog, QStringLiteral("Edit2")), Qt::Key_Return);
        });
        commands.trigger(QStringLiteral("SetPassword1"));
    };
    setPassword(QStringLiteral("pa55"));
    // Clears the first step's confirmation so the list holds only what the removal step shows; the
    // answer is set only now, so it applies to the removal question alone.
    messages.shown.clear();
    messages.answer = QMessageBox::StandardButton(answer);
    setPassword(QString());
    const QString path = commands.budget.budgetPath();
    const QString question = QStringLiteral("Remove the password of %1? The budget and its backups will then open "
                                            "without a password.")
                                 .arg(QFileInfo(path).fileName());
    QCOMPARE(messages.shown.first(), question);
    QVERIFY(commands.dm().IsConnected());
    // Yes gives the question and then the removal notice, after which a keyless open succeeds; No
    // gives only the question, and the file still needs pa55.
    if (removed) {
        QCOMPARE(messages.shown,
                 (QStringList{question, QStringLiteral("The password has been removed from current database.")}));
        QCOMPARE(commands.transactionsIn(path), qint64(BudgetFixture::TransactionCount));
    } else {
        QCOMPARE(messages.shown, QStringList{question});
        QCOMPARE(commands.transactionsIn(path, QStringLiteral("pa55")), qint64(BudgetFixture::TransactionCount));
        QVERIFY_THROWS_EXCEPTION(DbError, commands.transactionsIn(path));
    }
}

// Two presses of Enter (the password dialog's, then the question's) never take the password away.
void TestFileCommands::enterInTheRemovalQuestionKeepsThePassword() {
    FileCommands commands;
    const QString path = commands.budget.budgetPath();
    {
        MessageAnswers messages;
        actOnModal<TfmSetDBPassword>([](TfmSetDBPassword* dialog) {
            QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("Edit1")), QStringLiteral("pa55"));
            QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("Edit2")), QStringLiteral("pa55"));
            QTest::keyClick(child<QLineEdit>(dialog, QStringLiteral("Edit2")), Qt::Key_Return);
        });
        commands.trigger(QStringLiteral("SetPassword1"));
    }
    // Return in the empty first box accepts the dialog with both boxes empty, which asks to remove
    // the password.
    actOnModal<TfmSetDBPassword>([](TfmSetDBPassword* dialog) {
        QTest::keyClick(child<QLineEdit>(dialog, QStringLiteral("Edit1")), Qt::Key_Return);
    });
    // Every box that comes up is answered with Enter.
    QStringList answered;
    // Polls every 5 ms for an active modal message box, records its text and presses Return on it,
    // so the box's default button decides the outcome.
    QTimer answerWithEnter;
    QObject::connect(&answerWithEnter, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answered << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    answerWithEnter.start(5);
    commands.trigger(QStringLiteral("SetPassword1"));
    answerWithEnter.stop();
    // Exactly one box, the question, was answered, and no removal notice followed; the file still
    // needs pa55, so Return chose to keep the password.
    QCOMPARE(answered, QStringList{QStringLiteral("Remove the password of %1? The budget and its backups will then "
                                                  "open without a password.")
                                       .arg(QFileInfo(path).fileName())});
    QCOMPARE(commands.transactionsIn(path, QStringLiteral("pa55")), qint64(BudgetFixture::TransactionCount));
    QVERIFY_THROWS_EXCEPTION(DbError, commands.transactionsIn(path));
}

// With backup settings loaded and marked configured, Backup1 writes a file without the setup
// dialog. Deleting every transaction afterwards and restoring from that file brings back the
// fixture's full count.
void TestFileCommands::restorePutsTheBackupInPlace() {
    FileCommands commands;
    MessageAnswers messages;
    commands.dm().LoadBackupSettings(false);
    commands.dm().BackupConfigured = true;
    commands.trigger(QStringLiteral("Backup1"));
    QCOMPARE(commands.backups().size(), 1);
    const QString backup =
        QFileInfo(commands.budget.budgetPath()).absolutePath() + QLatin1Char('/') + commands.backups().first();
    // A change after the backup, which the restore takes back.
    commands.dm().connection().execute(QStringLiteral("DELETE FROM transactions"));
    chooseInFileDialog(backup);
    commands.trigger(QStringLiteral("Restore1"));
    QCOMPARE(messages.shown.last(), QStringLiteral("The database was restored from selected source. Previous "
                                                   "database is moved to the Trash."));
    QVERIFY(commands.dm().IsConnected());
    QCOMPARE(commands.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")),
             qint64(BudgetFixture::TransactionCount));
}

// Save As to moved.tvdb switches the data module to the copy and reconnects, while the original
// file keeps all of its transactions.
void TestFileCommands::saveAsContinuesOnTheCopy() {
    FileCommands commands;
    MessageAnswers messages;
    const QString copy = commands.budget.filePath(QStringLiteral("moved.tvdb"));
    chooseInFileDialog(copy);
    commands.trigger(QStringLiteral("SaveAs1"));
    QCOMPARE(messages.shown, QStringList{QStringLiteral("The database was saved to the new location.")});
    QCOMPARE(commands.dm().CurrentFileName(), copy);
    QVERIFY(commands.dm().IsConnected());
    QCOMPARE(commands.transactionsIn(commands.budget.budgetPath()), qint64(BudgetFixture::TransactionCount));
}

// The third row types the name without .tvdb, yet the question must still name other.tvdb and Yes
// must replace that file.
void TestFileCommands::saveAsOverAnotherBudgetAsksFirst_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");
    QTest::newRow("Yes replaces it and puts it in the trash") << "other.tvdb" << true;
    QTest::newRow("No leaves it as it was") << "other.tvdb" << false;
    QTest::newRow("the name typed without its extension is asked about too") << "other" << true;
}

// Creates an existing budget named other.tvdb and keeps its bytes. The Trash folder is emptied
// first so the trashed copy compared at the end comes from this run.
void TestFileCommands::saveAsOverAnotherBudgetAsksFirst() {
    QFETCH(QString, typed);
    QFETCH(bool, replace);
    FileCommands commands;
    MessageAnswers messages;
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"))
        .removeRecursively();
    const QString other = commands.budget.filePath(QStringLiteral("other.tvdb"));
    BudgetFixtures::createBudget(other);
    const QByteArray before = BudgetFixtures::readBytes(other);
    QString question;
    chooseInFileDialogAndAnswer(commands.budget.filePath(typed), replace ? QMessageBox::Yes : QMessageBox::No,
                                question);
    commands.trigger(QStringLiteral("SaveAs1"));
    QVERIFY(question.contains(QStringLiteral("other.tvdb already exists")));
    QVERIFY(commands.dm().IsConnected());
    // No leaves nothing shown, the current file unchanged, and other.tvdb the same byte for byte.
    if (!replace) {
        QCOMPARE(messages.shown, QStringList());
        QCOMPARE(commands.dm().CurrentFileName(), commands.budget.budgetPath());
        QCOMPARE(BudgetFixtures::readBytes(other), before);
        return;
    }
    QCOMPARE(messages.shown, QStringList{QStringLiteral("The database was saved to the new location.")});
    QCOMPARE(commands.dm().CurrentFileName(), other);
    QCOMPARE(commands.transactionsIn(other), qint64(BudgetFixture::TransactionCount));
    // Yes puts the replaced file in the Trash under the name other.~tvdb with its old bytes, and
    // the new file in its place holds the fixture's transactions.
    QCOMPARE(BudgetFixtures::readBytes(trashedFile(QStringLiteral("other.~tvdb"))), before);
}

// ReportBudgetDamage shows one message that names the file and points to the restore command; a
// check of the intact fixture then adds no further message.
void TestFileCommands::damagedBudgetIsToldWithTheWayBack() {
    FileCommands commands;
    MessageAnswers messages;
    commands.window->ReportBudgetDamage(commands.budget.budgetPath(), QStringLiteral("row 7 missing from index"));
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown.first().contains(QStringLiteral("budget.tvdb")));
    QVERIFY(messages.shown.first().contains(QStringLiteral("Restore from backup...")));
    // A sound budget's check tells nothing.
    commands.window->StartBudgetCheck();
    commands.window->WaitForBudgetCheck();
    // Processes pending events so that any result posted back by the check would already be shown
    // when the count is compared.
    QCoreApplication::processEvents();
    QCOMPARE(messages.shown.size(), 1);
}

void TestFileCommands::backupAndCompactKeepWhatTheAddPanelHolds_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Backup") << "Backup1";
    QTest::newRow("Compact") << "Compact1";
}

// Fills the add panel with a refund for Rent, notes and 120.00, then runs Backup or Compact. Every
// field and the category id must survive, and the one message shown is the command's own
// completion.
void TestFileCommands::backupAndCompactKeepWhatTheAddPanelHolds() {
    QFETCH(QString, command);
    FileCommands commands;
    MessageAnswers messages;
    // Answers the backup setup dialog with its defaults if the command opens it, so the Backup row
    // goes ahead without further input.
    actOnModal<TfmBackupSetup>([](TfmBackupSetup* dialog) {
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btSave")), Qt::LeftButton);
    });
    TfmMain* window = commands.window.get();
    auto* refund = child<QRadioButton>(window, QStringLiteral("rbRefund"));
    auto* category = child<CategoryBox>(window, QStringLiteral("cbCategory"));
    auto* notes = child<QPlainTextEdit>(window, QStringLiteral("edNotes"));
    auto* amount = child<AmountEdit>(window, QStringLiteral("edAmount"));
    QTest::mouseClick(refund, Qt::LeftButton);
    category->setCurrentIndex(category->findText(QStringLiteral("Rent")));
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so it is
    // emitted by hand to make the window react as if the user had picked the item.
    Q_EMIT category->activated(category->currentIndex());
    QTest::keyClicks(notes, QStringLiteral("deposit back"));
    // Selects all first so the typed amount replaces any text the field starts with.
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("120.00"));

    commands.trigger(command);

    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(refund->isChecked());
    QCOMPARE(category->currentText(), QStringLiteral("Rent"));
    QCOMPARE(category->CurrentCategoryId(), commands.budget.rent);
    QCOMPARE(notes->toPlainText(), QStringLiteral("deposit back"));
    QCOMPARE(amount->text(), QStringLiteral("120.00"));
}

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
