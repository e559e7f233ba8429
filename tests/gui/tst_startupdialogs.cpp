/*
 * Tests the startup dialogs: TfmWelcome in its three modes (1 first run, 2 adding a file, 3
 * editing a registration), the budget file manager, the password prompt and the message helpers of
 * GuiDialogs. initTestCase points HOME at a temporary folder, so DocumentsFolder and every
 * proposed file name fall inside its Documents subfolder, which init() empties before each test.
 * It also installs a message-box handler that records the text, caption and icon and answers
 * m_answer, so no box is ever shown. Each test builds its own Budget, which holds a settings file,
 * GuiDialogs and the data module. Dialogs opened by the code under test are driven through
 * actOnModal: the actions are set up first, and the call that shows the dialog comes after.
 */
#include "BudgetFixtures.h"
#include "ModalHelper.h"
#include "TestSupport.h"

#include "app/GuiDialogs.h"
#include "data/StarterCategories.h"
#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "files/DatabaseFileName.h"
#include "files/TfmBudgetFileManager.h"
#include "files/TfmDBPassword.h"
#include "files/TfmWelcome.h"
#include "model/Records.h"
#include "settings/SettingsStore.h"
#include "support/MessageBox.h"
#include "support/UserFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

// One recorded message box. The icon stays NoIcon unless the handler passes another.
struct ShownMessage {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// A budget: a settings file in its own folder, the real dialogs and the data module, not started.
struct Budget {
    // Everything a Budget writes lives in this folder and is removed with it. Members are built in
    // declaration order, and each later one uses an earlier one: settings needs dir, and dm needs
    // settings and dialogs.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("tallyvine.ini"))};
    GuiDialogs dialogs;
    Tdm dm{settings, dialogs};

    // dm already took the dialogs in its constructor; this gives the dialogs the data module in
    // return, which is possible only once both exist.
    Budget() { dialogs.SetDataModule(&dm); }

    // Registers the files as the settings file would list them and loads the registry.
    void registerFiles(const QList<std::pair<QString, QString>>& aliasesAndNames) {
        // Writes the sections BudgetFile\0, BudgetFile\1, and so on, in the order given, each with
        // an Alias and a FileName, then sets DBFiles\Count. For example, two pairs give sections 0
        // and 1 and a count of 2. LoadBudgetFiles then reads them into dm.BudgetFiles.
        for (int i = 0; i < aliasesAndNames.size(); ++i) {
            const QString section = QStringLiteral("BudgetFile\\%1\\").arg(i);
            settings.WriteString(section + QStringLiteral("Alias"), aliasesAndNames[i].first);
            settings.WriteString(section + QStringLiteral("FileName"), aliasesAndNames[i].second);
        }
        settings.WriteInteger(QStringLiteral("DBFiles\\Count"), int(aliasesAndNames.size()));
        dm.LoadBudgetFiles();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // What a fresh start of the program would read from the settings file.
    QStringList storedRegistry() const {
        // Reads through a separate SettingsStore opened on the same file path, as a fresh start
        // would, rather than through the Budget's own store.
        const SettingsStore stored(settings.filePath());
        QStringList rows;
        const int count = stored.ReadInteger(QStringLiteral("DBFiles\\Count"));
        for (int i = 0; i < count; ++i) {
            const QString section = QStringLiteral("BudgetFile\\%1\\").arg(i);
            // Each row reads "alias = file name", in index order, so tests can compare the whole
            // registry with one list.
            rows << stored.ReadString(section + QStringLiteral("Alias")) + QStringLiteral(" = ") +
                        stored.ReadString(section + QStringLiteral("FileName"));
        }
        return rows;
    }
};

// Creates or empties the file. The QVERIFY here returns only from touch, so on a failure the test
// is marked failed but its caller carries on.
void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Finds a descendant widget by object name. A missing name aborts the whole run with qFatal,
// because every caller uses the pointer at once.
template <class W> W* child(QWidget* window, const char* name) {
    W* widget = window->findChild<W*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

} // namespace

class tst_StartupDialogs : public QObject {
    Q_OBJECT

private:
    // Used as HOME for the whole run and deleted with the test object.
    QTemporaryDir m_home;
    QList<ShownMessage> m_messages;
    // The button the message handler answers with. init() resets it to Ok, and only the Confirm
    // test changes it.
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;

    // With no name this is the Documents folder itself, ending in a separator, which is the form
    // DocumentsFolder() is compared against.
    QString documents(const QString& name = QString()) const {
        return m_home.filePath(QStringLiteral("Documents/")) + name;
    }

private Q_SLOTS:
    void initTestCase() {
        TestSupport::pinEnvironment();
        // In test mode the Documents folder is $HOME/Documents; the user's own folders stay untouched.
        QVERIFY(m_home.isValid());
        // Must be set before anything asks for DocumentsFolder.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // Every message box for the rest of the run goes to this lambda instead of the screen.
        // cleanupTestCase removes it.
        SetMessageBoxHandler(
            [this](const QString& text, const QString& caption, QMessageBox::StandardButtons, QMessageBox::Icon icon) {
                m_messages.append({text, caption, icon});
                return m_answer;
            });
    }

    void cleanupTestCase() { SetMessageBoxHandler({}); }

    void init() {
        m_messages.clear();
        m_answer = QMessageBox::Ok;
        // Removing and recreating Documents keeps files touched by one data row from changing the
        // proposal made in the next.
        QDir(documents()).removeRecursively();
        QVERIFY(QDir().mkpath(documents()));
    }

