#pragma once

#include <QIcon>

// The program's icon, drawn for Tallyvine; the same picture the desktop shows for it once installed.
QIcon ProgramIcon();
