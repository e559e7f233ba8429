#include "app/Program.h"
#include "settings/SettingsStore.h"
#include "support/BudgetFileArgument.h"
#include "support/SingleInstance.h"
#include "support/TvApplication.h"

#include <QDir>

int main(int argc, char* argv[]) {
    TvApplication app(argc, argv);
    // The name places the settings in ~/.config/tallyvine/. No display name: the desktop would append it to
    // every window title ("Tallyvine - Home — Tallyvine"); each window names the program itself.
    QApplication::setApplicationName(QStringLiteral("tallyvine"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tallyvine"));
    app.setProperty("helpFile", QStringLiteral("tallyvine.chm"));

    // A budget file opened from a file manager is named on the command line; the running instance may have
    // another working folder, so it receives the absolute path.
    const QString budgetFile = BudgetFileArgument(QApplication::arguments(), QDir::currentPath());

    // A second start hands the file to the running instance, which comes to the front, and ends.
    SingleInstance instance;
    QStringList handedOver{QApplication::applicationFilePath()};
    if (!budgetFile.isEmpty())
        handedOver << budgetFile;
    if (instance.sendToRunning(handedOver))
        return 0;
    instance.listen();

    return runProgram(SettingsStore::defaultPath(), instance, budgetFile);
}
