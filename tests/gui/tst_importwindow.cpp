/*
 * Tests the statement import window, from answering its file dialog to what Proceed stores in the
 * budget. statement() builds SGML statements as text, and ImportFixture writes them to a temporary
 * folder. ImportFixture::open shows the window, answers the file dialog that its first activation
 * opens, and waits for that dialog to close. Helpers read the list's rows as text, choose a
 * category through a row's context menu, set check marks and press Proceed. The tests then query
 * the budget's tables, with the clock fixed before and reset after each one.
 */
#include "BudgetFixture.h"
#include "FindChild.h"
#include "MessageAnswers.h"
#include "ModalHelper.h"
#include "TestSupport.h"
#include "WindowShots.h"

#include "app/GuiDialogs.h"
#include "data/Tdm.h"
#include "db/Statement.h"
#include "model/Clock.h"
#include "model/Records.h"
#include "text/Formats.h"
#include "widgets/AmountEdit.h"
#include "widgets/CategoryBox.h"
#include "dialogs/TfmImportTransactions.h"
#include "mainwindow/TfmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <memory>
#include <optional>

namespace {

// The day the clock is fixed to in init().
const QDate Today(2024, 3, 12);

// One entry as written into the file. Fields are written as given, so an unreadable date or amount
// can be supplied on purpose.
struct StatementLine {
    QString date; // yyyyMMdd
    QString amount;
    QString fitid;
    QString name;
};

// A statement of one account in the SGML form: a bank statement, or a credit-card one.
QByteArray statement(const QString& account, const QList<StatementLine>& lines, bool creditCard = false) {
    QString text = QStringLiteral("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX>\n");
    // Only the wrapping tags and the account block differ between bank and card statements;
    // BANKTRANLIST is used in both.
    text += creditCard ? QStringLiteral("<CREDITCARDMSGSRSV1>\n<CCSTMTTRNRS>\n<CCSTMTRS>\n<CCACCTFROM>\n")
                       : QStringLiteral("<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n<BANKACCTFROM>\n");
    text += QStringLiteral("<ACCTID>%1\n").arg(account);
    text += creditCard ? QStringLiteral("</CCACCTFROM>\n") : QStringLiteral("</BANKACCTFROM>\n");
    text += QStringLiteral("<BANKTRANLIST>\n");
    for (const StatementLine& line : lines) {
        text += QStringLiteral("<STMTTRN>\n<DTPOSTED>%1\n<TRNAMT>%2\n<FITID>%3\n<NAME>%4\n</STMTTRN>\n")
                    .arg(line.date, line.amount, line.fitid, line.name);
    }
    text += QStringLiteral("</BANKTRANLIST>\n");
    text += creditCard ? QStringLiteral("</CCSTMTRS>\n</CCSTMTTRNRS>\n</CREDITCARDMSGSRSV1>\n")
                       : QStringLiteral("</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n");
    return (text + QStringLiteral("</OFX>\n")).toUtf8();
}

// The first two names hold the same words in different letter case, so a pattern learned from one
// shows on the other. Amounts are signed, and negative amounts are stored as outflow.
const QList<StatementLine> kMarch = {
    {QStringLiteral("20240302"), QStringLiteral("-45.10"), QStringLiteral("M1"),
     QStringLiteral("Shop 123: card purchase")},
    {QStringLiteral("20240304"), QStringLiteral("-9.99"), QStringLiteral("M2"),
     QStringLiteral("SHOP 123: CARD PURCHASE REF 9")},
    {QStringLiteral("20240306"), QStringLiteral("1200.00"), QStringLiteral("M3"), QStringLiteral("Payroll")},
    {QStringLiteral("20240307"), QStringLiteral("-3.20"), QStringLiteral("M4"), QStringLiteral("Bakery")},
};

// The fixture's budget with the real transaction and category dialogs, and statement files in a folder.
struct ImportFixture {
    BudgetFixture budget;
    GuiDialogs gui;
    // The statement files live here and are removed together with the fixture.
    QTemporaryDir files;

