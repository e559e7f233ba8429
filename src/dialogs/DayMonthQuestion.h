#pragma once

#include "import/DayMonthOrder.h"

#include <optional>

// Asks whether the dates of a statement that read both ways are written day first or month first, showing what its
// example date would be either way. Nothing when the user cancels.
std::optional<DayMonthOrder> AskDayMonthOrder(const AmbiguousDayMonthOrder& ambiguous, const QString& fileName);
