#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

// Where a command writes: results to out, one line per failure to err.
struct CliStreams {
    QTextStream& out;
    QTextStream& err;
};

// Exit codes of tallyvine-cli.
enum CliExit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// One command of tallyvine-cli: "tallyvine-cli <name> <arguments>".
struct CliCommand {
    QString name;
    QString usage;   // the arguments, e.g. "BUDGET [--password-stdin]"
    QString summary; // one line for --help
    std::function<int(const QStringList& arguments, CliStreams& streams)> run;
};

// Every command, in the order --help lists them.
const std::vector<CliCommand>& cliCommands();

// Dispatches the program's arguments (without the program name) to a command.
int runCli(const QStringList& arguments, CliStreams& streams);

// "tallyvine-cli create BUDGET [--password-stdin]".
int runCreate(const QStringList& arguments, CliStreams& streams);

// "tallyvine-cli demo BUDGET [--transactions N] [--years Y] [--seed S] [--password-stdin]".
int runDemo(const QStringList& arguments, CliStreams& streams);

// "tallyvine-cli read-statement FILE [--preset NAME | --map MAP]".
int runReadStatement(const QStringList& arguments, CliStreams& streams);

// "tallyvine-cli import BUDGET FILE [--password-stdin] [--skip-unreadable] [--preset NAME | --map MAP]".
int runImport(const QStringList& arguments, CliStreams& streams);

// "tallyvine-cli backup BUDGET [--password-stdin]".
int runBackup(const QStringList& arguments, CliStreams& streams);

// "tallyvine-cli repair BUDGET OUTPUT [--password-stdin]".
int runRepair(const QStringList& arguments, CliStreams& streams);

// "tallyvine-cli check BUDGET [--password-stdin]".
int runCheck(const QStringList& arguments, CliStreams& streams);

// "tallyvine-cli export BUDGET [--format ledger|csv] [--from DATE] [--to DATE] [--password-stdin]".
int runExport(const QStringList& arguments, CliStreams& streams);

// "tallyvine-cli report transactions|summary BUDGET --month YYYY-MM [--format csv|pdf] [--output FILE]
// [--password-stdin]".
int runReport(const QStringList& arguments, CliStreams& streams);

// "tallyvine-cli forecast BUDGET [--months N] [--format csv|text] [--password-stdin]".
int runForecast(const QStringList& arguments, CliStreams& streams);
