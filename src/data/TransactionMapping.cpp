// Transaction and schedule records to and from dataset rows.
#include "data/TransactionStore.h"

#include "data/CategoryStore.h"
#include "model/Money.h"
#include "model/Records.h"

namespace {

// A null or invalid value reads as zero; a stored Money is taken as it is; anything else goes
// through double, so 12.5 becomes 12.50.
Money amountOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return Money();
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    return Money::fromDouble(value.toDouble());
}

} // namespace

QString TransactionStore::KeyColumnName(const TBaseTransaction& record) {
    // Schedules are keyed by atid and dated by tnext; every other record uses tid and tdate.
    return dynamic_cast<const TSchedule*>(&record) ? QStringLiteral("atid") : QStringLiteral("tid");
}

QString TransactionStore::DateColumnName(const TBaseTransaction& record) {
    return dynamic_cast<const TSchedule*>(&record) ? QStringLiteral("tnext") : QStringLiteral("tdate");
}

bool TransactionStore::ReadBaseTransaction(TBaseTransaction& record, const Dataset* dataset) const {
    if (!dataset)
        return false;
    record.id = dataset->value(KeyColumnName(record)).toInt();
    record.date = dataset->value(DateColumnName(record)).toDate();
    record.typeId = dataset->value(QStringLiteral("typeid")).toInt();

    const Money inflow = amountOf(dataset->value(QStringLiteral("inflow")));
    const Money outflow = amountOf(dataset->value(QStringLiteral("outflow")));
    // Type 1 keeps only the outflow and types 2 and 3 only the inflow. A type 2 row with inflow 50
    // and a stray outflow of 5 therefore reads as inflow 50 and outflow zero.
    switch (record.typeId) {
    case 1:
        record.inflow = Money();
        record.outflow = outflow;
        break;
    case 2:
    case 3:
        record.inflow = inflow;
        record.outflow = Money();
        break;
    default:
        // Imported rows carry type 0: reading them as zero would let an unchanged save wipe the amount.
        record.inflow = inflow;
        record.outflow = outflow;
        break;
    }

    record.catid = dataset->value(QStringLiteral("catid")).toInt();
    record.notes = dataset->value(QStringLiteral("notes")).toString();
    return true;
}

bool TransactionStore::ReadTransaction(TTransaction& record, const Dataset* dataset) const {
    // Unlike ReadBaseTransaction, a null dataset here means the main period list rather than a
    // failure.
    if (!dataset)
        dataset = &tmTransactions;
    ReadBaseTransaction(record, dataset);
    record.atid = dataset->value(QStringLiteral("atid")).toInt();
    record.reference = dataset->value(QStringLiteral("reference")).toString();
    return true;
}

bool TransactionStore::WriteBaseTransaction(const TBaseTransaction& record, Dataset* dataset, bool withName) {
    if (!dataset)
        return false;
    dataset->setValue(DateColumnName(record), record.date);
    dataset->setValue(QStringLiteral("inflow"), QVariant::fromValue(record.inflow));
    dataset->setValue(QStringLiteral("outflow"), QVariant::fromValue(record.outflow));
    dataset->setValue(QStringLiteral("catid"), record.catid);
    dataset->setValue(QStringLiteral("notes"), record.notes);
    dataset->setValue(QStringLiteral("typeid"), record.typeId);
    if (withName) {
        // The category type passed is 0, as AddTransaction also uses; an empty name becomes null,
        // as in a freshly loaded row.
        const QString name = m_categories.CategoryName(0, record.catid);
        dataset->setValue(QStringLiteral("name"), name.isEmpty() ? QVariant() : QVariant(name));
    }
    return true;
}

bool TransactionStore::WriteTransaction(const TTransaction& record, Dataset* dataset, bool withName) {
    if (!WriteBaseTransaction(record, dataset, withName))
        return false;
    // The period copy holds atid but has no reference column in its copied list, so what the
    // reference write does there depends on the dataset.
    dataset->setValue(QStringLiteral("atid"), record.atid);
    dataset->setValue(QStringLiteral("reference"), record.reference);
    return true;
}
