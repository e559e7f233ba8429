#include "CliCommands.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallyvine"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliStreams streams{out, err};
    const int code = runCli(QCoreApplication::arguments().mid(1), streams);
    out.flush();
    err.flush();
    return code;
}
