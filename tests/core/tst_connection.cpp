/*
 * Tests the database layer against real files in a temporary folder. Connection creates, opens,
 * exports and closes budget files, plain or keyed; Statement prepares SQL with named parameters,
 * binds values by kind and reads them back through typed getters; TransactionGuard and
 * ExecForEachKey wrap work in transactions; and the reader-yield calls let a writer interrupt a
 * long read on another connection. failureKind tells failures apart by exception type, and most
 * file tests compare the bytes before and after an action to prove that a refused or read-only
 * open changed nothing. init gives every test function and data row a fresh file name.
 */
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/EngineFailure.h"
#include "db/ExecForEachKey.h"
#include "db/ReaderYield.h"
#include "db/Statement.h"
#include "db/TransactionGuard.h"
#include "model/Dates.h"
#include "model/Money.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Known text written into every notes row; the keyed-file tests search the raw file bytes for it
// to tell whether the rows are stored readably.
const QString NoteText = QStringLiteral("Grandmother's birthday present");

// Returns an empty array when the file cannot be opened, so a missing file, a folder and an empty
// file all read as empty; callers only compare these bytes before and after an action.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Replaces the whole content: Truncate drops any longer old content, and the size check fails the
// test on a short write.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A budget-like file with one table of notes; every row carries NoteText.
void makeNotesFile(const QString& path, const QString& key, int rows, int userVersion = 0) {
    // The file is created first because open never creates one, as
    // missingFileIsNeitherOpenedNorCreated shows.
    Connection::createEmpty(path, key);
    Connection db;
    db.open(path, key);
    db.execute(QStringLiteral("CREATE TABLE Notes (id INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, "
                              "note TEXT(200), amount MONEY, tdate DATETIME)"));
    // A chosen user_version lets exportedCopyKeepsRowsAndKey check that this header value travels
    // with a copy.
    db.execute(QStringLiteral("PRAGMA user_version = %1").arg(userVersion));
    // All inserts share one transaction, which only the commit below keeps; without the commit,
    // the guard's destructor rolls them back.
    TransactionGuard transaction(db);
    Statement insert(db, QStringLiteral("INSERT INTO Notes (note, amount, tdate) VALUES (:note, :amount, :tdate)"));
    for (int i = 0; i < rows; ++i) {
        insert.bindText(QStringLiteral("note"), NoteText + QStringLiteral(" #%1").arg(i));
        // Row i gets id i + 1 and i * 125 money units; with three rows the amounts are 0, 125 and
        // 250, so an amount of 250 picks the note ending in #2.
        insert.bindMoney(QStringLiteral("amount"), Money::fromUnits(i * 125));
        // Dates run from 2024-01-01 and wrap after 365 rows.
        insert.bindDate(QStringLiteral("tdate"), QDate(2024, 1, 1).addDays(i % 365));
        insert.exec();
    }
    transaction.commit();
}

qint64 countRows(Connection& db, const QString& table = QStringLiteral("Notes")) {
    // The table name is spliced into the SQL text because a table cannot be a bound parameter, and
    // callers pass only fixed names. count(*) always yields one row, read after a single step.
    Statement count(db, QStringLiteral("SELECT count(*) FROM %1").arg(table));
    count.step();
    return count.integer(0);
}

// Which failure an action raised, most specific kind first; its message goes to message.
QString failureKind(const std::function<void()>& action, QString* message = nullptr) {
    // Runs the action and names the first catch that matches; an exception of a type not listed
    // leaves this function and fails the test, and a normal return gives "none".
    try {
        action();
    } catch (const PasswordFailure& e) {
        if (message)
            *message = e.message();
        return QStringLiteral("PasswordFailure");
    } catch (const DamagedFile& e) {
        if (message)
            *message = e.message();
        return QStringLiteral("DamagedFile");
    } catch (const FileInUse& e) {
        if (message)
            *message = e.message();
        return QStringLiteral("FileInUse");
    } catch (const ForeignFile& e) {
        if (message)
            *message = e.message();
        return QStringLiteral("ForeignFile");
    } catch (const UnmarkedFile& e) {
        if (message)
            *message = e.message();
        return QStringLiteral("UnmarkedFile");
    } catch (const ReadOnlyBudget& e) {
        if (message)
            *message = e.message();
        return QStringLiteral("ReadOnlyBudget");
    } catch (const DbError& e) {
        if (message)
            *message = e.message();
        return QStringLiteral("DbError");
    }
    return QStringLiteral("none");
}

// The owner of the notes files: one table, its key column first.
FileOwner notesOwner() {
    FileOwner owner;
    // The mark the owner expects in the file's application_id;
    // unmarkedFilesOpenOnlyInTheOwnersShape shows that a file carrying another mark, 7, is refused
    // as ForeignFile.
    owner.applicationId = 0x4e4f5445;
    owner.tables = QStringList{QStringLiteral("Notes")};
    // One column list per entry of tables, here only Notes.
    owner.columns = {
        QStringList{QStringLiteral("id"), QStringLiteral("note"), QStringLiteral("amount"), QStringLiteral("tdate")}};
    return owner;
}

// Writes a keyed file with the given iteration count as another tool would: attached to a connection of its
// own, so that the count applies to the new file alone.
void makeForeignKeyedFile(const QString& path, const QByteArray& key, int kdfIter) {
    // The scratch database only hosts the ATTACH; the keyed file is the attached one.
    const QString scratch = path + QStringLiteral(".scratch");
    Connection::createEmpty(scratch);
    Connection tool;
    tool.open(scratch, QString());
    // The connection does not create files; an empty file is taken for a new database.
    QFile target(path);
    // NewOnly fails if the path already exists, so the helper never overwrites a file.
    QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    target.close();
    // The path and key are bound as parameters, so neither needs quoting in the SQL text.
    Statement attach(tool, QStringLiteral("ATTACH DATABASE :file AS foreign_file KEY :key"));
    attach.bindText(QStringLiteral("file"), path);
    attach.bindText(QStringLiteral("key"), QString::fromUtf8(key));
    attach.exec();
    // kdf_iter is set on the attached schema before its first table is written, so the new file is
    // keyed with that count; the file is detached before the test opens it.
    tool.execute(
        QStringLiteral("PRAGMA foreign_file.kdf_iter = %1; CREATE TABLE foreign_file.Notes (note TEXT(200));"
                       " INSERT INTO foreign_file.Notes VALUES ('from elsewhere'); DETACH DATABASE foreign_file")
            .arg(kdfIter));
}

