/*
 * Measures undo and redo of an import that dm has just applied. It prints the change history's
 * memory against 64 MB, then undoes and redoes Rounds times, checking the transaction count after
 * each step. Finally it prints the medians against the import's own time.
 */
#include "UndoBench.h"

#include "BenchFigures.h"

#include "data/Tdm.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "history/ChangeHistory.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Undo and redo alternate this many times; the median of each counts.
constexpr int Rounds = 3;

qint64 transactionCount(Tdm& dm) {
    Statement count(dm.connection(), QStringLiteral("SELECT count(*) FROM transactions"));
    // Zero if the query returns no row.
    return count.step() ? count.integer(0) : 0;
}

double seconds(const std::function<void()>& measured) {
    QElapsedTimer timer;
    timer.start();
    measured();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Takes the values by copy, so sorting leaves the caller's order; with 3 values it returns the
// middle one after sorting.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

// Precondition: the last step in dm's history is the import of entries transactions, which took
// importSeconds.
void runUndoImportBench(Tdm& dm, const QString& label, double importSeconds, int entries) {
    ChangeHistory& history = dm.history();
    const double memoryMb = double(history.MemoryBytes()) / (1024.0 * 1024.0);
    printFigure(QStringLiteral("history_memory_after_import_") + label, memoryMb, QStringLiteral("MB"), memoryMb / 64.0,
                QStringLiteral("<=64MB"), memoryMb <= 64.0);

    const qint64 imported = transactionCount(dm);
    std::vector<double> undos;
    std::vector<double> redos;
    for (int round = 0; round < Rounds; ++round) {
        undos.push_back(seconds([&] { dm.Undo(); }));
        // An undo must remove exactly the imported entries, and a redo must bring them all back.
        if (transactionCount(dm) != imported - entries)
            throw DbError(QStringLiteral("Undoing the import left %1 transactions.").arg(transactionCount(dm)));
        redos.push_back(seconds([&] { dm.Redo(); }));
        if (transactionCount(dm) != imported)
            throw DbError(QStringLiteral("Redoing the import left %1 transactions.").arg(transactionCount(dm)));
    }
    const double undo = median(undos);
    const double redo = median(redos);
    printFigure(QStringLiteral("undo_import_") + label, undo, QStringLiteral("s"), undo / importSeconds,
                QStringLiteral("ratio<=1 (against the import)"), undo <= importSeconds);
    printFigure(QStringLiteral("redo_import_") + label, redo, QStringLiteral("s"), redo / importSeconds,
                QStringLiteral("info (against the import)"), true);
    // Prints indices 0 to 2, which relies on Rounds being 3.
    QTextStream(stdout) << "figure: undo_import_" << label << "_rounds undo " << undos[0] << ' ' << undos[1] << ' '
                        << undos[2] << " s, redo " << redos[0] << ' ' << redos[1] << ' ' << redos[2] << " s\n";
}
