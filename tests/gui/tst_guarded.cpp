/*
 * Checks that Guarded runs a piece of work and sends each kind of failure it throws to the right
 * place: some to the failure handler that feeds the error report, some to a plain message box, and
 * some nowhere. init replaces both the application's failure handler and the message box handler
 * with recorders, and cleanup removes them. Each data row names the work, whether Guarded should
 * report that it ran to its end, and the texts each recorder should then hold. One row fills a
 * real budget file until SQLite finds no room, so the disk-full message is also checked for an
 * error raised by the engine itself.
 */
#include "BudgetFixtures.h"
#include "TestSupport.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "import/StatementReader.h"
#include "model/UserCancel.h"
#include "support/Guarded.h"
#include "support/MessageBox.h"
#include "support/TvApplication.h"
#include "text/ColorText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

using Work = std::function<void()>;

// One folder for the whole run, because the data row that expects the disk-full message and the
// work that fills the budget must see the same path.
QTemporaryDir& scratchFolder() {
    static QTemporaryDir dir;
    return dir;
}

QString freshBudget() {
    const QString path = scratchFolder().filePath(QStringLiteral("full.tvdb"));
    // Removes the budget left by an earlier call, so each call starts a new budget file.
    QFile::remove(path);
    BudgetFixtures::createBudget(path);
    return path;
}

// Adds rows to the budget until the engine finds no room: its pages are capped where the file stands now, as a
// full disk caps them.
void fillUp(const QString& path) {
    Connection budget;
    budget.open(path, QString());
    budget.execute(QStringLiteral("PRAGMA max_page_count = 1"));
    // Each row carries 1,000 hex characters of notes from 500 random bytes, so the file needs new
    // pages long before the loop ends and execute fails; the loop bound only keeps the work
    // finite.
    for (int i = 0; i < 1000; ++i)
        budget.execute(QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes) "
                                      "VALUES ('2026-12-01', 0, 125000, 0, 1, 0, hex(randomblob(500)))"));
}

} // namespace

// Lets QTest hold a std::function in a data column and lets QFETCH read it back.
Q_DECLARE_METATYPE(Work)

// A guarded handler stops every failure and shows it as the application does: what the user is told, and where.
class TestGuarded : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    void init() {
        m_failures.clear();
        m_messages.clear();
        // Both handlers record instead of showing anything, and the message box answers Ok, so no
        // dialog blocks the test.
        TvApplication::SetFailureHandler([this](const QString& message) { m_failures << message; });
        SetMessageBoxHandler(
            [this](const QString& text, const QString&, QMessageBox::StandardButtons, QMessageBox::Icon) {
                m_messages << text;
                return QMessageBox::Ok;
            });
    }

    void cleanup() {
        // Clears both handlers so that later test functions get the application's own behaviour
        // back.
        TvApplication::SetFailureHandler({});
        SetMessageBoxHandler({});
    }

    void eachFailureIsShownWhereItBelongs_data() {
        QTest::addColumn<Work>("work");
        QTest::addColumn<bool>("ranToItsEnd");
        QTest::addColumn<QStringList>("failures");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("work that runs to its end shows nothing")
            << Work([] {}) << true << QStringList() << QStringList();
        QTest::newRow("a database error goes to the error report with the engine's message")
            << Work([] { throw DbError(QStringLiteral("disk I/O error"), 10); }) << false
            << QStringList{QStringLiteral("disk I/O error")} << QStringList();
        QTest::newRow("a text that is no colour goes to the error report")
            << Work([] { throw ConversionError(QStringLiteral("'x' is not a valid color value")); }) << false
            << QStringList{QStringLiteral("'x' is not a valid color value")} << QStringList();
        QTest::newRow("an unreadable statement goes to the error report")
            << Work([] { throw StatementError(QStringLiteral("The statement file \"a.ofx\" does not exist.")); })
            << false << QStringList{QStringLiteral("The statement file \"a.ofx\" does not exist.")} << QStringList();
        QTest::newRow("a budget file held by another program is a plain message")
            << Work([] { throw FileInUse(QStringLiteral("The budget file is in use by another program.")); }) << false
            << QStringList() << QStringList{QStringLiteral("The budget file is in use by another program.")};
        QTest::newRow("a full disk is a plain message")
            << Work([] { throw DiskFull(QStringLiteral("The change could not be saved: the disk is full.")); }) << false
            << QStringList() << QStringList{QStringLiteral("The change could not be saved: the disk is full.")};
        // The expected text names the scratch folder, because that is where the budget file lies.
        QTest::newRow("a budget that cannot grow says the disk is full, where, and no report")
            << Work([] { fillUp(freshBudget()); }) << false << QStringList()
            << QStringList{QStringLiteral("The change could not be saved: the disk is full where \"%1\" is. Make "
                                          "room on it and try again.")
                               .arg(scratchFolder().path())};
        QTest::newRow("a cancel by the user shows nothing")
            << Work([] { throw UserCancel(); }) << false << QStringList() << QStringList();
        QTest::newRow("any other exception goes to the error report with its text")
            << Work([] { throw std::logic_error("not attached"); }) << false
            << QStringList{QStringLiteral("not attached")} << QStringList();
    }

    void eachFailureIsShownWhereItBelongs() {
        QFETCH(Work, work);
        QFETCH(bool, ranToItsEnd);
        QFETCH(QStringList, failures);
        QFETCH(QStringList, messages);
        // Guarded returns whether the work ran to its end; the two recorders then show where any
        // failure went.
        QCOMPARE(Guarded(work), ranToItsEnd);
        QCOMPARE(m_failures, failures);
        QCOMPARE(m_messages, messages);
    }

private:
    QStringList m_failures;
    QStringList m_messages;
};

QTEST_MAIN(TestGuarded)
#include "tst_guarded.moc"
