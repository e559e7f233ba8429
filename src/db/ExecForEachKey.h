#pragma once

#include <QString>
#include <QVector>

class Connection;
class Statement;

// Runs statement once for every key above 0, bound to the parameter keyParameter, all in one SQL transaction of
// connection: every run or none. The statement's other parameters are bound beforehand. Returns the number of
// rows changed.
int ExecForEachKey(Connection& connection, Statement& statement, const QString& keyParameter, const QVector<int>& keys);
