/*
 * Wraps one prepared SQLite statement of a Connection. It prepares at construction, caches the
 * parameter names, binds values by name, steps rows and reads columns. m_running and m_done track
 * a run, so binding or stepping after a finished run resets first. At completion step counts the
 * changed rows and notifies the connection. Text is bound without copying and kept alive in
 * m_boundTexts, and failures raise DbError or go through ThrowEngineFailure with the engine's
 * message and the file path.
 */
#include "db/Statement.h"

#include "db/Connection.h"
#include "db/EngineFailure.h"
#include "model/Dates.h"

#include <QByteArray>
#include <QMetaType>

#include <sqlite3.h>

#include <utility>

namespace {

QString engineMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

Statement::Statement(Connection& connection, const QString& sql)
    : m_connection(connection) {
    if (!connection.isOpen())
        throw DbError(QStringLiteral("The budget file is not open."));
    const QByteArray utf8 = sql.toUtf8();
    // With a null tail pointer only the first statement in sql is compiled; any text after it is
    // ignored.
    const int rc = sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // m_stmt is nulled so the destructor does not finalize it a second time.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        ThrowEngineFailure(engineMessage(connection.handle()), rc, connection.path());
    }
    // SQL that is only whitespace or comments prepares successfully but yields no statement.
    if (!m_stmt)
        throw DbError(QStringLiteral("The statement is empty."));
    const int parameters = sqlite3_bind_parameter_count(m_stmt);
    m_parameterNames.resize(std::size_t(parameters));
    m_boundTexts.resize(std::size_t(parameters));
    for (int index = 1; index <= parameters; ++index) {
        const char* parameterName = sqlite3_bind_parameter_name(m_stmt, index);
        // Only ':' names are recorded. Other kinds keep an empty name, and parameterIndex never
        // matches an empty name.
        if (parameterName && parameterName[0] == ':')
            m_parameterNames[std::size_t(index - 1)] = QString::fromUtf8(parameterName + 1);
    }
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

void Statement::check(int rc) const {
    if (rc != SQLITE_OK)
        ThrowEngineFailure(engineMessage(m_connection.handle()), rc, m_connection.path());
}

int Statement::parameterIndex(const QString& name) const {
    const QStringView wanted = name.startsWith(u':') ? QStringView(name).mid(1) : QStringView(name);
    const std::size_t count = m_parameterNames.size();
    if (wanted.isEmpty() || count == 0)
        return 0;
    for (std::size_t step = 0; step < count; ++step) {
        // Example: names [from, to, cat] with m_nextParameter 1. Looking up "to" hits position 1
        // at once and moves the start to 2. Looking up "from" then tries position 2 and wraps to
        // 0, returning index 1.
        const std::size_t position = (m_nextParameter + step) % count;
        if (m_parameterNames[position] == wanted) {
            m_nextParameter = (position + 1) % count;
            return int(position + 1);
        }
    }
    return 0;
}

int Statement::requireParameter(const QString& name) const {
    const int index = parameterIndex(name);
    if (index <= 0)
        throw DbError(QStringLiteral("The statement has no parameter \"%1\".").arg(name));
    return index;
}

bool Statement::hasParameter(const QString& name) const {
    return parameterIndex(name) > 0;
}

void Statement::readyToBind() {
    // The engine refuses new values for a statement that is part-way through a run.
    if (m_running || m_done)
        reset();
}

void Statement::bindDate(const QString& name, const QDate& date) {
    if (!date.isValid()) {
        bindNull(name);
        return;
    }
    // The buffer has no terminating zero; the length passed tells the engine how many bytes to
    // read, and SQLITE_TRANSIENT makes it copy them before the stack buffer goes away.
    char iso[10];
    const int length = Dates::writeIso(date, iso);
    readyToBind();
    check(sqlite3_bind_text(m_stmt, requireParameter(name), iso, length, SQLITE_TRANSIENT));
}

void Statement::bindMoney(const QString& name, Money amount) {
    bindInt(name, amount.units());
}

void Statement::bindInt(const QString& name, qint64 value) {
    readyToBind();
    check(sqlite3_bind_int64(m_stmt, requireParameter(name), value));
}

void Statement::bindText(const QString& name, const QString& text) {
    readyToBind();
    const int index = requireParameter(name);
    QByteArray utf8 = text.toUtf8();
    check(sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC));
    // Moving keeps the buffer the engine now points at; the one it pointed at before may go.
    m_boundTexts[std::size_t(index - 1)] = std::move(utf8);
}

