#pragma once

#include "history/RecordedTable.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class Connection;

// The undo and redo history of the open budget in this run. Everything the connection changes in the recorded
// tables while a step is open (BeginStep .. EndStep, or a HistoryStep) becomes one step that Undo takes back and
// Redo makes again, each in one SQL transaction. A step keeps only the rows as they were before it: for a row it
// added, its id alone. Undo restores the same rows with the same ids, so undoing and redoing give the same table
// contents every time.
//
// The history is bounded: past the step or byte limit the oldest steps are forgotten. A new step forgets the
// steps that could be redone. Install starts an empty history on a newly opened file; nothing survives the
// connection.
class ChangeHistory {
public:
    struct Limits {
        int steps = 1000;
        qint64 bytes = 64LL * 1024 * 1024;
    };

    explicit ChangeHistory(Connection& connection);
    ChangeHistory(const ChangeHistory&) = delete;
    ChangeHistory& operator=(const ChangeHistory&) = delete;

    void SetLimits(const Limits& limits) { m_limits = limits; }
    // Called whenever what Undo or Redo would do changes (a step made, undone, redone, forgotten). It must not
    // throw.
    void SetChangedListener(std::function<void()> listener) { m_changed = std::move(listener); }
    // Called before an outermost step begins, also while nothing is recorded: it throws to refuse the change, and
    // the step then does not begin.
    void SetChangeGate(std::function<void()> gate) { m_gate = std::move(gate); }

    // Starts recording the tables of the open file with an empty history. Database errors reach the caller, and
    // the history then stays off.
    void Install(const QStringList& tables);
    // Forgets every step; recording stops until the next Install.
    void Clear();
    // Before the connection closes for a command that brings the same file back with the same rows (a backup,
    // compacting, a new password): the steps and their images are kept in memory, and the next Install on the same
    // file takes them up again. Any other Install, and Clear, forget them.
    void KeepForReopening();

    // Steps nest: the changes of inner steps belong to the outermost one, which keeps its name.
    void BeginStep(const QString& name);
    // Names the open outermost step, for a step whose name is known only at its end.
    void RenameStep(const QString& name);
    // Closes a step; the outermost one becomes the newest step when it changed anything.
    void EndStep();

    bool CanUndo() const { return m_depth == 0 && !m_undo.empty(); }
    bool CanRedo() const { return m_depth == 0 && !m_redo.empty(); }
    // The name of the step Undo or Redo would act on; empty when there is none.
    QString UndoName() const { return m_undo.empty() ? QString() : m_undo.back().name; }
    QString RedoName() const { return m_redo.empty() ? QString() : m_redo.back().name; }
    // Takes back the newest step, or makes again the step last taken back. A failure (a DbError) leaves the file
    // and the history as they were.
    void Undo();
    void Redo();

    int UndoCount() const { return int(m_undo.size()); }
    int RedoCount() const { return int(m_redo.size()); }
    int StepCount() const { return UndoCount() + RedoCount(); }
    // About how many bytes the steps' row images take.
    qint64 MemoryBytes() const;

private:
    struct Step {
        qint64 id = 0;
        QString name;
        qint64 bytes = 0;
    };

    RecordedTable::Footprint footprint(qint64 step);
    // Swaps the step's images with the rows as they are now, in one SQL transaction.
    void swap(Step& step);
    void forget(const Step& step);
    void keepWithinLimits();
    void notifyChanged() const;

    // The images kept over a reopening, one list per recorded table, and the file they belong to.
    struct Kept {
        QString path;
        std::vector<RecordedTable::Images> tables;
    };

    Connection& m_connection;
    std::optional<Kept> m_kept;
    Limits m_limits;
    std::vector<RecordedTable> m_tables;
    std::deque<Step> m_undo;
    std::vector<Step> m_redo;
    std::function<void()> m_changed;
    std::function<void()> m_gate;
    int m_depth = 0;
    Step m_open;
    qint64 m_nextId = 1;
};

// Opens a step of the history for its lifetime.
class HistoryStep {
public:
    HistoryStep(ChangeHistory& history, const QString& name)
        : m_history(history) {
        m_history.BeginStep(name);
    }
    ~HistoryStep() { m_history.EndStep(); }
    HistoryStep(const HistoryStep&) = delete;
    HistoryStep& operator=(const HistoryStep&) = delete;

    void rename(const QString& name) { m_history.RenameStep(name); }

private:
    ChangeHistory& m_history;
};
