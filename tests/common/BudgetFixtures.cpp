/*
 * Makes budget files in the states tests need (current, older, damaged, or left in WAL mode) and
 * reads or writes whole files. Each budget step uses its own Connection, which closes when it goes
 * out of scope. writeBytes and copyLeftInWalMode throw DbError, while readBytes returns an empty
 * array for a file it cannot open.
 */
#include "BudgetFixtures.h"

#include "db/Connection.h"
#include "schema/ApplicationSchema.h"
#include "filecheck/SafeUpgrade.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace BudgetFixtures {

void createBudget(const QString& path, const QString& password) {
    // The file is made with the program's application id and the password, then opened with that
    // same password before UpgradeBudget adds the program's tables.
    Connection::createEmpty(path, password, BudgetApplicationId);
    Connection connection;
    connection.open(path, password);
    UpgradeBudget(connection, password, {});
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write throws just as a failed open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw DbError(QStringLiteral("Cannot write the fixture \"%1\": %2").arg(path, file.errorString()));
}

void createOlderBudget(const QString& path) {
    Connection::createEmpty(path);
    Connection connection;
    connection.open(path, QString());
    connection.execute(
        QStringLiteral("CREATE TABLE categories (catid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
                       "name TEXT(31), typeid TINYINT, color TEXT(15), backcolor TEXT(15));"
                       "CREATE TABLE schedule (atid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
                       "tnext DATETIME, tend DATETIME, stype TINYINT, inflow MONEY, outflow MONEY, catid INTEGER, "
                       "typeid TINYINT, notes TEXT(50), hold TINYINT);"
                       "CREATE TABLE transactions (tid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
                       "tdate DATETIME, inflow MONEY, outflow MONEY, catid INTEGER, typeid TINYINT, atid INTEGER, "
                       "notes TEXT(51));"
                       "INSERT INTO categories (name, typeid, color, backcolor) VALUES "
                       "('Rent', 1, 'clWindowText', 'clWindow');"
                       "INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes) VALUES "
                       "('2024-01-02', 0, 7000000, 1, 1, 0, 'January rent'), "
                       "('2024-02-02', 0, 7000000, 1, 1, 0, 'February rent');"));
    // The schedule's next day is seven days before the day the fixture is made, so it is due
    // whatever day the test runs.
    connection.execute(
        QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, notes, hold) "
                       "VALUES ('%1', 4, 0, 7000000, 1, 1, 'Rent', 0)")
            .arg(QDate::currentDate().addDays(-7).toString(Qt::ISODate)));
}

void damageBudget(const QString& path) {
    {
        Connection connection;
        connection.open(path, QString());
        connection.execute(QStringLiteral("CREATE TABLE filler (x TEXT)"));
        // Two hundred rows of 800 hex characters each (400 random bytes) add about 160,000 bytes,
        // well past the ninth page at 4096-byte pages.
        for (int i = 0; i < 200; ++i)
            connection.execute(QStringLiteral("INSERT INTO filler VALUES (hex(randomblob(400)))"));
    }
    QByteArray bytes = readBytes(path);
    // The overwritten range is bytes 32768 to 36863, the ninth page when pages are 4096 bytes; the
    // bound on bytes.size() stops at a shorter file's end.
    for (int i = 4096 * 8; i < 4096 * 9 && i < bytes.size(); ++i)
        bytes[i] = char(0x5a);
    writeBytes(path, bytes);
}

void copyLeftInWalMode(const QString& budget, const QString& copy) {
    Connection writer;
    writer.open(budget, QString());
    // Once WAL mode is on, the insert goes into the -wal file; both files are copied while the
    // writer is still open, before closing it can checkpoint the log into the main file.
    writer.execute(QStringLiteral("PRAGMA journal_mode = WAL; INSERT INTO transactions (tdate, inflow, outflow, catid, "
                                  "typeid, atid, notes) VALUES ('2024-01-15', 0, 125000, 0, 1, 0, 'Only in the log')"));
    if (!QFile::copy(budget, copy) || !QFile::copy(budget + QStringLiteral("-wal"), copy + QStringLiteral("-wal")))
        throw DbError(QStringLiteral("Cannot copy the fixture \"%1\" in WAL mode.").arg(budget));
}

bool opensWith(const QString& path, const QString& password) {
    try {
        Connection connection;
        connection.open(path, password);
        // Reading the table names needs the schema, so a file that opens but shows no transactions
        // table fails too, as does any DbError.
        return connection.tableNames().contains(QStringLiteral("transactions"), Qt::CaseInsensitive);
    } catch (const DbError&) {
        return false;
    }
}

} // namespace BudgetFixtures