    ImportFixture() {
        gui.SetDataModule(&budget.dm());
        // GuiDialogs gets the fixture's data module and supplies the real transaction dialog, so a
        // double-click on a row opens it.
        budget.dialogs().transactionDialog = [this](TTransaction& record) { return gui.ShowTransactionDialog(record); };
    }
    Tdm& dm() { return budget.dm(); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile file(path);
        // A file that cannot be fully written stops the whole run, since later steps would read
        // the wrong content.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Opens the window; its first activation opens the file dialog, where the file is chosen (none: cancelled).
    std::unique_ptr<TfmImportTransactions> open(const QString& chosen = QString()) {
        // Set by the handler, so the wait below knows the dialog was reached at all.
        bool asked = false;
        actOnModal<QFileDialog>([&asked, chosen](QFileDialog* dialog) {
            asked = true;
            // An empty choice stands for a user who cancels, which leaves the list empty.
            if (chosen.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(chosen);
            // accept is invoked by name as a slot, ending the dialog's modal run the way its OK
            // button would.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        auto window = std::make_unique<TfmImportTransactions>(dm(), std::function<void()>());
        window->show();
        window->activateWindow();
        // Both waits are needed: first that the handler ran, then that no modal widget is left, so
        // the file has been read before the window is handed back. A timeout in either stops the
        // run.
        if (!QTest::qWaitFor([&asked] { return asked; }) ||
            !QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }))
            qFatal("The file dialog did not come and go");
        return window;
    }
};

QTreeWidget* list(TfmImportTransactions* window) {
    return child<QTreeWidget>(window, QStringLiteral("lvImport"));
}

// Each row as notes, category and check mark; "grey" for rows drawn grey.
QStringList rows(TfmImportTransactions* window) {
    QStringList texts;
    QTreeWidget* view = list(window);
    // Rows drawn grey use the palette's disabled text colour, so column 0's foreground is compared
    // with it.
    const QColor grey = view->palette().color(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = view->topLevelItem(i);
        // Column 5 holds the notes, column 2 the category and column 0 the check mark; for
        // example, a checked row without a category reads Payroll||[x].
        QString text = item->text(5) + QLatin1Char('|') + item->text(2) +
                       (item->checkState(0) == Qt::Checked ? QStringLiteral("|[x]") : QStringLiteral("|[ ]"));
        if (item->foreground(0).color() == grey)
            text += QStringLiteral("|grey");
        texts << text;
    }
    return texts;
}

// Notes are unique in each statement used here, so the first match is the row. An unknown note
// stops the run, and the -1 after it is never reached.
int rowOf(TfmImportTransactions* window, const QString& notes) {
    QTreeWidget* view = list(window);
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        if (view->topLevelItem(i)->text(5) == notes)
            return i;
    }
    qFatal("no row %s", qPrintable(notes));
    return -1;
}

// Right-clicks the row and chooses the menu item with this text.
void chooseFromMenu(TfmImportTransactions* window, const QString& notes, const QString& itemText) {
    QTreeWidget* view = list(window);
    QTreeWidgetItem* item = view->topLevelItem(rowOf(window, notes));
    view->setCurrentItem(item);
    auto* menu = child<QMenu>(window, QStringLiteral("pmCategory"));
    const QPoint point = view->visualItemRect(item).center();
    // The context-menu signal is emitted directly at the row's centre, after making the row
    // current, so the window prepares pmCategory for that row without a real right-click.
    Q_EMIT view->customContextMenuRequested(point);
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        // Action texts double an ampersand to show one literally; undoing that lets callers pass
        // the text as shown.
        if (action->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == itemText)
            chosen = action;
    }
    if (!chosen)
        qFatal("no menu item %s", qPrintable(itemText));
    // The menu is hidden before the action runs, so no popup stays open while the category is
    // applied.
    menu->hide();
    chosen->trigger();
}

void setChecked(TfmImportTransactions* window, const QString& notes, bool checked) {
    // setCheckState makes the tree emit itemChanged, so the window sees the change just as it
    // would a click.
    list(window)->topLevelItem(rowOf(window, notes))->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void proceed(TfmImportTransactions* window) {
    // A real mouse click, so the button must be enabled and visible for Proceed to happen.
    QTest::mouseClick(child<QPushButton>(window, QStringLiteral("btProceed")), Qt::LeftButton);
}

} // namespace

class TestImportWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    // The clock is fixed before and reset after each test, so no test sees another's time.
    void init() { Clock::setFixed(QDateTime(Today, QTime(10, 0))); }
    void cleanup() { Clock::reset(); }

    void firstActivationLoadsTheChosenFile();
    void secondLoadShowsEveryRowGreyAndUnchecked();
    void learnedCategoryProposesItselfInTheNextFile();
    void withoutLearnNothingIsLearned();
    void cardPaymentStartsUnchecked_data();
    void cardPaymentStartsUnchecked();
    void proceedAddsExactlyTheCheckedRows();
    void proceedSaysWhatWasAddedAndOffersTheNewestMonth_data();
    void proceedSaysWhatWasAddedAndOffersTheNewestMonth();
    void refusedOrMissingFileLeavesTheListEmpty();
    void enterInTheFileNameLoadsThatFile();
    void aQifFileAsksHowItsDatesReadNamesCategoriesAndSaysWhereItSplits_data();
    void aQifFileAsksHowItsDatesReadNamesCategoriesAndSaysWhereItSplits();
    void unreadableEntriesShowWhyAndStayOut();
    void doubleClickEditsTheEntryAndLearns();
    void doubleClickOpensTheEntrysOwnKindAndAmount_data();
    void doubleClickOpensTheEntrysOwnKindAndAmount();
    void greyRowsDrawTheirCheckBoxesAsTheOthers();
    void selectAllShowsWhetherEveryNewRowIsChecked_data();
    void selectAllShowsWhetherEveryNewRowIsChecked();
    void menuListsEveryCategoryThenAddNew();
    void cancelAddsNothingButKeepsWhatWasLearned();
    void learnBoxIsRemembered();
    void fileDialogOpensInAFolderThatExists_data();
    void fileDialogOpensInAFolderThatExists();
    void wheelAnywhereScrollsTheListOneLine_data();
    void wheelAnywhereScrollsTheListOneLine();
};

// A file chosen in the dialog fills the list with one row per entry, and the file box shows its
// path with native separators.
void TestImportWindow::firstActivationLoadsTheChosenFile() {
    ImportFixture fixture;
    const QString path = fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch));
    auto window = fixture.open(path);
    QCOMPARE(list(window.get())->topLevelItemCount(), 4);
    QCOMPARE(child<QLineEdit>(window.get(), QStringLiteral("edFileName"))->text(), QDir::toNativeSeparators(path));
    QVERIFY(saveWindowShot(*window, QStringLiteral("import-window")));
}

// After one full import, loading the same file again shows every entry as already imported: grey
// and unchecked.
void TestImportWindow::secondLoadShowsEveryRowGreyAndUnchecked() {
    ImportFixture fixture;
    const QString path = fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch));
    const qint64 before = fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions"));
    {
        auto window = fixture.open(path);
        proceed(window.get());
        // The first window is destroyed when this block ends, before the file is opened again.
        QCOMPARE(window->importedCount(), 4);
    }
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")), before + 4);

    auto window = fixture.open(path);
    const QStringList shown = rows(window.get());
    QCOMPARE(shown.size(), 4);
    for (const QString& row : shown)
        QVERIFY2(row.endsWith(QStringLiteral("[ ]|grey")), qPrintable(row));
    // The tip says so and names the earlier transaction's day.
    const QString tip = list(window.get())->topLevelItem(rowOf(window.get(), QStringLiteral("Bakery")))->toolTip(5);
    QVERIFY2(tip.startsWith(QStringLiteral("This transaction was already imported")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("3/7/2024")), qPrintable(tip));
    // Select All leaves them; checking one by hand imports it again.
    auto* selectAll = child<QCheckBox>(window.get(), QStringLiteral("ckSelectAll"));
    // After two clicks, Select All is checked yet still passes the grey rows by, so they stay
    // unchecked; only a mark set by hand brings one back.
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QVERIFY(selectAll->isChecked());
    for (const QString& row : rows(window.get()))
        QVERIFY2(row.contains(QStringLiteral("[ ]")), qPrintable(row));
    setChecked(window.get(), QStringLiteral("Bakery"), true);
    proceed(window.get());
    QCOMPARE(window->importedCount(), 1);
    // Only the row checked by hand adds a transaction, the fifth.
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")), before + 5);
}

