/*
 * Implements the in-memory table model. m_rows holds every record in its current order with a
 * stable id, m_visible maps visible rows to source rows in ascending order, and m_current is a
 * visible row or -1. Each change either sends fine-grained model signals or, while suspended, only
 * sets m_changedWhileSuspended, so the last resume sends one reset. Cursor moves go through
 * moveCursor and announceCursor, which tell the details and signal only when the row or its record
 * changed. Fields are looked up by a lower-case name index that is rebuilt whenever the fields
 * change.
 */
#include "dataset/Dataset.h"

#include "dataset/DatasetValues.h"

#include <algorithm>

namespace {

// The field's own alignment, or numbers on the right and the rest on the left.
Qt::Alignment alignmentOf(const DatasetField& f) {
    if (f.alignment != Qt::Alignment())
        return f.alignment;
    const bool number = f.type == FieldType::Integer || f.type == FieldType::Float || f.type == FieldType::Money;
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

} // namespace

Dataset::Dataset(QObject* parent)
    : QAbstractTableModel(parent) {}

// Takes this dataset off its master's detail list, so the master does not keep following a
// destroyed detail.
Dataset::~Dataset() {
    if (m_master)
        m_master->m_details.removeAll(this);
}

// The rows are dropped because each row's values are laid out by field position, and a new field
// list would no longer match them.
void Dataset::setFields(const QVector<DatasetField>& fields) {
    beginChange();
    m_fields = fields;
    rebuildIndex();
    m_rows.clear();
    m_visible.clear();
    m_current = -1;
    m_eof = false;
    endChange();
}

// Every existing row gets a NULL for the new column, which keeps values[i] matched to m_fields[i].
// Returns the new column's index.
int Dataset::addField(const DatasetField& field) {
    beginChange();
    m_fields.append(field);
    rebuildIndex();
    for (Row& row : m_rows)
        row.values.append(QVariant());
    endChange();
    return int(m_fields.size()) - 1;
}

void Dataset::rebuildIndex() {
    m_fieldByName.clear();
    // The first of two fields with one name wins, as a lookup from the start would find it.
    for (int i = int(m_fields.size()) - 1; i >= 0; --i)
        m_fieldByName.insert(m_fields.at(i).name.toLower(), i);
}

// -1 for an unknown name, which every value accessor treats as an absent field.
int Dataset::fieldIndex(const QString& name) const {
    return m_fieldByName.value(name.toLower(), -1);
}

int Dataset::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_visible.size());
}

