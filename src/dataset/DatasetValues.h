#pragma once

#include "dataset/DatasetField.h"

#include <QString>
#include <QVariant>

// Conversion, comparison and default texts of dataset values by field kind.
namespace DatasetValues {

// An invalid QVariant, a null pointer, or a null date.
bool isNull(const QVariant& value);
// The value in the kind's storage type; NULL, a null date and an unconvertible value become NULL.
QVariant convert(FieldType type, const QVariant& value);
// Both values already converted. NULL is less than every value.
int compare(FieldType type, const QVariant& left, const QVariant& right, Qt::CaseSensitivity textCase);
// Money as grids show it (zero blank), dates in the short format, floats with up to 15 digits, NULL empty.
QString defaultText(FieldType type, const QVariant& value);

} // namespace DatasetValues
