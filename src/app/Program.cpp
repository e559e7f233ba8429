#include "app/Program.h"

#include "app/GuiDialogs.h"
#include "data/Tdm.h"
#include "model/Failure.h"
#include "settings/SettingsStore.h"
#include "support/Guarded.h"
#include "support/HTMLHelpViewer.h"
#include "support/MakerSite.h"
#include "support/ProgramIcon.h"
#include "support/SingleInstance.h"
#include "support/TvApplication.h"
#include "mainwindow/TfmMain.h"

#include <exception>

MakerSite ReadMakerSite(const SettingsStore& settings) {
    MakerSite site;
    const QString address = settings.ReadString(QStringLiteral("Support\\WebSite"));
    if (!address.isEmpty())
        site.address = QUrl(address);
    site.supportEmail = settings.ReadString(QStringLiteral("Support\\Email"), site.supportEmail);
    return site;
}

int runProgram(const QString& settingsPath, SingleInstance& instance, const QString& budgetFile) {
    QApplication::setWindowIcon(ProgramIcon());
    // Help is there before the first window, so that F1 works in the start-up dialogs too.
    THTMLHelpViewer helpViewer(qApp->property("helpFile").toString());

    // Failures before the event loop runs, reading the settings file among them, end the program after the
    // user has seen them.
    try {
        SettingsStore settings(settingsPath);
        MakerSite::SetCurrent(ReadMakerSite(settings));
        GuiDialogs dialogs;
        Tdm dm(settings, dialogs);
        dialogs.SetDataModule(&dm);

        // No budget file chosen: the program ends without a message.
        if (!dm.Start(budgetFile))
            return 0;

        TfmMain fmMain(dm);
        dialogs.SetCategoriesChangedHandler([&fmMain] { fmMain.RefillCategoryBox(nullptr, 0); });
        // Queued: the window may ask a question, and a dialog's event loop must not run inside the socket's signal.
        QObject::connect(&instance, &SingleInstance::messageReceived, &fmMain,
                         GuardedSlot(&fmMain, &TfmMain::AnotherStartClick), Qt::QueuedConnection);
        fmMain.show();
        return QApplication::exec();
    } catch (const Failure& error) {
        TvApplication::ShowFailure(error.message());
    } catch (const std::exception& error) {
        TvApplication::ShowFailure(QString::fromLocal8Bit(error.what()));
    }
    return 1;
}
