/*
 * Moves any negative amount to the opposite side, then shades from yellow toward green for a
 * surplus or toward red for a shortfall, with full colour once the gap reaches a third of the
 * larger side.
 */
#include "widgets/BalanceColor.h"

QColor BalanceColor(double income, double expenses) {
    if (income < 0) {
        expenses -= income;
        income = 0;
    }
    if (expenses < 0) {
        income -= expenses;
        expenses = 0;
    }
    if (income == 0 && expenses == 0)
        return QColor(255, 255, 104);
    if (income > expenses) {
        if (3 * (income - expenses) > income)
            return QColor(102, 255, 104);
        // Income 100 and expenses 80: 3 * 20 = 60 is not over 100, so t = 153 * 60 / 100 = 91 and
        // the colour is (164, 255, 104).
        const int t = static_cast<int>(153 * 3 * (income - expenses) / income);
        return QColor(255 - t, 255, 104);
    }
    if (3 * (expenses - income) > expenses)
        return QColor(255, 102, 104);
    const int t = static_cast<int>(153 * 3 * (expenses - income) / expenses);
    return QColor(255, 255 - t, 104);
}

QColor WarningBalanceColor(Money balance, Money warning) {
    if (balance < warning)
        return BalanceColor(0, 1);
    // A zero balance gives yellow, a positive one green, and a negative one at or above the
    // warning moves to the expense side and gives red.
    return BalanceColor(balance.toDouble(), 0);
}
