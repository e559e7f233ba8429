#pragma once

#include "model/Money.h"

#include <QColor>

// The fill of the totals shapes for income I and expenses E: yellow when balanced, shading to full green once
// the surplus reaches a third of the income and to full red once the shortfall reaches a third of the
// expenses. A negative amount counts on the other side.
QColor BalanceColor(double income, double expenses);

// The fill for a balance ahead: the running total's colour for the balance's sign, and full red when it falls
// below the warning balance.
QColor WarningBalanceColor(Money balance, Money warning);
