#pragma once

#include <QString>

// The text columns an import writes, each with the size the budget's schema gives it.
enum class ImportColumn { Notes, Reference, Account, Pattern };

// The text cut to the column's size in characters (never inside a surrogate pair); shorter text is unchanged.
QString CutToColumn(const QString& text, ImportColumn column);
