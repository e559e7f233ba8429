/*
 * Keeps the table of commands, each with a name, a usage line, a summary and the function that
 * runs it, and sends the first argument to the command of that name with the rest of the
 * arguments. The help list is printed from the same table, so a command entered there appears in
 * --help with no further change. An empty argument list or an unknown name gives ExitUsage after
 * one line on the error stream that points to --help.
 */
#include "CliCommands.h"

namespace {

// The name that every help and error line of this file starts with.
const QString Program = QStringLiteral("tallyvine-cli");

// Each command takes two lines: its name and usage after two spaces, then its summary after six,
// unwrapped however long it is.
void printHelp(QTextStream& out) {
    out << "Usage: " << Program << " COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const CliCommand& command : cliCommands())
        out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary << '\n';
    // --help itself is not in the table, so it is added by hand after the commands.
    out << "\n  --help\n      Show this list.\n";
    // QTextStream holds its text in a buffer; the flush hands the whole list to the device before
    // runCli returns ExitOk.
    out.flush();
}

} // namespace

const std::vector<CliCommand>& cliCommands() {
    // A function-local static, built on the first call and shared afterwards by runCli and
    // printHelp; the order of the entries is the order of --help, and with two entries of one name
    // only the first would ever run.
    static const std::vector<CliCommand> commands = {
        {QStringLiteral("create"), QStringLiteral("BUDGET [--starter-categories] [--password-stdin]"),
         QStringLiteral("Create a new budget file with its tables; with --starter-categories it starts with common "
                        "household categories (expense and income, each with its colour); with --password-stdin the "
                        "first line of standard input is its password (an empty line: no password). Never overwrites "
                        "a file."),
         runCreate},
        {QStringLiteral("demo"), QStringLiteral("BUDGET [--transactions N] [--years Y] [--seed S] [--password-stdin]"),
         QStringLiteral("Create a new budget file as create does and fill it with a made-up household: categories, "
                        "N transactions (default 5000, at most 1000000) ending today, about 100 a month unless "
                        "--years is given, none before 1400, and schedules of every kind. The same seed gives the "
                        "same budget."),
         runDemo},
        {QStringLiteral("read-statement"),
         QStringLiteral("FILE [--day-first|--month-first] [--preset NAME | --map MAP]"),
         QStringLiteral("Read a bank or credit-card statement file (OFX, QFX, QBO, QIF, ISO 20022 CAMT.053 or CSV, "
                        "told by its content) and print its entries as CSV: account, kind, date (YYYY-MM-DD), inflow, "
                        "outflow, notes, reference. A file that cannot be read or holds no statement is an error; so "
                        "is an entry whose date or amount cannot be read, reported with its line after the others "
                        "are printed. A QIF file's dates are read day first or month first as the file shows; where "
                        "every date reads both ways, --day-first or --month-first says which. A CSV file is read "
                        "with the preset saved for its header in the import window, the preset --preset names, or "
                        "the columns --map gives: date=COLUMN,amount=COLUMN,notes=COLUMN+COLUMN,id=COLUMN,"
                        "account=COLUMN, with in=COLUMN,out=COLUMN instead of amount, dc=COLUMN for a debit/credit "
                        "column beside it and dates=dmy|mdy|ymd where the dates read either way (a COLUMN is a "
                        "header name or a number from 1; the rest is told by the file)."),
         runReadStatement},
        {QStringLiteral("import"),
         QStringLiteral("BUDGET FILE [--password-stdin] [--skip-unreadable] [--day-first|--month-first] "
                        "[--preset NAME | --map MAP]"),
         QStringLiteral("Import every entry of the statement FILE (read as read-statement reads it) that no earlier "
                        "import stored into BUDGET, with the category learned patterns propose (else the category of "
                        "that name a QIF entry names), in one transaction; print how many were new, "
                        "already imported and categorised. An entry whose date or amount cannot be read is reported "
                        "with its line, and then nothing is imported; with --skip-unreadable the other entries are."),
         runImport},
        {QStringLiteral("backup"), QStringLiteral("BUDGET [--password-stdin]"),
         QStringLiteral("Back BUDGET up as the program does when it closes a changed budget: into the backup folder "
                        "of the settings file, with the file's password, checked, and kept in the history of its "
                        "registered alias (of its file name when it is not registered); print the backup's path."),
         runBackup},
        {QStringLiteral("check"), QStringLiteral("BUDGET [--password-stdin]"),
         QStringLiteral("Run the engine's integrity check on BUDGET and compare its tables with the program's; print "
                        "what was found and change nothing. The exit status is 0 only for a sound budget."),
         runCheck},
        {QStringLiteral("repair"), QStringLiteral("BUDGET OUTPUT [--password-stdin]"),
         QStringLiteral("Save every row of the damaged BUDGET that can still be read, table by table and row by row, "
                        "skipping the pages that cannot, into the new budget OUTPUT (checked, with the same password), "
                        "and print per table how many rows were saved and which could not be read. BUDGET is only "
                        "read; OUTPUT must not exist."),
         runRepair},
        {QStringLiteral("export"),
         QStringLiteral("BUDGET [--format ledger|csv] [--from DATE] [--to DATE] [--password-stdin]"),
         QStringLiteral("Write the transactions of BUDGET from --from to --to (both days included, YYYY-MM-DD) "
                        "by date to standard output: as a journal hledger and ledger read (the default; accounts "
                        "expenses:CATEGORY and income:CATEGORY against assets:budget) or as CSV. Changes nothing."),
         runExport},
        {QStringLiteral("report"),
         QStringLiteral("transactions|summary BUDGET --month YYYY-MM [--format csv|pdf] [--output FILE] "
                        "[--password-stdin]"),
         QStringLiteral("Write the month's \"Transactions Report\" or \"Monthly Summary by Categories\" as the "
                        "program prints them: CSV (the default; ISO dates, plain decimal amounts) or PDF, to FILE or "
                        "to standard output. The budget is only read."),
         runReport},
        {QStringLiteral("forecast"), QStringLiteral("BUDGET [--months N] [--format csv|text] [--password-stdin]"),
         QStringLiteral("Print the running total ahead from today over N months (1 to 12, default 3): today's "
                        "balance, then every occurrence of the schedules that are not held, in date order (those "
                        "already due count on today), with its schedule, category, signed amount and the balance "
                        "after it; the text form (the default) ends with the lowest point. The budget is only read."),
         runForecast},
    };
    // A reference to the static, so callers never copy the table.
    return commands;
}

// arguments starts with the command name, not the program's; the result is ExitOk, ExitUsage or
// whatever the command returns.
int runCli(const QStringList& arguments, CliStreams& streams) {
    // Nothing to dispatch: the error names the program, not a command, since there is none.
    if (arguments.isEmpty()) {
        streams.err << Program << ": no command given; see " << Program << " --help\n";
        return ExitUsage;
    }
    const QString& name = arguments.first();
    // All three spellings print the same list; anything after them is ignored, so "help import"
    // prints the whole list too.
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        printHelp(streams.out);
        return ExitOk;
    }
    // A plain search through the table; names compare exactly, so "Import" does not find "import".
    for (const CliCommand& command : cliCommands()) {
        // The command sees only what follows its name: for "import B F", the arguments B and F.
        if (command.name == name)
            return command.run(arguments.mid(1), streams);
    }
    // The name is quoted so that an empty or spaced one still shows in the line.
    streams.err << Program << ": unknown command \"" << name << "\"; see " << Program << " --help\n";
    return ExitUsage;
}
