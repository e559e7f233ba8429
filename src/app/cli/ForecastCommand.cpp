/*
 * Runs the forecast command. It reads a budget read-only through a Tdm data module, computes the
 * balance forecast from today over 1 to 12 months, and prints it as CSV or as an aligned text
 * table. The data module needs a SettingsStore, so it gets one in a temporary folder and the
 * program's own settings file is left untouched. Output is written only after the budget has been
 * read, so a failure leaves out empty and puts a single line on err.
 */
#include "CliCommands.h"

#include "CliArguments.h"

#include "CliBudget.h"
#include "data/Tdm.h"
#include "forecast/ForecastSettings.h"
#include "forecast/ForecastSource.h"
#include "model/Clock.h"
#include "NewBudgetFile.h"
#include "schema/ApplicationSchema.h"
#include "text/CsvText.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString Usage =
    QStringLiteral("usage: tallyvine-cli forecast BUDGET [--months N] [--format csv|text] [--password-stdin]");
const QString Prefix = QStringLiteral("tallyvine-cli forecast: ");
// The largest value --months accepts; the smallest is 1.
constexpr int LongestHorizon = 12;

struct ForecastArguments {
    QString path;
    int months = DefaultForecastMonths;
    bool csv = false;
    bool passwordFromStdin = false;
};

// False after one line on err.
bool readArguments(const QStringList& arguments, ForecastArguments& result, CliStreams& streams) {
    CliArguments asked(QStringLiteral("forecast"), Usage, streams);
    std::optional<qint64> months;
    if (!asked.read(arguments, {QStringLiteral("--password-stdin")},
                    {QStringLiteral("--months"), QStringLiteral("--format")}) ||
        !asked.one(QStringLiteral("BUDGET"), result.path) ||
        !asked.number(QStringLiteral("--months"), 1, LongestHorizon, months))
        return false;
    result.months = int(months.value_or(result.months));
    result.passwordFromStdin = asked.has(QStringLiteral("--password-stdin"));
    // Without --format the text table is written.
    const QString format = asked.value(QStringLiteral("--format")).value_or(QStringLiteral("text"));
    if (format != QLatin1String("csv") && format != QLatin1String("text"))
        return asked.valueError(QStringLiteral("--format must be csv or text, not \"%1\"").arg(format));
    result.csv = format == QLatin1String("csv");
    return true;
}

void writeCsv(const BalanceForecast& forecast, QTextStream& out) {
    // A header row comes first, then a starting-balance row with empty schedule, category and
    // amount, then one row per step in the order of forecast.steps.
    out << CsvText::record({QStringLiteral("date"), QStringLiteral("schedule"), QStringLiteral("category"),
                            QStringLiteral("amount"), QStringLiteral("balance")});
    out << CsvText::record({CsvText::date(forecast.today), QStringLiteral("Starting balance"), QString(), QString(),
                            CsvText::amount(forecast.start)});
    for (const ForecastStep& step : forecast.steps)
        out << CsvText::record({CsvText::date(step.date), CsvText::text(step.schedule), CsvText::text(step.category),
                                CsvText::amount(step.amount), CsvText::amount(step.balance)});
}

// Columns padded to their widest entry, amounts to the right.
void writeText(const BalanceForecast& forecast, QTextStream& out) {
    const QString startLabel = QStringLiteral("Starting balance");
    // The name column starts at the width of its label, 16 characters, so the label fits even when
    // every schedule name is shorter. The balance column also counts the starting balance, which
    // has no amount or category.
    int nameWidth = int(startLabel.size());
    int categoryWidth = 0;
    int amountWidth = 0;
    int balanceWidth = int(CsvText::amount(forecast.start).size());
    for (const ForecastStep& step : forecast.steps) {
        nameWidth = std::max(nameWidth, int(step.schedule.size()));
        categoryWidth = std::max(categoryWidth, int(step.category.size()));
        amountWidth = std::max(amountWidth, int(CsvText::amount(step.amount).size()));
        balanceWidth = std::max(balanceWidth, int(CsvText::amount(step.balance).size()));
    }
    // Columns are joined by two spaces. leftJustified and rightJustified pad without cutting, so
    // the widths above keep every row aligned.
    const auto line = [&](const QDate& day, const QString& name, const QString& category, const QString& amount,
                          const QString& balance) {
        out << CsvText::date(day) << "  " << name.leftJustified(nameWidth) << "  "
            << category.leftJustified(categoryWidth) << "  " << amount.rightJustified(amountWidth) << "  "
            << balance.rightJustified(balanceWidth) << '\n';
    };
    line(forecast.today, startLabel, QString(), QString(), CsvText::amount(forecast.start));
    for (const ForecastStep& step : forecast.steps)
        line(step.date, step.schedule, step.category, CsvText::amount(step.amount), CsvText::amount(step.balance));
    // A closing line gives the lowest balance and the date the forecast reports for it.
    out << "Lowest: " << CsvText::amount(forecast.lowest) << " on " << CsvText::date(forecast.lowestDate) << '\n';
}

} // namespace

int runForecast(const QStringList& arguments, CliStreams& streams) {
    ForecastArguments asked;
    if (!readArguments(arguments, asked, streams))
        return ExitUsage;
    const QString password = asked.passwordFromStdin ? readPasswordLine() : QString();

    // The data module on settings that stay in a temporary folder; the file is only read.
    QTemporaryDir settingsFolder;
    // The settings file is removed with the QTemporaryDir when the command returns, so nothing the
    // data module writes to its settings survives.
    SettingsStore settings(settingsFolder.filePath(QStringLiteral("tallyvine.ini")));
    CliDialogs dialogs;
    Tdm dm(settings, dialogs);
    BalanceForecast forecast;
    try {
        dm.connection().openReadOnly(asked.path, password, BudgetFileOwner());
        // The category lists are rebuilt after the file is open and before the forecast is read,
        // which receives dm as well as the connection.
        dm.RebuildCategoryLists();
        forecast = ReadBalanceForecast(dm.connection(), dm, Clock::today(), asked.months);
        dm.CloseDatabase();
    } catch (const PasswordFailure&) {
        streams.err << Prefix << "the password of \"" << QDir::toNativeSeparators(asked.path)
                    << "\" is wrong or missing (give it with --password-stdin).\n";
        return ExitFailed;
    } catch (const DbError& error) {
        streams.err << Prefix << error.message() << '\n';
        return ExitFailed;
    }
    if (asked.csv)
        writeCsv(forecast, streams.out);
    else
        writeText(forecast, streams.out);
    return ExitOk;
}
