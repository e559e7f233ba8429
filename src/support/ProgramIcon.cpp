/*
 * Returns the program's icon, loaded from an SVG file compiled into the Qt resources.
 */
#include "support/ProgramIcon.h"

#include <QString>

QIcon ProgramIcon() {
    return QIcon(QStringLiteral(":/icons/tallyvine.svg"));
}
