#pragma once

#include <QStringList>

class Connection;

// How deep the engine looks: quick_check reads every page and cell, integrity_check also matches every index
// with its table.
enum class CheckDepth { Quick, Full };

// The engine's own check of the connection's file: what it found, nothing when the file is sound (at most a
// hundred findings). Throws DbError when damage stops the check, or when the check is interrupted.
QStringList IntegrityFindings(Connection& connection, CheckDepth depth);
