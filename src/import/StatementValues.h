#pragma once

#include "model/Money.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>

// The amount of a TRNAMT value: an optional sign ("+" or "-"), digits and at most one decimal separator, the
// point as OFX writes it or the comma some banks write; blanks around it are allowed, thousands separators
// are not. Decimals beyond the fourth are rounded half away from zero. Nothing when it is not such a number.
std::optional<Money> ReadStatementAmount(QByteArrayView text);

// An amount that may group its thousands: "1,234.56", "1.234,56", "1 234,56", "-1,234", "12.5". Where both the
// point and the comma occur, the later one is the decimal separator; one that occurs more than once, or once with
// exactly three digits after it ("1,234"), groups thousands; otherwise it is the decimal separator. Blanks inside
// are ignored. Nothing when it is not such a number.
std::optional<Money> ReadGroupedAmount(QByteArrayView text);

// The day of a DTPOSTED value: year, month and day from its first eight digits (YYYYMMDD); any time and time zone
// after them is ignored. A null date when these are no day ("20230229", "2024-03-05", "202403", empty).
QDate ReadStatementDate(QByteArrayView text);

// NAME and MEMO joined by ": " when both are there, else the one that is.
QString StatementNotes(const QString& name, const QString& memo);
// The same for a name and a memo in UTF-8, made into a string at once.
QString StatementNotes(QByteArrayView name, QByteArrayView memo);