// Selects how unreadableFilesAreRefusedUntouched builds its bad file for each row.
enum class BadFile { Text, Empty, Truncated, PlainHeaderOverNoise, Folder, ReadOnly, TextOfWholePages };

} // namespace

// Lets BadFile serve as a QTest data column.
Q_DECLARE_METATYPE(BadFile)

class TestConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    // Runs before each test function and each data row. The counter yields budget1.tvdb,
    // budget2.tvdb and so on, so createEmpty, which refuses an existing file, always gets a new
    // path.
    void init() {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("budget%1.tvdb").arg(++m_fileNumber));
    }

    // A long read on a connection of its own (the damage check) holds the file; a write of the program then
    // asks it to stop and goes through instead of failing with "database is locked".
    void aWriteMakesALongReadYield() {
        Connection::createEmpty(m_path);
        Connection setup;
        setup.open(m_path, QString());
        setup.execute(QStringLiteral("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1)"));
        setup.close();

        // The yield state is cleared before the reader registers and again at the end, so this
        // test starts and ends with none left set.
        ClearReadersYield();
        Connection reader;
        reader.open(m_path, QString());
        // From here on, a writer's request to yield can stop the statements of reader.
        StopWhenAskedToYield(reader);
        std::atomic<bool> reading{false};
        bool interrupted = false;
        // step returns only through an interruption, which surfaces as a DbError that
        // IsInterruption recognises; interrupted is written in this thread and read only after
        // join.
        std::thread readThread([&] {
            // Endless unless stopped: counts rows of t again and again.
            Statement endless(reader, QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) "
                                                     "SELECT count(*) FROM c, t"));
            reading = true;
            try {
                endless.step();
            } catch (const DbError& error) {
                interrupted = IsInterruption(error);
            }
        });
        // Waits until the statement exists, then gives step 50 ms to be running and holding its
        // read before the writer starts.
        while (!reading)
            QThread::msleep(1);
        QThread::msleep(50);

        Connection writer;
        writer.open(m_path, QString());
        // This would fail as locked if the reader kept its hold; it goes through by having the
        // reader yield.
        writer.execute(QStringLiteral("INSERT INTO t VALUES (2)"));
        readThread.join();
        QVERIFY(interrupted);
        Statement count(writer, QStringLiteral("SELECT count(*) FROM t"));
        QVERIFY(count.step());
        // Two rows: the one from setup and the one the writer added after the reader stopped.
        QCOMPARE(count.integer(0), qint64(2));
        ClearReadersYield();
    }

    // The rows show how bind maps each QVariant kind. A date becomes ISO text; money and any
    // double become integer ten-thousandths (12.5 gives 125000, -0.1 gives -1000); true becomes 1;
    // and 9007199254740993, one above 2^53, keeps its last digit, so it never passes through a
    // double. An empty string stays text, while a null date or a null QVariant becomes NULL.
    void boundValuesAreStoredByKind_data() {
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QString>("storedType");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("a date is stored as ISO text")
            << QVariant(QDate(2024, 2, 29)) << QStringLiteral("text") << QVariant(QStringLiteral("2024-02-29"));
        QTest::newRow("a null date is stored as NULL") << QVariant(QDate()) << QStringLiteral("null") << QVariant();
        QTest::newRow("money is stored in ten-thousandths")
            << QVariant::fromValue(Money::fromDouble(12.5)) << QStringLiteral("integer") << QVariant(qint64(125000));
        QTest::newRow("a double is an amount of money")
            << QVariant(-0.1) << QStringLiteral("integer") << QVariant(qint64(-1000));
        QTest::newRow("a large integer keeps every digit")
            << QVariant(qint64(9007199254740993)) << QStringLiteral("integer") << QVariant(qint64(9007199254740993));
        QTest::newRow("true is stored as 1") << QVariant(true) << QStringLiteral("integer") << QVariant(qint64(1));
        QTest::newRow("text with apostrophe, percent and backslash is stored as typed")
            << QVariant(QStringLiteral("O'Brien's 100% \\ 'x'")) << QStringLiteral("text")
            << QVariant(QStringLiteral("O'Brien's 100% \\ 'x'"));
        QTest::newRow("unicode text survives")
            << QVariant(QString::fromUtf8("Café – Grüße, 東京 🍇")) << QStringLiteral("text")
            << QVariant(QString::fromUtf8("Café – Grüße, 東京 🍇"));
        QTest::newRow("an empty text is not NULL")
            << QVariant(QStringLiteral("")) << QStringLiteral("text") << QVariant(QStringLiteral(""));
        QTest::newRow("a null variant is stored as NULL") << QVariant() << QStringLiteral("null") << QVariant();
    }
    void boundValuesAreStoredByKind() {
        QFETCH(QVariant, bound);
        QFETCH(QString, storedType);
        QFETCH(QVariant, stored);
        Connection::createEmpty(m_path);
        Connection db;
        db.open(m_path, QString());
        // No declared type: the engine keeps exactly what was bound.
        db.execute(QStringLiteral("CREATE TABLE t (v)"));
        Statement insert(db, QStringLiteral("INSERT INTO t (v) VALUES (:v)"));
        insert.bind(QStringLiteral("v"), bound);
        QCOMPARE(insert.exec(), 1);
        // Closing and reopening makes the read come from the file rather than from the open
        // connection.
        db.close();

        db.open(m_path, QString());
        Statement read(db, QStringLiteral("SELECT v, typeof(v) AS kind FROM t"));
        QVERIFY(read.step());
        // The alias is kind, so finding it as KIND shows that column names match in any case; an
        // invalid expected QVariant stands for NULL.
        QCOMPARE(read.text(QStringLiteral("KIND")), storedType);
        QCOMPARE(read.isNull(0), !stored.isValid());
        QCOMPARE(read.value(QStringLiteral("v")), stored);
        QVERIFY(!read.step());
    }

    // The expected value's type picks the reader: Money rows use money() and QDate rows use
    // date(). money() accepts integer units as stored, and a REAL or text amount as another tool
    // may leave them (12.5 gives 125000 units, '-3.2501' gives -32501); NULL gives an empty Money.
    // date() reads ISO text and ignores any time after it.
    void typedReadersConvert_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("expected"); // Money or QDate: the reader to use
        QTest::newRow("integer units are money as stored")
            << QStringLiteral("125000") << QVariant::fromValue(Money::fromUnits(125000));
        QTest::newRow("a REAL from another tool is an amount")
            << QStringLiteral("12.5") << QVariant::fromValue(Money::fromUnits(125000));
        QTest::newRow("a text amount from another tool is an amount")
            << QStringLiteral("'-3.2501'") << QVariant::fromValue(Money::fromUnits(-32501));
        QTest::newRow("NULL is no money") << QStringLiteral("NULL") << QVariant::fromValue(Money());
        QTest::newRow("NULL is no date") << QStringLiteral("NULL") << QVariant(QDate());
        QTest::newRow("an ISO date reads as that day")
            << QStringLiteral("'2023-12-31'") << QVariant(QDate(2023, 12, 31));
        QTest::newRow("a time part after the date is ignored")
            << QStringLiteral("'2024-03-05 14:00:00'") << QVariant(QDate(2024, 3, 5));
    }
    void typedReadersConvert() {
        QFETCH(QString, expression);
        QFETCH(QVariant, expected);
        Connection::createEmpty(m_path);
        Connection db;
        db.open(m_path, QString());
        // The alias Value is fetched as value and as VALUE below, so column lookup ignores case.
        Statement read(db, QStringLiteral("SELECT %1 AS Value").arg(expression));
        QVERIFY(read.step());
        if (expected.metaType() == QMetaType::fromType<Money>())
            QCOMPARE(read.money(QStringLiteral("value")), expected.value<Money>());
        else
            QCOMPARE(read.date(QStringLiteral("VALUE")), expected.toDate());
    }

    // With three rows, id = 1 OR amount = 250 matches ids 1 and 3, and step yields #0 first.
    // Rebinding to id 2 with a NULL amount, which equals nothing, leaves only #1.
    void namedParametersRebindAndRerun() {
        makeNotesFile(m_path, QString(), 3);
        Connection db;
        db.open(m_path, QString());
        Statement query(db, QStringLiteral("SELECT note FROM Notes WHERE id = :id OR amount = :amount"));
        // hasParameter takes the name with or without its colon; note is a column, not a
        // parameter, and binding it throws DbError.
        QVERIFY(query.hasParameter(QStringLiteral("id")));
        QVERIFY(query.hasParameter(QStringLiteral(":amount")));
        QVERIFY(!query.hasParameter(QStringLiteral("note")));
        QCOMPARE(failureKind([&] { query.bindInt(QStringLiteral("note"), 1); }), QStringLiteral("DbError"));

        query.bindInt(QStringLiteral(":id"), 1);
        query.bindMoney(QStringLiteral("amount"), Money::fromUnits(250));
        QVERIFY(query.step());
        QCOMPARE(query.text(0), NoteText + QStringLiteral(" #0"));
        // Binding part-way through a run starts a new run with the new values.
        query.bindInt(QStringLiteral("id"), 2);
        query.bindNull(QStringLiteral("amount"));
        QStringList notes;
        while (query.step())
            notes << query.text(QStringLiteral("NOTE"));
        QCOMPARE(notes, QStringList{NoteText + QStringLiteral(" #1")});
        // After the end, step starts over with the same values.
        QVERIFY(query.step());
        QCOMPARE(query.text(0), NoteText + QStringLiteral(" #1"));

        // A getter given an unknown column throws, while columnIndex answers -1 for it and finds
        // Note as column 0 in any case. Preparing against a missing table already throws in the
        // constructor.
        QCOMPARE(failureKind([&] { query.integer(QStringLiteral("missing")); }), QStringLiteral("DbError"));
        QCOMPARE(query.columnIndex(QStringLiteral("Note")), 0);
        QCOMPARE(query.columnIndex(QStringLiteral("missing")), -1);
        QCOMPARE(failureKind([&] { Statement bad(db, QStringLiteral("SELECT * FROM NoSuchTable")); }),
                 QStringLiteral("DbError"));
    }

    // The names are looked up once when prepared: any binding order, a name that starts another one, a name used
    // twice, a statement the engine prepares again after a schema change and texts whose source string is gone
    // must all still land in their own places.
    void namedParametersKeepTheirPlacesAcrossRunsAndSchemaChanges() {
        Connection::createEmpty(m_path);
        Connection db;
        db.open(m_path, QString());
        db.execute(QStringLiteral("CREATE TABLE t (a, ab, b, note)"));
        // :a and :ab share a prefix, :b appears twice, and the ? is never bound, so coalesce turns
        // its NULL into ''; the first row's note is therefore 2/ followed by first.
        Statement insert(db, QStringLiteral("INSERT INTO t (ab, a, b, note) VALUES (:ab, :a, :b, "
                                            "coalesce(?, '') || :b || '/' || :note)"));
        insert.bindInt(QStringLiteral("ab"), 12);
        insert.bindInt(QStringLiteral("a"), 1);
        insert.bindInt(QStringLiteral("b"), 2);
        const QString first = QStringLiteral("first ") + QString(200, u'1');
        const QString second = QStringLiteral("second ") + QString(200, u'2');
        // Bound from a temporary equal to first, which is gone once bindText returns; the expected
        // rows are built from first, so the statement must hold its own copy of the text.
        insert.bindText(QStringLiteral("note"), QStringLiteral("first ") + QString(200, u'1'));
        // Memory of the same size, given out again now, would overwrite a bound text the statement does not keep.
        const QByteArray sameSize = QString(first.size(), u'x').toUtf8();
        insert.exec();

        // The new index and column change the schema, so the engine prepares the insert again at
        // the next exec; the names bound below must still reach their places.
        db.execute(QStringLiteral("CREATE INDEX t_a ON t (a); ALTER TABLE t ADD COLUMN extra"));
        insert.bindText(QStringLiteral(":note"), QStringLiteral("second ") + QString(200, u'2'));
        // A date bound to :b lands in both uses of the name: column b and the note text both show
        // 2024-02-29.
        insert.bindDate(QStringLiteral(":b"), QDate(2024, 2, 29));
        insert.bindInt(QStringLiteral(":a"), 21);
        insert.bindInt(QStringLiteral(":ab"), 212);
        insert.exec();
        // Only one value changes; the others, the text included, stay bound.
        insert.bindInt(QStringLiteral("a"), 31);
        const QByteArray sameSizeAgain = QString(second.size(), u'y').toUtf8();
        insert.exec();

        // Each name fails: c is absent, a trailing blank or a double colon makes no known name, a
        // bare colon and an empty name name nothing, and A differs from a only in case. So
        // parameter names, unlike column names, match case exactly.
        const QString unknown[] = {QStringLiteral("c"), QStringLiteral("a "),  QStringLiteral(":"),
                                   QString(),           QStringLiteral("::a"), QStringLiteral("A")};
        for (const QString& name : unknown) {
            QVERIFY2(!insert.hasParameter(name), qPrintable(name));
            QCOMPARE(failureKind([&] { insert.bindInt(name, 99); }), QStringLiteral("DbError"));
        }
        // The failed binds change nothing, so this fourth row repeats the third.
        insert.exec();

        Statement read(db, QStringLiteral("SELECT a || '|' || ab || '|' || b || '|' || coalesce(note, 'NULL') FROM t "
                                          "ORDER BY rowid"));
        QStringList rows;
        while (read.step())
            rows << read.text(0);
        // Rows two to four share ab 212, the date 2024-02-29 and the second note; only a moves
        // from 21 to 31.
        const QString later = QStringLiteral("|212|2024-02-29|2024-02-29/") + second;
        QCOMPARE(rows, (QStringList{QStringLiteral("1|12|2|2/") + first, QStringLiteral("21") + later,
                                    QStringLiteral("31") + later, QStringLiteral("31") + later}));
    }

    void failingStatementCarriesEngineMessage() {
        makeNotesFile(m_path, QString(), 1);
        Connection db;
        db.open(m_path, QString());
        // A unique index on note makes inserting the existing #0 note fail with the engine's own
        // UNIQUE message.
        db.execute(QStringLiteral("CREATE UNIQUE INDEX OneNote ON Notes (note)"));
        Statement insert(db, QStringLiteral("INSERT INTO Notes (note) VALUES (:note)"));
        insert.bindText(QStringLiteral("note"), NoteText + QStringLiteral(" #0"));
        QString message;
        QCOMPARE(failureKind([&] { insert.exec(); }, &message), QStringLiteral("DbError"));
        QVERIFY2(message.contains(QStringLiteral("UNIQUE")), qPrintable(message));
        // The statement is usable again after the failure.
        insert.bindText(QStringLiteral("note"), QStringLiteral("another"));
        QCOMPARE(insert.exec(), 1);
        // A misspelt keyword is reported as a DbError that carries the engine's syntax error text.
        QCOMPARE(failureKind([&] { db.execute(QStringLiteral("SELEC 1")); }, &message), QStringLiteral("DbError"));
        QVERIFY2(message.contains(QStringLiteral("syntax error")), qPrintable(message));
    }

    void aFileLockedByAnotherProgramIsInUse_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("opening it") << "open";
        QTest::newRow("reading it through a statement") << "statement";
        QTest::newRow("changing it through execute") << "execute";
    }
    void aFileLockedByAnotherProgramIsInUse() {
        QFETCH(QString, action);
        makeNotesFile(m_path, QString(), 1);
        Connection db;
        // In the open row, the connection stays closed until the action opens it.
        if (action != QLatin1String("open"))
            db.open(m_path, QString());
        // Another program holds the file as a writer does while it commits.
        Connection other;
        other.open(m_path, QString());
        // An exclusive transaction blocks readers as well as writers, so all three actions meet
        // the lock.
        other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        QString message;
        const QString kind = failureKind(
            [&] {
                if (action == QLatin1String("open"))
                    db.open(m_path, QString());
                else if (action == QLatin1String("statement"))
                    countRows(db);
                else
                    db.execute(QStringLiteral("DELETE FROM Notes"));
            },
            &message);
        // The other program lets go before any check, so the retry below finds the file free.
        other.rollback();
        other.close();
        QCOMPARE(kind, QStringLiteral("FileInUse"));
        // The message gives the full path with the platform's native separators.
        QCOMPARE(message, QStringLiteral("The budget file \"%1\" is in use by another program. Please try again when "
                                         "that program has finished with it.")
                              .arg(QDir::toNativeSeparators(m_path)));
        // Once the other program lets go, the same work goes through.
        if (!db.isOpen())
            db.open(m_path, QString());
        QCOMPARE(countRows(db), qint64(1));
        ClearReadersYield();
    }

    void keyedFileHidesItsText_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("readable");
        QTest::newRow("a keyed file shows no note text") << QStringLiteral("s3cret pass") << false;
        QTest::newRow("a plain file shows the note text") << QString() << true;
    }
    // A keyed file has neither the note text nor the 16-byte plain header in its bytes, while a
    // plain one has both; either kind opens with its own key and shows all twenty rows.
    void keyedFileHidesItsText() {
        QFETCH(QString, key);
        QFETCH(bool, readable);
        makeNotesFile(m_path, key, 20);
        const QByteArray bytes = fileBytes(m_path);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(bytes.contains(NoteText.toUtf8()), readable);
        QCOMPARE(bytes.startsWith(QByteArray("SQLite format 3\0", 16)), readable);
        Connection db;
        db.open(m_path, key);
        QCOMPARE(countRows(db), qint64(20));
    }

    void wrongOrMissingKeyIsAPasswordFailure_data() {
        QTest::addColumn<QString>("tried");
        QTest::newRow("a wrong key") << QStringLiteral("s3cret Pass");
        QTest::newRow("no key") << QString();
    }
    // The wrong key differs from the right one only in the case of one letter. A failed open
    // leaves the connection closed and the file's bytes as they were, and the right key still
    // opens the file afterwards.
    void wrongOrMissingKeyIsAPasswordFailure() {
        QFETCH(QString, tried);
        const QString key = QStringLiteral("s3cret pass");
        makeNotesFile(m_path, key, 5);
        const QByteArray before = fileBytes(m_path);
        Connection db;
        QCOMPARE(failureKind([&] { db.open(m_path, tried); }), QStringLiteral("PasswordFailure"));
        QVERIFY(!db.isOpen());
        QCOMPARE(fileBytes(m_path), before);
        db.open(m_path, key);
        QCOMPARE(countRows(db), qint64(5));
    }

    void keyedFilesUseTheFileFormatsIterationCount_data() {
        QTest::addColumn<int>("kdfIter");
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file keyed with 256000 iterations opens") << 256000 << QStringLiteral("none");
        QTest::newRow("a file keyed with the engine's default does not") << 64000 << QStringLiteral("PasswordFailure");
    }
    // The iteration count is not taken from the file: a file keyed with 256000 opens with the
    // right key, while the same key on a file keyed with 64000 fails as PasswordFailure.
    void keyedFilesUseTheFileFormatsIterationCount() {
        QFETCH(int, kdfIter);
        QFETCH(QString, kind);
        makeForeignKeyedFile(m_path, "tool key", kdfIter);
        Connection db;
        QCOMPARE(failureKind([&] { db.open(m_path, QStringLiteral("tool key")); }), kind);
        if (db.isOpen())
            QCOMPARE(countRows(db), qint64(1));
    }

    void openSetsEngineOptions_data() {
        QTest::addColumn<QString>("pragma");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("a rollback journal that is deleted") << QStringLiteral("journal_mode") << QVariant("delete");
        QTest::newRow("full synchronous writes") << QStringLiteral("synchronous") << QVariant(qint64(2));
        QTest::newRow("cell sizes are checked") << QStringLiteral("cell_size_check") << QVariant(qint64(1));
        QTest::newRow("the file is never mapped") << QStringLiteral("mmap_size") << QVariant(qint64(0));
        QTest::newRow("foreign keys are not enforced") << QStringLiteral("foreign_keys") << QVariant(qint64(0));
    }
    void openSetsEngineOptions() {
        QFETCH(QString, pragma);
        QFETCH(QVariant, value);
        makeNotesFile(m_path, QStringLiteral("k"), 1);
        Connection db;
        db.open(m_path, QStringLiteral("k"));
        Statement read(db, QStringLiteral("PRAGMA %1").arg(pragma));
        QVERIFY(read.step());
        QCOMPARE(read.value(0).toString(), value.toString());
    }

    // A key given for a plain file is ignored rather than refused.
    void plainFileIgnoresAKey() {
        makeNotesFile(m_path, QString(), 2);
        Connection db;
        db.open(m_path, QStringLiteral("a key typed for a plain file"));
        QCOMPARE(countRows(db), qint64(2));
    }

    // Text and zero-length files are not budget databases. A plain database cut in half, or a
    // plain header over noise, is damaged. A folder and a read-only file fail as DbError naming
    // the reason. 2048 bytes of noise without a header fail as a keyed file would, with
    // PasswordFailure.
    void unreadableFilesAreRefusedUntouched_data() {
        QTest::addColumn<BadFile>("bad");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("a text file is not a budget database")
            << BadFile::Text << QStringLiteral("DbError") << QStringLiteral("not a Tallyvine budget database");
        QTest::newRow("a zero-length file is not a budget database")
            << BadFile::Empty << QStringLiteral("DbError") << QStringLiteral("not a Tallyvine budget database");
        QTest::newRow("a truncated plain database is damaged")
            << BadFile::Truncated << QStringLiteral("DamagedFile") << QStringLiteral("malformed");
        QTest::newRow("a plain header over noise is damaged")
            << BadFile::PlainHeaderOverNoise << QStringLiteral("DamagedFile") << QStringLiteral("not a database");
        QTest::newRow("a folder is no budget file")
            << BadFile::Folder << QStringLiteral("DbError") << QStringLiteral("folder");
        QTest::newRow("a read-only file is refused")
            << BadFile::ReadOnly << QStringLiteral("DbError") << QStringLiteral("read-only");
        // Without a plain header, whole pages of noise look like a keyed file.
        QTest::newRow("whole pages of text read as a keyed file")
            << BadFile::TextOfWholePages << QStringLiteral("PasswordFailure") << QStringLiteral("password");
    }
    void unreadableFilesAreRefusedUntouched() {
        QFETCH(BadFile, bad);
        QFETCH(QString, kind);
        QFETCH(QString, says);
        switch (bad) {
        case BadFile::Text:
            writeFile(m_path, "Date;Amount;Description\n2024-01-02;12.50;Groceries\n");
            break;
        case BadFile::Empty:
            writeFile(m_path, QByteArray());
            break;
        case BadFile::Truncated: {
            // 3000 rows make a file over 64 KiB, so cutting it in half leaves a plain header over
            // missing pages.
            makeNotesFile(m_path, QString(), 3000);
            const QByteArray whole = fileBytes(m_path);
            QVERIFY(whole.size() > 64 * 1024);
            writeFile(m_path, whole.left(whole.size() / 2));
            break;
        }
        case BadFile::PlainHeaderOverNoise:
            // A 16-byte plain header followed by noise up to 4096 bytes.
            writeFile(m_path, QByteArray("SQLite format 3\0", 16) + QByteArray(4096 - 16, 'x'));
            break;
        case BadFile::Folder:
            QVERIFY(QDir(m_dir.path()).mkdir(QFileInfo(m_path).fileName()));
            break;
        case BadFile::ReadOnly:
            makeNotesFile(m_path, QString(), 2);
            // The file has read permission only; open refuses it, while
            // aReadOnlyFileOpensForReading shows that openReadOnly accepts such a file.
            QVERIFY(QFile::setPermissions(m_path,
                                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
            break;
        case BadFile::TextOfWholePages:
            writeFile(m_path, QByteArray(2048, 'x'));
            break;
        }
        // In the folder row both reads give an empty array, because fileBytes cannot open a
        // folder.
        const QByteArray before = fileBytes(m_path);

        Connection db;
        QString message;
        QCOMPARE(failureKind([&] { db.open(m_path, QString()); }, &message), kind);
        QVERIFY2(message.contains(says, Qt::CaseInsensitive), qPrintable(message));
        // Every message must name the file by its file name.
        QVERIFY2(message.contains(QFileInfo(m_path).fileName()), qPrintable(message));
        QVERIFY(!db.isOpen());
        QCOMPARE(fileBytes(m_path), before);
        // No journal is left behind, so no write was begun.
        QVERIFY(!QFileInfo::exists(m_path + QStringLiteral("-journal")));
    }

    // An unmarked file opens only in the owner's shape: either no tables, or Notes, in any case,
    // with some of its columns and id as its only primary key. Other columns, a missing or non-key
    // id, a two-column key or an extra table make it UnmarkedFile. An application_id other than
    // the owner's makes it ForeignFile.
    void unmarkedFilesOpenOnlyInTheOwnersShape_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file without tables is the owner's")
            << QStringLiteral("PRAGMA user_version = 1") << QStringLiteral("none");
        QTest::newRow("an older file with some of the owner's columns is the owner's")
            << QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, note TEXT(50))") << QStringLiteral("none");
        QTest::newRow("a table of the owner's name with other columns is not")
            << QStringLiteral("CREATE TABLE Notes (id INTEGER PRIMARY KEY, memo TEXT)")
            << QStringLiteral("UnmarkedFile");
        QTest::newRow("the owner's table without its key column is not")
            << QStringLiteral("CREATE TABLE Notes (note TEXT, amount MONEY)") << QStringLiteral("UnmarkedFile");
        QTest::newRow("the key column that is no primary key is not")
            << QStringLiteral("CREATE TABLE Notes (id INTEGER, note TEXT)") << QStringLiteral("UnmarkedFile");
        QTest::newRow("a key of two columns is not")
            << QStringLiteral("CREATE TABLE Notes (id INTEGER, note TEXT, PRIMARY KEY (id, note))")
            << QStringLiteral("UnmarkedFile");
        QTest::newRow("another program's table beside the owner's is not")
            << QStringLiteral(
                   "CREATE TABLE Notes (id INTEGER PRIMARY KEY); CREATE TABLE photos (id INTEGER PRIMARY KEY)")
            << QStringLiteral("UnmarkedFile");
        QTest::newRow("another program's mark is not")
            << QStringLiteral("PRAGMA application_id = 7; CREATE TABLE Notes (id INTEGER PRIMARY KEY)")
            << QStringLiteral("ForeignFile");
    }
    void unmarkedFilesOpenOnlyInTheOwnersShape() {
        QFETCH(QString, sql);
        QFETCH(QString, kind);
        Connection::createEmpty(m_path);
        {
            // Scoped so that this connection closes before the bytes are taken.
            Connection other;
            other.open(m_path, QString());
            other.execute(sql);
        }
        const QByteArray before = fileBytes(m_path);
        // Both open modes must give the same verdict and leave the file untouched with no journal.
        for (const bool readOnly : {false, true}) {
            Connection db;
            QCOMPARE(failureKind([&] {
                         if (readOnly)
                             db.openReadOnly(m_path, QString(), notesOwner());
                         else
                             db.open(m_path, QString(), notesOwner(), false);
                     }),
                     kind);
            // The connection is open only when no failure was raised.
            QCOMPARE(db.isOpen(), kind == QLatin1String("none"));
            db.close();
            QCOMPARE(fileBytes(m_path), before);
            QVERIFY(!QFileInfo::exists(m_path + QStringLiteral("-journal")));
        }
    }

    // Another program may leave a file in WAL mode with changes still in its log: reading it shows them and
    // neither merges the log nor rewrites the file's header.
    void readingOnlyLeavesAWalFileAndItsLogAsTheyAre() {
        // Twenty rows in the main file plus one insert that stays in the write-ahead log give 21
        // rows to read.
        makeNotesFile(m_path, QString(), 20);
        const QString copy = m_dir.filePath(QStringLiteral("left-in-wal-mode.tvdb"));
        {
            Connection writer;
            writer.open(m_path, QString());
            writer.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
            writer.execute(QStringLiteral("INSERT INTO Notes (note) VALUES ('only in the log')"));
            // The file and its log as a program that ended without closing left them.
            QVERIFY(QFile::copy(m_path, copy));
            QVERIFY(QFile::copy(m_path + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
        }
        const QByteArray file = fileBytes(copy);
        const QByteArray log = fileBytes(copy + QStringLiteral("-wal"));
        QVERIFY(!log.isEmpty());
        {
            Connection reader;
            reader.openReadOnly(copy, QString(), notesOwner());
            QVERIFY(reader.isReadOnly());
            QCOMPARE(countRows(reader), qint64(21));
            QString message;
            // A change through a read-only connection fails as ReadOnlyBudget naming the file, and
            // the row count stays 21.
            QCOMPARE(failureKind([&] { reader.execute(QStringLiteral("DELETE FROM Notes")); }, &message),
                     QStringLiteral("ReadOnlyBudget"));
            QVERIFY2(message.contains(QStringLiteral("left-in-wal-mode.tvdb")), qPrintable(message));
            QCOMPARE(countRows(reader), qint64(21));
        }
        // The main file and its log must match the copies byte for byte.
        QCOMPARE(fileBytes(copy), file);
        QCOMPARE(fileBytes(copy + QStringLiteral("-wal")), log);
    }

    // A file with read permission only, which open refuses in unreadableFilesAreRefusedUntouched,
    // opens through openReadOnly.
    void aReadOnlyFileOpensForReading() {
        makeNotesFile(m_path, QString(), 3);
        QVERIFY(
            QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        Connection db;
        db.openReadOnly(m_path, QString(), notesOwner());
        QCOMPARE(countRows(db), qint64(3));
    }

    void missingFileIsNeitherOpenedNorCreated() {
        Connection db;
        QString message;
        // Opening a missing file fails with a DbError naming it, and no file appears.
        QCOMPARE(failureKind([&] { db.open(m_path, QString()); }, &message), QStringLiteral("DbError"));
        QVERIFY2(message.contains(QFileInfo(m_path).fileName()), qPrintable(message));
        QVERIFY(!QFileInfo::exists(m_path));
    }

    void createEmptyRefusesAnExistingFile() {
        Connection::createEmpty(m_path, QStringLiteral("k"));
        const QByteArray before = fileBytes(m_path);
        QVERIFY(!before.isEmpty());
        // A second createEmpty on the same path throws and leaves the keyed empty file as it was;
        // the file still opens with its key and has no tables.
        QCOMPARE(failureKind([&] { Connection::createEmpty(m_path); }), QStringLiteral("DbError"));
        QCOMPARE(fileBytes(m_path), before);
        Connection db;
        db.open(m_path, QStringLiteral("k"));
        QVERIFY(db.tableNames().isEmpty());
    }

    // The four rows cover keyed and plain sources copied with and without a key, so an export can
    // add, keep or drop a key.
    void exportedCopyKeepsRowsAndKey_data() {
        QTest::addColumn<QString>("sourceKey");
        QTest::addColumn<QString>("copyKey");
        QTest::newRow("a keyed file copied with its key") << QStringLiteral("old key") << QStringLiteral("old key");
        QTest::newRow("a keyed file copied without a key") << QStringLiteral("old key") << QString();
        QTest::newRow("a plain file copied with a key") << QString() << QStringLiteral("new key");
        QTest::newRow("a plain file copied plain") << QString() << QString();
    }
    void exportedCopyKeepsRowsAndKey() {
        QFETCH(QString, sourceKey);
        QFETCH(QString, copyKey);
        // Forty rows and user_version 7 give the copy something to keep.
        makeNotesFile(m_path, sourceKey, 40, 7);
        const QString copy = m_dir.filePath(QStringLiteral("copy%1.tvdb").arg(m_fileNumber));
        {
            Connection source;
            source.open(m_path, sourceKey);
            source.exportTo(copy, copyKey);
            // The source stays open and whole after exporting.
            QCOMPARE(countRows(source), qint64(40));
        }
        // The note text shows in the copy's bytes exactly when the copy has no key.
        QCOMPARE(fileBytes(copy).contains(NoteText.toUtf8()), copyKey.isEmpty());
        Connection db;
        if (!copyKey.isEmpty()) {
            // A keyed copy refuses both no key and its key with one extra letter.
            QCOMPARE(failureKind([&] { db.open(copy, QString()); }), QStringLiteral("PasswordFailure"));
            QCOMPARE(failureKind([&] { db.open(copy, copyKey + QStringLiteral("x")); }),
                     QStringLiteral("PasswordFailure"));
        }
        db.open(copy, copyKey);
        QCOMPARE(countRows(db), qint64(40));
        Statement version(db, QStringLiteral("PRAGMA user_version"));
        QVERIFY(version.step());
        // user_version travels with the copy, and Notes keeps its four columns.
        QCOMPARE(version.integer(0), qint64(7));
        QCOMPARE(db.columns(QStringLiteral("Notes")).size(), size_t(4));
    }

    void exportRefusesAnExistingTarget() {
        makeNotesFile(m_path, QStringLiteral("k"), 3);
        const QString target = m_dir.filePath(QStringLiteral("taken%1.tvdb").arg(m_fileNumber));
        writeFile(target, "keep me");
        Connection db;
        db.open(m_path, QStringLiteral("k"));
        // An existing target is refused: it keeps its bytes, and the source stays usable.
        QCOMPARE(failureKind([&] { db.exportTo(target, QStringLiteral("k")); }), QStringLiteral("DbError"));
        QCOMPARE(fileBytes(target), QByteArray("keep me"));
        QCOMPARE(countRows(db), qint64(3));
    }

    void failedExportLeavesNoFile() {
        makeNotesFile(m_path, QStringLiteral("k"), 3);
        const QString target = m_dir.filePath(QStringLiteral("partial%1.tvdb").arg(m_fileNumber));
        Connection db;
        db.open(m_path, QStringLiteral("k"));
        // The engine cannot attach a file inside a transaction.
        db.begin();
        // The failed export leaves no partial file; after the rollback, the same export goes
        // through.
        QCOMPARE(failureKind([&] { db.exportTo(target, QStringLiteral("k")); }), QStringLiteral("DbError"));
        QVERIFY(!QFileInfo::exists(target));
        db.rollback();
        db.exportTo(target, QStringLiteral("k"));
        QVERIFY(QFileInfo(target).size() > 0);
    }

    // The listener hears one call per statement that changed rows: 3 for the first update; nothing
    // for the update that matched no rows or for CREATE TABLE; 1 and 1 for the two inserts of the
    // compound execute; 1 for the first delete; and nothing for the repeated delete or the SELECT.
    void changeListenerHearsChangedRows() {
        makeNotesFile(m_path, QString(), 5);
        Connection db;
        db.open(m_path, QString());
        QList<int> heard;
        db.setChangeListener([&heard](int rows) { heard << rows; });

        QCOMPARE(db.execute(QStringLiteral("UPDATE Notes SET amount = 0 WHERE id <= 3")), 3);
        QCOMPARE(db.execute(QStringLiteral("UPDATE Notes SET amount = 0 WHERE id > 100")), 0);
        QCOMPARE(db.execute(QStringLiteral("CREATE TABLE Other (x INTEGER)")), 0);
        // This compound execute returns 0 even though each of its two inserts changed a row, which
        // the listener still hears.
        QCOMPARE(db.execute(QStringLiteral("INSERT INTO Other VALUES (1); INSERT INTO Other SELECT x + 1 FROM Other; "
                                           "CREATE INDEX OtherX ON Other (x)")),
                 0);
        Statement remove(db, QStringLiteral("DELETE FROM Notes WHERE id = :id"));
        remove.bindInt(QStringLiteral("id"), 5);
        QCOMPARE(remove.exec(), 1);
        QCOMPARE(remove.exec(), 0);
        Statement read(db, QStringLiteral("SELECT * FROM Notes"));
        while (read.step()) {
        }
        QCOMPARE(heard, (QList<int>{3, 1, 1, 1}));
        QCOMPARE(countRows(db, QStringLiteral("Other")), qint64(2));
    }

    void guardRollsBackUnlessCommitted() {
        makeNotesFile(m_path, QString(), 2);
        Connection db;
        db.open(m_path, QString());
        try {
            // The exception leaves the scope with the transaction open; the guard's destructor
            // rolls back the delete, restoring both rows.
            TransactionGuard transaction(db);
            QVERIFY(db.inTransaction());
            db.execute(QStringLiteral("DELETE FROM Notes"));
            QCOMPARE(countRows(db), qint64(0));
            throw DbError(QStringLiteral("stop half-way"));
        } catch (const DbError&) {
        }
        QVERIFY(!db.inTransaction());
        QCOMPARE(countRows(db), qint64(2));

        {
            TransactionGuard transaction(db);
            db.execute(QStringLiteral("DELETE FROM Notes WHERE id = 1"));
            // Once committed, the delete stays, leaving one row.
            transaction.commit();
        }
        QCOMPARE(countRows(db), qint64(1));

        // The transaction ended underneath the guard: its destructor must stay quiet.
        {
            TransactionGuard transaction(db);
            // Both the rollback and the close happen before the guard's destructor, which then
            // finds no transaction and no open connection.
            db.rollback();
            db.close();
        }
        QVERIFY(!db.isOpen());
    }

    // Every key above 0 runs the statement once, all in one transaction: a failing run undoes the runs before it.
    void keyedStatementRunsOncePerKeyAllOrNone() {
        makeNotesFile(m_path, QString(), 5);
        Connection db;
        db.open(m_path, QString());
        Statement remove(db, QStringLiteral("DELETE FROM Notes WHERE id = :id"));
        // Keys 0 and -2 are skipped; 1 and 2 each delete a row, while the repeated 2 and the
        // absent 99 delete none, so the result is 2 and three rows remain.
        QCOMPARE(ExecForEachKey(db, remove, QStringLiteral(":id"), {1, 0, -2, 2, 2, 99}), 2);
        QVERIFY(!db.inTransaction());
        QCOMPARE(countRows(db), qint64(3));

        // The trigger makes deleting id 5 fail, so with keys 3, 5, 4 the delete of 3 is undone too
        // and all three rows stay.
        db.execute(QStringLiteral("CREATE TRIGGER KeepFive BEFORE DELETE ON Notes WHEN old.id = 5 "
                                  "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        const QVector<int> keys{3, 5, 4};
        QVERIFY_THROWS_EXCEPTION(DbError, ExecForEachKey(db, remove, QStringLiteral(":id"), keys));
        QVERIFY(!db.inTransaction());
        QCOMPARE(countRows(db), qint64(3));
    }

    void tableNamesLeaveOutEngineTables() {
        Connection::createEmpty(m_path);
        Connection db;
        db.open(m_path, QString());
        // AUTOINCREMENT makes the engine keep a table of its own, which tableNames leaves out; the
        // names come back with Categories first, not in the order they were made.
        db.execute(QStringLiteral("CREATE TABLE Trans (id INTEGER PRIMARY KEY AUTOINCREMENT, x INTEGER); "
                                  "INSERT INTO Trans (x) VALUES (1); CREATE TABLE Categories (id INTEGER)"));
        QCOMPARE(db.tableNames(), (QStringList{QStringLiteral("Categories"), QStringLiteral("Trans")}));
    }

    // Columns come in table order with their declared type text as written, TEXT(51) included, and
    // the table name matches in any case. Pair's key columns are flagged in column order a,b; only
    // the AUTOINCREMENT key counts as autoIncrement; the untyped x has an empty type; and an
    // unknown table yields no columns.
    void columnsAreReadAsDeclared_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("keyed");
        QTest::addColumn<bool>("autoIncrement");
        const QStringList transNames{QStringLiteral("id"),   QStringLiteral("descr"), QStringLiteral("amount"),
                                     QStringLiteral("kind"), QStringLiteral("tdate"), QStringLiteral("rate")};
        const QStringList transTypes{QStringLiteral("INTEGER"), QStringLiteral("TEXT(51)"), QStringLiteral("MONEY"),
                                     QStringLiteral("TINYINT"), QStringLiteral("DATETIME"), QStringLiteral("FLOAT")};
        QTest::newRow("a counter table in its own spelling")
            << QStringLiteral("Trans") << transNames << transTypes << QStringLiteral("id") << true;
        QTest::newRow("a table name in upper case")
            << QStringLiteral("TRANS") << transNames << transTypes << QStringLiteral("id") << true;
        QTest::newRow("a two-column key has no counter")
            << QStringLiteral("pair") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
            << QStringList{QStringLiteral("INTEGER"), QStringLiteral("TEXT(10)")} << QStringLiteral("a,b") << false;
        QTest::newRow("a name with a double quote") << QStringLiteral("odd\"name") << QStringList{QStringLiteral("x")}
                                                    << QStringList{QStringLiteral("")} << QString() << false;
        QTest::newRow("an unknown table has no columns")
            << QStringLiteral("Missing") << QStringList() << QStringList() << QString() << false;
    }
    void columnsAreReadAsDeclared() {
        QFETCH(QString, table);
        QFETCH(QStringList, names);
        QFETCH(QStringList, types);
        QFETCH(QString, keyed);
        QFETCH(bool, autoIncrement);
        Connection db;
        openSchemaSample(db);
        QStringList gotNames;
        QStringList gotTypes;
        QStringList gotKeyed;
        bool gotAutoIncrement = false;
        for (const ColumnInfo& column : db.columns(table)) {
            gotNames << column.name;
            gotTypes << column.declaredType;
            if (column.primaryKey)
                gotKeyed << column.name;
            gotAutoIncrement = gotAutoIncrement || column.autoIncrement;
            // autoIncrement is only ever set on a key column.
            QVERIFY(!column.autoIncrement || column.primaryKey);
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotTypes, types);
        QCOMPARE(gotKeyed.join(QLatin1Char(',')), keyed);
        QCOMPARE(gotAutoIncrement, autoIncrement);
    }

    // Each index is written as name=columns. The key comes first under its constraint name
    // PrimaryKey, in key order b;a for Pair, where columns() gave a,b. Trans's named indexes
    // follow, ByDateKind before descr even though descr was made first. Pair's UNIQUE constraint
    // index is left out.
    void indexesIncludeThePrimaryKey_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("described"); // name=col;col
        QTest::newRow("a counter key becomes PrimaryKey beside named indexes")
            << QStringLiteral("trans")
            << QStringList{QStringLiteral("PrimaryKey=id"), QStringLiteral("ByDateKind=tdate;kind"),
                           QStringLiteral("descr=descr")};
        QTest::newRow("a two-column key keeps its order; a UNIQUE constraint is left out")
            << QStringLiteral("Pair") << QStringList{QStringLiteral("PrimaryKey=b;a")};
        QTest::newRow("a table without a key has none") << QStringLiteral("odd\"name") << QStringList();
    }
    void indexesIncludeThePrimaryKey() {
        QFETCH(QString, table);
        QFETCH(QStringList, described);
        Connection db;
        openSchemaSample(db);
        QStringList got;
        for (const IndexInfo& index : db.indexes(table))
            got << index.name + QLatin1Char('=') + index.columns.join(QLatin1Char(';'));
        QCOMPARE(got, described);
    }

private:
    // Builds the shared sample schema: Trans with a named AUTOINCREMENT key and two indexes, Pair
    // with a two-column key and a UNIQUE constraint, and a table whose name holds a double quote,
    // written doubled in the SQL.
    void openSchemaSample(Connection& db) {
        Connection::createEmpty(m_path);
        db.open(m_path, QString());
        db.execute(QStringLiteral(
            "CREATE TABLE Trans (id INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, descr TEXT(51), "
            "amount MONEY, kind TINYINT, tdate DATETIME, rate FLOAT); "
            "CREATE INDEX descr ON Trans (descr); CREATE INDEX ByDateKind ON Trans (tdate, kind); "
            "CREATE TABLE Pair (a INTEGER, b TEXT(10), UNIQUE (a), CONSTRAINT PrimaryKey PRIMARY KEY (b, a)); "
            "CREATE TABLE \"odd\"\"name\" (x)"));
    }

    // One temporary folder serves the whole test object; QTemporaryDir removes it, with its files,
    // when the object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
    // Raised by init and also used to name the copy, taken and partial files, so each row's extra
    // files are unique.
    int m_fileNumber = 0;
};

// Builds main with a QCoreApplication, since no test here needs a GUI.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
