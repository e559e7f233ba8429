#include "app/Program.h"

#include "app/GuiDialogs.h"
#include "data/Tdm.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "support/SingleInstance.h"
#include "support/TvApplication.h"
#include "ui/TfmMain.h"

#include <exception>

int runProgram(const QString& settingsPath, SingleInstance& instance) {
    // Failures before the event loop runs, reading the settings file among them, end the program after the
    // user has seen them.
    try {
        SettingsStore settings(settingsPath);
        GuiDialogs dialogs;
        Tdm dm(settings, dialogs);
        dialogs.SetDataModule(&dm);

        // No budget file chosen: the program ends without a message.
        if (!dm.Start())
            return 0;

        TfmMain fmMain(dm);
        dialogs.SetCategoriesChangedHandler([&fmMain] { fmMain.RefillCategoryBox(nullptr, 0); });
        QObject::connect(&instance, &SingleInstance::messageReceived, &fmMain, &TfmMain::BringToFront);
        fmMain.show();
        return QApplication::exec();
    } catch (const DbError& error) {
        TvApplication::ShowFailure(error.message());
    } catch (const std::exception& error) {
        TvApplication::ShowFailure(QString::fromLocal8Bit(error.what()));
    }
    return 1;
}
