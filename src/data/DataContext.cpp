#include "data/DataContext.h"

DataContext::DataContext(SettingsStore& settings, CoreDialogs& dialogs)
    : m_settings(settings)
    , m_dialogs(dialogs) {
    m_connection.setChangeListener([this](int rows) {
        if (rows > 0)
            m_modified = true;
    });
    // Every change the user makes opens a step of the history first: none reaches a damaged file.
    m_history.SetChangeGate([this] { CheckBeforeChanging(); });
}