    void documentsFolderEndsWithSeparator() { QCOMPARE(DocumentsFolder(), documents()); }

    // In mode 1 the plain name is always proposed, even when it exists. In mode 2 a number is
    // skipped when a file with that base name exists with either the .tvdb or the .mdb extension,
    // and the lowest free number from 2 up is taken. For example, the plain name and number 3
    // being present gives number 2.
    void proposesFileName_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("first run proposes tallyvine.tvdb although it exists")
            << QStringList{QStringLiteral("tallyvine.tvdb")} << 1 << QStringLiteral("tallyvine.tvdb");
        QTest::newRow("adding to an empty folder proposes tallyvine.tvdb")
            << QStringList{} << 2 << QStringLiteral("tallyvine.tvdb");
        QTest::newRow("adding next to tallyvine.tvdb and tallyvine2.mdb proposes tallyvine3.tvdb")
            << QStringList{QStringLiteral("tallyvine.tvdb"), QStringLiteral("tallyvine2.mdb")} << 2
            << QStringLiteral("tallyvine3.tvdb");
        QTest::newRow("an old tallyvine.mdb takes the plain name as well")
            << QStringList{QStringLiteral("tallyvine.mdb")} << 2 << QStringLiteral("tallyvine2.tvdb");
        QTest::newRow("the first free number is taken, not the next after the highest")
            << QStringList{QStringLiteral("tallyvine.tvdb"), QStringLiteral("tallyvine3.tvdb")} << 2
            << QStringLiteral("tallyvine2.tvdb");
    }
    void proposesFileName() {
        QFETCH(QStringList, present);
        QFETCH(int, mode);
        QFETCH(QString, proposed);
        for (const QString& name : present)
            touch(documents(name));
        QCOMPARE(ProposeDatabaseFileName(mode), documents(proposed));
    }

    // For each mode, the row gives the window title, the text of the exit button, the radio button
    // selected at first and the Choice() it implies: 1 for create, 2 for use.
    void welcomeStartsForMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("proposalExists");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("exitText");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("choice");
        QTest::newRow("first run without a budget in Documents creates one")
            << 1 << false << QStringLiteral("Welcome to Tallyvine!") << QStringLiteral("Exit")
            << QStringLiteral("rbCreate") << 1;
        QTest::newRow("first run with tallyvine.tvdb in Documents uses it")
            << 1 << true << QStringLiteral("Welcome to Tallyvine!") << QStringLiteral("Exit") << QStringLiteral("rbUse")
            << 2;
        QTest::newRow("adding creates a new file") << 2 << true << QStringLiteral("Add New Tallyvine File")
                                                   << QStringLiteral("Cancel") << QStringLiteral("rbCreate") << 1;
        QTest::newRow("editing uses the registered file")
            << 3 << false << QStringLiteral("Edit Existing Tallyvine File") << QStringLiteral("Cancel")
            << QStringLiteral("rbUse") << 2;
    }
    void welcomeStartsForMode() {
        QFETCH(int, mode);
        QFETCH(bool, proposalExists);
        QFETCH(QString, caption);
        QFETCH(QString, exitText);
        QFETCH(QString, selected);
        QFETCH(int, choice);
        if (proposalExists)
            touch(documents(QStringLiteral("tallyvine.tvdb")));
        Budget budget;
        budget.registerFiles({{QStringLiteral("My Finances"), budget.path(QStringLiteral("a.tvdb"))}});
        TBudgetFile* edited = budget.dm.BudgetFiles.Objects(0);
        // Modes 1 and 2 fill the dialog from this empty registration; only mode 3 uses the
        // registered one.
        TBudgetFile fresh;

        TfmWelcome dialog(budget.dm);
        // The second argument is the backup path. It appears in edBackup even though the backup
        // label and field stay hidden when the dialog opens.
        dialog.fillFrom(mode == 3 ? *edited : fresh, QStringLiteral("/backups/old.tvdb"), mode);

        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(child<QPushButton>(&dialog, "btExit")->text(), exitText);
        QVERIFY(child<QRadioButton>(&dialog, qPrintable(selected))->isChecked());
        QCOMPARE(dialog.Choice(), choice);
        QVERIFY(child<QLabel>(&dialog, "laBackup")->isHidden());
        QVERIFY(child<QLineEdit>(&dialog, "edBackup")->isHidden());
        QCOMPARE(child<QLineEdit>(&dialog, "edBackup")->text(), QStringLiteral("/backups/old.tvdb"));
        QVERIFY(child<QRadioButton>(&dialog, "rbRestore")->isEnabled());
        // Editing shows the registered file. Adding, when the plain name already exists, proposes
        // number 2. Otherwise the plain name is expected, which the first run shows even when that
        // file exists.
        const QString expectedFile = mode == 3                     ? edited->FileName
                                     : mode == 2 && proposalExists ? documents(QStringLiteral("tallyvine2.tvdb"))
                                                                   : documents(QStringLiteral("tallyvine.tvdb"));
        QCOMPARE(child<QLineEdit>(&dialog, "edDatabase")->text(), expectedFile);
        // "My Finances" is registered, so a new registration is offered the next number.
        QCOMPARE(child<QLineEdit>(&dialog, "edAlias")->text(),
                 mode == 3 ? QStringLiteral("My Finances") : QStringLiteral("My Finances 2"));
    }