void Statement::bindNull(const QString& name) {
    readyToBind();
    check(sqlite3_bind_null(m_stmt, requireParameter(name)));
}

void Statement::bind(const QString& name, const QVariant& value) {
    // Both an invalid QVariant and a null one, such as a null QString, store NULL.
    if (value.isNull() || !value.isValid()) {
        bindNull(name);
        return;
    }
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<Money>()) {
        bindMoney(name, value.value<Money>());
        return;
    }
    switch (type.id()) {
    case QMetaType::QDate:
        bindDate(name, value.toDate());
        return;
    case QMetaType::Bool:
        bindInt(name, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        bindInt(name, value.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        bindInt(name, qint64(value.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        // Records carry amounts as doubles; at the database they are money units.
        bindMoney(name, Money::fromDouble(value.toDouble()));
        return;
    case QMetaType::QString:
        bindText(name, value.toString());
        return;
    default:
        throw DbError(QStringLiteral("A value of type %1 cannot be stored for \"%2\".")
                          .arg(QString::fromLatin1(type.name()), name));
    }
}

bool Statement::step() {
    if (m_done)
        reset();
    if (!m_running) {
        m_running = true;
        // Total changes are taken at the first step of a run, so completion can tell whether this
        // run changed any rows.
        m_totalBefore = sqlite3_total_changes(m_connection.handle());
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        m_done = true;
        m_changes = 0;
        // sqlite3_changes keeps the count of an earlier statement when this one changed nothing.
        if (!sqlite3_stmt_readonly(m_stmt) && sqlite3_total_changes(m_connection.handle()) != m_totalBefore)
            m_changes = sqlite3_changes(m_connection.handle());
        if (m_changes > 0)
            m_connection.notifyChanged(m_changes);
        return false;
    }
    // The message is read before sqlite3_reset, which can replace the connection's error. Clearing
    // m_running makes the next step start a fresh run.
    const QString message = engineMessage(m_connection.handle());
    sqlite3_reset(m_stmt);
    m_running = false;
    ThrowEngineFailure(message, rc, m_connection.path());
}

int Statement::exec() {
    // A run left part-way is restarted from its first row; a finished run is reset by step itself.
    if (m_running && !m_done)
        reset();
    while (step()) {
    }
    // A read-only statement returns 0.
    return m_changes;
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
    m_running = false;
    m_done = false;
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int Statement::columnIndex(const QString& name) const {
    const int count = columnCount();
    for (int column = 0; column < count; ++column) {
        // With duplicate column names the first match wins.
        if (columnName(column).compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

int Statement::requireColumn(const QString& name) const {
    const int column = columnIndex(name);
    if (column < 0)
        throw DbError(QStringLiteral("The result has no column \"%1\".").arg(name));
    return column;
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QVariant Statement::value(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB: {
        // The blob pointer is fetched before the byte count, the order in which the engine's size
        // matches the returned pointer.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

QString Statement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // A NULL column gives a null pointer and reads as a null QString.
    if (!data)
        return QString();
    // The explicit length keeps any zero bytes inside the text.
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

Money Statement::money(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return Money::fromUnits(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
    case SQLITE_TEXT:
        // Another tool wrote the amount itself; the engine's own text-to-number rule applies.
        return Money::fromDouble(sqlite3_column_double(m_stmt, column));
    default:
        // NULL and BLOB values read as a default-constructed Money.
        return Money();
    }
}

QDate Statement::date(int column) const {
    if (isNull(column))
        return QDate();
    return Dates::fromIso(text(column));
}
