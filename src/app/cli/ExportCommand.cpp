#include "CliCommands.h"

#include "data/TransactionExport.h"
#include "db/Connection.h"
#include "NewBudgetFile.h"
#include "schema/ApplicationSchema.h"

#include <QDir>

#include <optional>

namespace {

const QString Usage = QStringLiteral(
    "usage: tallyvine-cli export BUDGET [--format ledger|csv] [--from DATE] [--to DATE] [--password-stdin]");
const QString Prefix = QStringLiteral("tallyvine-cli export: ");

struct ExportArguments {
    QString path;
    ExportFormat format = ExportFormat::Journal;
    QDate from;
    QDate to;
    bool passwordFromStdin = false;
};

// A whole day written YYYY-MM-DD, or nothing.
std::optional<QDate> readDate(const QString& text) {
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (text.size() != 10 || !date.isValid())
        return std::nullopt;
    return date;
}

// False after one line on err.
bool readArguments(const QStringList& arguments, ExportArguments& result, CliStreams& streams) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--password-stdin")) {
            result.passwordFromStdin = true;
            continue;
        }
        if (!argument.startsWith(QLatin1String("--"))) {
            if (!result.path.isEmpty()) {
                streams.err << Prefix << "more than one BUDGET given; " << Usage << '\n';
                return false;
            }
            result.path = argument;
            continue;
        }
        // "--name value" or "--name=value".
        const int equals = int(argument.indexOf(QLatin1Char('=')));
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (name != QLatin1String("--format") && name != QLatin1String("--from") && name != QLatin1String("--to")) {
            streams.err << Prefix << "unknown option \"" << argument << "\"; " << Usage << '\n';
            return false;
        }
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments.at(++i);
        } else {
            streams.err << Prefix << name << " needs a value; " << Usage << '\n';
            return false;
        }
        if (name == QLatin1String("--format")) {
            if (value == QLatin1String("ledger")) {
                result.format = ExportFormat::Journal;
            } else if (value == QLatin1String("csv")) {
                result.format = ExportFormat::Csv;
            } else {
                streams.err << Prefix << "--format must be ledger or csv, not \"" << value << "\"\n";
                return false;
            }
            continue;
        }
        const std::optional<QDate> date = readDate(value);
        if (!date) {
            streams.err << Prefix << name << " must be a date written YYYY-MM-DD, not \"" << value << "\"\n";
            return false;
        }
        (name == QLatin1String("--from") ? result.from : result.to) = *date;
    }
    if (result.path.isEmpty()) {
        streams.err << Prefix << "missing BUDGET; " << Usage << '\n';
        return false;
    }
    if (result.from.isValid() && result.to.isValid() && result.from > result.to) {
        streams.err << Prefix << "--from " << result.from.toString(Qt::ISODate) << " is after --to "
                    << result.to.toString(Qt::ISODate) << '\n';
        return false;
    }
    return true;
}

} // namespace

int runExport(const QStringList& arguments, CliStreams& streams) {
    ExportArguments asked;
    if (!readArguments(arguments, asked, streams))
        return ExitUsage;
    const QString password = asked.passwordFromStdin ? readPasswordLine() : QString();
    const QString shown = QDir::toNativeSeparators(asked.path);
    try {
        // Read as it is: exporting never upgrades or otherwise writes the budget.
        Connection connection;
        connection.openReadOnly(asked.path, password, BudgetFileOwner());
        ExportTransactions(connection, asked.format, asked.from, asked.to, streams.out);
    } catch (const PasswordFailure&) {
        streams.err << Prefix << "the password of \"" << shown
                    << "\" is wrong or missing (give it with --password-stdin).\n";
        return ExitFailed;
    } catch (const DbError& error) {
        streams.out.flush();
        streams.err << Prefix << error.message() << "\nThe export of \"" << shown << "\" is incomplete.\n";
        return ExitFailed;
    }
    return ExitOk;
}
