#pragma once

#include <QDate>
#include <QString>

// The printed reports: the monthly summary by categories of one month on the smaller and the larger budget in
// turns (the cost must not follow the size of the history), and the time to the first page of a transactions
// report of a period with 3,000 rows. Prints its figures.
void runReportBench(const QString& smaller, const QDate& smallerLast, const QString& larger, const QDate& largerLast,
                    const QString& smallLabel, const QString& largeLabel);
