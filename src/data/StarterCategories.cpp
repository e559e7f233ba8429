/*
 * Supplies fifteen starter categories, twelve of type 1 and three of type 2, each with a
 * background colour, and writes them into an open budget's categories table.
 * WriteStarterCategories reuses one prepared INSERT for every entry inside a single SQL
 * transaction, turning each colour into text with ColorToText.
 */
#include "data/StarterCategories.h"

#include "db/Statement.h"
#include "db/TransactionGuard.h"
#include "text/ColorText.h"

QVector<StarterCategory> StarterCategories() {
    // Colours are 0x04BBGGRR: the pale squares of the category dialog, so that editing one shows its square.
    return {
        {QStringLiteral("Rent"), 1, 0x04CCCCFF},          {QStringLiteral("Groceries"), 1, 0x04CCFFCC},
        {QStringLiteral("Utilities"), 1, 0x0499FFFF},     {QStringLiteral("Phone & Internet"), 1, 0x04FFCC99},
        {QStringLiteral("Transport"), 1, 0x04FFFFCC},     {QStringLiteral("Restaurants"), 1, 0x0499CCFF},
        {QStringLiteral("Household"), 1, 0x04CCFFFF},     {QStringLiteral("Clothing"), 1, 0x04FFCCFF},
        {QStringLiteral("Health"), 1, 0x04FFFF99},        {QStringLiteral("Insurance"), 1, 0x04CCCCCC},
        {QStringLiteral("Entertainment"), 1, 0x04FF99CC}, {QStringLiteral("Gifts"), 1, 0x04CC99FF},
        {QStringLiteral("Salary"), 2, 0x0499FF99},        {QStringLiteral("Interest"), 2, 0x04FFCCCC},
        {QStringLiteral("Other Income"), 2, 0x0499FFCC},
    };
}

void WriteStarterCategories(Connection& connection) {
    TransactionGuard transaction(connection);
    Statement insert(connection, QStringLiteral("INSERT INTO categories (name, typeid, backcolor) "
                                                "VALUES (:name, :typeid, :backcolor)"));
    for (const StarterCategory& category : StarterCategories()) {
        insert.bindText(QStringLiteral("name"), category.name);
        insert.bindInt(QStringLiteral("typeid"), category.typeId);
        insert.bindText(QStringLiteral("backcolor"), ColorToText(category.backColor));
        insert.exec();
    }
    // The commit comes only after every insert has run, so a failing insert never reaches it.
    transaction.commit();
}
