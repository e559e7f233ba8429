#include "app/GuiDialogs.h"
#include "data/Tdm.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "support/SingleInstance.h"
#include "support/TvApplication.h"
#include "ui/TfmMain.h"

#include <exception>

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

    SettingsStore settings(SettingsStore::defaultPath());
    GuiDialogs dialogs;
    Tdm dm(settings, dialogs);
    dialogs.SetDataModule(&dm);

    // Failures before the event loop runs end the program after the user has seen them.
    try {
        // No budget file chosen: the program ends without a message.
        if (!dm.Start())
            return 0;

        TfmMain fmMain(dm);
        dialogs.SetCategoriesChangedHandler([&fmMain] { fmMain.RefillCategoryBox(nullptr, 0); });
        QObject::connect(&instance, &SingleInstance::messageReceived, &fmMain, &TfmMain::BringToFront);
        fmMain.show();
        return app.exec();
    } catch (const DbError& error) {
        TvApplication::ShowFailure(error.message());
    } catch (const std::exception& error) {
        TvApplication::ShowFailure(QString::fromLocal8Bit(error.what()));
    }
    return 1;
}
