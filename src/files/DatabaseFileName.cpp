#include "files/DatabaseFileName.h"

#include "support/UserFolders.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Number 1 gives the name with no digit, and 2 and above append the number.
QString candidateBase(const QString& folder, int number) {
    return folder + QStringLiteral("tallyvine") + (number > 1 ? QString::number(number) : QString());
}

} // namespace

QString ProposeDatabaseFileName(int mode) {
    const QString folder = DocumentsFolder();
    int number = 1;
    // When all 999 names are taken, the loop ends at 1000, and that name is proposed without a
    // check.
    for (; number <= 999; ++number) {
        const QString base = candidateBase(folder, number);
        // Mode 1 stops at number 1 before any file is looked at.
        if (mode == 1)
            break;
        if (!QFileInfo::exists(base + QStringLiteral(".tvdb")) && !QFileInfo::exists(base + QStringLiteral(".mdb")))
            break;
        // The folder may be slow (a network share); keep the window responsive between tries.
        QCoreApplication::processEvents();
    }
    return candidateBase(folder, number) + QStringLiteral(".tvdb");
}
