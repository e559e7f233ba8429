/*
 * Finds the budget file on a command line by skipping the program's own path and every empty or
 * dash-led argument, and turns a file: address into a local path.
 */
#include "support/BudgetFileArgument.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString BudgetFileArgument(const QStringList& arguments, const QString& workingFolder) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        // An address that yields no local path is skipped, and the search goes on to the next
        // argument.
        const QString path =
            argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive) ? QUrl(argument).toLocalFile() : argument;
        if (path.isEmpty())
            continue;
        return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
    }
    return QString();
}
