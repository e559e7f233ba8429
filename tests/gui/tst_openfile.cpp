/*
 * Qt Test cases for a budget file named when the program starts. budgetFileArgument is
 * data-driven: each row pairs a command line with the absolute path BudgetFileArgument should
 * return, with relative names resolved against /home/ann. The other cases build a BudgetFixture, a
 * TfmMain window over its data module and a MessageAnswers that records each message text shown
 * and gives a set answer. They then hand an argument list to AnotherStartClick, as a later start
 * of the program would, either directly or through a SingleInstance server.
 */
#include "BudgetFixture.h"
#include "BudgetFixtures.h"
#include "MessageAnswers.h"
#include "TestSupport.h"

#include "data/Tdm.h"
#include "model/Clock.h"
#include "support/BudgetFileArgument.h"
#include "support/Guarded.h"
#include "support/SingleInstance.h"
#include "mainwindow/TfmMain.h"

#include <QTest>
#include <QUuid>

// Budget files named on the command line: opening a .tvdb file from a file manager.
class TestOpenFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        TestSupport::pinEnvironment();
        // The clock is pinned to one moment so that date-dependent results repeat on every run.
        Clock::setFixed(QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
    }

    void budgetFileArgument_data();
    void budgetFileArgument();

    void anotherStartOffersToSwitchToItsFile_data();
    void anotherStartOffersToSwitchToItsFile();
    void anotherStartWithTheOpenFileOrNoneAsksNothing();
    void aSecondStartHandsItsFileToTheRunningWindow();
};

void TestOpenFile::budgetFileArgument_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("no argument") << QStringList{QStringLiteral("tallyvine")} << QString();
    // The ".." collapses, so budgets/../Home.tvdb under /home/ann becomes /home/ann/Home.tvdb.
    QTest::newRow("a relative path is resolved against the working folder")
        << QStringList{QStringLiteral("tallyvine"), QStringLiteral("budgets/../Home.tvdb")}
        << QStringLiteral("/home/ann/Home.tvdb");
    QTest::newRow("an absolute path stays")
        << QStringList{QStringLiteral("tallyvine"), QStringLiteral("/tmp/x.tvdb")} << QStringLiteral("/tmp/x.tvdb");
    // Both option-like entries are skipped, and the remaining relative name resolves to
    // /home/ann/Club.tvdb.
    QTest::newRow("options are passed over") << QStringList{QStringLiteral("tallyvine"), QStringLiteral("-platform"),
                                                            QStringLiteral("--"), QStringLiteral("Club.tvdb")}
                                             << QStringLiteral("/home/ann/Club.tvdb");
    // The file address is turned into a local path, with %20 decoded to a space.
    QTest::newRow("a file address from a file manager")
        << QStringList{QStringLiteral("tallyvine"), QStringLiteral("file:///media/usb/My%20Budget.tvdb")}
        << QStringLiteral("/media/usb/My Budget.tvdb");
    // The first entry is always the program itself, so a one-entry list yields an empty path.
    QTest::newRow("the program's own path is not a budget")
        << QStringList{QStringLiteral("/usr/bin/tallyvine")} << QString();
}

void TestOpenFile::budgetFileArgument() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QCOMPARE(BudgetFileArgument(arguments, QStringLiteral("/home/ann")), file);
}

void TestOpenFile::anotherStartOffersToSwitchToItsFile_data() {
    QTest::addColumn<bool>("switchTo");
    QTest::newRow("the user switches") << true;
    QTest::newRow("the user stays") << false;
}

void TestOpenFile::anotherStartOffersToSwitchToItsFile() {
    QFETCH(bool, switchTo);
    BudgetFixture budget;
    const QString club = budget.filePath(QStringLiteral("Club.tvdb"));
    BudgetFixtures::createBudget(club);
    TfmMain window(budget.dm());
    MessageAnswers answers;
    // MessageAnswers gives this answer to the single question about switching budgets.
    answers.answer = switchTo ? QMessageBox::Yes : QMessageBox::No;

    window.AnotherStartClick({QStringLiteral("tallyvine"), club});
    QCOMPARE(answers.shown.size(), 1);
    QVERIFY2(answers.shown.constFirst().contains(club), qPrintable(answers.shown.constFirst()));
    QVERIFY(window.isVisible());
    if (switchTo) {
        // After switching, the alias comes from the base name, the new budget has no transactions,
        // and the previous file stays registered.
        QCOMPARE(budget.dm().CurrentFile->FileName, club);
        QCOMPARE(budget.dm().CurrentFile->Alias, QStringLiteral("Club"));
        QVERIFY(budget.dm().IsConnected());
        QCOMPARE(budget.dm().tmTransactions.rowCount(), 0);
        QVERIFY(budget.dm().FindFileByName(budget.budgetPath()));
    } else {
        // Staying keeps the current budget and does not register the offered file.
        QCOMPARE(budget.dm().CurrentFile->FileName, budget.budgetPath());
        QVERIFY(!budget.dm().FindFileByName(club));
    }
}

void TestOpenFile::anotherStartWithTheOpenFileOrNoneAsksNothing() {
    BudgetFixture budget;
    TfmMain window(budget.dm());
    MessageAnswers answers;
    window.AnotherStartClick({QStringLiteral("tallyvine")});
    // Neither an empty argument list nor the file already open shows a message.
    window.AnotherStartClick({QStringLiteral("tallyvine"), budget.budgetPath()});
    QCOMPARE(answers.shown, QStringList());
    // A missing file produces exactly one message, and the current budget is left as it was.
    window.AnotherStartClick({QStringLiteral("tallyvine"), budget.filePath(QStringLiteral("gone.tvdb"))});
    QCOMPARE(answers.shown.size(), 1);
    QVERIFY2(answers.shown.constFirst().contains(QStringLiteral("does not exist")), qPrintable(answers.shown[0]));
    QCOMPARE(budget.dm().CurrentFile->FileName, budget.budgetPath());
}

void TestOpenFile::aSecondStartHandsItsFileToTheRunningWindow() {
    BudgetFixture budget;
    const QString club = budget.filePath(QStringLiteral("Club.tvdb"));
    BudgetFixtures::createBudget(club);
    TfmMain window(budget.dm());
    window.show();
    MessageAnswers answers;
    answers.answer = QMessageBox::No;
    // A random server name keeps concurrent test runs from reaching each other's server.
    const QString name = QStringLiteral("tallyvine-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleInstance running(name);
    QVERIFY(running.listen());
    // A queued connection delivers the arguments through the event loop rather than inside
    // sendToRunning.
    connect(&running, &SingleInstance::messageReceived, &window, GuardedSlot(&window, &TfmMain::AnotherStartClick),
            Qt::QueuedConnection);

    // A second SingleInstance with the same name plays the later start and passes its full command
    // line.
    QVERIFY(SingleInstance(name).sendToRunning({QStringLiteral("/usr/bin/tallyvine"), club}));
    // QTRY_COMPARE keeps the event loop running until the queued arguments arrive and the question
    // is shown.
    QTRY_COMPARE(answers.shown.size(), 1);
    QVERIFY2(answers.shown.constFirst().contains(club), qPrintable(answers.shown.constFirst()));
}

QTEST_MAIN(TestOpenFile)

#include "tst_openfile.moc"
