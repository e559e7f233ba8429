#pragma once

#include <QString>

// The text columns an import writes, each with the size the budget's schema gives it. Older versions cut the
// texts they stored there, so a stored text of that size may stand for a longer one.
enum class ImportColumn { Notes, Reference, Account, Pattern };

// The text cut to the column's size in characters (never inside a surrogate pair); shorter text is unchanged.
QString CutToColumn(const QString& text, ImportColumn column);
