// The order and selection of a dataset's rows: record filter, sort, locate and bookmarks.
#include "dataset/Dataset.h"

#include "dataset/DatasetValues.h"

#include <algorithm>

// Only an active filter re-tests the rows at once. A filter set while filtering is off is first
// applied when setFiltered(true) tests every row.
void Dataset::setFilter(RecordFilter filter) {
    m_filter = std::move(filter);
    if (m_filtered)
        refilter();
}

void Dataset::setFiltered(bool on) {
    // Setting the state it already has returns before beginChange, so views get no change notice.
    if (on == m_filtered)
        return;
    beginChange();
    m_filtered = on;
    // The accepted flags are recomputed only on the way on. Turning the filter off leaves them as
    // they were, and rebuildVisible decides what they mean then.
    if (on) {
        for (int i = 0; i < int(m_rows.size()); ++i)
            m_rows[size_t(i)].accepted = accepts(i);
    }
    rebuildVisible();
    // After a toggle the cursor goes to the first visible row. refilter instead keeps the current
    // record.
    clampCursor(0);
    m_eof = false;
    endChange();
}

void Dataset::refilter() {
    // The id is taken before the flags change, so the cursor can follow the same record to its new
    // visible row. If the filter now hides that record, visibleRowOfId gives a negative row and
    // the cursor falls back to row 0.
    const quint64 currentId = idOfRow(m_current);
    beginChange();
    for (int i = 0; i < int(m_rows.size()); ++i)
        m_rows[size_t(i)].accepted = accepts(i);
    rebuildVisible();
    const int row = visibleRowOfId(currentId);
    clampCursor(row < 0 ? 0 : row);
    m_eof = false;
    endChange();
}

// A column outside the field list is ignored. A view's sort is always a single key and compares
// text without case.
void Dataset::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= int(m_fields.size()))
        return;
    sortBy({SortKey{m_fields.at(column).name, order == Qt::DescendingOrder}}, Qt::CaseInsensitive);
}

void Dataset::sortBy(const QVector<SortKey>& keys, Qt::CaseSensitivity textCase) {
    m_sortKeys = keys;
    m_sortCase = textCase;
    // While suspended, no layout signals go out. The rows are sorted and the cursor follows its
    // record by id; the change is only marked in m_changedWhileSuspended.
    if (isSuspended()) {
        const quint64 currentId = idOfRow(m_current);
        sortRows();
        m_current = visibleRowOfId(currentId);
        m_changedWhileSuspended = true;
        return;
    }

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const quint64 currentId = idOfRow(m_current);
    // Each persistent index is mapped to its record id before sorting and back to that record's
    // new row afterwards, so view selections stay on the same records. A record with no visible
    // row gets an invalid index.
    const QModelIndexList before = persistentIndexList();
    QVector<quint64> ids;
    ids.reserve(before.size());
    for (const QModelIndex& index : before)
        ids.append(idOfRow(index.row()));

    sortRows();

    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i) {
        const int row = visibleRowOfId(ids.at(i));
        after.append(row < 0 ? QModelIndex() : index(row, before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    m_current = visibleRowOfId(currentId);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    announceCursor();
}

void Dataset::sortRows() {
    struct ResolvedKey {
        int column;
        FieldType type;
        bool descending;
    };
    QVector<ResolvedKey> keys;
    // Keys that name no field are dropped. If no key remains, the rows keep their order and the
    // visible list is not rebuilt.
    for (const SortKey& key : std::as_const(m_sortKeys)) {
        const int column = fieldIndex(key.field);
        if (column >= 0)
            keys.append(ResolvedKey{column, m_fields.at(column).type, key.descending});
    }
    if (keys.isEmpty())
        return;
    const Qt::CaseSensitivity textCase = m_sortCase;
    // A stable sort keeps rows that tie on every key in their previous order. Descending only
    // flips the test, so NULLs, which compare lowest, come first ascending and last descending.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&keys, textCase](const Row& left, const Row& right) {
        for (const ResolvedKey& key : keys) {
            const int order =
                DatasetValues::compare(key.type, left.values.at(key.column), right.values.at(key.column), textCase);
            if (order != 0)
                return key.descending ? order > 0 : order < 0;
        }
        return false;
    });
    // The visible list holds positions in m_rows (findRow reads m_rows[m_visible.at(row)]), and
    // the sort has just moved those rows.
    rebuildVisible();
}

int Dataset::findRow(const QString& field, const QVariant& value) const {
    const int column = fieldIndex(field);
    if (column < 0)
        return -1;
    const FieldType type = m_fields.at(column).type;
    // The searched value is first brought to the field's storage type, so an int 5 finds a stored
    // qint64 5. A value that cannot be converted becomes NULL and so matches the first NULL row.
    // The search is case-sensitive and returns a visible row, not a position in m_rows.
    const QVariant wanted = DatasetValues::convert(type, value);
    for (int row = 0; row < int(m_visible.size()); ++row) {
        const QVariant& have = m_rows[size_t(m_visible.at(row))].values.at(column);
        if (DatasetValues::compare(type, have, wanted, Qt::CaseSensitive) == 0)
            return row;
    }
    return -1;
}

bool Dataset::locate(const QString& field, const QVariant& value) {
    const int row = findRow(field, value);
    if (row < 0)
        return false;
    moveCursor(row);
    return true;
}

// A bookmark holds the record's id, not its row, so it survives sort and filter. After requery the
// rows get fresh ids from m_nextId, so gotoBookmark then returns false.
Dataset::Bookmark Dataset::bookmark() const {
    return Bookmark{idOfRow(m_current)};
}

int Dataset::rowOf(const Bookmark& mark) const {
    return visibleRowOfId(mark.id);
}

bool Dataset::gotoBookmark(const Bookmark& mark) {
    const int row = rowOf(mark);
    if (row < 0)
        return false;
    moveCursor(row);
    return true;
}
