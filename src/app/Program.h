#pragma once

#include <QString>

class SettingsStore;
class SingleInstance;
struct MakerSite;

// The program once its application object runs and it is the one running instance: reads the settings file at
// settingsPath, chooses and opens the budget file (budgetFile when one is named, registered if it is new) with
// the real dialogs, shows the main window and runs the event loop. Returns the exit code: 0 when no budget file
// was chosen or the main window was closed, 1 after a failure before the event loop (a settings file that cannot
// be read included), which the user has been shown.
int runProgram(const QString& settingsPath, SingleInstance& instance, const QString& budgetFile = QString());

// The maker's web site and support address of the settings "Support\WebSite" and "Support\Email", the
// defaults where they are not set.
MakerSite ReadMakerSite(const SettingsStore& settings);
