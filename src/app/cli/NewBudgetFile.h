#pragma once

#include "db/Connection.h"
#include "CliCommands.h"

#include <QString>

// The first line of standard input without its line break.
QString readPasswordLine();

// False, after one line "tallyvine-cli <command>: ... already exists" on err, when something is at path. Checked
// before a password is read, so that nobody types one for nothing.
bool budgetPathIsFree(const QString& command, const QString& path, CliStreams& streams);

// A budget file that a command makes: built under a temporary name in the folder of its target and renamed to
// the target only when it is complete, so that a run stopped midway leaves the target path free. Whatever was
// not put in place is removed when the object goes.
class NewBudgetFile {
public:
    NewBudgetFile(const QString& command, const QString& target, CliStreams& streams);
    ~NewBudgetFile();
    NewBudgetFile(const NewBudgetFile&) = delete;
    NewBudgetFile& operator=(const NewBudgetFile&) = delete;

    // Creates the file with every table of the program (encrypted when password is not empty) and leaves it open
    // in connection(). False after one line "tallyvine-cli <command>: ..." on err, naming the folder and the
    // reason when the folder is missing or takes no new file.
    bool createEmptyBudget(const QString& password);
    Connection& connection() { return m_connection; }

    // Closes the file and renames it to the target, never over a file that appeared there in the meantime.
    // False after one line on err.
    bool publish();

    // One line "tallyvine-cli <command>: <message>" on err.
    void fail(const QString& message);

private:
    QString m_command;
    QString m_target;
    CliStreams& m_streams;
    QString m_temporary;
    Connection m_connection;
    bool m_published = false;
};
