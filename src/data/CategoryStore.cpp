/*
 * Sets up the fields of the three datasets and writes categories to the budget file. Each write
 * first checks the connection and runs inside a named history step. The constructor prepares the
 * datasets and puts the extra entries in place, so category boxes have them before any file is
 * open. The destructor clears the lists. After a write, CreateCategory rebuilds the lists,
 * UpdateCategory patches the copy in tbCategories, and DeleteCategory does neither, so the lists
 * keep a deleted record until the next RebuildCategoryLists.
 */
#include "data/CategoryStore.h"

#include "data/CoreDialogs.h"
#include "data/DataContext.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "history/ChangeHistory.h"
#include "model/Colors.h"
#include "text/ColorText.h"
#include "text/Formats.h"

CategoryStore::CategoryStore(DataContext& context)
    : m_ctx(context) {
    setUpDatasets();
    putBackExtraEntries();
}

CategoryStore::~CategoryStore() {
    // The records of AllCategories and the extra entries go with the lists.
    clearCategoryLists();
}

void CategoryStore::setUpDatasets() {
    tbCategories.setFields({
        DatasetField(QStringLiteral("catid"), FieldType::Integer),
        DatasetField(QStringLiteral("name"), FieldType::Text),
        DatasetField(QStringLiteral("typeid"), FieldType::Integer),
        DatasetField(QStringLiteral("color"), FieldType::Text),
        DatasetField(QStringLiteral("backcolor"), FieldType::Text),
    });
    tbCategories.setKeyField(QStringLiteral("catid"));

    // A missing tcount shows as empty text rather than zero.
    const auto count = [](const Dataset&, int, const QVariant& value) {
        return value.isValid() ? Formats::formatCount(value.toDouble()) : QString();
    };
    const auto typeText = [this](const Dataset&, int, const QVariant& value) {
        return quCategoriesctypeidGetText(value);
    };
    // Reads ctypeid from the same row, so the totals row of uncategorized transactions shows
    // "Unknown" rather than its name value.
    const auto nameText = [](const Dataset& dataset, int row, const QVariant& value) {
        return TotalsRowName(dataset.value(row, QStringLiteral("ctypeid")), value);
    };
    quCategories.setFields({
        DatasetField(QStringLiteral("catid"), FieldType::Integer).hidden(),
        DatasetField(QStringLiteral("name"), FieldType::Text, QStringLiteral("Category")).width(50).text(nameText),
        DatasetField(QStringLiteral("ctypeid"), FieldType::Integer).text(typeText),
        DatasetField(QStringLiteral("tcount"), FieldType::Float, QStringLiteral("Count")).text(count),
        DatasetField(QStringLiteral("inflow"), FieldType::Money, QStringLiteral("In")),
        DatasetField(QStringLiteral("outflow"), FieldType::Money, QStringLiteral("Out")),
        DatasetField(QStringLiteral("inflowYTD"), FieldType::Money, QStringLiteral("YTD In")).tagged(YearToDateTag),
        DatasetField(QStringLiteral("outflowYTD"), FieldType::Money, QStringLiteral("YTD Out")).tagged(YearToDateTag),
        DatasetField(QStringLiteral("YTDNet"), FieldType::Money, QStringLiteral("YTD Net")).tagged(YearToDateTag),
    });
    // Ties quCategoriestotalYTD (8) to the field order catid, name, ctypeid, tcount, inflow,
    // outflow, inflowYTD, outflowYTD, YTDNet. Adding a field before YTDNet means changing the
    // constant as well.
    Q_ASSERT(quCategories.field(quCategoriestotalYTD).name == QStringLiteral("YTDNet"));
    quCategories.setKeyField(QStringLiteral("catid"));
    // Each source row passes through quCategoriesFilterRecord, which applies the current search
    // text.
    quCategories.setFilter(
        [this](const Dataset& dataset, int sourceRow) { return quCategoriesFilterRecord(dataset, sourceRow); });

    quTransCat.setFields({
        DatasetField(QStringLiteral("tid"), FieldType::Integer),
        DatasetField(QStringLiteral("tdate"), FieldType::Date, QStringLiteral("Date")).width(10),
        DatasetField(QStringLiteral("notes"), FieldType::Text, QStringLiteral("Notes")).width(50),
        DatasetField(QStringLiteral("inflow"), FieldType::Money, QStringLiteral("In")),
        DatasetField(QStringLiteral("outflow"), FieldType::Money, QStringLiteral("Out")),
        DatasetField(QStringLiteral("atid"), FieldType::Integer),
        DatasetField(QStringLiteral("catid"), FieldType::Integer),
        DatasetField(QStringLiteral("typeid"), FieldType::Integer),
        DatasetField(QStringLiteral("reference"), FieldType::Text),
    });
    quTransCat.setKeyField(QStringLiteral("tid"));
    // Links quTransCat to quCategories by catid, so the detail follows the selected totals row.
    quTransCat.setMaster(&quCategories, QStringLiteral("catid"), QStringLiteral("catid"));
}

