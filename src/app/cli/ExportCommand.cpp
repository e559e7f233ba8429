/*
 * Runs the export command. It checks the format and the optional date range, opens the budget
 * read-only with its password, and has ExportTransactions write the transactions as ledger or CSV
 * to out. Argument errors end with ExitUsage; a wrong password or a database error ends with
 * ExitFailed after one message on err.
 */
#include "CliCommands.h"

#include "CliArguments.h"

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

// from and to stay invalid QDates when their option is absent, and they are passed on to
// ExportTransactions that way.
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
    // The length check refuses any text that is not exactly ten characters long, e.g. "2024-3-5"
    // (eight characters) fails whether or not Qt would parse it.
    if (text.size() != 10 || !date.isValid())
        return std::nullopt;
    return date;
}

// False after one line on err.
bool readArguments(const QStringList& arguments, ExportArguments& result, CliStreams& streams) {
    CliArguments asked(QStringLiteral("export"), Usage, streams);
    if (!asked.read(arguments, {QStringLiteral("--password-stdin")},
                    {QStringLiteral("--format"), QStringLiteral("--from"), QStringLiteral("--to")}) ||
        !asked.one(QStringLiteral("BUDGET"), result.path))
        return false;
    result.passwordFromStdin = asked.has(QStringLiteral("--password-stdin"));
    if (const std::optional<QString> format = asked.value(QStringLiteral("--format"))) {
        // "ledger" selects the Journal format, which is also the default when --format is absent.
        if (*format == QLatin1String("ledger"))
            result.format = ExportFormat::Journal;
        else if (*format == QLatin1String("csv"))
            result.format = ExportFormat::Csv;
        else
            return asked.valueError(QStringLiteral("--format must be ledger or csv, not \"%1\"").arg(*format));
    }
    for (const QString name : {QStringLiteral("--from"), QStringLiteral("--to")}) {
        const std::optional<QString> text = asked.value(name);
        if (!text)
            continue;
        const std::optional<QDate> date = readDate(*text);
        if (!date)
            return asked.valueError(
                QStringLiteral("%1 must be a date written YYYY-MM-DD, not \"%2\"").arg(name, *text));
        (name == QLatin1String("--from") ? result.from : result.to) = *date;
    }
    // This is checked only when both ends are given: --from 2024-03-01 --to 2024-02-01 is a usage
    // error, while equal dates pass.
    if (result.from.isValid() && result.to.isValid() && result.from > result.to)
        return asked.valueError(QStringLiteral("--from %1 is after --to %2")
                                    .arg(result.from.toString(Qt::ISODate), result.to.toString(Qt::ISODate)));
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
        // Any part of the export already written is flushed to out first, so it comes before the
        // notice that the export is incomplete.
        streams.out.flush();
        streams.err << Prefix << error.message() << "\nThe export of \"" << shown << "\" is incomplete.\n";
        return ExitFailed;
    }
    return ExitOk;
}
