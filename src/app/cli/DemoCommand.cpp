#include "CliCommands.h"

#include "demo/DemoBudget.h"
#include "model/Dates.h"
#include "NewBudgetFile.h"

#include <QDir>

#include <optional>

namespace {

const QString Usage =
    QStringLiteral("usage: tallyvine-cli demo BUDGET [--transactions N] [--years Y] [--seed S] [--password-stdin]");
const QString Prefix = QStringLiteral("tallyvine-cli demo: ");

constexpr qint64 MaxTransactions = 1000000;
constexpr qint64 MaxYears = 1000;

struct NumberOption {
    const char* name;
    qint64 low;
    qint64 high;
    std::optional<qint64> value;
};

// A whole decimal number from low to high, or nothing.
std::optional<qint64> readNumber(const QString& text, qint64 low, qint64 high) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

int runDemo(const QStringList& arguments, CliStreams& streams) {
    NumberOption transactions{"--transactions", 1, MaxTransactions, std::nullopt};
    NumberOption years{"--years", 0, MaxYears, std::nullopt};
    NumberOption seed{"--seed", 0, 0xFFFFFFFFLL, std::nullopt};
    NumberOption* const numberOptions[] = {&transactions, &years, &seed};
    QString path;
    bool passwordFromStdin = false;

    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--password-stdin")) {
            passwordFromStdin = true;
            continue;
        }
        if (!argument.startsWith(QLatin1String("--"))) {
            if (!path.isEmpty()) {
                streams.err << Prefix << "more than one BUDGET given; " << Usage << '\n';
                return ExitUsage;
            }
            path = argument;
            continue;
        }
        // "--name value" or "--name=value".
        const int equals = int(argument.indexOf(QLatin1Char('=')));
        const QString name = equals < 0 ? argument : argument.left(equals);
        NumberOption* option = nullptr;
        for (NumberOption* candidate : numberOptions) {
            if (name == QLatin1String(candidate->name))
                option = candidate;
        }
        if (!option) {
            streams.err << Prefix << "unknown option \"" << argument << "\"; " << Usage << '\n';
            return ExitUsage;
        }
        QString text;
        if (equals >= 0) {
            text = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            text = arguments.at(++i);
        } else {
            streams.err << Prefix << name << " needs a number; " << Usage << '\n';
            return ExitUsage;
        }
        option->value = readNumber(text, option->low, option->high);
        if (!option->value) {
            streams.err << Prefix << name << " must be a whole number from " << option->low << " to " << option->high
                        << ", not \"" << text << "\"\n";
            return ExitUsage;
        }
    }
    if (path.isEmpty()) {
        streams.err << Prefix << "missing BUDGET; " << Usage << '\n';
        return ExitUsage;
    }
    if (!budgetPathIsFree(QStringLiteral("demo"), path, streams))
        return ExitFailed;

    DemoBudgetOptions options;
    options.transactions = int(transactions.value.value_or(options.transactions));
    options.years = int(years.value.value_or(options.years));
    options.seed = quint32(seed.value.value_or(options.seed));

    const QString password = passwordFromStdin ? readPasswordLine() : QString();
    NewBudgetFile budget(QStringLiteral("demo"), path, streams);
    if (!budget.createEmptyBudget(password))
        return ExitFailed;
    DemoBudgetCounts counts;
    try {
        counts = FillDemoBudget(budget.connection(), options);
    } catch (const DbError& error) {
        // A budget without its demo data is not what was asked for: it is never put in place.
        budget.fail(error.message());
        return ExitFailed;
    }
    if (!budget.publish())
        return ExitFailed;
    streams.out << "Created " << (password.isEmpty() ? "" : "encrypted ") << "demo budget file \""
                << QDir::toNativeSeparators(path) << "\": " << counts.transactions << " transactions";
    if (counts.firstDate.isValid())
        streams.out << " from " << Dates::toIso(counts.firstDate) << " to " << Dates::toIso(counts.lastDate);
    streams.out << ", " << counts.categories << " categories, " << counts.schedules << " schedules.\n";
    return ExitOk;
}
