/*
 * Text without a scheme counts as a local file, relative to the current folder.
 */
#include "support/ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

bool ShellOpen(const QString& target) {
    const QUrl url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}