// Choosing a category from the menu learns the row's text and applies it to other rows holding
// that text. The learned text then proposes the category in a later file, ignoring letter case.
void TestImportWindow::learnedCategoryProposesItselfInTheNextFile() {
    ImportFixture fixture;
    const QString march = fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch));
    {
        auto window = fixture.open(march);
        chooseFromMenu(window.get(), QStringLiteral("Shop 123: card purchase"), QStringLiteral("Groceries"));
        // The other entry containing the text gets the category at once.
        QCOMPARE(rows(window.get()).at(rowOf(window.get(), QStringLiteral("SHOP 123: CARD PURCHASE REF 9"))),
                 QStringLiteral("SHOP 123: CARD PURCHASE REF 9|Groceries|[x]"));
        proceed(window.get());
    }
    // The pattern is stored as the upper-case form of the first row's notes, once and with the
    // groceries category; the second row's notes contain it.
    QCOMPARE(fixture.budget.scalar(
                 QStringLiteral("SELECT count(*) FROM catimle WHERE pattern='SHOP 123: CARD PURCHASE' AND catid=%1")
                     .arg(fixture.budget.groceries)),
             qint64(1));

    const QString april = fixture.write(
        QStringLiteral("april.ofx"),
        statement(QStringLiteral("111"), {{QStringLiteral("20240402"), QStringLiteral("-12.00"), QStringLiteral("A1"),
                                           QStringLiteral("shop 123: Card Purchase ref 10")}}));
    auto window = fixture.open(april);
    // The new file's row starts checked and with Groceries, because its notes, compared without
    // case, contain the learned text.
    QCOMPARE(rows(window.get()), QStringList{QStringLiteral("shop 123: Card Purchase ref 10|Groceries|[x]")});
    // The tip names the learned text that proposed it.
    QVERIFY(list(window.get())->topLevelItem(0)->toolTip(2).contains(QStringLiteral("SHOP 123: CARD PURCHASE")));
}

void TestImportWindow::withoutLearnNothingIsLearned() {
    ImportFixture fixture;
    const QString march = fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch));
    auto window = fixture.open(march);
    // Learn starts on, so one click turns it off. The category then stays on the chosen row alone
    // and the pattern table stays empty.
    QTest::mouseClick(child<QCheckBox>(window.get(), QStringLiteral("ckLearn")), Qt::LeftButton);
    chooseFromMenu(window.get(), QStringLiteral("Shop 123: card purchase"), QStringLiteral("Groceries"));
    QCOMPARE(rows(window.get()).at(rowOf(window.get(), QStringLiteral("SHOP 123: CARD PURCHASE REF 9"))),
             QStringLiteral("SHOP 123: CARD PURCHASE REF 9||[x]"));
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM catimle")), qint64(0));
}

// Both rows use the same entries; only the statement kind decides how the positive payment entry
// starts.
void TestImportWindow::cardPaymentStartsUnchecked_data() {
    QTest::addColumn<bool>("creditCard");
    QTest::addColumn<QString>("payment");
    QTest::newRow("a card statement's payment starts unchecked") << true << "Online payment, thank you||[ ]";
    QTest::newRow("the same words in a bank statement stay checked") << false << "Online payment, thank you||[x]";
}

void TestImportWindow::cardPaymentStartsUnchecked() {
    QFETCH(bool, creditCard);
    QFETCH(QString, payment);
    ImportFixture fixture;
    const QString path = fixture.write(QStringLiteral("card.ofx"),
                                       statement(QStringLiteral("4111"),
                                                 {{QStringLiteral("20240304"), QStringLiteral("-64.99"),
                                                   QStringLiteral("C1"), QStringLiteral("BOOKSHOP")},
                                                  {QStringLiteral("20240308"), QStringLiteral("500.00"),
                                                   QStringLiteral("C2"), QStringLiteral("Online payment, thank you")}},
                                                 creditCard));
    auto window = fixture.open(path);
    // The negative entry starts checked either way; only the positive one depends on the statement
    // being a card one.
    QCOMPARE(rows(window.get()), (QStringList{QStringLiteral("BOOKSHOP||[x]"), payment}));
}

// Unchecking Bakery and giving two rows a category must store exactly the three checked entries,
// each with its category, kind and amount.
void TestImportWindow::proceedAddsExactlyTheCheckedRows() {
    ImportFixture fixture;
    const QString path = fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch));
    const qint64 before = fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions"));
    auto window = fixture.open(path);
    setChecked(window.get(), QStringLiteral("Bakery"), false);
    chooseFromMenu(window.get(), QStringLiteral("Payroll"), QStringLiteral("Salary"));
    chooseFromMenu(window.get(), QStringLiteral("Shop 123: card purchase"), QStringLiteral("Groceries"));
    proceed(window.get());
    QCOMPARE(window->importedCount(), 3);
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")), before + 3);
    // Reads a stored transaction by the FITID kept as its reference, as 'catid typeid inflow
    // outflow date'; an empty string means no such row.
    const auto stored = [&fixture](const QString& fitid) {
        Statement select(fixture.dm().connection(),
                         QStringLiteral("SELECT catid, typeid, inflow, outflow, tdate FROM transactions "
                                        "WHERE reference=:r"));
        select.bindText(QStringLiteral(":r"), fitid);
        if (!select.step())
            return QString();
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(select.integer(0))
            .arg(select.integer(1))
            .arg(select.integer(2))
            .arg(select.integer(3))
            .arg(select.date(4).toString(Qt::ISODate));
    };
    // Amounts are stored in ten-thousandths: 45.10 out becomes outflow 451000 and 1200.00 in
    // becomes inflow 12000000. Money out has type 1 and money in type 2. M2 gets groceries through
    // the pattern learned from M1.
    QCOMPARE(stored(QStringLiteral("M1")), QStringLiteral("%1 1 0 451000 2024-03-02").arg(fixture.budget.groceries));
    QCOMPARE(stored(QStringLiteral("M2")), QStringLiteral("%1 1 0 99900 2024-03-04").arg(fixture.budget.groceries));
    QCOMPARE(stored(QStringLiteral("M3")), QStringLiteral("%1 2 12000000 0 2024-03-06").arg(fixture.budget.salary));
    QCOMPARE(stored(QStringLiteral("M4")), QString());
}

