#pragma once

#include <QString>
#include <QStringList>

// The budget file named on a command line (the program's own path first, as QCoreApplication::arguments()
// gives it): the first argument that is not an option, as an absolute path resolved against workingFolder.
// A file manager may also pass a file:// address. Empty when no file is named.
QString BudgetFileArgument(const QStringList& arguments, const QString& workingFolder);
