#pragma once

#include <QDate>
#include <QString>

class Dataset;

// True when the dataset has the parameter and its value changed; an equal value is not rewritten.
bool SetDateParam(Dataset& dataset, const QString& name, const QDate& value);
// Sets "from_date" and "to_date" where the dataset has them; true when either changed.
bool SetPeriodParams(Dataset& dataset, const QDate& from, const QDate& to);
