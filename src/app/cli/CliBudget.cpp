#include "CliBudget.h"

#include "filecheck/SafeUpgrade.h"
#include "schema/ApplicationSchema.h"

CliBudget::CliBudget(const QString& path, const QString& password)
    : m_settings(m_settingsFolder.filePath(QStringLiteral("tallyvine.ini")))
    , m_context(m_settings, m_dialogs)
    , m_categories(m_context)
    , m_imports(m_context, m_categories) {
    Connection& connection = m_context.connection();
    connection.open(path, password, BudgetFileOwner(), false);
    // The check before the first change opens the file once more, with the same password.
    m_context.FilePassword = password;
    // The backup before an upgrade goes beside the budget, where the program puts backups unless told otherwise.
    UpgradeBudget(connection, password, [](const QString& budget, int version) {
        return UpgradeBackupName(QString(), budget, QStringLiteral("_backup"), version);
    });
    m_categories.RebuildCategoryLists();
    m_imports.LoadImportPatterns();
}
