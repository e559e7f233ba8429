#pragma once

#include <QDate>
#include <QLineEdit>

#include <optional>

class QCalendarWidget;
class QFrame;

// A date box the user types into as into any text box: a date typed whole in the shown form, the locale's short
// form, ISO or with a month name ("12/24/2026", "12/24/26", "2026-12-24", "24 Dec 2026") becomes the box's date
// when the box is left or Enter is pressed, and is then shown in the shown form. Text that names no date (or an
// impossible one such as 31 February) stays in the box, refused with a visible hint, as the amount box refuses
// garbage. Up and Down move the date by a day, Page Up and Page Down by a month; F4 and Alt+Down open a
// calendar.
class DateBox : public QLineEdit {
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);

    // The box's date: the one set or last read; null when the box is empty where that is allowed.
    QDate date() const { return m_date; }
    void setDate(const QDate& date);
    // Lets the box be empty, meaning no date; an empty box shows emptyText in grey.
    void allowEmpty(const QString& emptyText);

    // Reads the typed text into the box's date, or refuses it: the box is marked and takes the focus with its
    // text selected for the correction, and nothing is returned.
    std::optional<QDate> readDate();
    // The last reading refused the text; it stays marked until the text changes.
    bool isRefused() const { return m_refused; }

    QCalendarWidget* calendarWidget() const { return m_calendar; }

Q_SIGNALS:
    // The box's date changed, by typing, stepping, the calendar or setDate.
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<QDate> typedDate() const;
    std::optional<QDate> take();
    void change(const QDate& date);
    void step(int days, int months);
    void showCalendar();
    QString refusalHint() const;

    QDate m_date;
    bool m_emptyAllowed = false;
    bool m_refused = false;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};
