#include "db/Connection.h"

#include "db/EngineFailure.h"
#include "db/OwnerCheck.h"
#include "db/ReaderYield.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

const QByteArray PlainHeader("SQLite format 3\0", 16);

// A write that finds the file locked waits about four seconds in steps of ten milliseconds, asking this program's
// readers to yield meanwhile.
constexpr int kLockWaits = 400;
constexpr int kLockWaitMs = 10;

int waitForLock(void*, int count) {
    AskReadersToYield();
    if (count >= kLockWaits)
        return 0;
    sqlite3_sleep(kLockWaitMs);
    return 1;
}

int callProgress(void* proceed) {
    return (*static_cast<const std::function<bool()>*>(proceed))() ? 0 : 1;
}

void callIntegerFunction(sqlite3_context* context, int, sqlite3_value**) {
    const auto& value = *static_cast<const std::function<std::optional<qint64>()>*>(sqlite3_user_data(context));
    if (const std::optional<qint64> result = value())
        sqlite3_result_int64(context, *result);
    else
        sqlite3_result_null(context);
}

QString shownName(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString engineMessage(sqlite3* db, int rc) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// Applies the key the way every tool that opens our files must: the key, then the iteration count, both
// before the first read. kdf_iter only counts after the key.
int applyKey(sqlite3* db, const QString& key) {
    if (key.isEmpty())
        return SQLITE_OK;
    const QByteArray utf8 = key.toUtf8();
    const int rc = sqlite3_key(db, utf8.constData(), int(utf8.size()));
    if (rc != SQLITE_OK)
        return rc;
    return sqlite3_exec(db, "PRAGMA kdf_iter = 256000", nullptr, nullptr, nullptr);
}

// What open learns from the file itself before the engine sees it.
struct FileCheck {
    bool plainHeader = false;
};

void checkWritable(const QFileInfo& info, const QString& shown) {
    // Permission bits, not access(): as root access() allows writing to any file.
    const QFileDevice::Permissions permissions = info.permissions();
    if (!permissions.testFlag(QFileDevice::WriteOwner) || !permissions.testFlag(QFileDevice::WriteUser))
        throw DbError(QStringLiteral("The budget file \"%1\" is read-only. Make it writable to open it.").arg(shown));
    // Every change writes a journal beside the file: a folder that cannot be written to would fail each one.
    const QFileInfo folder(info.absolutePath());
    const QFileDevice::Permissions folderPermissions = folder.permissions();
    if (!folderPermissions.testFlag(QFileDevice::WriteOwner) || !folderPermissions.testFlag(QFileDevice::WriteUser))
        throw DbError(QStringLiteral("The folder \"%1\" of the budget file \"%2\" is read-only, so no change could be "
                                     "saved. Make the folder writable to open the budget.")
                          .arg(shownName(folder.absoluteFilePath()), shown));
}

FileCheck checkExistingFile(const QString& path, bool forWriting = true) {
    const QString shown = shownName(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw DbError(QStringLiteral("The budget file \"%1\" does not exist.").arg(shown));
    if (info.isDir())
        throw DbError(QStringLiteral("\"%1\" is a folder, not a budget file.").arg(shown));
    if (forWriting)
        checkWritable(info, shown);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The budget file \"%1\" cannot be read: %2").arg(shown, file.errorString()));
    const qint64 size = file.size();
    FileCheck check;
    check.plainHeader = file.read(PlainHeader.size()) == PlainHeader;
    // Encrypted pages come in whole multiples of 512 bytes; anything else is no database of ours.
    if (size == 0 || (!check.plainHeader && size % 512 != 0))
        throw DbError(QStringLiteral("\"%1\" is not a Tallyvine budget database.").arg(shown));
    return check;
}

qint64 singleInteger(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    qint64 value = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(stmt);
    return value;
}

