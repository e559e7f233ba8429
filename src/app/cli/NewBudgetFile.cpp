#include "NewBudgetFile.h"

#include "db/Connection.h"
#include "schema/ApplicationSchema.h"
#include "schema/SQLiteDBSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

QString readPasswordLine() {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return QString();
    QByteArray line = input.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

namespace {

QString prefixOf(const QString& command) {
    return QStringLiteral("tallyvine-cli ") + command + QStringLiteral(": ");
}

} // namespace

bool budgetPathIsFree(const QString& command, const QString& path, CliStreams& streams) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    streams.err << prefixOf(command) << '"' << QDir::toNativeSeparators(path)
                << "\" already exists; nothing was changed.\n";
    return false;
}

int createBudgetFile(const QString& command, const QString& path, const QString& password, Connection& connection,
                     CliStreams& streams) {
    if (!budgetPathIsFree(command, path, streams))
        return ExitFailed;
    const QString prefix = prefixOf(command);
    try {
        Connection::createEmpty(path, password, BudgetApplicationId);
    } catch (const DbError& error) {
        streams.err << prefix << error.message() << '\n';
        return ExitFailed;
    }
    try {
        connection.open(path, password);
        const TApplicationSchema expected;
        TSQLiteDBSchema(connection).Upgrade(expected);
    } catch (const DbError& error) {
        // The file is ours and half made: leave nothing behind.
        connection.close();
        QFile::remove(path);
        streams.err << prefix << error.message() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}
