#pragma once

#include <QDate>
#include <QDateTime>

// "Today" and "now" for the whole program. Tests set a fixed moment; nothing else reads the system clock.
class Clock {
public:
    static QDate today() { return now().date(); }
    static QDateTime now() { return s_fixed.isValid() ? s_fixed : QDateTime::currentDateTime(); }
    static void setFixed(const QDateTime& moment) { s_fixed = moment; }
    static void reset() { s_fixed = QDateTime(); }

private:
    static inline QDateTime s_fixed;
};
