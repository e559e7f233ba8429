/*
 * Builds the error for a file whose dates read both day first and month first, keeping the example
 * date and its line for the caller.
 */
#include "DayMonthOrder.h"

AmbiguousDayMonthOrder::AmbiguousDayMonthOrder(const QString& source, const QString& example_, int line_)
    : StatementError(QStringLiteral("The dates of \"%1\" can be read day first or month first (line %2: \"%3\"); "
                                    "say which.")
                         .arg(source)
                         .arg(line_)
                         .arg(example_))
    , example(example_)
    , line(line_) {}
