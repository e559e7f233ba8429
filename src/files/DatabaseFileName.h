#pragma once

#include <QString>

// The name proposed for a new budget file: "tallyvine.tvdb" in the Documents folder, or on adding (mode 2)
// the first of "tallyvine2", "tallyvine3", ... for which neither a .tvdb nor a .mdb file exists there.
// Mode 1 (first run) always proposes the plain name, whether or not it exists.
QString ProposeDatabaseFileName(int mode);
