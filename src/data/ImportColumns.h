#pragma once

#include <QString>

// The text columns that older versions of the import cut to the size the budget's schema declares for them.
// Texts are stored whole now; a stored text of that size may stand for a longer one.
enum class ImportColumn { Notes, Reference, Account, Pattern };

// The text cut to the column's size in characters (never inside a surrogate pair); shorter text is unchanged.
QString CutToColumn(const QString& text, ImportColumn column);
