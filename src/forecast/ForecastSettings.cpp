/*
 * Keeps the forecast's horizon and warning balance in the settings store. A stored horizon is
 * checked against the offered list, and the warning balance is kept as text and parsed on the way
 * back.
 */
#include "forecast/ForecastSettings.h"

#include "settings/SettingsStore.h"

#include <QString>

#include <algorithm>

namespace {

const QString MonthsKey = QStringLiteral("Forecast\\Months");
const QString WarningKey = QStringLiteral("Forecast\\WarningBalance");

} // namespace

bool IsForecastHorizon(int months) {
    return std::find(ForecastHorizons.begin(), ForecastHorizons.end(), months) != ForecastHorizons.end();
}

int ReadForecastMonths(const SettingsStore& settings) {
    const int months = settings.ReadInteger(MonthsKey, DefaultForecastMonths);
    // A stored value that is not offered, such as 2 or 24, gives the default of 3 instead.
    return IsForecastHorizon(months) ? months : DefaultForecastMonths;
}

void WriteForecastMonths(SettingsStore& settings, int months) {
    settings.WriteInteger(MonthsKey, months);
}

Money ReadWarningBalance(const SettingsStore& settings) {
    bool ok = false;
    const double amount = settings.ReadString(WarningKey).toDouble(&ok);
    return ok ? Money::fromDouble(amount) : Money();
}

void WriteWarningBalance(SettingsStore& settings, Money balance) {
    settings.WriteString(WarningKey, QString::number(balance.toDouble(), 'f', 2));
}
