#pragma once

#include <QString>

// The demo's write path against the engine's own bulk insert of the same rows, in interleaved pairs, each into a
// fresh budget in folder within one transaction; prints the figures.
void runWriteBench(const QString& folder, int rows);
