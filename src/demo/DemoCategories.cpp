/*
 * Inserts the fixed demo categories, one per Role, and records each new row id in its role's slot,
 * so the generators can look categories up by role.
 */
#include "demo/DemoBudgetParts.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "model/Colors.h"
#include "text/ColorText.h"

namespace DemoBudgetParts {

namespace {

struct CategorySeed {
    Role role;
    const char* name;
    int typeId;
    quint32 backColor; // 0x04BBGGRR: the category dialog's pale palette, tag 04 included
};

// A few categories keep the window colour, as a user who never picked one leaves them.
const CategorySeed Seeds[] = {
    {Rent, "Rent", 1, 0x04CCCCFF},
    {Groceries, "Groceries", 1, 0x04CCFFCC},
    {Utilities, "Utilities", 1, 0x0499FFFF},
    {PhoneInternet, "Phone & Internet", 1, 0x04FFCC99},
    {Restaurants, "Restaurants", 1, 0x0499CCFF},
    {Coffee, "Coffee & Snacks", 1, clWindow},
    {Fuel, "Fuel", 1, 0x04FFCCCC},
    {Transport, "Transport", 1, 0x04FFFFCC},
    {Household, "Household", 1, 0x04CCE5FF},
    {Clothing, "Clothing", 1, 0x04FFCCFF},
    {Entertainment, "Entertainment", 1, 0x04E5CCFF},
    {Health, "Health", 1, 0x04CCFFE5},
    {PersonalCare, "Personal Care", 1, clWindow},
    {Gifts, "Gifts", 1, 0x04CCCCFF},
    {Pets, "Pets", 1, clWindow},
    {Kids, "Kids", 1, 0x04FFE5CC},
    {Travel, "Travel", 1, 0x04FFFF99},
    {Insurance, "Insurance", 1, 0x04E5E5E5},
    {Salary, "Salary", 2, 0x0499FF99},
    {Interest, "Interest & Dividends", 2, 0x04CCFFCC},
    {Bonus, "Bonus", 2, clWindow},
    {SideIncome, "Side Income", 2, 0x04FFFFCC},
};
// The assertion checks only the count; the entries of Seeds follow Role's order, so each slot of
// CategoryIds is written once.
static_assert(sizeof(Seeds) / sizeof(Seeds[0]) == RoleCount, "every role has its category");

} // namespace

CategoryIds writeCategories(Connection& connection) {
    // The foreground colour is always NULL; only the background colour is stored, as text from
    // ColorToText.
    Statement insert(connection, QStringLiteral("INSERT INTO categories (name, typeid, color, backcolor) "
                                                "VALUES (:name, :typeid, NULL, :backcolor)"));
    // Value-initialised, so every id starts at 0 before the loop fills it.
    CategoryIds ids{};
    for (const CategorySeed& seed : Seeds) {
        // The previous exec finished its run, so this first bind resets the statement and one
        // prepared insert serves every seed.
        insert.bindText(QStringLiteral("name"), QString::fromUtf8(seed.name));
        insert.bindInt(QStringLiteral("typeid"), seed.typeId);
        insert.bindText(QStringLiteral("backcolor"), ColorToText(seed.backColor));
        insert.exec();
        // The id is read right after exec, before the next insert replaces it.
        ids[seed.role] = int(connection.lastInsertId());
    }
    return ids;
}

} // namespace DemoBudgetParts