int CategoryStore::CreateCategory(int type) {
    // Returns -1 without opening the dialog when the type is 0 or below or no file is connected.
    if (type <= 0 || !m_ctx.IsConnected())
        return -1;
    TCategory category;
    category.typeId = type;
    category.color = clWindowText;
    category.backcolor = clWindow;
    // The dialog edits the local record and also receives AllCategories. A cancelled dialog writes
    // nothing.
    if (!m_ctx.dialogs().EditCategoryDialog(category, AllCategories))
        return -1;

    Connection& connection = m_ctx.connection();
    // The step stays open until the function returns, so it also spans the rebuild.
    const HistoryStep step(m_ctx.history(), QStringLiteral("Add Category"));
    // Only name, typeid and backcolor are written; the text colour is not part of the insert.
    Statement insert(
        connection,
        QStringLiteral("INSERT INTO categories (name, typeid, backcolor) VALUES (:name, :typeid, :backcolor)"));
    insert.bindText(QStringLiteral("name"), category.name);
    insert.bindInt(QStringLiteral("typeid"), category.typeId);
    insert.bindText(QStringLiteral("backcolor"), ColorToText(category.backcolor));
    insert.exec();
    // Read right after the insert, before the rebuild queries the table.
    const int catid = int(connection.lastInsertId());

    // The new category shows in every category box, sorted among the others.
    RebuildCategoryLists();
    return catid;
}

void CategoryStore::UpdateCategory(const TCategory& category) {
    if (!m_ctx.IsConnected())
        return;
    const HistoryStep step(m_ctx.history(), QStringLiteral("Edit Category"));
    // The type is not written, so changing typeId on the record has no effect on the file.
    Statement update(m_ctx.connection(),
                     QStringLiteral("UPDATE categories SET name = :name, backcolor = :backcolor WHERE catid = :catid"));
    const QString backcolor = ColorToText(category.backcolor);
    update.bindText(QStringLiteral("name"), category.name);
    update.bindText(QStringLiteral("backcolor"), backcolor);
    update.bindInt(QStringLiteral("catid"), category.catid);
    // No row changed, which means no category has that catid, so the table copy is left as it is.
    if (update.exec() == 0)
        return;

    // The table's copy follows, so that it matches the file until the next rebuild reads it again.
    const int row = tbCategories.findRow(QStringLiteral("catid"), category.catid);
    if (row >= 0) {
        tbCategories.setValue(row, QStringLiteral("name"), category.name);
        tbCategories.setValue(row, QStringLiteral("backcolor"), backcolor);
    }
}

void CategoryStore::DeleteCategory(int catid) {
    if (!m_ctx.IsConnected())
        return;
    const HistoryStep step(m_ctx.history(), QStringLiteral("Delete Category"));
    Statement remove(m_ctx.connection(), QStringLiteral("DELETE FROM categories WHERE catid = :catid"));
    remove.bindInt(QStringLiteral("catid"), catid);
    // Transactions and schedules that use the catid are not changed.
    remove.exec();
}

namespace {

qint64 countRows(Connection& connection, const QString& sql, int catid) {
    Statement count(connection, sql);
    count.bindInt(QStringLiteral("catid"), catid);
    // A statement that returns no row counts as 0.
    return count.step() ? count.integer(0) : 0;
}

} // namespace

bool CategoryStore::CategoryHasTransactions(int catid) {
    // With no file connected, the answer is false rather than an error.
    if (!m_ctx.IsConnected())
        return false;
    return countRows(m_ctx.connection(),
                     QStringLiteral("SELECT count(*) AS count1 FROM transactions WHERE catid = :catid"), catid) > 0;
}

bool CategoryStore::CategoryHasSchedules(int catid) {
    if (!m_ctx.IsConnected())
        return false;
    return countRows(m_ctx.connection(), QStringLiteral("SELECT count(*) AS count1 FROM schedule WHERE catid = :catid"),
                     catid) > 0;
}
