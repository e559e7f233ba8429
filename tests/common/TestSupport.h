#pragma once

#include <QString>

namespace TestSupport {

// Pins the locale to English (United States) so that number and date texts are predictable, and keeps
// QStandardPaths away from the user's real folders.
void pinEnvironment();

} // namespace TestSupport
