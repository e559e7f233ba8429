#pragma once

#include "model/Money.h"

#include <QString>

#include <optional>

// The search boxes' rule for rows of transactions and schedules, and the category totals' variant of it.
// The search text is expected as NormalizeSearchText gives it.

// Trims blanks and control characters at both ends and lower-cases the letters A to Z only.
QString NormalizeSearchText(const QString& text);

// Lower-cases the letters A to Z only; every other letter, accented ones included, stays as it is.
QString LowerAsciiLetters(const QString& text);

// The search text as a number (the user's decimal point, or '.') in the "0.##" form the amounts are compared
// in; empty when the text is not a number.
QString SearchNumberText(const QString& search);

// A row matches when search is empty; when lower(name + "_@_" + notes) + "_@_" contains it; or when search
// is a number whose "0.##" text starts the "0.##" text of inflow or, failing that, of outflow. A missing
// (null) amount is not compared.
bool MatchesSearch(const QString& search, const QString& name, const QString& notes, std::optional<double> inflow,
                   std::optional<double> outflow);
bool MatchesSearch(const QString& search, const QString& name, const QString& notes, Money inflow, Money outflow);

// The category totals search: the same rule on the category name alone.
bool MatchesCategorySearch(const QString& search, const QString& name, std::optional<double> inflow,
                           std::optional<double> outflow);
bool MatchesCategorySearch(const QString& search, const QString& name, Money inflow, Money outflow);
