#include "data/TransactionStore.h"

#include "text/SearchRules.h"
#include "data/Tdm.h"
#include "model/Money.h"

#include <optional>

namespace {

const char* const PeriodTransactionsSql = "select t.*, c.name from transactions t left join categories c on "
                                          "c.catid=t.catid where tdate >= :from_date and tdate < :to_date\r\n"
                                          "order by tdate";

std::optional<double> amountOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.value<Money>().toDouble();
}

} // namespace

TransactionStore::TransactionStore(Tdm& dm)
    : m_dm(dm) {
    quTransactions.setFields(TransactionFields());
    quTransactions.setKeyField(QStringLiteral("tid"));
    // The parameters exist from the start; the connection is bound on first use, once the module is built.
    quTransactions.setQuery(nullptr, QString::fromLatin1(PeriodTransactionsSql));

    QVector<DatasetField> fields = TransactionFields();
    for (DatasetField& field : fields) {
        if (field.name == QLatin1String("typeid"))
            field.text([](const Dataset&, int, const QVariant& value) {
                return value.isValid() ? TransactionTypeText(value.toInt()) : QString();
            });
    }
    tmTransactions.setFields(fields);
    tmTransactions.setFilter(
        [this](const Dataset& dataset, int sourceRow) { return tmTransactionsFilterRecord(dataset, sourceRow); });
}

TransactionStore::~TransactionStore() = default;

QString TransactionStore::TransactionTypeText(int typeId) {
    switch (typeId) {
    case 1:
        return QStringLiteral("Expense");
    case 2:
        return QStringLiteral("Income");
    default:
        return QString();
    }
}

QVector<DatasetField> TransactionStore::TransactionFields() {
    return {
        DatasetField(QStringLiteral("tid"), FieldType::Integer),
        DatasetField(QStringLiteral("tdate"), FieldType::Date, QStringLiteral("Date")).width(10),
        DatasetField(QStringLiteral("name"), FieldType::Text, QStringLiteral("Category")),
        DatasetField(QStringLiteral("notes"), FieldType::Text, QStringLiteral("Notes")),
        DatasetField(QStringLiteral("inflow"), FieldType::Money, QStringLiteral("In")),
        DatasetField(QStringLiteral("outflow"), FieldType::Money, QStringLiteral("Out")),
        DatasetField(QStringLiteral("atid"), FieldType::Integer),
        DatasetField(QStringLiteral("catid"), FieldType::Integer),
        DatasetField(QStringLiteral("typeid"), FieldType::Integer),
        DatasetField(QStringLiteral("reference"), FieldType::Text),
    };
}

void TransactionStore::PrepareTransactionsQuery() {
    Connection* connection = &m_dm.connection();
    if (quTransactions.connection() != connection)
        quTransactions.setQuery(connection, QString::fromLatin1(PeriodTransactionsSql));
}

void TransactionStore::SetSearchFilter(int index, const QString& text) {
    if (index < 0 || index >= int(SearchTexts.size()))
        return;
    SearchTexts[size_t(index)] = NormalizeSearchText(text);
    Dataset* lists[] = {&tmTransactions, &m_dm.quCategories, &m_dm.quTransCat, &m_dm.quSchedule};
    ApplySearchFilter(*lists[index], SearchTexts[size_t(index)]);
}

void TransactionStore::ApplySearchFilter(Dataset& dataset, const QString& text) {
    DatasetSuspender suspended(dataset);
    dataset.setFiltered(false);
    if (!text.isEmpty())
        dataset.setFiltered(true);
}

bool TransactionStore::tmTransactionsFilterRecord(const Dataset& dataset, int sourceRow) const {
    return MatchesSearch(SearchTexts[0], dataset.sourceValue(sourceRow, QStringLiteral("name")).toString(),
                         dataset.sourceValue(sourceRow, QStringLiteral("notes")).toString(),
                         amountOf(dataset.sourceValue(sourceRow, QStringLiteral("inflow"))),
                         amountOf(dataset.sourceValue(sourceRow, QStringLiteral("outflow"))));
}