// Gym falls in the shown month, while Bakery and Payroll fall in the month before. The message
// counts what was added and left out; when the newest added entry lies outside the shown month a
// question follows, and Yes shows that month, given as yyyyMM.
void TestImportWindow::proceedSaysWhatWasAddedAndOffersTheNewestMonth_data() {
    QTest::addColumn<bool>("gymImportedBefore");
    QTest::addColumn<QStringList>("uncheck");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("shownMonth");
    const QString offer = QStringLiteral("\n\nShow February 2024, the month of the newest one?");
    // Unchecking Gym adds Bakery and Payroll, with Bakery the newest in the earlier month, so the
    // question is asked and Yes moves the main window to 202402.
    QTest::newRow("yes shows the newest one's month")
        << false << QStringList{QStringLiteral("Gym")} << int(QMessageBox::Yes)
        << QStringLiteral("2 transactions were added. 1 entry of the statement was left out.") + offer << 202402;
    QTest::newRow("no stays in the shown month")
        << false << QStringList{QStringLiteral("Gym"), QStringLiteral("Payroll")} << int(QMessageBox::No)
        << QStringLiteral("1 transaction was added. 2 entries of the statement were left out.") + offer << 202403;
    // Unchecking Bakery leaves Gym as the newest added entry, already in the shown month, so
    // nothing is asked and the month stays even though the answer would be Yes.
    QTest::newRow("the newest one in the shown month is only said")
        << false << QStringList{QStringLiteral("Bakery")} << int(QMessageBox::Yes)
        << QStringLiteral("2 transactions were added. 1 entry of the statement was left out.") << 202403;
    QTest::newRow("nothing checked adds nothing")
        << false << QStringList{QStringLiteral("Payroll"), QStringLiteral("Bakery"), QStringLiteral("Gym")}
        << int(QMessageBox::Yes)
        << QStringLiteral("No transactions were added. 3 entries of the statement were left out.") << 202403;
    // A stored entry with Gym's reference and account makes Gym count as imported before, so it is
    // left out and named in the count without being unchecked.
    QTest::newRow("an entry imported before is left out and named so")
        << true << QStringList() << int(QMessageBox::No)
        << QStringLiteral("2 transactions were added. 1 entry of the statement was left out (1 imported before).") +
               offer
        << 202403;
}

void TestImportWindow::proceedSaysWhatWasAddedAndOffersTheNewestMonth() {
    QFETCH(bool, gymImportedBefore);
    QFETCH(QStringList, uncheck);
    QFETCH(int, answer);
    QFETCH(QString, said);
    QFETCH(int, shownMonth);
    ImportFixture fixture;
    const QString path = fixture.write(
        QStringLiteral("mixed.ofx"),
        statement(
            QStringLiteral("111"),
            {{QStringLiteral("20240301"), QStringLiteral("-30.00"), QStringLiteral("G1"), QStringLiteral("Gym")},
             {QStringLiteral("20240220"), QStringLiteral("-3.20"), QStringLiteral("B1"), QStringLiteral("Bakery")},
             {QStringLiteral("20240215"), QStringLiteral("1200.00"), QStringLiteral("P1"),
              QStringLiteral("Payroll")}}));
    if (gymImportedBefore) {
        TTransaction gym;
        gym.date = QDate(2024, 3, 1);
        gym.outflow = Money::fromDouble(30);
        gym.reference = QStringLiteral("G1");
        gym.account = QStringLiteral("111");
        // Stored through the data module before the window opens, so the import finds G1 already
        // present.
        QCOMPARE(fixture.dm().StoreImportedEntries({&gym}), 1);
    }
    TfmMain main(fixture.dm());
    main.show();
    main.activateWindow();
    QTRY_VERIFY(main.isActiveWindow());
    QCOMPARE(main.ShownMonth, 202403);
    MessageAnswers messages;
    // MessageAnswers records every message box shown and answers each one with this button.
    messages.answer = QMessageBox::StandardButton(answer);

    // The main window creates the import window itself, so its file dialog is answered through
    // actOnModal here, as in ImportFixture::open.
    actOnModal<QFileDialog>([path](QFileDialog* dialog) {
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Once the statement is listed, the rows are unchecked and "Proceed" is clicked.
    QTimer proceedWhenListed;
    // The import window runs modally, so the key press below returns only after it closes. This
    // timer, firing every 5 ms, finds the window as the active modal widget, waits until rows
    // exist, stops itself, then unchecks rows and proceeds.
    QObject::connect(&proceedWhenListed, &QTimer::timeout, [&] {
        auto* window = qobject_cast<TfmImportTransactions*>(QApplication::activeModalWidget());
        if (!window || list(window)->topLevelItemCount() == 0)
            return;
        proceedWhenListed.stop();
        for (const QString& notes : uncheck)
            setChecked(window, notes, false);
        proceed(window);
    });
    proceedWhenListed.start(5);
    // Ctrl+I opens the import window as the toolbar's Import does.
    QTest::keyClick(&main, Qt::Key_I, Qt::ControlModifier);

    // Exactly one message, the summary, may appear.
    QCOMPARE(messages.shown, QStringList{said});
    QCOMPARE(main.ShownMonth, shownMonth);
    // When Yes moved the month, the current transaction record is the newest added entry, Bakery.
    if (shownMonth == 202402)
        QCOMPARE(fixture.dm().tmTransactions.value(QStringLiteral("tdate")).toDate(), QDate(2024, 2, 20));
}

// A file the import refuses empties the list shown before and names the file in one message. A
// missing file leaves the list empty too but adds no second message.
void TestImportWindow::refusedOrMissingFileLeavesTheListEmpty() {
    ImportFixture fixture;
    const QString path = fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch));
    const QString refused =
        fixture.write(QStringLiteral("none.ofx"), QByteArray("OFXHEADER:100\n\n<OFX>\n<SIGNONMSGSRSV1>\n</OFX>\n"));
    auto window = fixture.open(path);
    QCOMPARE(list(window.get())->topLevelItemCount(), 4);
    MessageAnswers messages;
    auto* name = child<QLineEdit>(window.get(), QStringLiteral("edFileName"));
    name->setText(refused);
    QTest::mouseClick(child<QPushButton>(window.get(), QStringLiteral("btReadFile")), Qt::LeftButton);
    QCOMPARE(list(window.get())->topLevelItemCount(), 0);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown.first().contains(QStringLiteral("none.ofx")), qPrintable(messages.shown.first()));

    name->setText(fixture.files.filePath(QStringLiteral("missing.ofx")));
    QTest::mouseClick(child<QPushButton>(window.get(), QStringLiteral("btReadFile")), Qt::LeftButton);
    QCOMPARE(list(window.get())->topLevelItemCount(), 0);
    QCOMPARE(messages.shown.size(), 1);
}

