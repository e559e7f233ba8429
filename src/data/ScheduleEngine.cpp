// The schedules list: its fields and display texts, the kind names and the list refresh.
#include "data/ScheduleEngine.h"

#include "data/DataContext.h"
#include "data/ScheduleKinds.h"
#include "data/TransactionStore.h"
#include "text/Formats.h"
#include "text/CategoryNames.h"
#include "text/SearchRules.h"

namespace {

// The grid shows held schedules with a tick; there is no symbol font here to draw one from a code point.
const QString HoldMark = QString(QChar(0x2713));

QString kindText(const Dataset& dataset, int row, const QVariant& value) {
    // No kind text for a missing or negative stype, or for a row whose atid is not positive.
    if (!value.isValid() || value.toLongLong() < 0 || dataset.value(row, QStringLiteral("atid")).toLongLong() <= 0)
        return QString();
    const int stype = value.toInt();
    const int position = KindToListIndex(stype);
    // An stype with no position in the kind list shows its number, e.g. "Type #42" for 42.
    if (position < 0)
        return QStringLiteral("Type #%1").arg(stype);
    // The global kind names, not the ScheduleEngine member; value() gives an empty string for a
    // position past the list's end.
    return ::ScheduleKindNames().value(position);
}

// A "Random" schedule has no next day, and an ended one (its end before its next day) will have none.
QString nextDayText(const Dataset& dataset, int row, const QVariant& value) {
    if (dataset.value(row, QStringLiteral("stype")).toInt() == RandomScheduleKind)
        return QString();
    const QDate next = value.toDate();
    const QDate end = dataset.value(row, QStringLiteral("tend")).toDate();
    // A schedule whose end date lies before its next day shows no next day; an end equal to it
    // still shows the date.
    if (end.isValid() && end < next)
        return QString();
    return Formats::formatDate(next);
}

QString holdText(const Dataset&, int, const QVariant& value) {
    // Any positive hold shows the tick; 0, a negative value or NULL shows nothing.
    return value.isValid() && value.toLongLong() > 0 ? HoldMark : QString();
}

// A NULL amount is never compared.
bool amountStartsWith(const QVariant& amount, const QString& number) {
    // The amount is formatted plain and compared as text, so the search number matches the start
    // of the amount as it is printed in that format.
    return amount.isValid() &&
           Formats::formatAmount(amount.value<Money>(), Formats::AmountFormat::Plain).startsWith(number);
}

QVector<DatasetField> scheduleFields() {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    QVector<DatasetField> fields;
    // atid and catid are declared without a caption; atid is the key field used by locate in
    // RefreshScheduleList.
    fields << DatasetField(QStringLiteral("atid"), FieldType::Integer);
    fields << DatasetField(QStringLiteral("typeid"), FieldType::Integer, QStringLiteral("Type"))
                  .aligned(left)
                  .text([](const Dataset&, int, const QVariant& value) {
                      // A NULL type shows empty rather than the text of type 0.
                      return value.isValid() ? TransactionStore::TransactionTypeText(value.toInt()) : QString();
                  });
    fields << DatasetField(QStringLiteral("name"), FieldType::Text, QStringLiteral("Category"))
                  .width(15)
                  .text([](const Dataset&, int, const QVariant& name) { return ShownCategoryName(name); });
    fields << DatasetField(QStringLiteral("stype"), FieldType::Integer, QStringLiteral("Schedule"))
                  .aligned(left)
                  .text(kindText);
    fields << DatasetField(QStringLiteral("tnext"), FieldType::Date, QStringLiteral("Next Date"))
                  .width(10)
                  .text(nextDayText);
    fields << DatasetField(QStringLiteral("tend"), FieldType::Date, QStringLiteral("End Date")).width(10);
    fields << DatasetField(QStringLiteral("notes"), FieldType::Text, QStringLiteral("Notes")).width(15);
    fields << DatasetField(QStringLiteral("inflow"), FieldType::Money, QStringLiteral("In")).width(10);
    fields << DatasetField(QStringLiteral("outflow"), FieldType::Money, QStringLiteral("Out")).width(10);
    fields << DatasetField(QStringLiteral("catid"), FieldType::Integer);
    fields << DatasetField(QStringLiteral("hold"), FieldType::Integer).text(holdText);
    return fields;
}

} // namespace

ScheduleEngine::ScheduleEngine(DataContext& context, CategoryStore& categories, TransactionStore& transactions)
    : m_ctx(context)
    , m_categories(categories)
    , m_transactions(transactions) {
    quSchedule.setFields(scheduleFields());
    quSchedule.setKeyField(QStringLiteral("atid"));
    // The filter reads the current search text on every call, so a changed search takes effect
    // whenever the dataset refilters its rows.
    quSchedule.setFilter(
        [this](const Dataset& dataset, int sourceRow) { return quScheduleFilterRecord(dataset, sourceRow); });
}

ScheduleEngine::~ScheduleEngine() = default;

void ScheduleEngine::LoadScheduleKindNames() {
    ScheduleKindNames.clear();
    // Copies the kind names from the global list, replacing whatever the member held.
    ScheduleKindNames << ::ScheduleKindNames();
}

void ScheduleEngine::prepareScheduleQuery() {
    // The connection lives as long as the module; the query is bound to it on first use.
    if (quSchedule.connection() == &m_ctx.connection())
        return;
    quSchedule.setQuery(&m_ctx.connection(),
                        QStringLiteral("select s.*, c.name from schedule s left join categories c on c.catid=s.catid"));
}

void ScheduleEngine::RefreshScheduleList(int atid) {
    if (!m_ctx.IsConnected())
        return;
    prepareScheduleQuery();
    DatasetSuspender suspended(quSchedule);
    // On first open there is no current row to keep, so the list is opened and left at its first
    // row.
    if (!quSchedule.isOpen()) {
        quSchedule.open();
        return;
    }
    if (atid == 0)
        atid = quSchedule.value(QStringLiteral("atid")).toInt();
    quSchedule.requery();
    if (atid >= 0)
        quSchedule.locate(QStringLiteral("atid"), atid);
}

bool ScheduleEngine::quScheduleFilterRecord(const Dataset& dataset, int sourceRow) const {
    const QString& search = m_ctx.SearchText(SearchList::Schedules);
    // An empty search lets every schedule through.
    if (search.isEmpty())
        return true;
    // The category's shown name and the notes are joined with "_@_", so a search matches across
    // them only when it contains that separator itself.
    const QString probe = ShownCategoryName(dataset.sourceValue(sourceRow, QStringLiteral("name"))) +
                          QStringLiteral("_@_") + dataset.sourceValue(sourceRow, QStringLiteral("notes")).toString();
    if (LowerAsciiLetters(probe).contains(search))
        return true;
    const QString number = SearchNumberText(search);
    // A search that is neither found in the texts nor reads as a number matches nothing.
    if (number.isEmpty())
        return false;
    // Either amount starting with the number is enough; a NULL side is skipped by
    // amountStartsWith.
    return amountStartsWith(dataset.sourceValue(sourceRow, QStringLiteral("inflow")), number) ||
           amountStartsWith(dataset.sourceValue(sourceRow, QStringLiteral("outflow")), number);
}
