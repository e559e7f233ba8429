/*
 * Builds the layout every budget file is expected to have: four tables, each with its fields in
 * order and its indexes. Each table begins with a Counter field, which declaredType turns into the
 * autoincrement primary key, so the key is always the first column. Text fields carry a length
 * that the upgrade compares, and Money fields are declared MONEY. BudgetFileOwner builds a fresh
 * schema and copies from it the table names and each table's column names, both in declared order,
 * to describe what a budget file looks like.
 */
#include "schema/ApplicationSchema.h"

TApplicationSchema::TApplicationSchema() {
    auto categories = std::make_unique<TTableStructure>();
    categories->Name = QStringLiteral("categories");
    // A Counter becomes "INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT".
    categories->AddField(QStringLiteral("catid"), FieldKind::Counter);
    // The length is part of the check: if a file holds TEXT(30) here, the upgrade sees a different
    // size and rebuilds the column as TEXT(31).
    categories->AddField(QStringLiteral("name"), FieldKind::Text, 31);
    categories->AddField(QStringLiteral("typeid"), FieldKind::TinyInt);
    categories->AddField(QStringLiteral("color"), FieldKind::Text, 15);
    categories->AddField(QStringLiteral("backcolor"), FieldKind::Text, 15);
    AddTable(std::move(categories));

    auto schedule = std::make_unique<TTableStructure>();
    schedule->Name = QStringLiteral("schedule");
    schedule->AddField(QStringLiteral("atid"), FieldKind::Counter);
    schedule->AddField(QStringLiteral("tnext"), FieldKind::DateTime);
    schedule->AddField(QStringLiteral("tend"), FieldKind::DateTime);
    schedule->AddField(QStringLiteral("stype"), FieldKind::TinyInt);
    // Money columns are declared MONEY; the upgrade treats a floating or decimal column as a
    // different kind and rebuilds it.
    schedule->AddField(QStringLiteral("inflow"), FieldKind::Money);
    schedule->AddField(QStringLiteral("outflow"), FieldKind::Money);
    schedule->AddField(QStringLiteral("catid"), FieldKind::Integer);
    schedule->AddField(QStringLiteral("typeid"), FieldKind::TinyInt);
    schedule->AddField(QStringLiteral("notes"), FieldKind::Text, 50);
    schedule->AddField(QStringLiteral("hold"), FieldKind::TinyInt);
    AddTable(std::move(schedule));

    // Index names share one name space per file in the engine; these are unique across all tables.
    auto transactions = std::make_unique<TTableStructure>();
    transactions->Name = QStringLiteral("transactions");
    transactions->AddField(QStringLiteral("tid"), FieldKind::Counter);
    transactions->AddField(QStringLiteral("tdate"), FieldKind::DateTime);
    transactions->AddField(QStringLiteral("inflow"), FieldKind::Money);
    transactions->AddField(QStringLiteral("outflow"), FieldKind::Money);
    transactions->AddField(QStringLiteral("catid"), FieldKind::Integer);
    transactions->AddField(QStringLiteral("typeid"), FieldKind::TinyInt);
    transactions->AddField(QStringLiteral("atid"), FieldKind::Integer);
    transactions->AddField(QStringLiteral("notes"), FieldKind::Text, 51);
    transactions->AddField(QStringLiteral("reference"), FieldKind::Text, 63);
    transactions->AddField(QStringLiteral("account"), FieldKind::Text, 24);
    // Each index takes the name of its single column, e.g. index "tdate" on (tdate); the names are
    // lower case, like the names and columns ReadIndexes returns, so a matching index in a file
    // compares equal.
    for (const char* column : {"tdate", "catid", "typeid", "atid", "reference"})
        transactions->AddIndex(QString::fromLatin1(column), QString::fromLatin1(column));
    AddTable(std::move(transactions));

    auto catimle = std::make_unique<TTableStructure>();
    catimle->Name = QStringLiteral("catimle");
    catimle->AddField(QStringLiteral("cilid"), FieldKind::Counter);
    catimle->AddField(QStringLiteral("patterntype"), FieldKind::TinyInt);
    catimle->AddField(QStringLiteral("pattern"), FieldKind::Text, 51);
    catimle->AddField(QStringLiteral("catid"), FieldKind::Integer);
    catimle->AddField(QStringLiteral("vorder"), FieldKind::Integer);
    // The name "vorder" is used by no index of the other tables, which keeps it unique within the
    // file.
    catimle->AddIndex(QStringLiteral("vorder"), QStringLiteral("vorder"));
    AddTable(std::move(catimle));
}

FileOwner BudgetFileOwner() {
    // A new schema is built on each call; nothing is cached between calls.
    const TApplicationSchema schema;
    FileOwner owner;
    owner.applicationId = BudgetApplicationId;
    // Names and column lists are appended in the same pass, so owner.columns[t] always belongs to
    // owner.tables[t].
    for (int t = 0; t < schema.Tables.Count(); ++t) {
        const TTableStructure& table = *schema.Tables.Objects(t);
        owner.tables.append(table.Name);
        QStringList columns;
        for (int f = 0; f < table.Fields.Count(); ++f)
            columns.append(table.Fields.Objects(f)->Name);
        owner.columns.push_back(columns);
    }
    return owner;
}
