// The query form of a dataset: parameters, reading the rows of a statement, and master/detail.
#include "dataset/Dataset.h"

#include "dataset/DatasetValues.h"
#include "db/Connection.h"
#include "db/Statement.h"

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The ":name" parameters of a statement in order of first use, skipping quoted texts, bracketed names and
// comments, where a colon is no parameter.
QStringList parameterNamesOf(const QString& sql) {
    QStringList names;
    const int length = int(sql.size());
    int i = 0;
    while (i < length) {
        const QChar c = sql.at(i);
        // A quoted or bracketed run jumps past its closing character. An unclosed one swallows the
        // rest of the text, so no colon after it counts.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int end = int(sql.indexOf(close, i + 1));
            i = end < 0 ? length : end + 1; // a doubled quote is two quoted runs in a row
        } else if (c == QLatin1Char('-') && i + 1 < length && sql.at(i + 1) == QLatin1Char('-')) {
            // A line comment ends at the newline; a missing newline ends the scan.
            const int end = int(sql.indexOf(QLatin1Char('\n'), i));
            i = end < 0 ? length : end + 1;
        } else if (c == QLatin1Char('/') && i + 1 < length && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? length : end + 2;
        } else if (c == QLatin1Char(':') && i + 1 < length && isNameStart(sql.at(i + 1))) {
            int end = i + 2;
            while (end < length && isNamePart(sql.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

// Lets callers name a parameter with or without its leading colon.
QString bareName(const QString& name) {
    return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
}

// Column -1 means the result has no column of the field's name; it reads as NULL, as does an
// invalid date.
QVariant readColumn(const Statement& statement, int column, FieldType type) {
    if (column < 0 || statement.isNull(column))
        return QVariant();
    switch (type) {
    case FieldType::Integer:
        return QVariant(statement.integer(column));
    case FieldType::Float:
        return QVariant(statement.value(column).toDouble());
    case FieldType::Money:
        return QVariant::fromValue(statement.money(column));
    case FieldType::Date: {
        const QDate date = statement.date(column);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case FieldType::Text:
        return QVariant(statement.text(column));
    }
    return QVariant();
}

} // namespace

// The old parameter list is still in place while the new one is built, so values carry over by
// name. New names start NULL, and names the statement no longer uses are dropped.
void Dataset::setQuery(Connection* connection, const QString& sql) {
    close();
    m_connection = connection;
    m_sql = sql;
    QVector<Parameter> parameters;
    const QStringList names = parameterNamesOf(sql);
    for (const QString& name : names) {
        const Parameter* old = findParameter(name);
        parameters.append(Parameter{name, old ? old->value : QVariant()});
    }
    m_parameters = parameters;
}

const Dataset::Parameter* Dataset::findParameter(const QString& name) const {
    const QString bare = bareName(name);
    for (const Parameter& parameter : m_parameters) {
        if (parameter.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &parameter;
    }
    return nullptr;
}

QStringList Dataset::parameterNames() const {
    QStringList names;
    for (const Parameter& parameter : m_parameters)
        names.append(parameter.name);
    return names;
}

bool Dataset::hasParameter(const QString& name) const {
    return findParameter(name) != nullptr;
}

QVariant Dataset::parameter(const QString& name) const {
    const Parameter* parameter = findParameter(name);
    return parameter ? parameter->value : QVariant();
}

bool Dataset::setParameter(const QString& name, const QVariant& value) {
    // findParameter points into m_parameters, which this non-const method owns. The return value
    // tells callers whether the value really changed; followMaster reloads only then.
    auto* parameter = const_cast<Parameter*>(findParameter(name));
    if (!parameter)
        return false;
    // Any two NULL forms count as equal. An invalid QVariant replaced by a null QDate is no
    // change.
    const bool wasNull = DatasetValues::isNull(parameter->value);
    const bool isNull = DatasetValues::isNull(value);
    if (wasNull && isNull)
        return false;
    // Numbers of different types compare by value, so an int and a qint64 of one value are no change.
    if (!wasNull && !isNull && parameter->value == value)
        return false;
    parameter->value = value;
    return true;
}

std::vector<Dataset::Row> Dataset::readRows() const {
    if (!m_connection)
        throw DbError(QStringLiteral("The dataset has no connection."));
    Statement statement(*m_connection, m_sql);
    // Only parameters the statement declares are bound.
    for (const Parameter& parameter : m_parameters) {
        if (statement.hasParameter(parameter.name))
            statement.bind(parameter.name, parameter.value);
    }
    QVector<int> columns;
    for (const DatasetField& field : m_fields)
        columns.append(statement.columnIndex(field.name));

    std::vector<Row> rows;
    // Ids continue from m_nextId, and loadRows advances it by the row count, so ids never repeat
    // across loads. If the statement throws, loadRows is never reached and the current rows stay.
    quint64 id = m_nextId;
    while (statement.step()) {
        QVector<QVariant> values(m_fields.size());
        for (int i = 0; i < int(m_fields.size()); ++i)
            values[i] = readColumn(statement, columns.at(i), m_fields.at(i).type);
        rows.push_back(Row{id++, true, std::move(values)});
    }
    return rows;
}

void Dataset::loadRows(std::vector<Row> rows, CursorAfterLoad cursor) {
    // The key is read before the rows are replaced, while m_current still points into the old
    // rows.
    QVariant key;
    if (cursor == CursorAfterLoad::KeepKey && !m_keyField.isEmpty())
        key = value(m_current, m_keyField);
    const int oldRow = m_current;

    beginChange();
    m_nextId += rows.size();
    m_rows = std::move(rows);
    m_open = true;
    // The filter flags are set before the visible list is built, and the sort runs last over the
    // new rows.
    if (m_filtered) {
        for (int i = 0; i < int(m_rows.size()); ++i)
            m_rows[size_t(i)].accepted = accepts(i);
    }
    rebuildVisible();
    sortRows();
    int row = 0;
    // With KeepKey the cursor goes to the row holding the old key value. If the key is NULL or
    // gone, it stays at the old row number: a cursor on row 7 whose record was deleted lands on
    // row 7 of the new rows, then is clamped.
    if (cursor == CursorAfterLoad::KeepKey) {
        const int keyRow = DatasetValues::isNull(key) ? -1 : findRow(m_keyField, key);
        row = keyRow >= 0 ? keyRow : oldRow;
    }
    clampCursor(row);
    m_eof = false;
    endChange();
}

// Without a connection the dataset opens empty. A detail copies its master's current value into
// the parameter before the first read.
void Dataset::open() {
    if (m_open)
        return;
    if (!m_connection) {
        loadRows({}, CursorAfterLoad::First);
        return;
    }
    if (m_master)
        setParameter(m_masterParameter, m_master->value(m_masterField));
    loadRows(readRows(), CursorAfterLoad::First);
}

// A closed dataset, or one without a connection, is opened instead, with the cursor on the first
// row.
void Dataset::requery() {
    if (!m_open || !m_connection) {
        open();
        return;
    }
    loadRows(readRows(), CursorAfterLoad::KeepKey);
}

void Dataset::close() {
    // Nothing to do when already closed and empty, so views get no change notice.
    if (!m_open && m_rows.empty())
        return;
    beginChange();
    m_rows.clear();
    m_visible.clear();
    m_current = -1;
    m_eof = false;
    m_open = false;
    endChange();
}

void Dataset::setMaster(Dataset* master, const QString& masterField, const QString& parameterName) {
    // The dataset leaves its previous master's detail list before it joins the new one, so one
    // master change never reloads it twice.
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    m_masterField = masterField;
    m_masterParameter = parameterName;
    if (!master)
        return;
    master->m_details.append(this);
    // Copies the master's value at once. An open detail reloads only if that value changed.
    followMaster(false);
}

void Dataset::followedByDetails(bool reloaded) {
    // A detail may be destroyed or relinked while an earlier one follows; work on a copy.
    const QVector<QPointer<Dataset>> details = m_details;
    for (const QPointer<Dataset>& detail : details) {
        if (detail)
            detail->followMaster(reloaded);
    }
}

void Dataset::followMaster(bool masterReloaded) {
    if (!m_master)
        return;
    // The parameter is updated even while closed, so a later open reads the matching rows. A new
    // master value puts the cursor on the first row; the same value after a master reload keeps
    // the key.
    const bool changed = setParameter(m_masterParameter, m_master->value(m_masterField));
    if (!m_open || !m_connection)
        return;
    if (changed)
        loadRows(readRows(), CursorAfterLoad::First);
    else if (masterReloaded)
        loadRows(readRows(), CursorAfterLoad::KeepKey);
}
