#pragma once

#include <QStandardPaths>
#include <QString>

// The path of one of the user's special folders as the desktop reports it; empty when it has none.
QString SpecialFolderPath(QStandardPaths::StandardLocation folder);

// The user's Documents folder with a trailing separator.
QString DocumentsFolder();
