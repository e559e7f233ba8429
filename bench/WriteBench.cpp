/*
 * Compares two ways of writing the same planned demo rows into a budget: raw SQLite calls with
 * positional parameters, and the program's Connection with DemoRowWriter. makeTemplate builds one
 * budget with the schema and the demo categories, and planRows turns the demo planner's output
 * into a list. Each timed trial copies the template to a fresh file, opens it through one of the
 * two connection types, and times only the insert and its commit. runWriteBench interleaves the
 * two kinds of trial and prints both against MaxWriteRatio.
 */
#include "WriteBench.h"

#include "BenchFigures.h"
#include "BenchPairs.h"
#include "db/Connection.h"
#include "db/TransactionGuard.h"
#include "demo/DemoBudgetParts.h"
#include "model/Clock.h"
#include "schema/ApplicationSchema.h"
#include "schema/SQLiteDBSchema.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace DemoBudgetParts;

namespace {

// The number of engine/demo pairs that pairedSelfTimed runs.
constexpr int WritePairs = 5;
// Binding by name and the program's own value types may cost half again the engine's bare loop, no more.
constexpr double MaxWriteRatio = 1.5;

// Both insert paths consume this same list, so any time difference comes from the writing and not
// from the data.
struct PlannedRow {
    QDate date;
    DemoRow row;
};

// An empty budget with the program's tables and the demo's categories; their ids.
CategoryIds makeTemplate(const QString& path) {
    // The empty file is upgraded to the application schema, and then the demo categories are
    // written, so the planned rows' catid values name real categories.
    Connection::createEmpty(path);
    Connection connection;
    connection.open(path, QString());
    const TApplicationSchema expected;
    TSQLiteDBSchema(connection).Upgrade(expected);
    return writeCategories(connection);
}

std::vector<PlannedRow> planRows(const CategoryIds& ids, int count) {
    DemoBudgetOptions options;
    options.transactions = count;
    options.endDate = Clock::today();
    // The planner is driven from the default demo options apart from the count and an end date of
    // today; the callback appends each row in the order it is planned.
    DemoRandom random(options.seed);
    std::vector<PlannedRow> rows;
    rows.reserve(std::size_t(count));
    planTransactions(ids, random, count, DemoBudgetMonths(options), options.endDate,
                     [&rows](const QDate& date, const DemoRow& row) {
                         rows.push_back({date, row});
                     });
    return rows;
}

// Turns any unexpected SQLite result code into a DbError that carries the engine's message and the
// code.
void check(sqlite3* db, int rc, int expected) {
    if (rc != expected)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), rc);
}

