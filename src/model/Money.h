#pragma once

#include <QMetaType>
#include <QtGlobal>

#include <cmath>

// An exact amount of money: a 64-bit count of ten-thousandths (12.50 is 125000). Records, the database and every
// sum carry amounts as Money, so totals never drift; a double appears only where a box shows or takes an amount.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { return Money(units); }
    // Rounds to the nearest ten-thousandth, halves away from zero.
    static Money fromDouble(double amount) { return Money(static_cast<qint64>(std::llround(amount * Scale))); }

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return static_cast<double>(m_units) / Scale; }
    constexpr bool isZero() const { return m_units == 0; }

    constexpr Money operator+(Money other) const { return Money(m_units + other.m_units); }
    constexpr Money operator-(Money other) const { return Money(m_units - other.m_units); }
    constexpr Money operator-() const { return Money(-m_units); }
    Money& operator+=(Money other) {
        m_units += other.m_units;
        return *this;
    }
    Money& operator-=(Money other) {
        m_units -= other.m_units;
        return *this;
    }
    constexpr bool operator==(Money other) const { return m_units == other.m_units; }
    constexpr bool operator!=(Money other) const { return m_units != other.m_units; }
    constexpr bool operator<(Money other) const { return m_units < other.m_units; }
    constexpr bool operator>(Money other) const { return m_units > other.m_units; }
    constexpr bool operator<=(Money other) const { return m_units <= other.m_units; }
    constexpr bool operator>=(Money other) const { return m_units >= other.m_units; }

private:
    constexpr explicit Money(qint64 units)
        : m_units(units) {}
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Money)