// Runs the pragmas that every open connection needs; returns the first failure.
int configure(sqlite3* db) {
    static const char* const pragmas[] = {
        "PRAGMA journal_mode = DELETE",
        "PRAGMA synchronous = FULL",
        "PRAGMA foreign_keys = OFF",
    };
    for (const char* pragma : pragmas) {
        const int rc = sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace

void Connection::checkBudgetFile(const QString& path) {
    checkExistingFile(path);
}

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

void Connection::open(const QString& path, const QString& key) {
    openChecked(path, key, nullptr, false, Access::ReadWrite);
}

void Connection::open(const QString& path, const QString& key, const FileOwner& owner, bool adoptUnmarked) {
    openChecked(path, key, &owner, adoptUnmarked, Access::ReadWrite);
}

void Connection::openReadOnly(const QString& path, const QString& key, const FileOwner& owner) {
    openChecked(path, key, &owner, false, Access::ReadOnly);
}

void Connection::openForSalvage(const QString& path, const QString& key, const FileOwner& owner) {
    openChecked(path, key, &owner, false, Access::Salvage);
}

void Connection::openChecked(const QString& path, const QString& key, const FileOwner* owner, bool adoptUnmarked,
                             Access access) {
    close();
    const QString shown = shownName(path);
    const bool readOnly = access != Access::ReadWrite;
    const FileCheck file = checkExistingFile(path, !readOnly);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                             readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    // A plain file has no key; a key typed for it would only make it unreadable.
    if (rc == SQLITE_OK)
        rc = applyKey(db, file.plainHeader ? QString() : key);
    // A file from elsewhere (a received backup) may be crafted: check cells and never map the file.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA cell_size_check = ON; PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    // The engine refuses a file shorter than its header says unless the schema may be written; on a connection
    // that reads only, that writes nothing.
    if (rc == SQLITE_OK && access == Access::Salvage)
        rc = sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    // The first read is where a wrong key shows.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // Another program's file is refused before the journal mode or anything else in it changes.
    if (rc == SQLITE_OK && owner) {
        try {
            rc = CheckFileOwner(db, shown, *owner, adoptUnmarked);
        } catch (const DbError&) {
            sqlite3_close(db);
            throw;
        }
    }
    // The journal mode of a file opened for reading stays as it is: changing it would write the file.
    if (rc == SQLITE_OK)
        rc = readOnly ? sqlite3_exec(db, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr) : configure(db);
    if (rc == SQLITE_OK) {
        sqlite3_busy_handler(db, waitForLock, nullptr);
        m_db = db;
        m_path = path;
        m_readOnly = readOnly;
        return;
    }

    const QString message = engineMessage(db, rc);
    sqlite3_close(db);
    if ((rc & 0xff) == SQLITE_NOTADB && !file.plainHeader)
        throw PasswordFailure(
            QStringLiteral("The budget file \"%1\" is protected by a password: the password is wrong or missing.")
                .arg(shown),
            rc);
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
        throw DamagedFile(QStringLiteral("The budget file \"%1\" is damaged: %2").arg(shown, message), rc);
    if ((rc & 0xff) == SQLITE_BUSY)
        ThrowEngineFailure(message, rc, path);
    throw DbError(QStringLiteral("The budget file \"%1\" cannot be opened: %2").arg(shown, message), rc);
}

void Connection::close() {
    if (!m_db)
        return;
    // close_v2 waits for statements that are still alive instead of failing.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    m_readOnly = false;
    m_progress = nullptr;
    m_integerFunctions.clear();
}

void Connection::defineIntegerFunction(const QString& name, std::function<std::optional<qint64>()> value) {
    if (!m_db)
        throw DbError(QStringLiteral("The budget file is not open."));
    auto held = std::make_unique<std::function<std::optional<qint64>()>>(std::move(value));
    const int rc = sqlite3_create_function_v2(m_db, name.toUtf8().constData(), 0, SQLITE_UTF8, held.get(),
                                              callIntegerFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ThrowEngineFailure(engineMessage(m_db, rc), rc, m_path);
    m_integerFunctions.push_back(std::move(held));
}

int Connection::execute(const QString& sql) {
    if (!m_db)
        throw DbError(QStringLiteral("The budget file is not open."));
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    const char* const end = tail + utf8.size();
    int changes = 0;
    while (tail < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &stmt, &next);
        if (rc != SQLITE_OK)
            ThrowEngineFailure(engineMessage(m_db, rc), rc, m_path);
        tail = next;
        if (!stmt)
            continue; // only white space or a comment was left
        const int totalBefore = sqlite3_total_changes(m_db);
        do {
            rc = sqlite3_step(stmt);
        } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) {
            const QString message = engineMessage(m_db, rc);
            sqlite3_finalize(stmt);
            ThrowEngineFailure(message, rc, m_path);
        }
        // sqlite3_changes keeps the count of an earlier statement when this one changed nothing.
        changes = 0;
        if (!sqlite3_stmt_readonly(stmt) && sqlite3_total_changes(m_db) != totalBefore)
            changes = sqlite3_changes(m_db);
        sqlite3_finalize(stmt);
        if (changes > 0)
            notifyChanged(changes);
    }
    return changes;
}

qint64 Connection::lastInsertId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void Connection::notifyChanged(int rows) {
    if (m_changeListener)
        m_changeListener(rows);
}

void Connection::setProgressHandler(int steps, std::function<bool()> proceed) {
    m_progress = std::move(proceed);
    if (!m_db)
        return;
    if (m_progress)
        sqlite3_progress_handler(m_db, steps, callProgress, &m_progress);
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

void Connection::begin() {
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void Connection::commit() {
    execute(QStringLiteral("COMMIT"));
}

void Connection::rollback() {
    // Some failures (a full disk, an interrupted statement) already rolled the transaction back.
    if (!inTransaction())
        return;
    execute(QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const {
    return m_db && !sqlite3_get_autocommit(m_db);
}

qint32 Connection::applicationId() const {
    int rc = SQLITE_OK;
    const qint64 id = singleInteger(m_db, "PRAGMA application_id", rc);
    if (rc != SQLITE_OK)
        ThrowEngineFailure(engineMessage(m_db, rc), rc, m_path);
    return qint32(id);
}

void Connection::setApplicationId(qint32 id) {
    execute(QStringLiteral("PRAGMA application_id = %1").arg(id));
}

void Connection::createEmpty(const QString& path, const QString& key, qint32 applicationId) {
    const QString shown = shownName(path);
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        throw DbError(QStringLiteral("The file \"%1\" already exists.").arg(shown));

    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = applyKey(db, key);
    // Writing the header page now tells an empty budget apart from a zero-length file that is no database.
    if (rc == SQLITE_OK) {
        const QByteArray pragmas =
            QByteArray("PRAGMA journal_mode = DELETE; PRAGMA user_version = 0; PRAGMA application_id = ") +
            QByteArray::number(applicationId);
        rc = sqlite3_exec(db, pragmas.constData(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_close(db);
        if (rc == SQLITE_OK)
            return;
        db = nullptr;
    }
    const QString message = engineMessage(db, rc);
    sqlite3_close(db);
    QFile::remove(path);
    throw DbError(QStringLiteral("The budget file \"%1\" cannot be created: %2").arg(shown, message), rc);
}
