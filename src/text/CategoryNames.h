#pragma once

#include <QString>
#include <QVariant>

// How the lists, reports and CSV files name the category of a transaction that has none.

// The name of the entry for no category (catid 0).
QString UnknownCategoryName();

// A transaction without a category (catid 0, NULL or a deleted category's) has a NULL name in the lists, which
// join the categories by catid. It shows as the add panel's "Unknown"; the NULL keeps it apart from a category the
// user named so.
bool IsUncategorized(const QVariant& name);
QString ShownCategoryName(const QVariant& name);

// A totals row of transactions without a category (catid 0, NULL or a deleted category's) has no type. Its name
// shows as the add panel's "Unknown"; the type keeps it apart from a category the user named so.
bool IsUncategorizedTotal(const QVariant& ctypeid);
