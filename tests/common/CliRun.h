#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the built tallyvine-cli; only tests given TV_CLI_PATH by tests/CMakeLists.txt include this.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs tallyvine-cli in folder with the input on its standard input; exit code -1 when it did not finish.
inline CliRun runCli(const QString& folder, const QStringList& arguments, const QByteArray& input = {},
                     int timeoutMs = 300000) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(TV_CLI_PATH), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
