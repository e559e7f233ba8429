/*
 * Builds the shared test budget. BudgetFixtures::createBudget makes the schema, and a direct
 * Connection adds three categories and three months of transactions. Then a settings file in the
 * same temporary folder points DB at the budget, and a data module with the scripted dialogs is
 * started on it. The query helpers run their statements on that module's connection.
 */
#include "BudgetFixture.h"

#include "data/Tdm.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "settings/SettingsStore.h"
#include "BudgetFixtures.h"

namespace {

int insertCategory(Connection& connection, const QString& name, int typeId) {
    Statement insert(connection, QStringLiteral("INSERT INTO categories (name, typeid, color, backcolor) "
                                                "VALUES (:name, :typeid, 'clWindowText', 'clWindow')"));
    insert.bindText(QStringLiteral(":name"), name);
    insert.bindInt(QStringLiteral(":typeid"), typeId);
    insert.exec();
    // The id the engine gave the row, used as catid by the transactions below.
    return int(connection.lastInsertId());
}

void insertTransaction(Connection& connection, const QDate& date, int typeId, double amount, int catid,
                       const QString& notes) {
    Statement insert(connection, QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, "
                                                "atid, notes) VALUES (:tdate, :inflow, :outflow, :catid, "
                                                ":typeid, 0, :notes)"));
    insert.bindDate(QStringLiteral(":tdate"), date);
    // Type 1 books the amount as outflow and any other type as inflow, so rent and groceries go
    // out while the salary and the type 3 refund come in.
    insert.bindMoney(QStringLiteral(":inflow"), Money::fromDouble(typeId == 1 ? 0.0 : amount));
    insert.bindMoney(QStringLiteral(":outflow"), Money::fromDouble(typeId == 1 ? amount : 0.0));
    insert.bindInt(QStringLiteral(":catid"), catid);
    insert.bindInt(QStringLiteral(":typeid"), typeId);
    insert.bindText(QStringLiteral(":notes"), notes);
    insert.exec();
}

} // namespace

BudgetFixture::BudgetFixture() {
    // Everything after needs the temporary folder, so a folder that could not be made stops the
    // fixture at once.
    if (!m_dir.isValid())
        throw DbError(QStringLiteral("No temporary folder for the budget fixture."));
    BudgetFixtures::createBudget(budgetPath());
    {
        // The block closes this direct connection before the settings are written and the data
        // module opens the file.
        Connection connection;
        connection.open(budgetPath(), QString());
        groceries = insertCategory(connection, QStringLiteral("Groceries"), 1);
        rent = insertCategory(connection, QStringLiteral("Rent"), 1);
        salary = insertCategory(connection, QStringLiteral("Salary"), 2);
        // Four rows in each of three months make the twelve of TransactionCount.
        for (int month = 1; month <= 3; ++month) {
            insertTransaction(connection, QDate(2024, month, 1), 1, 950.0, rent, QStringLiteral("flat"));
            insertTransaction(connection, QDate(2024, month, 5), 1, 84.35, groceries, QStringLiteral("market"));
            insertTransaction(connection, QDate(2024, month, 25), 2, 3200.0, salary, QStringLiteral("pay"));
            // A refund: money back against an expense category.
            insertTransaction(connection, QDate(2024, month, 12), 3, 7.5, groceries, QStringLiteral("bottles"));
        }
    }
    m_settings = std::make_unique<SettingsStore>(filePath(QStringLiteral("tallyvine.ini")));
    m_settings->WriteString(QStringLiteral("DB"), budgetPath());
    // Declared after m_settings and m_dialogs, m_dm is destroyed before both, so the module never
    // outlives what it was built with.
    m_dm = std::make_unique<Tdm>(*m_settings, m_dialogs);
    // A Start that returns true is not enough; the module must also report a connection.
    if (!m_dm->Start() || !m_dm->IsConnected())
        throw DbError(QStringLiteral("The budget fixture did not open."));
}

BudgetFixture::~BudgetFixture() = default;

qint64 BudgetFixture::scalar(const QString& sql) {
    Statement statement(m_dm->connection(), sql);
    // No row gives 0, the same as a count of zero.
    return statement.step() ? statement.integer(0) : 0;
}

QDate BudgetFixture::storedNext(int atid) {
    Statement select(m_dm->connection(), QStringLiteral("SELECT tnext FROM schedule WHERE atid=:atid"));
    select.bindInt(QStringLiteral(":atid"), atid);
    return select.step() ? select.date(0) : QDate();
}

QStringList BudgetFixture::madeFrom(int atid) {
    Statement select(m_dm->connection(),
                     QStringLiteral("SELECT tdate FROM transactions WHERE atid=:atid ORDER BY tdate"));
    select.bindInt(QStringLiteral(":atid"), atid);
    QStringList dates;
    while (select.step())
        dates << select.date(0).toString(Qt::ISODate);
    return dates;
}
