/*
 * Binds a date range to a dataset's from_date and to_date parameters, skipping any name the
 * dataset lacks and reporting whether a value changed.
 */
#include "data/PeriodParams.h"

#include "dataset/Dataset.h"

#include <QVariant>

bool SetDateParam(Dataset& dataset, const QString& name, const QDate& value) {
    if (!dataset.hasParameter(name))
        return false;
    // An invalid date is bound as a null value.
    return dataset.setParameter(name, value.isValid() ? QVariant(value) : QVariant());
}

bool SetPeriodParams(Dataset& dataset, const QDate& from, const QDate& to) {
    const bool fromChanged = SetDateParam(dataset, QStringLiteral("from_date"), from);
    const bool toChanged = SetDateParam(dataset, QStringLiteral("to_date"), to);
    return fromChanged || toChanged;
}