// Enter in the file-name box loads the typed file; the list shown before is never imported by it.
void TestImportWindow::enterInTheFileNameLoadsThatFile() {
    ImportFixture fixture;
    const QString march = fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch));
    const QString april =
        fixture.write(QStringLiteral("april.ofx"),
                      statement(QStringLiteral("111"), {{QStringLiteral("20240402"), QStringLiteral("-5.00"),
                                                         QStringLiteral("A1"), QStringLiteral("Kiosk")}}));
    auto window = fixture.open(march);
    QCOMPARE(list(window.get())->topLevelItemCount(), 4);
    const qint64 before = fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions"));

    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    auto* name = child<QLineEdit>(window.get(), QStringLiteral("edFileName"));
    // The loaded list takes the place of the four rows shown before, and those rows are not
    // imported.
    name->setFocus();
    name->setText(april);
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(window->isVisible());
    QCOMPARE(rows(window.get()), QStringList{QStringLiteral("Kiosk||[x]")});
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")), before);

    // The loaded list has the keys now: the next Enter imports it.
    QWidget* focused = QApplication::focusWidget();
    // After the load, focus is on the list, so the next Return goes to it and imports its checked
    // row.
    QCOMPARE(focused, static_cast<QWidget*>(list(window.get())));
    QTest::keyClick(focused, Qt::Key_Return);
    QCOMPARE(window->importedCount(), 1);
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")), before + 1);
}

// Yes reads the day first, No reads the month first, and Cancel reads nothing.
void TestImportWindow::aQifFileAsksHowItsDatesReadNamesCategoriesAndSaysWhereItSplits_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QDate>("marketDay");
    QTest::addColumn<QDate>("kioskDay");
    QTest::newRow("the day first") << int(QMessageBox::Yes) << QDate(2024, 2, 1) << QDate(2024, 2, 3);
    QTest::newRow("the month first") << int(QMessageBox::No) << QDate(2024, 1, 2) << QDate(2024, 3, 2);
    QTest::newRow("cancelled") << int(QMessageBox::Cancel) << QDate() << QDate();
}

void TestImportWindow::aQifFileAsksHowItsDatesReadNamesCategoriesAndSaysWhereItSplits() {
    QFETCH(int, answer);
    QFETCH(QDate, marketDay);
    QFETCH(QDate, kioskDay);
    ImportFixture fixture;
    const QString path =
        fixture.write(QStringLiteral("export.qif"), QByteArray("!Type:Bank\nD01/02/2024\nT-80.00\nPMarket\nLgroceries\n"
                                                               "SGroceries\n$-50.00\nSHousehold\n$-30.00\n^\n"
                                                               "D03/02/2024\nT-3.00\nPKiosk\nLNo such category\n^\n"));
    MessageAnswers messages;
    messages.answer = QMessageBox::StandardButton(answer);
    auto window = fixture.open(path);
    // The question quotes the first date with its line, 2 (after the type line), and gives both
    // readings.
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown.first().contains(QStringLiteral("\"01/02/2024\" on line 2 is 1 February 2024 when the day "
                                                            "comes first, 2 January 2024 when the month comes first")),
             qPrintable(messages.shown.first()));
    QTreeWidget* view = list(window.get());
    auto* split = child<QLabel>(window.get(), QStringLiteral("laSplit"));
    // A cancelled question leaves no rows and the split note hidden.
    if (!marketDay.isValid()) {
        QCOMPARE(view->topLevelItemCount(), 0);
        QVERIFY(split->isHidden());
        return;
    }
    QCOMPARE(rows(window.get()), (QStringList{QStringLiteral("Market|Groceries|[x]"), QStringLiteral("Kiosk||[x]")}));
    const QTreeWidgetItem* market = view->topLevelItem(rowOf(window.get(), QStringLiteral("Market")));
    // Day-first reads 01/02 as day 1 of month 2; month-first reads it as day 2 of month 1.
    QCOMPARE(market->text(1), Formats::formatDate(marketDay));
    // fromUnits(800000) is 80.00, the whole entry (50.00 plus 30.00) and not one part.
    QCOMPARE(market->text(4), Formats::formatAmount(Money::fromUnits(800000), Formats::AmountFormat::Grid));
    // The notes tip says why the category was proposed, then adds the tip for an entry split into
    // 2 parts.
    QCOMPARE(market->toolTip(5), QStringLiteral("Category proposed because the statement names it.\n") +
                                     TfmImportTransactions::SplitTip(2));
    QCOMPARE(view->topLevelItem(rowOf(window.get(), QStringLiteral("Kiosk")))->text(1), Formats::formatDate(kioskDay));
    QVERIFY(split->isVisible());
    QCOMPARE(split->text(),
             QStringLiteral("1 entry is split into parts in the statement; it is imported as one entry with the whole "
                            "amount."));
    proceed(window.get());
    // The stored row keeps the whole outflow, the date as read and the Groceries category.
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT catid FROM transactions WHERE notes='Market' AND "
                                                  "outflow=800000 AND tdate='%1'")
                                       .arg(marketDay.toString(Qt::ISODate))),
             fixture.budget.groceries);
}

