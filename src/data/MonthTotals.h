#pragma once

class Tdm;

class MonthTotals {
public:
    explicit MonthTotals(Tdm& dm) : m_dm(dm) {}
    virtual ~MonthTotals() = default;
    MonthTotals(const MonthTotals&) = delete;
    MonthTotals& operator=(const MonthTotals&) = delete;

private:
    Tdm& m_dm;
};
