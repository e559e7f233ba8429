#include "QifDates.h"

#include <QByteArray>
#include <QList>

namespace {

// The number of the digits, -1 when the text is empty, too long or holds another character.
int numberOf(QByteArrayView digits) {
    if (digits.isEmpty() || digits.size() > 4)
        return -1;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isSeparator(char c) {
    return c == '/' || c == '-' || c == '.';
}

} // namespace

QDate QifDate::in(DayMonthOrder order) const {
    if (!parsed)
        return QDate();
    if (yearFirst)
        return QDate(year, first, second);
    return order == DayMonthOrder::DayFirst ? QDate(year, second, first) : QDate(year, first, second);
}

QifDate ReadQifDate(QByteArrayView text) {
    // Quicken pads the numbers with blanks (" 1/ 2' 4").
    QByteArray compact;
    for (const char c : text) {
        if (c != ' ' && c != '\t')
            compact += c;
    }
    QifDate date;
    const qsizetype apostrophe = compact.indexOf('\'');
    const QByteArrayView front = apostrophe >= 0 ? QByteArrayView(compact).first(apostrophe) : QByteArrayView(compact);
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= front.size(); ++i) {
        if (i == front.size() || isSeparator(front[i])) {
            parts << front.sliced(start, i - start);
            start = i + 1;
        }
    }
    if (apostrophe >= 0) {
        const QByteArrayView year = QByteArrayView(compact).sliced(apostrophe + 1);
        if (parts.size() != 2 || year.size() > 2)
            return date;
        date.year = numberOf(year);
        if (date.year < 0)
            return date;
        date.year += 2000;
    } else {
        if (parts.size() != 3)
            return date;
        if (parts[0].size() == 4) {
            date.yearFirst = true;
            parts.append(parts.takeFirst());
        }
        const QByteArrayView year = parts[2];
        date.year = numberOf(year);
        if (date.year < 0 || year.size() == 1 || year.size() == 3)
            return date;
        if (year.size() == 2)
            date.year += date.year < 50 ? 2000 : 1900;
    }
    date.first = numberOf(parts[0]);
    date.second = numberOf(parts[1]);
    date.parsed = date.first >= 0 && date.second >= 0 && parts[0].size() <= 2 && parts[1].size() <= 2;
    return date;
}

DayMonthOrder DetectDayMonthOrder(const std::vector<QifDate>& dates) {
    int dayFirst = 0;
    int monthFirst = 0;
    int total = 0;
    bool matters = false;
    for (const QifDate& date : dates) {
        if (!date.parsed || date.yearFirst)
            continue;
        ++total;
        dayFirst += date.in(DayMonthOrder::DayFirst).isValid() ? 1 : 0;
        monthFirst += date.in(DayMonthOrder::MonthFirst).isValid() ? 1 : 0;
        matters = matters || date.dependsOnOrder();
    }
    if (dayFirst == total && monthFirst == total)
        return matters ? DayMonthOrder::Detect : DayMonthOrder::MonthFirst;
    return dayFirst > monthFirst ? DayMonthOrder::DayFirst : DayMonthOrder::MonthFirst;
}