    // Clicking a radio button changes Choice() right away, before Proceed is pressed.
    void selectingAnOptionSetsTheChoice() {
        Budget budget;
        TBudgetFile file;
        TfmWelcome dialog(budget.dm);
        dialog.fillFrom(file, QString(), 2);
        child<QRadioButton>(&dialog, "rbUse")->click();
        QCOMPARE(dialog.Choice(), 2);
        child<QRadioButton>(&dialog, "rbCreate")->click();
        QCOMPARE(dialog.Choice(), 1);
    }

    void escapeLeavesOnlyWhenAdding_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("the first-run dialog ignores Escape") << 1 << true;
        QTest::newRow("Escape cancels adding") << 2 << false;
        QTest::newRow("Escape cancels editing") << 3 << false;
    }
    // The window must be exposed before the key is sent so that Escape reaches it. The first-run
    // dialog stays visible; in the other modes it closes with a Rejected result.
    void escapeLeavesOnlyWhenAdding() {
        QFETCH(int, mode);
        QFETCH(bool, staysOpen);
        Budget budget;
        TBudgetFile file;
        TfmWelcome dialog(budget.dm);
        dialog.fillFrom(file, QString(), mode);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.isVisible(), staysOpen);
        if (!staysOpen)
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void restoreNeedsABackupFile_data() {
        // An empty cell means no backup is passed at all. "missing" names a file in the budget
        // folder that is never created.
        QTest::addColumn<QString>("backup"); // "": none typed, "missing": a file that is not there
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no backup typed") << "" << false;
        QTest::newRow("a backup that does not exist") << "missing" << false;
        QTest::newRow("an existing backup") << "old.tvdb" << true;
    }
    void restoreNeedsABackupFile() {
        QFETCH(QString, backup);
        QFETCH(bool, accepted);
        Budget budget;
        // old.tvdb is created for every row, but only the third row passes its path.
        QFile(budget.path(QStringLiteral("old.tvdb"))).open(QIODevice::WriteOnly);
        TBudgetFile file;
        TfmWelcome dialog(budget.dm);
        dialog.fillFrom(file, backup.isEmpty() ? QString() : budget.path(backup), 2);
        child<QRadioButton>(&dialog, "rbRestore")->click();
        // When Proceed refuses, result() stays Rejected and exactly one message explains why. An
        // accepted restore shows no message.
        child<QPushButton>(&dialog, "btProceed")->click();
        QCOMPARE(dialog.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(m_messages.size(), accepted ? 0 : 1);
        if (!accepted)
            QCOMPARE(m_messages[0].text, QStringLiteral("Please choose the backup file to restore from."));
    }

    void useExistingNeedsAnExistingFile_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("refusal");
        // %1 is filled in with the path in native separators, as the expected text is built
        // further down.
        const QString missing =
            QStringLiteral("The budget file \"%1\" does not exist. Please choose an existing file, or "
                           "\"Create New Database\" to start a new one.");
        const QString noBudget =
            QStringLiteral("\"%1\" is not a Tallyvine budget database. Please choose a budget file, "
                           "or \"Create New Database\" to start a new one.");
        // A missing file and a folder get the same refusal. A text file and an empty file are both
        // refused as not being a budget. A real budget is taken. In editing mode a missing file is
        // kept without any check.
        QTest::newRow("the first run refuses a file that does not exist") << 1 << "missing.tvdb" << missing;
        QTest::newRow("the first run refuses a folder") << 1 << "folder" << missing;
        QTest::newRow("the first run refuses a text file") << 1 << "notes.tvdb" << noBudget;
        QTest::newRow("the first run refuses an empty file") << 1 << "empty.tvdb" << noBudget;
        QTest::newRow("the first run takes a budget") << 1 << "home.tvdb" << QString();
        QTest::newRow("adding refuses a file that does not exist") << 2 << "missing.tvdb" << missing;
        QTest::newRow("adding refuses a text file") << 2 << "notes.tvdb" << noBudget;
        QTest::newRow("editing keeps a registration whose file is away") << 3 << "missing.tvdb" << QString();
    }
    void useExistingNeedsAnExistingFile() {
        QFETCH(int, mode);
        QFETCH(QString, fileName);
        QFETCH(QString, refusal);
        Budget budget;
        // Four kinds of path exist side by side in the budget folder: a real budget made by the
        // fixtures, an empty file, a short text file and a folder. "missing.tvdb" is never
        // created.
        BudgetFixtures::createBudget(budget.path(QStringLiteral("home.tvdb")));
        touch(budget.path(QStringLiteral("empty.tvdb")));
        QFile notes(budget.path(QStringLiteral("notes.tvdb")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("hello\n");
        notes.close();
        QVERIFY(QDir().mkpath(budget.path(QStringLiteral("folder"))));
        TBudgetFile file;
        TfmWelcome dialog(budget.dm);
        dialog.fillFrom(file, QString(), mode);
        child<QLineEdit>(&dialog, "edDatabase")->setText(budget.path(fileName));
        child<QRadioButton>(&dialog, "rbUse")->click();
        child<QPushButton>(&dialog, "btProceed")->click();
        QCOMPARE(dialog.result(), int(refusal.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(m_messages.size(), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty())
            QCOMPARE(m_messages[0].text, refusal.arg(QDir::toNativeSeparators(budget.path(fileName))));
    }

    // Row 0 ("My Finances", a.tvdb) is edited while "Savings" (b.tvdb) and "ÉPARGNE" (c.tvdb) are
    // also registered. Aliases are compared after trimming and regardless of letter case,
    // including accented letters. The entry being edited never clashes with itself, a taken alias
    // is reported before a taken file, and empty fields pass.
    void proceedChecksDuplicates_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");
        const QString aliasTaken = QStringLiteral("This alias is already used for another budget file.");
        const QString fileTaken = QStringLiteral("This file name is already used for another budget file.");
        QTest::newRow("keeping its own alias and file name is accepted")
            << QStringLiteral("My Finances") << QStringLiteral("a.tvdb") << QString();
        QTest::newRow("taking another registration's alias is refused")
            << QStringLiteral("Savings") << QStringLiteral("a.tvdb") << aliasTaken;
        QTest::newRow("blanks around another registration's alias do not hide it")
            << QStringLiteral("  Savings ") << QStringLiteral("a.tvdb") << aliasTaken;
        QTest::newRow("an alias differing only in letter case is refused")
            << QStringLiteral("SAVINGS") << QStringLiteral("a.tvdb") << aliasTaken;
        QTest::newRow("letter case is ignored beyond the English alphabet too")
            << QStringLiteral("Épargne") << QStringLiteral("a.tvdb") << aliasTaken;
        QTest::newRow("changing only the letter case of its own alias is accepted")
            << QStringLiteral("MY FINANCES") << QStringLiteral("a.tvdb") << QString();
        QTest::newRow("taking another registration's file is refused")
            << QStringLiteral("My Finances") << QStringLiteral("b.tvdb") << fileTaken;
        QTest::newRow("a taken alias is reported before a taken file")
            << QStringLiteral("Savings") << QStringLiteral("b.tvdb") << aliasTaken;
        QTest::newRow("an empty alias and file name are accepted") << QString() << QString() << QString();
    }
    void proceedChecksDuplicates() {
        QFETCH(QString, alias);
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        Budget budget;
        // The third alias is in capitals with an accent, so "Épargne" matches it only through a
        // case-insensitive comparison that goes beyond ASCII.
        budget.registerFiles({{QStringLiteral("My Finances"), budget.path(QStringLiteral("a.tvdb"))},
                              {QStringLiteral("Savings"), budget.path(QStringLiteral("b.tvdb"))},
                              {QStringLiteral("ÉPARGNE"), budget.path(QStringLiteral("c.tvdb"))}});
        TBudgetFile* edited = budget.dm.BudgetFiles.Objects(0);
        TfmWelcome dialog(budget.dm);
        dialog.fillFrom(*edited, QString(), 3);
        const QString typedPath = fileName.isEmpty() ? QString() : budget.path(fileName);
        child<QLineEdit>(&dialog, "edAlias")->setText(alias);
        // The path is wrapped in spaces. Accepted rows expect applyTo to store it trimmed, as it
        // does with the alias.
        child<QLineEdit>(&dialog, "edDatabase")->setText(QStringLiteral(" ") + typedPath + QStringLiteral(" "));

        child<QPushButton>(&dialog, "btProceed")->click();

        if (message.isEmpty()) {
            QVERIFY(m_messages.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QString backup;
            // applyTo copies the dialog's fields back into the registration. The backup string
            // receives the restore path, which this test does not check.
            dialog.applyTo(*edited, backup);
            QCOMPARE(edited->Alias, alias.trimmed());
            QCOMPARE(edited->FileName, typedPath);
        } else {
            QCOMPARE(m_messages.size(), 1);
            QCOMPARE(m_messages[0].text, message);
            QCOMPARE(m_messages[0].caption, QStringLiteral("Tallyvine"));
            QCOMPARE(m_messages[0].icon, QMessageBox::Information);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            // The user's input stays for correcting.
            QCOMPARE(child<QLineEdit>(&dialog, "edAlias")->text(), alias);
        }
    }

    // ShowBudgetFileDialog returns Choice() when Proceed is pressed (2 here, for use) and 0 when
    // Cancel is pressed. The registration's file name and alias change only after Proceed.
    void budgetFileDialogResult_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("choice");
        QTest::newRow("Proceed stores the file and gives the choice") << QStringLiteral("btProceed") << 2;
        QTest::newRow("Cancel gives 0 and changes nothing") << QStringLiteral("btExit") << 0;
    }
    void budgetFileDialogResult() {
        QFETCH(QString, button);
        QFETCH(int, choice);
        Budget budget;
        TBudgetFile file;
        file.FileName = budget.path(QStringLiteral("old.tvdb"));
        file.Alias = QStringLiteral("Old");
        QString backupPath = QStringLiteral("/backups/before.tvdb");
        // These actions run once ShowBudgetFileDialog opens the dialog. The blanks typed around
        // the path and the alias are expected to be trimmed away.
        actOnModal<TfmWelcome>([&](TfmWelcome* dialog) {
            child<QLineEdit>(dialog, "edDatabase")
                ->setText(budget.path(QStringLiteral("new.tvdb")) + QStringLiteral(" "));
            child<QLineEdit>(dialog, "edAlias")->setText(QStringLiteral(" New "));
            child<QRadioButton>(dialog, "rbUse")->click();
            child<QPushButton>(dialog, qPrintable(button))->click();
        });

        QCOMPARE(ShowBudgetFileDialog(budget.dm, file, backupPath, 3), choice);
        QCOMPARE(file.FileName, budget.path(choice ? QStringLiteral("new.tvdb") : QStringLiteral("old.tvdb")));
        QCOMPARE(file.Alias, choice ? QStringLiteral("New") : QStringLiteral("Old"));
        // Restore is never chosen, so the backup path passed in comes back unchanged in both rows.
        QCOMPARE(backupPath, QStringLiteral("/backups/before.tvdb"));
    }

    // In first-run mode, Create followed by Proceed makes a new budget file at the proposed name
    // and returns true. Exit returns false and leaves no file.
    void prepareBudgetFile_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("prepared");
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("Create New Database makes an empty budget file")
            << QStringLiteral("rbCreate") << QStringLiteral("btProceed") << true << true;
        QTest::newRow("Exit prepares nothing")
            << QStringLiteral("rbCreate") << QStringLiteral("btExit") << false << false;
    }
    void prepareBudgetFile() {
        QFETCH(QString, option);
        QFETCH(QString, button);
        QFETCH(bool, prepared);
        QFETCH(bool, fileExists);
        Budget budget;
        TBudgetFile file;
        actOnModal<TfmWelcome>([&](TfmWelcome* dialog) {
            child<QRadioButton>(dialog, qPrintable(option))->click();
            child<QPushButton>(dialog, qPrintable(button))->click();
        });

        QCOMPARE(budget.dialogs.PrepareBudgetFile(file, 1), prepared);
        QVERIFY(m_messages.isEmpty());
        const QString proposal = documents(QStringLiteral("tallyvine.tvdb"));
        QCOMPARE(QFile::exists(proposal), fileExists);
        if (fileExists) {
            QFile created(proposal);
            QVERIFY(created.open(QIODevice::ReadOnly));
            // The first 16 bytes must be the SQLite file header: "SQLite format 3" followed by its
            // terminating zero byte, which the length 16 includes.
            QCOMPARE(created.read(16), QByteArray("SQLite format 3", 16));
        }
    }

    void starterCategoriesAreOfferedWhenCreating_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("offered");
        QTest::newRow("Create New Database offers them") << QStringLiteral("rbCreate") << true;
        QTest::newRow("Use existing Database does not") << QStringLiteral("rbUse") << false;
        QTest::newRow("Restore Database From Backup does not") << QStringLiteral("rbRestore") << false;
    }
    // The starter-categories box is checked by default in every row. It is visible only when
    // Create is selected, and WithStarterCategories() reports true only in that case. isVisibleTo
    // is used because the dialog itself is never shown.
    void starterCategoriesAreOfferedWhenCreating() {
        QFETCH(QString, option);
        QFETCH(bool, offered);
        Budget budget;
        TBudgetFile file;
        TfmWelcome dialog(budget.dm);
        dialog.fillFrom(file, QString(), 2);
        child<QRadioButton>(&dialog, qPrintable(option))->click();
        auto* box = child<QCheckBox>(&dialog, "ckStarterCategories");
        QCOMPARE(box->isVisibleTo(&dialog), offered);
        QVERIFY(box->isChecked());
        QCOMPARE(dialog.WithStarterCategories(), offered);
    }

    void newBudgetHasTheStarterCategoriesUnlessLeftOut_data() {
        QTest::addColumn<bool>("leftOut");
        QTest::newRow("kept, the new budget has every starter category") << false;
        QTest::newRow("left out with one click, the new budget has none") << true;
    }
    // Creates a budget, unticking the box when leftOut is set, then reads the category names
    // ordered by catid. With the box kept they must equal StarterCategories() in order; with it
    // unticked there must be none.
    void newBudgetHasTheStarterCategoriesUnlessLeftOut() {
        QFETCH(bool, leftOut);
        Budget budget;
        TBudgetFile file;
        actOnModal<TfmWelcome>([&](TfmWelcome* dialog) {
            child<QRadioButton>(dialog, "rbCreate")->click();
            if (leftOut)
                child<QCheckBox>(dialog, "ckStarterCategories")->click();
            child<QPushButton>(dialog, "btProceed")->click();
        });
        QVERIFY(budget.dialogs.PrepareBudgetFile(file, 1));
        QVERIFY(m_messages.isEmpty());

        Connection created;
        created.open(file.FileName, QString());
        QStringList names;
        // A new budget without a categories table counts as having no categories.
        if (created.tableNames().contains(QStringLiteral("categories"))) {
            Statement categories(created, QStringLiteral("SELECT name FROM categories ORDER BY catid"));
            while (categories.step())
                names << categories.text(0);
        }
        QStringList offered;
        if (!leftOut) {
            for (const StarterCategory& category : StarterCategories())
                offered << category.name;
        }
        QCOMPARE(names, offered);
    }

    // The plain proposed name already exists, so creating fails with a message that has the
    // program caption and contains "already exists". PrepareBudgetFile still returns true, because
    // the dialog was answered with Proceed.
    void creatingOverAnExistingFileShowsTheFailure() {
        touch(documents(QStringLiteral("tallyvine.tvdb")));
        Budget budget;
        TBudgetFile file;
        actOnModal<TfmWelcome>([&](TfmWelcome* dialog) {
            child<QRadioButton>(dialog, "rbCreate")->click();
            child<QPushButton>(dialog, "btProceed")->click();
        });
        // The failure is reported by creating; the dialog's answer still stands.
        QVERIFY(budget.dialogs.PrepareBudgetFile(file, 1));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].text.contains(QStringLiteral("already exists")), qPrintable(m_messages[0].text));
        QCOMPARE(m_messages[0].caption, QStringLiteral("Tallyvine"));
    }

    // "given" is -1 for no file, 99 for a registration that is not in the list, or else a row
    // index. Savings at row 1 is made the default below, so only that row shows the box ticked.
    void managerSelectsAndMarksDefault_data() {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("no file given selects the first row") << -1 << 0 << false;
        QTest::newRow("the given file's row is selected and shows it is the default") << 1 << 1 << true;
        QTest::newRow("a file that is not listed selects the first row") << 99 << 0 << false;
        QTest::newRow("a row that is not the default is not ticked") << 2 << 2 << false;
    }
    void managerSelectsAndMarksDefault() {
        QFETCH(int, given);
        QFETCH(int, selectedRow);
        QFETCH(bool, ticked);
        Budget budget;
        budget.registerFiles({{QStringLiteral("Home"), budget.path(QStringLiteral("home.tvdb"))},
                              {QStringLiteral("Savings"), budget.path(QStringLiteral("savings.tvdb"))},
                              {QStringLiteral("Club"), budget.path(QStringLiteral("club.tvdb"))}});
        budget.dm.WriteDefaultFile(budget.dm.BudgetFiles.Objects(1));
        TBudgetFile unlisted;
        // Maps the data column to a pointer: null, an unlisted object, or the registered entry at
        // that index.
        const TBudgetFile* file = given < 0 ? nullptr : given == 99 ? &unlisted : budget.dm.BudgetFiles.Objects(given);

        TfmBudgetFileManager manager(budget.dm);
        manager.FillFileList(file);

        auto* list = child<QTableWidget>(&manager, "ListView1");
        QCOMPARE(list->rowCount(), 3);
        QCOMPARE(list->item(1, 0)->text(), QStringLiteral("Savings"));
        QCOMPARE(list->item(1, 1)->text(), budget.path(QStringLiteral("savings.tvdb")));
        QCOMPARE(manager.selectedFile(), budget.dm.BudgetFiles.Objects(selectedRow));
        auto* markDefault = child<QCheckBox>(&manager, "cbMarkDefault");
        QVERIFY(markDefault->isEnabled());
        QCOMPARE(markDefault->isChecked(), ticked);

        // The box follows the selection.
        list->selectRow(1);
        QVERIFY(markDefault->isChecked());
        list->selectRow(0);
        QVERIFY(!markDefault->isChecked());
    }

    // Ticking the box for the selected Savings entry writes its path under the "DB" key, which a
    // fresh SettingsStore on the same file also reads back. Unticking it removes the key entirely.
    void markDefaultWritesTheDefaultFile() {
        Budget budget;
        budget.registerFiles({{QStringLiteral("Home"), budget.path(QStringLiteral("home.tvdb"))},
                              {QStringLiteral("Savings"), budget.path(QStringLiteral("savings.tvdb"))}});
        TfmBudgetFileManager manager(budget.dm);
        manager.FillFileList(budget.dm.BudgetFiles.Objects(1));
        auto* markDefault = child<QCheckBox>(&manager, "cbMarkDefault");

        markDefault->click();
        QCOMPARE(budget.dm.ReadDefaultFile(), budget.path(QStringLiteral("savings.tvdb")));
        QCOMPARE(SettingsStore(budget.settings.filePath()).ReadString(QStringLiteral("DB")),
                 budget.path(QStringLiteral("savings.tvdb")));

        markDefault->click();
        QVERIFY(!budget.settings.ValueExists(QStringLiteral("DB")));
    }

    // With nothing registered there is no row to select, the selection is null and the default box
    // is disabled.
    void emptyManagerDisablesMarkDefault() {
        Budget budget;
        TfmBudgetFileManager manager(budget.dm);
        manager.FillFileList(nullptr);
        QVERIFY(!child<QCheckBox>(&manager, "cbMarkDefault")->isEnabled());
        QCOMPARE(manager.selectedFile(), nullptr);
    }

    // btAdd opens the welcome dialog. Proceed with the default option, given the alias "Holiday",
    // creates the proposed file in the empty Documents folder. The new registration is appended at
    // index 1, selected, shown as a second row and written to the settings file after Home.
    void managerAddRegistersTheNewFile() {
        Budget budget;
        budget.registerFiles({{QStringLiteral("Home"), budget.path(QStringLiteral("home.tvdb"))}});
        TfmBudgetFileManager manager(budget.dm);
        manager.FillFileList(nullptr);
        actOnModal<TfmWelcome>([](TfmWelcome* dialog) {
            child<QLineEdit>(dialog, "edAlias")->setText(QStringLiteral("Holiday"));
            child<QPushButton>(dialog, "btProceed")->click();
        });

        child<QPushButton>(&manager, "btAdd")->click();

        const QString created = documents(QStringLiteral("tallyvine.tvdb"));
        QVERIFY(QFile::exists(created));
        QCOMPARE(budget.dm.BudgetFiles.Count(), 2);
        QCOMPARE(budget.dm.BudgetFiles.Strings(1), QStringLiteral("Holiday"));
        QCOMPARE(manager.selectedFile(), budget.dm.BudgetFiles.Objects(1));
        QCOMPARE(child<QTableWidget>(&manager, "ListView1")->rowCount(), 2);
        QCOMPARE(budget.storedRegistry(),
                 QStringList({QStringLiteral("Home = ") + budget.path(QStringLiteral("home.tvdb")),
                              QStringLiteral("Holiday = ") + created}));
    }

    // A cancelled Add must leave the registry as it was: the count, the rows and the stored
    // settings.
    void managerAddDropsWhatWasNotMade_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("button");
        QTest::newRow("a cancelled Add registers nothing") << QStringLiteral("rbCreate") << QStringLiteral("btExit");
    }
    void managerAddDropsWhatWasNotMade() {
        QFETCH(QString, option);
        QFETCH(QString, button);
        Budget budget;
        budget.registerFiles({{QStringLiteral("Home"), budget.path(QStringLiteral("home.tvdb"))}});
        const QStringList before = budget.storedRegistry();
        TfmBudgetFileManager manager(budget.dm);
        manager.FillFileList(nullptr);
        actOnModal<TfmWelcome>([&](TfmWelcome* dialog) {
            child<QRadioButton>(dialog, qPrintable(option))->click();
            child<QPushButton>(dialog, qPrintable(button))->click();
        });

        child<QPushButton>(&manager, "btAdd")->click();

        QCOMPARE(budget.dm.BudgetFiles.Count(), 1);
        QCOMPARE(child<QTableWidget>(&manager, "ListView1")->rowCount(), 1);
        QCOMPARE(budget.storedRegistry(), before);
    }

    // btEdit opens the welcome dialog filled from the selected entry, as the first check inside
    // the action shows. Proceed changes that same TBudgetFile object in place, and the list row
    // and the stored registry follow the change.
    void managerEditChangesTheEntryInPlace() {
        Budget budget;
        budget.registerFiles({{QStringLiteral("Home"), budget.path(QStringLiteral("home.tvdb"))},
                              {QStringLiteral("Savings"), budget.path(QStringLiteral("savings.tvdb"))}});
        TBudgetFile* savings = budget.dm.BudgetFiles.Objects(1);
        TfmBudgetFileManager manager(budget.dm);
        manager.FillFileList(savings);
        actOnModal<TfmWelcome>([&](TfmWelcome* dialog) {
            QCOMPARE(child<QLineEdit>(dialog, "edAlias")->text(), QStringLiteral("Savings"));
            child<QLineEdit>(dialog, "edAlias")->setText(QStringLiteral("Rainy Day"));
            child<QLineEdit>(dialog, "edDatabase")->setText(budget.path(QStringLiteral("rainy.tvdb")));
            child<QPushButton>(dialog, "btProceed")->click();
        });

        child<QPushButton>(&manager, "btEdit")->click();

        QCOMPARE(budget.dm.BudgetFiles.Objects(1), savings);
        QCOMPARE(savings->Alias, QStringLiteral("Rainy Day"));
        QCOMPARE(manager.selectedFile(), savings);
        QCOMPARE(child<QTableWidget>(&manager, "ListView1")->item(1, 0)->text(), QStringLiteral("Rainy Day"));
        QCOMPARE(budget.storedRegistry(),
                 QStringList({QStringLiteral("Home = ") + budget.path(QStringLiteral("home.tvdb")),
                              QStringLiteral("Rainy Day = ") + budget.path(QStringLiteral("rainy.tvdb"))}));
        // Editing a registration does not touch the disk.
        QVERIFY(!QFile::exists(budget.path(QStringLiteral("rainy.tvdb"))));
    }

    void managerRemoveForgetsTheRegistration_data() {
        QTest::addColumn<int>("removed");
        QTest::addColumn<bool>("defaultKept");
        QTest::newRow("removing the default file removes the default") << 1 << false;
        QTest::newRow("removing another file keeps the default") << 2 << true;
    }
    // Savings (row 1) is the default. Removing it removes the "DB" key, while removing Club keeps
    // it. In both cases the selection moves to row 0, two registrations remain, and the registry
    // no longer lists the removed path.
    void managerRemoveForgetsTheRegistration() {
        QFETCH(int, removed);
        QFETCH(bool, defaultKept);
        Budget budget;
        const QString home = budget.path(QStringLiteral("home.tvdb"));
        const QString savings = budget.path(QStringLiteral("savings.tvdb"));
        const QString club = budget.path(QStringLiteral("club.tvdb"));
        // Only savings.tvdb exists on disk, so the test can see that removing its registration
        // leaves the file in place.
        touch(savings);
        budget.registerFiles(
            {{QStringLiteral("Home"), home}, {QStringLiteral("Savings"), savings}, {QStringLiteral("Club"), club}});
        budget.dm.WriteDefaultFile(budget.dm.BudgetFiles.Objects(1));
        TfmBudgetFileManager manager(budget.dm);
        manager.FillFileList(budget.dm.BudgetFiles.Objects(removed));

        child<QPushButton>(&manager, "btDelete")->click();

        QCOMPARE(budget.dm.BudgetFiles.Count(), 2);
        QCOMPARE(manager.selectedFile(), budget.dm.BudgetFiles.Objects(0));
        QCOMPARE(budget.storedRegistry().size(), 2);
        QVERIFY(!budget.storedRegistry().join(QLatin1Char('\n')).contains(removed == 1 ? savings : club));
        QCOMPARE(budget.settings.ValueExists(QStringLiteral("DB")), defaultKept);
        // The budget file itself stays on disk.
        QVERIFY(QFile::exists(savings));
    }

    // When the removed registration is the data module's CurrentFile, CurrentFile is reset to
    // null.
    void removingTheOpenFileLeavesNoCurrentFile() {
        Budget budget;
        budget.registerFiles({{QStringLiteral("Home"), budget.path(QStringLiteral("home.tvdb"))},
                              {QStringLiteral("Savings"), budget.path(QStringLiteral("savings.tvdb"))}});
        budget.dm.CurrentFile = budget.dm.BudgetFiles.Objects(1);
        TfmBudgetFileManager manager(budget.dm);
        manager.FillFileList(budget.dm.CurrentFile);
        child<QPushButton>(&manager, "btDelete")->click();
        QCOMPARE(budget.dm.CurrentFile, nullptr);
        QCOMPARE(budget.dm.BudgetFiles.Count(), 1);
    }

    void showFileManagerAnswer_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("chosen");
        QTest::newRow("Open selected on an empty list returns none") << 0 << QStringLiteral("open") << -1;
        QTest::newRow("Open selected returns the selected file") << 2 << QStringLiteral("open") << 1;
        QTest::newRow("a double click on a row opens it") << 2 << QStringLiteral("double click") << 1;
        QTest::newRow("closing the manager returns none") << 2 << QStringLiteral("close") << -1;
    }
    // ShowFileManager returns the selected registration after Open Selected or a double click. It
    // returns null when nothing is listed or when the manager is closed.
    void showFileManagerAnswer() {
        QFETCH(int, files);
        QFETCH(QString, action);
        QFETCH(int, chosen);
        Budget budget;
        if (files == 2)
            budget.registerFiles({{QStringLiteral("Home"), budget.path(QStringLiteral("home.tvdb"))},
                                  {QStringLiteral("Savings"), budget.path(QStringLiteral("savings.tvdb"))}});
        actOnModal<TfmBudgetFileManager>([&](TfmBudgetFileManager* manager) {
            auto* list = child<QTableWidget>(manager, "ListView1");
            // Row 1 is selected only when two files are registered; the empty list has nothing to
            // select.
            if (files > 1)
                list->selectRow(1);
            if (action == QStringLiteral("open")) {
                child<QPushButton>(manager, "btOpenSelected")->click();
            } else if (action == QStringLiteral("double click")) {
                // The clicks go to the viewport, so the cell's rectangle, already in viewport
                // coordinates, gives the position directly.
                const QRect cell = list->visualItemRect(list->item(1, 0));
                // A double click is a press and release followed by the double-click press.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            } else {
                manager->close();
            }
        });

        TBudgetFile* answer = budget.dialogs.ShowFileManager(nullptr);

        QCOMPARE(answer, chosen < 0 ? nullptr : budget.dm.BudgetFiles.Objects(chosen));
    }

    // OK gives a value, even an empty one, while Cancel and Escape give an empty optional, so an
    // empty password can be told apart from a cancelled prompt.
    void passwordPrompt_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("Ok gives the typed password") << QStringLiteral("s3cret pass") << QStringLiteral("btOk")
                                                     << std::optional<QString>(QStringLiteral("s3cret pass"));
        QTest::newRow("Ok on an empty box gives an empty password")
            << QString() << QStringLiteral("btOk") << std::optional<QString>(QString());
        QTest::newRow("Cancel gives nothing")
            << QStringLiteral("typed") << QStringLiteral("btCancel") << std::optional<QString>();
        QTest::newRow("Escape gives nothing")
            << QStringLiteral("typed") << QStringLiteral("Escape") << std::optional<QString>();
    }
    void passwordPrompt() {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(std::optional<QString>, answer);
        Budget budget;
        // The ampersand in the name checks that the label's rich text shows the name as it really
        // is.
        const QString file = budget.path(QStringLiteral("home & away.tvdb"));
        actOnModal<TfmDBPassword>([&](TfmDBPassword* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Database is protected"));
            // The prompt names the file, as the user sees it: its name, then its folder.
            auto* named = child<QLabel>(dialog, "laFile");
            QTextDocument shown;
            shown.setHtml(named->text());
            // The name comes first, then a line starting with "in " that holds the folder in
            // native separators.
            QCOMPARE(shown.toPlainText(),
                     QStringLiteral("home & away.tvdb\nin ") + QDir::toNativeSeparators(budget.dir.path()));
            auto* edit = child<QLineEdit>(dialog, "Edit1");
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            QTest::keyClicks(edit, typed);
            if (button == QStringLiteral("Escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                child<QPushButton>(dialog, qPrintable(button))->click();
        });

        QCOMPARE(budget.dialogs.AskDatabasePassword(file, false), answer);
    }

    // Return pressed inside the password field accepts the dialog as OK would, and the typed text
    // is returned.
    void passwordPromptReturnKeyPressesOk() {
        Budget budget;
        actOnModal<TfmDBPassword>([](TfmDBPassword* dialog) {
            QTest::keyClicks(child<QLineEdit>(dialog, "Edit1"), QStringLiteral("pw"));
            QTest::keyClick(child<QLineEdit>(dialog, "Edit1"), Qt::Key_Return);
        });
        QCOMPARE(budget.dialogs.AskDatabasePassword(budget.path(QStringLiteral("home.tvdb")), false),
                 std::optional<QString>(QStringLiteral("pw")));
    }

    // ShowMessage and Confirm both go through the installed handler and carry the program caption.
    // Confirm returns true only for a Yes answer and shows the Question icon.
    void messagesCarryTheProgramCaption() {
        Budget budget;
        budget.dialogs.ShowMessage(QStringLiteral("Disk full."));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QStringLiteral("Disk full."));
        QCOMPARE(m_messages[0].caption, QStringLiteral("Tallyvine"));

        m_answer = QMessageBox::Yes;
        QVERIFY(budget.dialogs.Confirm(QStringLiteral("Delete?")));
        m_answer = QMessageBox::No;
        QVERIFY(!budget.dialogs.Confirm(QStringLiteral("Delete?")));
        QCOMPARE(m_messages.last().icon, QMessageBox::Question);
    }
};

QTEST_MAIN(tst_StartupDialogs)
#include "tst_startupdialogs.moc"
