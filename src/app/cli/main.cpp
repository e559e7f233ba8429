#include "CliCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    // Printed reports need fonts, so that command runs a GUI application, on no screen: the command line never
    // opens a window, also where a desktop is running.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("tallyvine"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    CliStreams streams{out, err};
    const int code = runCli(QCoreApplication::arguments().mid(1), streams);
    out.flush();
    err.flush();
    return code;
}
