#pragma once

#include "db/DbError.h"

#include <QString>

#include <functional>

class Connection;

// A budget written by a newer version of the program, whose layout this one does not know. It was left unchanged.
class NewerBudget : public DbError {
public:
    using DbError::DbError;
};

// A budget that could not be brought up to this program's layout; it was left as it was, or put back from the backup
// written before the upgrade, as the message says.
class FailedUpgrade : public DbError {
public:
    using DbError::DbError;
};

// The path of the backup written before the budget at path, of the given version, is upgraded.
using UpgradeBackupPath = std::function<QString(const QString& path, int version)>;

// <folder><name of budget without folder and extension><suffix>_version<N>_yyyyMMdd_HHmmss.tvdb: the backup of a
// budget of version N written before its upgrade. An empty folder is the budget's own.
QString UpgradeBackupName(const QString& folder, const QString& budget, const QString& suffix, int version);

// Brings the budget open on connection (for writing, with key) to this program's layout, mark and version.
// A budget of a newer version throws NewerBudget, naming both versions, before anything is written. When anything
// must change in a budget that holds tables, a checked backup of it is written first to backupPath (with the file's
// version in its name); the change then runs in one SQL transaction, after which the engine's check and the rows of
// every table are compared with before. A failure rolls the change back, puts the backup in place of the budget
// (closing the connection) and throws FailedUpgrade saying so; a backup that cannot be written throws FailedUpgrade
// with the budget unchanged. Returns the backup's path; empty when none was written.
QString UpgradeBudget(Connection& connection, const QString& key, const UpgradeBackupPath& backupPath);

// Tests only: called before every statement of an upgrade; returning true makes that statement fail.
using UpgradeFailureHook = std::function<bool(const QString& statement)>;
void SetUpgradeFailureHook(UpgradeFailureHook hook);
