#include "CliCommands.h"

#include "data/Connection.h"
#include "schema/ApplicationSchema.h"
#include "schema/SQLiteDBSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString Usage = QStringLiteral("usage: tallyvine-cli create BUDGET [--password-stdin]");

// The first line of standard input without its line break.
QString readPasswordLine() {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return QString();
    QByteArray line = input.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

int runCreate(const QStringList& arguments, CliStreams& streams) {
    QString path;
    bool passwordFromStdin = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--password-stdin")) {
            passwordFromStdin = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            streams.err << "tallyvine-cli create: unknown option \"" << argument << "\"; " << Usage << '\n';
            return ExitUsage;
        } else if (path.isEmpty()) {
            path = argument;
        } else {
            streams.err << "tallyvine-cli create: more than one BUDGET given; " << Usage << '\n';
            return ExitUsage;
        }
    }
    if (path.isEmpty()) {
        streams.err << "tallyvine-cli create: missing BUDGET; " << Usage << '\n';
        return ExitUsage;
    }
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        streams.err << "tallyvine-cli create: \"" << shown << "\" already exists; nothing was changed.\n";
        return ExitFailed;
    }

    const QString password = passwordFromStdin ? readPasswordLine() : QString();
    try {
        Connection::createEmpty(path, password);
    } catch (const DbError& error) {
        streams.err << "tallyvine-cli create: " << error.message() << '\n';
        return ExitFailed;
    }
    try {
        Connection connection;
        connection.open(path, password);
        const TApplicationSchema expected;
        TSQLiteDBSchema(connection).Upgrade(expected);
    } catch (const DbError& error) {
        // The file is ours and half made: leave nothing behind.
        QFile::remove(path);
        streams.err << "tallyvine-cli create: " << error.message() << '\n';
        return ExitFailed;
    }
    streams.out << "Created " << (password.isEmpty() ? "" : "encrypted ") << "budget file \"" << shown << "\".\n";
    return ExitOk;
}
