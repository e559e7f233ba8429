#pragma once

#include <QString>

// The program's version, carried by the error report and by every web address the Help menu opens.
inline QString ProgramVersion() {
    return QStringLiteral("1.5.1");
}
