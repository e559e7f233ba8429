#pragma once

#include <QString>

// Asks the desktop to open a web address or a file with its default program. Callers may ignore the answer:
// the desktop tells the user itself when it cannot open the target.
bool ShellOpen(const QString& target);