// The engine's own connection to a plain budget, with the options the program's connection sets when it opens one.
struct EngineConnection {
    explicit EngineConnection(const QString& path) {
        // The flags have no SQLITE_OPEN_CREATE, so the file must already exist; here it is the
        // fresh copy of the template.
        check(db, sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        check(db,
              sqlite3_exec(db,
                           "PRAGMA cell_size_check = ON; PRAGMA mmap_size = 0; PRAGMA journal_mode = DELETE;"
                           " PRAGMA synchronous = FULL; PRAGMA foreign_keys = OFF",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    }
    ~EngineConnection() { sqlite3_close_v2(db); }
    EngineConnection(const EngineConnection&) = delete;
    EngineConnection& operator=(const EngineConnection&) = delete;
    sqlite3* db = nullptr;
};

// The engine's bare bulk insert: one prepared statement, parameters by position, values straight from the rows.
void insertWithEngine(sqlite3* db, const std::vector<PlannedRow>& rows) {
    // BEGIN IMMEDIATE takes the write lock at the start, so the whole batch is one transaction
    // with a single commit.
    check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    check(db,
          sqlite3_prepare_v2(db,
                             "INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, notes, reference, "
                             "account) VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6, NULL, NULL)",
                             -1, &insert, nullptr),
          SQLITE_OK);
    // Ten characters of YYYY-MM-DD plus the terminator; for example 2026-03-07.
    char date[11];
    for (const PlannedRow& planned : rows) {
        int year = 0;
        int month = 0;
        int day = 0;
        planned.date.getDate(&year, &month, &day);
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
        // The notes stay in a local QByteArray so that the SQLITE_STATIC binding points at bytes
        // that live until sqlite3_step has run.
        const QByteArray notes = planned.row.notes->toUtf8();
        sqlite3_bind_text(insert, 1, date, 10, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 2, fromCents(planned.row.inflow).units());
        sqlite3_bind_int64(insert, 3, fromCents(planned.row.outflow).units());
        sqlite3_bind_int64(insert, 4, planned.row.catid);
        sqlite3_bind_int64(insert, 5, planned.row.typeId);
        sqlite3_bind_text(insert, 6, notes.constData(), int(notes.size()), SQLITE_STATIC);
        // The statement is reset after every step so it can be reused for the next row. On a
        // failed step it is finalized before check throws; the transaction is left open and is
        // rolled back when the connection closes.
        const int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(insert);
            check(db, rc, SQLITE_DONE);
        }
    }
    sqlite3_finalize(insert);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
}

// The demo's path: the statement class, parameters by name, one guarded transaction.
void insertAsDemo(Connection& connection, const std::vector<PlannedRow>& rows) {
    // All rows go through one guard, and commit comes after the last row, so this path also writes
    // a single transaction.
    TransactionGuard guard(connection);
    DemoRowWriter writer(connection);
    for (const PlannedRow& planned : rows)
        writer.write(planned.date, planned.row);
    guard.commit();
}

// A copy of the template at path, opened by open; only insert and its commit are timed.
template <typename Open, typename Insert>
double timedInsert(const QString& templatePath, const QString& path, Open open, Insert insert) {
    // The old file is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::copy(templatePath, path))
        throw DbError(QStringLiteral("Cannot copy \"%1\" to \"%2\".").arg(templatePath, path));
    double milliseconds = 0;
    {
        // The file is opened before the timer starts, and the elapsed time is read before the
        // scope ends, so neither opening nor closing is counted.
        auto opened = open(path);
        QElapsedTimer timer;
        timer.start();
        insert(*opened);
        milliseconds = double(timer.nsecsElapsed()) / 1e6;
    }
    QFile::remove(path);
    return milliseconds;
}

// The program's connection, opened the way the program opens a budget.
std::unique_ptr<Connection> programConnection(const QString& path) {
    auto connection = std::make_unique<Connection>();
    connection->open(path, QString());
    return connection;
}

std::unique_ptr<EngineConnection> engineConnection(const QString& path) {
    return std::make_unique<EngineConnection>(path);
}

} // namespace

void runWriteBench(const QString& folder, int rows) {
    const QString templatePath = folder + QStringLiteral("/write-template.tvdb");
    const QString path = folder + QStringLiteral("/write.tvdb");
    // The template is built once; every trial copies it, so each insert starts from an identical
    // file.
    const CategoryIds ids = makeTemplate(templatePath);
    const std::vector<PlannedRow> planned = planRows(ids, rows);
    // Each lambda returns its own time for the insert only; the engine trial runs first in each
    // pair.
    const PairedTimes times = pairedSelfTimed(
        WritePairs,
        [&] {
            return timedInsert(templatePath, path, engineConnection,
                               [&](EngineConnection& engine) { insertWithEngine(engine.db, planned); });
        },
        [&] {
            return timedInsert(templatePath, path, programConnection,
                               [&](Connection& connection) { insertAsDemo(connection, planned); });
        });
    // The template is removed only after every pair has run, because each trial copies it.
    QFile::remove(templatePath);
    const QString label = sizeLabel(rows);
    printPairedFigures(QStringLiteral("write_engine_") + label, QStringLiteral("write_demo_") + label, times,
                       QStringLiteral("ms"), MaxWriteRatio);
}