void TestImportWindow::unreadableEntriesShowWhyAndStayOut() {
    ImportFixture fixture;
    QList<StatementLine> lines = kMarch;
    // A dashed date and a bracketed amount are formats the import cannot read; those entries are
    // listed but never imported.
    lines << StatementLine{QStringLiteral("2024-03-08"), QStringLiteral("-7.00"), QStringLiteral("M5"),
                           QStringLiteral("Dashed date")}
          << StatementLine{QStringLiteral("20240309"), QStringLiteral("(5.00)"), QStringLiteral("M6"),
                           QStringLiteral("Bracketed amount")};
    const QString path = fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), lines));
    const qint64 before = fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions"));
    auto window = fixture.open(path);
    QTreeWidget* view = list(window.get());
    QCOMPARE(view->topLevelItemCount(), 6);
    QVERIFY(saveWindowShot(*window, QStringLiteral("import-window-unreadable")));

    const QTreeWidgetItem* dashed = view->topLevelItem(rowOf(window.get(), QStringLiteral("Dashed date")));
    QCOMPARE(dashed->text(2), QStringLiteral("Unreadable date \"2024-03-08\""));
    QCOMPARE(dashed->text(1), QString());
    QCOMPARE(dashed->toolTip(5), QStringLiteral("This entry cannot be imported: unreadable date \"2024-03-08\" (line "
                                                "37 of the statement)."));
    const QTreeWidgetItem* bracketed = view->topLevelItem(rowOf(window.get(), QStringLiteral("Bracketed amount")));
    QCOMPARE(bracketed->text(2), QStringLiteral("Unreadable amount \"(5.00)\""));
    // Column 2 must be wider than the reason text, so the reason shows whole.
    QVERIFY(view->columnWidth(2) > view->fontMetrics().horizontalAdvance(bracketed->text(2)));
    for (const QTreeWidgetItem* item : {dashed, bracketed}) {
        QCOMPARE(item->checkState(0), Qt::Unchecked);
        // The rows are neither checkable nor selectable, so neither a click, Select All nor a menu
        // choice can mark them.
        QVERIFY(!(item->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!(item->flags() & Qt::ItemIsSelectable));
    }

    // "Select All" passes them by, a category chosen from the menu does not check them, and "Proceed" stores the rest.
    auto* selectAll = child<QCheckBox>(window.get(), QStringLiteral("ckSelectAll"));
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QTest::mouseClick(selectAll, Qt::LeftButton);
    chooseFromMenu(window.get(), QStringLiteral("Dashed date"), QStringLiteral("Groceries"));
    QCOMPARE(dashed->checkState(0), Qt::Unchecked);
    QCOMPARE(dashed->text(2), QStringLiteral("Unreadable date \"2024-03-08\""));
    proceed(window.get());
    // Four readable entries of six are stored, and neither unreadable reference appears.
    QCOMPARE(window->importedCount(), 4);
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")), before + 4);
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions WHERE reference IN ('M5', 'M6')")),
             0);
}

// A double-click opens the real transaction dialog for the row; the category saved there shows on
// the row and is learned.
void TestImportWindow::doubleClickEditsTheEntryAndLearns() {
    ImportFixture fixture;
    const QString path = fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch));
    auto window = fixture.open(path);
    QTreeWidget* view = list(window.get());
    QTreeWidgetItem* item = view->topLevelItem(rowOf(window.get(), QStringLiteral("Bakery")));
    // Any modal QDialog reaches this handler; one without cbCategory is not the transaction dialog
    // and is rejected.
    actOnModal<QDialog>([](QDialog* dialog) {
        auto* box = dialog->findChild<CategoryBox*>(QStringLiteral("cbCategory"));
        if (!box) {
            dialog->reject();
            return;
        }
        box->setCurrentIndex(box->findText(QStringLiteral("Groceries")));
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("btSave")), Qt::LeftButton);
    });
    const QPoint point = view->visualItemRect(item).center();
    // A single click comes first, as a user's would, before the double-click at the same point.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(item->text(2), QStringLiteral("Groceries"));
    // The pattern is learned as the upper-case form of the notes.
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM catimle WHERE pattern='BAKERY'")), qint64(1));
}

// Each row gives the notes, the radio button the dialog shows checked, the amount it shows, and
// the stored 'typeid inflow outflow': type 2 income, 3 refund and 1 expense.
void TestImportWindow::doubleClickOpensTheEntrysOwnKindAndAmount_data() {
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("shownKind");
    QTest::addColumn<double>("shownAmount");
    QTest::addColumn<QString>("stored");
    QTest::newRow("a deposit opens as an income") << "Payroll"
                                                  << "rbInFlow" << 1200.0 << "2 12000000 0";
    // A deposit whose notes match a pattern learned for an expense category opens as a refund. The
    // amount is shown positive, 59.95, and stored as inflow 599500.
    QTest::newRow("a deposit in an expense category opens as a refund") << "Returned shoes"
                                                                        << "rbRefund" << 59.95 << "3 599500 0";
    QTest::newRow("a payment opens as an expense") << "Bakery"
                                                   << "rbOutFlow" << 3.2 << "1 0 32000";
}

void TestImportWindow::doubleClickOpensTheEntrysOwnKindAndAmount() {
    QFETCH(QString, notes);
    QFETCH(QString, shownKind);
    QFETCH(double, shownAmount);
    QFETCH(QString, stored);
    ImportFixture fixture;
    // Learning this pattern for groceries before the file is read gives the shoes deposit an
    // expense category.
    fixture.dm().LearnPattern(QStringLiteral("Returned shoes"), fixture.budget.groceries);
    const QString path = fixture.write(
        QStringLiteral("deposits.ofx"),
        statement(
            QStringLiteral("111"),
            {{QStringLiteral("20240306"), QStringLiteral("1200.00"), QStringLiteral("D1"), QStringLiteral("Payroll")},
             {QStringLiteral("20240307"), QStringLiteral("59.95"), QStringLiteral("D2"),
              QStringLiteral("Returned shoes")},
             {QStringLiteral("20240308"), QStringLiteral("-3.20"), QStringLiteral("D3"), QStringLiteral("Bakery")}}));
    auto window = fixture.open(path);
    QTreeWidget* view = list(window.get());
    QTreeWidgetItem* item = view->topLevelItem(rowOf(window.get(), notes));
    QString checkedKind;
    std::optional<double> amount;
    // The checked radio button and the edit's amount are recorded before saving, so what the
    // dialog opened with is what gets compared.
    actOnModal<QDialog>([&](QDialog* dialog) {
        for (QRadioButton* button : dialog->findChildren<QRadioButton*>()) {
            if (button->isChecked())
                checkedKind = button->objectName();
        }
        if (auto* edit = dialog->findChild<AmountEdit*>(QStringLiteral("edAmount")))
            amount = edit->amount();
        if (auto* save = dialog->findChild<QPushButton*>(QStringLiteral("btSave")))
            QTest::mouseClick(save, Qt::LeftButton);
    });
    const QPoint point = view->visualItemRect(item).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(checkedKind, shownKind);
    QVERIFY(amount.has_value());
    // QCOMPARE on doubles compares fuzzily, so 3.2 read back from the edit matches the row's
    // value.
    QCOMPARE(*amount, shownAmount);
    proceed(window.get());
    Statement select(fixture.dm().connection(),
                     QStringLiteral("SELECT typeid, inflow, outflow FROM transactions WHERE notes=:notes"));
    select.bindText(QStringLiteral(":notes"), notes);
    QVERIFY(select.step());
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(select.integer(0)).arg(select.integer(1)).arg(select.integer(2)), stored);
}

