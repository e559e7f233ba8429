#pragma once

#include "model/Money.h"

#include <array>

class SettingsStore;

// The horizons the forecast offers, in months, and the one it starts with.
constexpr std::array<int, 4> ForecastHorizons{1, 3, 6, 12};
constexpr int DefaultForecastMonths = 3;
bool IsForecastHorizon(int months);

// The chosen horizon ("Forecast\Months"); the default when none or another number is stored.
int ReadForecastMonths(const SettingsStore& settings);
void WriteForecastMonths(SettingsStore& settings, int months);

// The balance below which the forecast warns ("Forecast\WarningBalance", an amount with a '.' before the
// decimals); 0.00 when none or no amount is stored.
Money ReadWarningBalance(const SettingsStore& settings);
void WriteWarningBalance(SettingsStore& settings, Money balance);