int Dataset::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant Dataset::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
    case Qt::UserRole:
        return value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(alignmentOf(m_fields.at(index.column())));
    default:
        return QVariant();
    }
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_fields.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const DatasetField& f = m_fields.at(section);
    if (role == Qt::DisplayRole)
        return f.label.isEmpty() ? f.name : f.label;
    if (role == Qt::UserRole)
        return f.name;
    // A title sits on the side its column's values do, so the title of a number column is over its digits.
    if (role == Qt::TextAlignmentRole)
        return int((alignmentOf(f) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags Dataset::flags(const QModelIndex& index) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

// Any row outside the visible range, including a cursor of -1, maps to -1. This makes value,
// setValue and displayText treat it as unknown.
int Dataset::sourceRowOf(int row) const {
    return row >= 0 && row < int(m_visible.size()) ? m_visible.at(row) : -1;
}

QVariant Dataset::value(int row, int field) const {
    return sourceValue(sourceRowOf(row), field);
}

QVariant Dataset::value(int row, const QString& field) const {
    return value(row, fieldIndex(field));
}

QVariant Dataset::value(const QString& field) const {
    return value(m_current, fieldIndex(field));
}

QVariant Dataset::sourceValue(int sourceRow, int field) const {
    if (sourceRow < 0 || sourceRow >= int(m_rows.size()) || field < 0 || field >= int(m_fields.size()))
        return QVariant();
    return m_rows[size_t(sourceRow)].values.at(field);
}

QVariant Dataset::sourceValue(int sourceRow, const QString& field) const {
    return sourceValue(sourceRow, fieldIndex(field));
}

// The record filter is not asked again here, so an edited row stays visible even when the filter
// would now reject it.
bool Dataset::setValue(int row, const QString& field, const QVariant& value) {
    const int source = sourceRowOf(row);
    const int column = fieldIndex(field);
    if (source < 0 || column < 0)
        return false;
    m_rows[size_t(source)].values[column] = DatasetValues::convert(m_fields.at(column).type, value);
    // While suspended, the change is only flagged; resume turns it into a reset instead of a
    // dataChanged signal.
    if (isSuspended()) {
        m_changedWhileSuspended = true;
    } else {
        const QModelIndex cell = index(row, column);
        Q_EMIT dataChanged(cell, cell);
    }
    return true;
}

bool Dataset::setValue(const QString& field, const QVariant& value) {
    return setValue(m_current, field, value);
}

QString Dataset::displayText(int row, int field) const {
    if (sourceRowOf(row) < 0 || field < 0 || field >= int(m_fields.size()))
        return QString();
    const DatasetField& f = m_fields.at(field);
    const QVariant v = value(row, field);
    // The handler receives the visible row and the converted value.
    return f.displayText ? f.displayText(*this, row, v) : DatasetValues::defaultText(f.type, v);
}

QString Dataset::displayText(int row, const QString& field) const {
    return displayText(row, fieldIndex(field));
}

int Dataset::appendRow(const QVariantMap& valuesByName) {
    QVector<QVariant> values(m_fields.size());
    // Names that match no field are ignored, and fields not named stay NULL.
    for (auto it = valuesByName.cbegin(); it != valuesByName.cend(); ++it) {
        const int column = fieldIndex(it.key());
        if (column >= 0)
            values[column] = it.value();
    }
    return appendSourceRow(std::move(values));
}

int Dataset::appendRow(const QVector<QVariant>& valuesInFieldOrder) {
    QVector<QVariant> values = valuesInFieldOrder;
    // Padding or truncating to the field count keeps the row in step with the fields.
    values.resize(m_fields.size());
    return appendSourceRow(std::move(values));
}

// Ids start at 1 and only grow, so 0 can mean "no record" in idOfRow and visibleRowOfId.
int Dataset::appendSourceRow(QVector<QVariant> values) {
    for (int i = 0; i < int(m_fields.size()); ++i)
        values[i] = DatasetValues::convert(m_fields.at(i).type, values.at(i));
    m_open = true;
    m_rows.push_back(Row{m_nextId++, true, std::move(values)});
    const int source = int(m_rows.size()) - 1;
    // The filter is asked only after the push, because it reads the row through sourceValue, which
    // needs it in m_rows. The answer is stored even while filtering is off, for when filtering
    // comes on later.
    m_rows.back().accepted = accepts(source);
    // A hidden row is still kept in m_rows, but it returns -1 and leaves the cursor where it was.
    if (m_filtered && !m_rows.back().accepted)
        return -1;

    // The new source index is the largest, so appending it keeps m_visible ascending. Example:
    // visible [0, 2] plus source 3 becomes visible row 2.
    const int row = int(m_visible.size());
    if (isSuspended()) {
        m_visible.append(source);
        m_changedWhileSuspended = true;
    } else {
        beginInsertRows(QModelIndex(), row, row);
        m_visible.append(source);
        endInsertRows();
    }
    moveCursor(row);
    return row;
}

bool Dataset::removeRowAt(int row) {
    const int source = sourceRowOf(row);
    if (source < 0)
        return false;
    // The current record's id is taken before the erase, because source indices shift afterward.
    const quint64 currentId = idOfRow(m_current);
    if (!isSuspended())
        beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + source);
    m_visible.removeAt(row);
    // Source indices after the erased one move down by one, so m_visible still points at the same
    // records.
    for (int& s : m_visible) {
        if (s > source)
            --s;
    }
    if (isSuspended())
        m_changedWhileSuspended = true;
    else
        endRemoveRows();

    m_eof = false;
    // When the removed row was current, the same row number now holds the next row. It is clamped
    // to the new last row at the end: with 3 rows and row 2 removed, clamp(2, 0, 1) gives 1. A
    // cursor of -1 has id 0, so with rows left it ends on row 0.
    if (row == m_current)
        clampCursor(row);
    else
        clampCursor(visibleRowOfId(currentId));
    // The signal is sent only when the row or the record under it changed.
    announceCursor();
    return true;
}

void Dataset::removeAllRows() {
    beginChange();
    m_rows.clear();
    m_visible.clear();
    m_current = -1;
    m_eof = false;
    endChange();
}

bool Dataset::accepts(int sourceRow) const {
    return !m_filter || m_filter(*this, sourceRow);
}

// Uses each row's stored accepted flag without asking the filter. Walking in source order keeps
// m_visible ascending, which visibleRowOfSource relies on.
void Dataset::rebuildVisible() {
    m_visible.clear();
    m_visible.reserve(int(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (!m_filtered || m_rows[size_t(i)].accepted)
            m_visible.append(i);
    }
}

int Dataset::visibleRowOfSource(int sourceRow) const {
    // A binary search, valid only because m_visible is ascending.
    const auto it = std::lower_bound(m_visible.cbegin(), m_visible.cend(), sourceRow);
    return it != m_visible.cend() && *it == sourceRow ? int(it - m_visible.cbegin()) : -1;
}

int Dataset::visibleRowOfId(quint64 id) const {
    if (id == 0)
        return -1;
    // A linear search over all rows; a record that exists but is hidden still gives -1.
    const auto it = std::find_if(m_rows.cbegin(), m_rows.cend(), [id](const Row& r) { return r.id == id; });
    return it == m_rows.cend() ? -1 : visibleRowOfSource(int(it - m_rows.cbegin()));
}

quint64 Dataset::idOfRow(int row) const {
    const int source = sourceRowOf(row);
    return source < 0 ? 0 : m_rows[size_t(source)].id;
}

bool Dataset::setCurrentRow(int row) {
    // An out-of-range row is rejected without moving the cursor.
    if (row < 0 || row >= int(m_visible.size()))
        return false;
    moveCursor(row);
    return true;
}

bool Dataset::first() {
    if (m_visible.isEmpty())
        return false;
    moveCursor(0);
    return true;
}

bool Dataset::last() {
    if (m_visible.isEmpty())
        return false;
    moveCursor(int(m_visible.size()) - 1);
    return true;
}

bool Dataset::next() {
    // With no rows, -1 + 1 >= 0 also holds, so next sets eof.
    if (m_current + 1 >= int(m_visible.size())) {
        m_eof = true;
        return false;
    }
    moveCursor(m_current + 1);
    return true;
}

bool Dataset::prior() {
    // At row 0 or with no cursor, prior returns false and leaves eof as it is.
    if (m_current <= 0)
        return false;
    moveCursor(m_current - 1);
    return true;
}

void Dataset::moveCursor(int row) {
    m_current = row;
    m_eof = false;
    announceCursor();
}

// Does not announce; callers call announceCursor afterward. With no visible rows, the cursor
// becomes -1.
void Dataset::clampCursor(int preferred) {
    const int count = int(m_visible.size());
    if (count == 0)
        m_current = -1;
    else
        m_current = std::clamp(preferred, 0, count - 1);
}

void Dataset::suspend() {
    ++m_suspendCount;
}

void Dataset::resume() {
    // An unmatched resume is ignored. Only the call that brings the count to 0 sends signals.
    if (m_suspendCount == 0)
        return;
    if (--m_suspendCount > 0)
        return;
    // The reset stands in for every fine-grained signal skipped while suspended. Details are told
    // the master reloaded before dataReset is sent.
    if (m_changedWhileSuspended) {
        m_changedWhileSuspended = false;
        beginResetModel();
        endResetModel();
        followedByDetails(true);
        Q_EMIT dataReset();
    }
    announceCursor();
}

// Must be paired with endChange in the same suspension state; suspending or resuming between the
// two would leave beginResetModel without its endResetModel.
void Dataset::beginChange() {
    if (isSuspended())
        m_changedWhileSuspended = true;
    else
        beginResetModel();
}

void Dataset::endChange() {
    if (!isSuspended()) {
        endResetModel();
        followedByDetails(true);
        Q_EMIT dataReset();
    }
    announceCursor();
}

void Dataset::announceCursor() {
    if (isSuspended())
        return;
    const quint64 id = idOfRow(m_current);
    // Both the row and the id are compared, so the same row number holding another record after a
    // removal or reload still counts as a move.
    if (m_current == m_announcedRow && id == m_announcedId)
        return;
    m_announcedRow = m_current;
    m_announcedId = id;
    // Details follow the new row before listeners of currentRowChanged run.
    followedByDetails(false);
    Q_EMIT currentRowChanged(m_current);
}
