#pragma once

#include <QString>

class Tdm;

// Undoing the import just made on the data module's open budget, against the import's own time; then redoing it,
// so that the budget holds the import again. Prints the undo and redo times, their ratio to the import and the
// history's memory after the import.
void runUndoImportBench(Tdm& dm, const QString& label, double importSeconds, int entries);
