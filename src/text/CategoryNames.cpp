/*
 * Treats an invalid or null QVariant as no category, for the name and the type column alike, and
 * shows it as "Unknown".
 */
#include "text/CategoryNames.h"

QString UnknownCategoryName() {
    return QStringLiteral("Unknown");
}

bool IsUncategorized(const QVariant& name) {
    return !name.isValid() || name.isNull();
}

QString ShownCategoryName(const QVariant& name) {
    return IsUncategorized(name) ? UnknownCategoryName() : name.toString();
}

bool IsUncategorizedTotal(const QVariant& ctypeid) {
    return !ctypeid.isValid() || ctypeid.isNull();
}
