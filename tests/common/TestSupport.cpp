/*
 * Puts process-wide Qt settings into a fixed state for the tests.
 */
#include "TestSupport.h"

#include <QLocale>
#include <QStandardPaths>

namespace TestSupport {

void pinEnvironment() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QStandardPaths::setTestModeEnabled(true);
}

} // namespace TestSupport
