/*
 * Sets up the two transaction datasets: quTransactions reads one period's transactions with their
 * category name through a parameterized query keyed by tid, and tmTransactions is the in-memory
 * copy whose typeid column shows as type text and whose record filter matches the shared
 * transactions search text. The search helpers switch a dataset's filtering off and then on inside
 * a suspended scope, so its views see one reset. ApplyOwnSearchFilter instead installs a filter
 * that holds its own normalized text.
 */
#include "data/TransactionStore.h"

#include "data/CategoryStore.h"
#include "data/DataContext.h"
#include "model/Money.h"
#include "text/CategoryNames.h"
#include "text/SearchRules.h"

#include <optional>

namespace {

// The :from_date and :to_date parameters bound a half-open range, so a day equal to to_date is
// left out. The left join keeps transactions whose catid matches no category; their name is then
// NULL.
const char* const PeriodTransactionsSql = "select t.*, c.name from transactions t left join categories c on "
                                          "c.catid=t.catid where tdate >= :from_date and tdate < :to_date\r\n"
                                          "order by tdate";

// An invalid or NULL amount becomes nullopt, so an empty cell reaches MatchesSearch as absent
// rather than as 0. Any other value is read as Money and converted to double.
std::optional<double> amountOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.value<Money>().toDouble();
}

} // namespace

TransactionStore::TransactionStore(DataContext& context, CategoryStore& categories)
    : m_ctx(context)
    , m_categories(categories) {
    quTransactions.setFields(TransactionFields());
    quTransactions.setKeyField(QStringLiteral("tid"));
    quTransactions.setQuery(&m_ctx.connection(), QString::fromLatin1(PeriodTransactionsSql));

    // tmTransactions gets its own copy of the fields, so the type text handler applies only to the
    // copy and quTransactions keeps plain integers.
    QVector<DatasetField> fields = TransactionFields();
    for (DatasetField& field : fields) {
        if (field.name == QLatin1String("typeid"))
            field.text([](const Dataset&, int, const QVariant& value) {
                // An invalid typeid shows as empty text instead of the text for type 0.
                return value.isValid() ? TransactionTypeText(value.toInt()) : QString();
            });
    }
    tmTransactions.setFields(fields);
    // The filter captures this and reads the search text from the context on every call, so a new
    // text takes effect the next time filtering is switched on or refiltered.
    tmTransactions.setFilter(
        [this](const Dataset& dataset, int sourceRow) { return tmTransactionsFilterRecord(dataset, sourceRow); });
}

TransactionStore::~TransactionStore() = default;

QVector<DatasetField> TransactionStore::TransactionFields() {
    const auto nameText = [](const Dataset&, int, const QVariant& name) { return ShownCategoryName(name); };
    return {
        DatasetField(QStringLiteral("tid"), FieldType::Integer),
        DatasetField(QStringLiteral("tdate"), FieldType::Date, QStringLiteral("Date")).width(10),
        DatasetField(QStringLiteral("name"), FieldType::Text, QStringLiteral("Category")).text(nameText),
        DatasetField(QStringLiteral("notes"), FieldType::Text, QStringLiteral("Notes")),
        DatasetField(QStringLiteral("inflow"), FieldType::Money, QStringLiteral("In")),
        DatasetField(QStringLiteral("outflow"), FieldType::Money, QStringLiteral("Out")),
        DatasetField(QStringLiteral("atid"), FieldType::Integer),
        DatasetField(QStringLiteral("catid"), FieldType::Integer),
        DatasetField(QStringLiteral("typeid"), FieldType::Integer),
        DatasetField(QStringLiteral("reference"), FieldType::Text),
    };
}

void TransactionStore::ApplySearchFilter(Dataset& dataset, const QString& text) {
    // While suspended, both switches are gathered into at most one model reset when the suspender
    // resumes.
    DatasetSuspender suspended(dataset);
    // Switching off first makes the switch back on ask the filter again, even when filtering was
    // already on. Empty text leaves filtering off and every row visible.
    dataset.setFiltered(false);
    if (!text.isEmpty())
        dataset.setFiltered(true);
}

QString TransactionStore::ApplyOwnSearchFilter(Dataset& dataset, const QString& text) {
    const QString search = NormalizeSearchText(text);
    // The normalized text is captured by value, so this list keeps matching the text of this call
    // even if the shared search texts change.
    dataset.setFilter([search](const Dataset& rows, int sourceRow) {
        return MatchesSearch(search, ShownCategoryName(rows.sourceValue(sourceRow, QStringLiteral("name"))),
                             rows.sourceValue(sourceRow, QStringLiteral("notes")).toString(),
                             amountOf(rows.sourceValue(sourceRow, QStringLiteral("inflow"))),
                             amountOf(rows.sourceValue(sourceRow, QStringLiteral("outflow"))));
    });
    // The normalized text, not the raw text, decides whether filtering comes on. A text that
    // normalizes to empty therefore shows every row.
    ApplySearchFilter(dataset, search);
    return search;
}

// Reads the transactions search text at each call instead of caching it, so this filter always
// follows the current text in the context.
bool TransactionStore::tmTransactionsFilterRecord(const Dataset& dataset, int sourceRow) const {
    return MatchesSearch(m_ctx.SearchText(SearchList::Transactions),
                         ShownCategoryName(dataset.sourceValue(sourceRow, QStringLiteral("name"))),
                         dataset.sourceValue(sourceRow, QStringLiteral("notes")).toString(),
                         amountOf(dataset.sourceValue(sourceRow, QStringLiteral("inflow"))),
                         amountOf(dataset.sourceValue(sourceRow, QStringLiteral("outflow"))));
}
