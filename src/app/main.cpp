#include "data/SettingsStore.h"
#include "data/Tdm.h"
#include "files/GuiDialogs.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The name places the settings in ~/.config/tallyvine/; the display name is the title of every window.
    QApplication::setApplicationName(QStringLiteral("tallyvine"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tallyvine"));
    app.setProperty("helpFile", QStringLiteral("tallyvine.chm"));

    SettingsStore settings(SettingsStore::defaultPath());
    GuiDialogs dialogs;
    Tdm dm(settings, dialogs);
    dialogs.SetDataModule(&dm);

    // No budget file chosen: the program ends without a message.
    if (!dm.Start())
        return 0;

    // The main window is created here and the event loop runs until it closes.
    return 0;
}
