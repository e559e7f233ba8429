#pragma once

#include "import/StatementReader.h"

#include <QString>

// Whether a date such as 01/02/2024 is written day first (1 February) or month first (2 January). Detect reads
// the order from the file's own dates.
enum class DayMonthOrder { Detect, DayFirst, MonthFirst };

// A file whose dates can be read either way: no date has a day above 12 on either side. The caller asks the user
// and reads the file again with the order given. example is one such date as written, line its line.
class AmbiguousDayMonthOrder : public StatementError {
public:
    AmbiguousDayMonthOrder(const QString& source, const QString& example, int line);

    QString example;
    int line = 0;
};