// Rows imported before are drawn grey, but their check boxes must look like those of new rows in
// the same state.
void TestImportWindow::greyRowsDrawTheirCheckBoxesAsTheOthers() {
    ImportFixture fixture;
    {
        auto first = fixture.open(
            fixture.write(QStringLiteral("start.ofx"), statement(QStringLiteral("111"), kMarch.mid(0, 2))));
        // Importing the first two entries now makes them the grey rows of the later full load.
        proceed(first.get());
    }
    auto window = fixture.open(fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch)));
    // Rows 0 and 1 were imported before (grey), rows 2 and 3 are new; 0 and 2, 1 and 3 share their background.
    setChecked(window.get(), QStringLiteral("Shop 123: card purchase"), true);
    QCOMPARE(rows(window.get()).at(0), QStringLiteral("Shop 123: card purchase||[x]|grey"));
    setChecked(window.get(), QStringLiteral("Bakery"), false);
    QCOMPARE(rows(window.get()).at(1), QStringLiteral("SHOP 123: CARD PURCHASE REF 9||[ ]|grey"));
    QCOMPARE(rows(window.get()).at(2), QStringLiteral("Payroll||[x]"));
    QCOMPARE(rows(window.get()).at(3), QStringLiteral("Bakery||[ ]"));
    QTreeWidget* view = list(window.get());
    // Clearing the selection and moving focus away keep the selection highlight and the focus
    // frame out of the grabbed pixels.
    view->clearSelection();
    child<QLineEdit>(window.get(), QStringLiteral("edFileName"))->setFocus();
    const QImage shown = view->viewport()->grab().toImage();
    // Indicator width plus 4 pixels; each crop starts 2 pixels below the row top and stops 2
    // pixels above its bottom.
    const int boxWidth = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) + 4;
    const auto checkBox = [&](int row) {
        const QRect cell = view->visualItemRect(view->topLevelItem(row));
        return shown.copy(QRect(cell.left(), cell.top() + 2, boxWidth, cell.height() - 4));
    };
    QVERIFY(saveWindowShot(*window, QStringLiteral("import-window-grey-rows")));
    // Rows 0 and 2 are both checked and rows 1 and 3 both unchecked. Paired rows are two apart, so
    // they share a background and any difference lies in the box itself.
    QCOMPARE(checkBox(0), checkBox(2));
    QCOMPARE(checkBox(1), checkBox(3));
}

// Select All mirrors the new rows: checked when all are checked, unchecked when none are, and
// mixed otherwise.
void TestImportWindow::selectAllShowsWhetherEveryNewRowIsChecked_data() {
    QTest::addColumn<QStringList>("unchecked");
    QTest::addColumn<QStringList>("checkedAgain");
    QTest::addColumn<int>("state");
    const QStringList all{QStringLiteral("Shop 123: card purchase"), QStringLiteral("SHOP 123: CARD PURCHASE REF 9"),
                          QStringLiteral("Payroll"), QStringLiteral("Bakery")};
    QTest::newRow("every row checked") << QStringList() << QStringList() << int(Qt::Checked);
    QTest::newRow("a row unchecked by hand shows the mixed state")
        << QStringList{QStringLiteral("Bakery")} << QStringList() << int(Qt::PartiallyChecked);
    QTest::newRow("every row unchecked by hand") << all << QStringList() << int(Qt::Unchecked);
    QTest::newRow("a row checked again") << QStringList{QStringLiteral("Bakery")}
                                         << QStringList{QStringLiteral("Bakery")} << int(Qt::Checked);
    QTest::newRow("one row checked of the unchecked ones")
        << all << QStringList{QStringLiteral("Payroll")} << int(Qt::PartiallyChecked);
}

void TestImportWindow::selectAllShowsWhetherEveryNewRowIsChecked() {
    QFETCH(QStringList, unchecked);
    QFETCH(QStringList, checkedAgain);
    QFETCH(int, state);
    ImportFixture fixture;
    auto window = fixture.open(fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch)));
    for (const QString& notes : unchecked)
        setChecked(window.get(), notes, false);
    for (const QString& notes : checkedAgain)
        setChecked(window.get(), notes, true);
    auto* selectAll = child<QCheckBox>(window.get(), QStringLiteral("ckSelectAll"));
    QCOMPARE(int(selectAll->checkState()), state);

    // A click checks every new row, or unchecks every one when all were checked; it never makes the box mixed.
    const bool allChecked = state == Qt::Checked;
    QTest::mouseClick(selectAll, Qt::LeftButton);
    // In the mixed row, for example, the click checks every row and the box shows checked; the
    // second click unchecks them all.
    QCOMPARE(int(selectAll->checkState()), int(allChecked ? Qt::Unchecked : Qt::Checked));
    for (const QString& row : rows(window.get()))
        QVERIFY2(row.endsWith(allChecked ? QStringLiteral("[ ]") : QStringLiteral("[x]")), qPrintable(row));
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QCOMPARE(int(selectAll->checkState()), int(allChecked ? Qt::Checked : Qt::Unchecked));
}

