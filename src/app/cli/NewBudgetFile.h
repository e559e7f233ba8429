#pragma once

#include "CliCommands.h"

#include <QString>

class Connection;

// The first line of standard input without its line break.
QString readPasswordLine();

// False, after one line "tallyvine-cli <command>: ... already exists" on err, when something is at path. Checked
// before a password is read, so that nobody types one for nothing.
bool budgetPathIsFree(const QString& command, const QString& path, CliStreams& streams);

// The steps of "create", shared by the commands that make a budget: a new file (never over an existing one)
// with every table of the program, left open in connection. On failure nothing is left behind, one line
// "tallyvine-cli <command>: ..." goes to err and the exit code is returned; ExitOk on success.
int createBudgetFile(const QString& command, const QString& path, const QString& password, Connection& connection,
                     CliStreams& streams);
