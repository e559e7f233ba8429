#pragma once

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QDate>
#include <QTableView>
#include <QTest>

// The day cell of the calendar's grid showing date: days before the first "1" belong to the month before the
// shown one, days after the second "1" to the month after it.
inline QPoint dayCell(QCalendarWidget* calendar, const QDate& date) {
    auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    const QAbstractItemModel* model = view->model();
    const QDate shown(calendar->yearShown(), calendar->monthShown(), 1);
    int phase = 0;
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const int day = model->data(index).toInt();
            if (day == 1)
                ++phase;
            if (shown.addMonths(phase - 1) == QDate(date.year(), date.month(), 1) && day == date.day())
                return view->visualRect(index).center();
        }
    }
    qFatal("%s is not shown", qPrintable(date.toString(Qt::ISODate)));
    return QPoint();
}

inline QWidget* calendarDays(QCalendarWidget* calendar) {
    return calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))->viewport();
}

inline void clickDay(QCalendarWidget* calendar, const QDate& date) {
    QTest::mouseClick(calendarDays(calendar), Qt::LeftButton, {}, dayCell(calendar, date));
}

// As the window system delivers it: press, release, press, double click, release.
inline void doubleClickDay(QCalendarWidget* calendar, const QDate& date) {
    const QPoint cell = dayCell(calendar, date);
    QWidget* days = calendarDays(calendar);
    QTest::mouseClick(days, Qt::LeftButton, {}, cell);
    QTest::mousePress(days, Qt::LeftButton, {}, cell);
    QTest::mouseDClick(days, Qt::LeftButton, {}, cell);
    QTest::mouseRelease(days, Qt::LeftButton, {}, cell);
}