// The menu lists the categories in this order, then a separator, then the entry that adds one.
void TestImportWindow::menuListsEveryCategoryThenAddNew() {
    ImportFixture fixture;
    const QString path = fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch));
    auto window = fixture.open(path);
    QTreeWidget* view = list(window.get());
    view->setCurrentItem(view->topLevelItem(0));
    Q_EMIT view->customContextMenuRequested(view->visualItemRect(view->topLevelItem(0)).center());
    auto* menu = child<QMenu>(window.get(), QStringLiteral("pmCategory"));
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    menu->hide();
    QCOMPARE(texts, (QStringList{"Groceries", "Rent", "Salary", "-", "Add New Category"}));
}

// Cancel stores no transaction, but a pattern learned from the menu stays in the table.
void TestImportWindow::cancelAddsNothingButKeepsWhatWasLearned() {
    ImportFixture fixture;
    const QString path = fixture.write(QStringLiteral("march.ofx"), statement(QStringLiteral("111"), kMarch));
    const qint64 before = fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions"));
    auto window = fixture.open(path);
    chooseFromMenu(window.get(), QStringLiteral("Bakery"), QStringLiteral("Groceries"));
    QTest::mouseClick(child<QPushButton>(window.get(), QStringLiteral("btCancel")), Qt::LeftButton);
    QCOMPARE(window->importedCount(), 0);
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM transactions")), before);
    QCOMPARE(fixture.budget.scalar(QStringLiteral("SELECT count(*) FROM catimle")), qint64(1));
}

// Learn's state outlives the window: turned off in one window, it starts off in the next. Both
// windows open with the file dialog cancelled.
void TestImportWindow::learnBoxIsRemembered() {
    ImportFixture fixture;
    {
        auto window = fixture.open();
        QTest::mouseClick(child<QCheckBox>(window.get(), QStringLiteral("ckLearn")), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(window.get(), QStringLiteral("btCancel")), Qt::LeftButton);
    }
    auto window = fixture.open();
    QVERIFY(!child<QCheckBox>(window.get(), QStringLiteral("ckLearn"))->isChecked());
}

void TestImportWindow::fileDialogOpensInAFolderThatExists_data() {
    // Folders below a home folder of the test's own; "Downloads" is there only when withDownloads.
    QTest::addColumn<bool>("withDownloads");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("lastFolder");
    QTest::addColumn<QString>("proposed");
    // The rows show the order of preference: the named file's folder, then the last folder, then
    // Downloads, then home, each taken only if it exists.
    QTest::newRow("the named file's folder") << true << "statements/march.ofx"
                                             << "older"
                                             << "statements";
    QTest::newRow("a named file in a folder that is gone") << true << "gone/march.ofx"
                                                           << "older"
                                                           << "older";
    QTest::newRow("the folder a statement was last chosen from") << true << ""
                                                                 << "older"
                                                                 << "older";
    QTest::newRow("the Downloads folder") << true << ""
                                          << ""
                                          << "Downloads";
    QTest::newRow("a last folder that is gone") << true << ""
                                                << "gone"
                                                << "Downloads";
    QTest::newRow("without a Downloads folder the home folder") << false << ""
                                                                << ""
                                                                << "";
    QTest::newRow("nothing that exists but the home folder") << false << "gone/march.ofx"
                                                             << "gone"
                                                             << "";
}

void TestImportWindow::fileDialogOpensInAFolderThatExists() {
    QFETCH(bool, withDownloads);
    QFETCH(QString, fileName);
    QFETCH(QString, lastFolder);
    QFETCH(QString, proposed);
    QTemporaryDir home;
    // HOME points to a temporary folder so that Downloads and home come from the test; the scope
    // guard restores the old value even when a check fails.
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&previousHome] { qputenv("HOME", previousHome); });
    QDir folders(home.path());
    QVERIFY(folders.mkdir(QStringLiteral("statements")) && folders.mkdir(QStringLiteral("older")));
    if (withDownloads)
        QVERIFY(folders.mkdir(QStringLiteral("Downloads")));
    // Empty stays empty, so "no file" and "no last folder" reach StatementFolder as empty strings
    // and not as the home path.
    const auto below = [&home](const QString& path) { return path.isEmpty() ? QString() : home.filePath(path); };
    // Compared as absolute paths; an empty proposal stands for the home folder itself.
    QCOMPARE(TfmImportTransactions::StatementFolder(below(fileName), below(lastFolder)),
             QDir(home.filePath(proposed)).absolutePath());
}

// The list scrolls from a wheel turned over other widgets of the window too, not only over the
// list.
void TestImportWindow::wheelAnywhereScrollsTheListOneLine_data() {
    QTest::addColumn<QString>("over");
    QTest::newRow("over the file box") << "edFileName";
    QTest::newRow("over the Learn box") << "ckLearn";
    QTest::newRow("over the list") << "lvImport";
}

void TestImportWindow::wheelAnywhereScrollsTheListOneLine() {
    QFETCH(QString, over);
    ImportFixture fixture;
    QList<StatementLine> many;
    // 80 entries give the list more room to scroll than the 3 lines tested.
    for (int i = 0; i < 80; ++i)
        many.append({QStringLiteral("20240301"), QStringLiteral("-1.00"), QStringLiteral("F%1").arg(i),
                     QStringLiteral("entry %1").arg(i)});
    auto window = fixture.open(fixture.write(QStringLiteral("many.ofx"), statement(QStringLiteral("111"), many)));
    QScrollBar* bar = list(window.get())->verticalScrollBar();
    QVERIFY(bar->maximum() > 5);
    QWidget* target = child<QWidget>(window.get(), over);
    // Item views take wheel events on their viewport, so the list's row sends them there.
    if (auto* view = qobject_cast<QTreeWidget*>(target))
        target = view->viewport();
    const auto wheel = [target](int notches) {
        const QPointF centre(target->width() / 2.0, target->height() / 2.0);
        // 120 is one notch of angle delta, and a negative y scrolls down. One line per notch: -1
        // gives 1, a further -2 gives 3, and +1 goes back to 2.
        QWheelEvent event(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    wheel(-1);
    QCOMPARE(bar->value(), 1);
    wheel(-2);
    QCOMPARE(bar->value(), 3);
    wheel(1);
    QCOMPARE(bar->value(), 2);
}

// QTEST_MAIN runs the private slots in order, with init and cleanup around each test.
QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
