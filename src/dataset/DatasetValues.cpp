/*
 * Converts, orders and formats dataset values by field kind, with one notion of NULL for every
 * kind. isNull is the shared test. convert brings any input to the storage type that compare and
 * defaultText expect. The dataset's sort and findRow rely on compare's order, in which NULL is
 * lowest.
 */
#include "dataset/DatasetValues.h"

#include "model/Money.h"
#include "text/Formats.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace DatasetValues {

namespace {

// Needs only operator<, so QDate and qint64 compare the same way.
template <class T> int threeWay(const T& left, const T& right) {
    return left < right ? -1 : (right < left ? 1 : 0);
}

bool isMoney(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<Money>();
}

} // namespace

bool isNull(const QVariant& value) {
    // A valid QVariant holding a null QDate or QDateTime still counts as NULL.
    if (!value.isValid() || value.isNull())
        return true;
    const int type = value.metaType().id();
    if (type == QMetaType::QDate)
        return !value.toDate().isValid();
    if (type == QMetaType::QDateTime)
        return !value.toDateTime().isValid();
    return false;
}

QVariant convert(FieldType type, const QVariant& value) {
    if (isNull(value))
        return QVariant();
    bool ok = false;
    switch (type) {
    case FieldType::Integer: {
        // Money is rounded to a whole number, so 12.50 becomes 13. Anything else must convert:
        // text such as "abc" gives NULL, not 0.
        const qint64 number = isMoney(value) ? qRound64(value.value<Money>().toDouble()) : value.toLongLong(&ok);
        if (!isMoney(value) && !ok)
            return QVariant();
        return QVariant(number);
    }
    case FieldType::Float: {
        const double number = isMoney(value) ? value.value<Money>().toDouble() : value.toDouble(&ok);
        if (!isMoney(value) && !ok)
            return QVariant();
        return QVariant(number);
    }
    case FieldType::Money: {
        if (isMoney(value))
            return value;
        // Other values pass through double, so the text "12.34" becomes Money::fromDouble(12.34);
        // text that is no number gives NULL.
        const double amount = value.toDouble(&ok);
        return ok ? QVariant::fromValue(Money::fromDouble(amount)) : QVariant();
    }
    case FieldType::Date: {
        // A QDateTime keeps only its date; anything else goes through toDate.
        const QDate date = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case FieldType::Text:
        return QVariant(value.toString());
    }
    return QVariant();
}

int compare(FieldType type, const QVariant& left, const QVariant& right, Qt::CaseSensitivity textCase) {
    const bool leftNull = isNull(left);
    const bool rightNull = isNull(right);
    // NULL sorts first. A NULL left against 5 gives threeWay(false, true) = -1, and two NULLs give
    // 0.
    if (leftNull || rightNull)
        return threeWay(!leftNull, !rightNull);
    switch (type) {
    case FieldType::Integer:
        return threeWay(left.toLongLong(), right.toLongLong());
    case FieldType::Float:
        return threeWay(left.toDouble(), right.toDouble());
    case FieldType::Money:
        // Money is ordered by its units rather than through double.
        return threeWay(left.value<Money>().units(), right.value<Money>().units());
    case FieldType::Date:
        return threeWay(left.toDate(), right.toDate());
    case FieldType::Text:
        return QString::compare(left.toString(), right.toString(), textCase);
    }
    return 0;
}

QString defaultText(FieldType type, const QVariant& value) {
    if (isNull(value))
        return QString();
    switch (type) {
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    case FieldType::Float: {
        QLocale locale;
        // No group separators, with up to 15 significant digits in the locale's decimal sign, so
        // 1234.5 shows as 1234.5 and not 1,234.5.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    case FieldType::Money:
        return Formats::formatAmount(value.value<Money>(), Formats::AmountFormat::Grid);
    case FieldType::Date:
        return Formats::formatDate(value.toDate());
    case FieldType::Text:
        return value.toString();
    }
    return QString();
}

} // namespace DatasetValues
