#pragma once

#include "CrashTrial.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A write path of the command-line tool as the harness runs it: what a trial folder holds before, the call that
// is killed, what the folder and its budgets must show afterwards, and the next run in the folder after which no
// working file may be left.
struct CrashPath {
    QString name;
    std::function<void(const TrialFolder&)> prepare;
    CliCall call;
    // The problems found after the kill (a damaged budget, rows of neither the state before nor after, a backup
    // that does not open); none is a good outcome.
    std::function<QStringList(const TrialFolder&)> check;
    CliCall nextRun;
    // The only files the folder may hold after the next run.
    std::function<bool(const QString& name)> expected;
};

// The budgets every trial starts from, made once in folder.
struct CrashTemplates {
    QString plain;
    QString encrypted;
    QString statement;
};
CrashTemplates MakeCrashTemplates(const QString& folder, int transactions, int entries);

std::vector<CrashPath> CrashPaths(const CrashTemplates& templates, int transactions, int entries);
