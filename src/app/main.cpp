#include "app/Program.h"
#include "settings/SettingsStore.h"
#include "support/SingleInstance.h"
#include "support/TvApplication.h"

int main(int argc, char* argv[]) {
    TvApplication app(argc, argv);
    // The name places the settings in ~/.config/tallyvine/. No display name: the desktop would append it to
    // every window title ("Tallyvine - Home — Tallyvine"); each window names the program itself.
    QApplication::setApplicationName(QStringLiteral("tallyvine"));
    app.setProperty("helpFile", QStringLiteral("tallyvine.chm"));

    // A second start hands its command line to the running instance, which comes to the front, and ends.
    SingleInstance instance;
    if (instance.sendToRunning(QApplication::arguments()))
        return 0;
    instance.listen();

    return runProgram(SettingsStore::defaultPath(), instance);
}
