#pragma once

#include <QString>

// The statement import: a generated statement of entries read by the reader (against cat and, when installed,
// ofxdump on the same file), then imported into a demo budget of budgetSize transactions. Prints figure lines
// and works in folder.
void runImportBench(const QString& folder, int entries, int budgetSize);
