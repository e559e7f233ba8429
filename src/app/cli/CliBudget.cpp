#include "CliBudget.h"

#include "schema/ApplicationSchema.h"
#include "schema/SQLiteDBSchema.h"

CliBudget::CliBudget(const QString& path, const QString& password)
    : m_settings(m_settingsFolder.filePath(QStringLiteral("tallyvine.ini")))
    , m_context(m_settings, m_dialogs)
    , m_categories(m_context)
    , m_imports(m_context, m_categories) {
    Connection& connection = m_context.connection();
    connection.open(path, password, BudgetFileOwner(), false);
    const TApplicationSchema expected;
    TSQLiteDBSchema(connection).Upgrade(expected);
    if (connection.applicationId() != BudgetApplicationId)
        connection.setApplicationId(BudgetApplicationId);
    m_categories.RebuildCategoryLists();
    m_imports.LoadImportPatterns();
}
