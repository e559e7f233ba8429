#pragma once

#include <QDate>
#include <QString>

// The month's category totals of a budget, whole process: this program (the bench itself started with
// --category-totals) against hledger balance and ledger balance on the budget's exported journal, in
// interleaved pairs. Checks that all three give the same totals; prints the figures. A peer that is not
// installed is skipped with a line saying so.
void runPeerBench(const QString& folder, const QString& budgetPath, const QString& sizeName, const QDate& month,
                  int pairs);

// The --category-totals mode: opens the budget as the program does, computes the month's category totals and
// prints one line "ACCOUNT<tab>AMOUNT" per category that moved, with the journal's account names and signs.
int printCategoryTotals(const QString& budgetPath, const QString& month);
