#include "data/DataContext.h"

DataContext::DataContext(SettingsStore& settings, CoreDialogs& dialogs)
    : m_settings(settings)
    , m_dialogs(dialogs) {
    m_connection.setChangeListener([this](int rows) {
        if (rows > 0)
            m_modified = true;
    });
}
