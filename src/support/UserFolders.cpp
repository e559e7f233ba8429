/*
 * Asks QStandardPaths for the user's writable folders and gives Documents a trailing '/' so file
 * names can be appended directly.
 */
#include "support/UserFolders.h"

QString SpecialFolderPath(QStandardPaths::StandardLocation folder) {
    return QStandardPaths::writableLocation(folder);
}

QString DocumentsFolder() {
    QString path = SpecialFolderPath(QStandardPaths::DocumentsLocation);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
