#include "history/ChangeHistory.h"

#include "db/ChangeListenerPause.h"
#include "db/Connection.h"
#include "db/TransactionGuard.h"

#include <utility>

namespace {

// The SQL function the recording triggers ask for the open step: NULL while none is open.
const QString StepFunction = QStringLiteral("tv_history_step");

} // namespace

ChangeHistory::ChangeHistory(Connection& connection)
    : m_connection(connection) {}

void ChangeHistory::Install(const QStringList& tables) {
    std::optional<Kept> kept = std::exchange(m_kept, std::nullopt);
    if (!kept || kept->path != m_connection.path() || kept->tables.size() != size_t(tables.size()))
        Clear();
    else
        m_tables.clear();
    if (!m_connection.isOpen())
        return;
    m_connection.defineIntegerFunction(StepFunction, [this]() -> std::optional<qint64> {
        // Nothing is recorded outside a step, nor once the history was given up.
        if (m_depth == 0 || m_tables.empty())
            return std::nullopt;
        return m_open.id;
    });
    std::vector<RecordedTable> recorded;
    // Temporary tables and triggers are no change of the budget: the file stays unmarked for backup.
    const ChangeListenerPause unheard(m_connection);
    for (const QString& table : tables) {
        recorded.emplace_back(m_connection, table);
        recorded.back().install(m_connection, StepFunction);
    }
    try {
        if (kept && StepCount() > 0) {
            for (size_t table = 0; table < recorded.size(); ++table)
                recorded[table].restoreImages(m_connection, kept->tables[table]);
        }
    } catch (...) {
        Clear();
        throw;
    }
    m_tables = std::move(recorded);
    notifyChanged();
}

void ChangeHistory::KeepForReopening() {
    if (!m_connection.isOpen() || m_tables.empty() || m_depth > 0)
        return;
    Kept kept;
    kept.path = m_connection.path();
    try {
        for (const RecordedTable& table : m_tables)
            kept.tables.push_back(table.images(m_connection));
    } catch (...) {
        // A history that cannot be kept is given up; the command goes on.
        Clear();
        return;
    }
    m_kept = std::move(kept);
}

void ChangeHistory::Clear() {
    m_kept.reset();
    m_tables.clear();
    m_undo.clear();
    m_redo.clear();
    m_depth = 0;
    notifyChanged();
}

void ChangeHistory::notifyChanged() const {
    if (m_changed)
        m_changed();
}

void ChangeHistory::BeginStep(const QString& name) {
    if (m_depth == 0 && m_gate)
        m_gate();
    if (m_depth++ > 0)
        return;
    m_open.id = m_nextId++;
    m_open.name = name;
    m_open.bytes = 0;
    notifyChanged();
}

void ChangeHistory::RenameStep(const QString& name) {
    if (m_depth > 0)
        m_open.name = name;
}

void ChangeHistory::EndStep() {
    if (m_depth == 0 || --m_depth > 0)
        return;
    if (m_tables.empty()) {
        notifyChanged();
        return;
    }
    // Runs while a failed change unwinds too: a history that cannot be kept in step is given up, never the change.
    try {
        const RecordedTable::Footprint recorded = footprint(m_open.id);
        if (recorded.rows == 0) {
            notifyChanged();
            return;
        }
        m_open.bytes = recorded.bytes;
        for (const Step& step : m_redo)
            forget(step);
        m_redo.clear();
        m_undo.push_back(m_open);
        keepWithinLimits();
        notifyChanged();
    } catch (...) {
        Clear();
    }
}

void ChangeHistory::Undo() {
    if (!CanUndo())
        return;
    Step step = m_undo.back();
    swap(step);
    m_undo.pop_back();
    m_redo.push_back(step);
    keepWithinLimits();
    notifyChanged();
}

void ChangeHistory::Redo() {
    if (!CanRedo())
        return;
    Step step = m_redo.back();
    swap(step);
    m_redo.pop_back();
    m_undo.push_back(step);
    keepWithinLimits();
    notifyChanged();
}

void ChangeHistory::swap(Step& step) {
    TransactionGuard transaction(m_connection);
    // Every touched row leaves before any image returns, so that no row meets its own image.
    for (const RecordedTable& table : m_tables)
        table.setAsideCurrentRows(m_connection, step.id);
    for (const RecordedTable& table : m_tables)
        table.restoreImages(m_connection, step.id);
    const qint64 bytes = footprint(step.id).bytes;
    transaction.commit();
    step.bytes = bytes;
}

RecordedTable::Footprint ChangeHistory::footprint(qint64 step) {
    RecordedTable::Footprint sum;
    for (const RecordedTable& table : m_tables) {
        const RecordedTable::Footprint part = table.footprint(m_connection, step);
        sum.rows += part.rows;
        sum.bytes += part.bytes;
    }
    return sum;
}

void ChangeHistory::forget(const Step& step) {
    const ChangeListenerPause unheard(m_connection);
    for (const RecordedTable& table : m_tables)
        table.forget(m_connection, step.id);
}

void ChangeHistory::keepWithinLimits() {
    // The newest step stays, however large: it is the one the user most likely takes back.
    while (m_undo.size() > 1 && (StepCount() > m_limits.steps || MemoryBytes() > m_limits.bytes)) {
        forget(m_undo.front());
        m_undo.pop_front();
    }
}

qint64 ChangeHistory::MemoryBytes() const {
    qint64 bytes = 0;
    for (const Step& step : m_undo)
        bytes += step.bytes;
    for (const Step& step : m_redo)
        bytes += step.bytes;
    return bytes;
}
