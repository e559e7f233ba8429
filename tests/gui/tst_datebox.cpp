/*
 * Tests the date box by typing into it as a user would and then checking its date, its text, its
 * red mark and its hint. A fixed clock and a pinned default locale make parsing and hints
 * repeatable. Every test gets a new box in init(), already showing Shown and active, so key clicks
 * reach it. cleanup() destroys the box, resets the clock and restores the United States locale,
 * because the data-driven tests change the default locale and the later tests expect US text such
 * as "4/1/2026".
 */
#include "FindChild.h"
#include "TestSupport.h"

#include "model/Clock.h"
#include "text/Formats.h"
#include "widgets/DateBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {

// The fixed "today" for the clock. The hints quote it ("3/12/2026"), and it decides two-digit
// years: 76 is read as 2076, fifty years ahead, while 80 would be 2080, more than fifty ahead, so
// it is read as 1980.
const QDate Today(2026, 3, 12);
// The date every test starts from; a refused entry must leave the box at this date.
const QDate Shown(2026, 3, 1);

} // namespace

// The date box of the add panel and of the transaction and schedule dialogs, typed into as a user does.
class TestDateBox : public QObject {
    Q_OBJECT

private:
    // Created anew in init() and reset in cleanup() before the clock is released, so no test sees
    // another test's box.
    std::unique_ptr<DateBox> m_box;

    // Clears the box and types the text, then leaves the box with Enter.
    void type(const QString& text) {
        // Focus and select-all come first, so that Backspace clears whatever the box shows. An
        // empty text then types nothing and leaves the box empty.
        m_box->setFocus(Qt::ShortcutFocusReason);
        m_box->selectAll();
        QTest::keyClick(m_box.get(), Qt::Key_Backspace);
        QTest::keyClicks(m_box.get(), text);
        QTest::keyClick(m_box.get(), Qt::Key_Return);
    }

private Q_SLOTS:
    // Runs once, before any test function.
    void initTestCase() { TestSupport::pinEnvironment(); }
    void init() {
        // The clock is fixed at 10:00 on Today, so "today" in the hints and in the two-digit-year
        // window never depends on when the test runs.
        Clock::setFixed(QDateTime(Today, QTime(10, 0)));
        m_box = std::make_unique<DateBox>();
        m_box->setDate(Shown);
        m_box->show();
        m_box->activateWindow();
        // Key clicks are only delivered once the window is active; without this wait the typing
        // tests could miss keys.
        QVERIFY(QTest::qWaitForWindowActive(m_box.get()));
    }
    void cleanup() {
        m_box.reset();
        Clock::reset();
        // Restores the US locale for the next test, since a data row may have switched to C, en_GB
        // or de_DE.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void typedTextsGiveTheirDate_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // null: refused
        const QDate christmasEve(2026, 12, 24);
        QTest::newRow("the shown form") << "en_US"
                                        << "12/24/2026" << christmasEve;
        // "26" becomes 2026 by the same fifty-year window as the rows below.
        QTest::newRow("the locale's short form with two-digit year") << "en_US"
                                                                     << "12/24/26" << christmasEve;
        QTest::newRow("ISO") << "en_US"
                             << "2026-12-24" << christmasEve;
        QTest::newRow("day, short month name, year") << "en_US"
                                                     << "24 Dec 2026" << christmasEve;
        QTest::newRow("month name first with a comma") << "en_US"
                                                       << "December 24, 2026" << christmasEve;
        QTest::newRow("month name in capitals") << "en_US"
                                                << "24 DECEMBER 2026" << christmasEve;
        QTest::newRow("single digits and spaces around") << "en_US"
                                                         << " 1/2/2027 " << QDate(2027, 1, 2);
        // 2076 - 2026 = 50, which is still inside the window, so the year is 2076.
        QTest::newRow("two-digit year within fifty years ahead") << "en_US"
                                                                 << "7/4/76" << QDate(2076, 7, 4);
        // 2080 would lie 54 years ahead, outside the window, so the year falls back to 1980.
        QTest::newRow("two-digit year further ahead is last century") << "en_US"
                                                                      << "7/4/80" << QDate(1980, 7, 4);
        QTest::newRow("29 February of a leap year") << "en_US"
                                                    << "2/29/2028" << QDate(2028, 2, 29);
        QTest::newRow("30 February is refused") << "en_US"
                                                << "2/30/2026" << QDate();
        QTest::newRow("29 February of a common year is refused") << "en_US"
                                                                 << "2027-02-29" << QDate();
        QTest::newRow("month 13 is refused") << "en_US"
                                             << "2026-13-01" << QDate();
        // In en_US the first number is the month, and 24 is no month.
        QTest::newRow("day first in the United States is refused") << "en_US"
                                                                   << "24/12/2026" << QDate();
        QTest::newRow("a word that is no month is refused") << "en_US"
                                                            << "24 Dex 2026" << QDate();
        QTest::newRow("a missing year is refused") << "en_US"
                                                   << "12/24" << QDate();
        QTest::newRow("a three-digit year is refused") << "en_US"
                                                       << "12/24/202" << QDate();
        QTest::newRow("garbage is refused") << "en_US"
                                            << "tomorrow" << QDate();
        QTest::newRow("an empty box is refused") << "en_US"
                                                 << "" << QDate();
        // The C locale (LC_ALL=C.UTF-8) shows "24 Dec 2026" and reads numbers day first.
        QTest::newRow("C shown form") << "C"
                                      << "24 Dec 2026" << christmasEve;
        // Unlike en_US, C reads the first number as the day, so 24/12 is accepted.
        QTest::newRow("C numbers day first") << "C"
                                             << "24/12/2026" << christmasEve;
        QTest::newRow("C ISO") << "C"
                               << "2026-12-24" << christmasEve;
        QTest::newRow("C 31 November is refused") << "C"
                                                  << "31 Nov 2026" << QDate();
        QTest::newRow("British shown form") << "en_GB"
                                            << "24/12/2026" << christmasEve;
        QTest::newRow("British two-digit year") << "en_GB"
                                                << "24/12/26" << christmasEve;
        QTest::newRow("British ISO") << "en_GB"
                                     << "2026-12-24" << christmasEve;
        QTest::newRow("British month name") << "en_GB"
                                            << "24 Dec 2026" << christmasEve;
        QTest::newRow("British month first is refused") << "en_GB"
                                                        << "12/24/2026" << QDate();
        QTest::newRow("German shown form") << "de_DE"
                                           << "24.12.2026" << christmasEve;
        QTest::newRow("German two-digit year") << "de_DE"
                                               << "24.12.26" << christmasEve;
        QTest::newRow("German month name") << "de_DE"
                                           << "24. Dezember 2026" << christmasEve;
        QTest::newRow("German short month name") << "de_DE"
                                                 << "24. Dez. 2026" << christmasEve;
        // English month names are still accepted when the locale is German.
        QTest::newRow("English month name in Germany") << "de_DE"
                                                       << "24 Dec 2026" << christmasEve;
        QTest::newRow("German 31 April is refused") << "de_DE"
                                                    << "31.04.2026" << QDate();
    }
    void typedTextsGiveTheirDate() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QLocale::setDefault(QLocale(locale));
        // Moving the date away and back sets it again after the locale changed, so the starting
        // text is in this row's locale form. The spy is made afterwards, so these two changes are
        // not counted.
        m_box->setDate(Shown.addDays(1));
        m_box->setDate(Shown);
        QSignalSpy changed(m_box.get(), &DateBox::dateChanged);

        type(typed);

        // A valid row expects exactly one dateChanged, and the text rewritten in the shown form,
        // such as "2026-12-24" becoming "12/24/2026" in en_US.
        if (date.isValid()) {
            QCOMPARE(m_box->date(), date);
            QCOMPARE(m_box->text(), Formats::formatDate(date));
            QCOMPARE(changed.size(), 1);
            QVERIFY(!m_box->isRefused());
            QVERIFY(m_box->styleSheet().isEmpty());
            QVERIFY(m_box->toolTip().isEmpty());
        } else {
            // The date stays; the typed text stays for the correction, marked red with a hint.
            QCOMPARE(m_box->date(), Shown);
            QCOMPARE(m_box->text(), typed);
            QCOMPARE(changed.size(), 0);
            QVERIFY(m_box->isRefused());
            QVERIFY(m_box->styleSheet().contains(QStringLiteral("background")));
            // The hint's examples are built from today's date and use the fixed clock.
            QVERIFY(m_box->toolTip().contains(Formats::formatDate(Today)));
            // readDate() yields no value while the text is refused.
            QVERIFY(!m_box->readDate());
        }
    }

    void theHintShowsEachFormOnce_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("hint");
        QTest::newRow("United States")
            << "en_US"
            << "This is not a date. Type a date such as 3/12/2026, 12 Mar 2026 or 2026-03-12.";
        // In C the shown form already uses a month name, so that form appears once and the hint
        // has only two examples.
        QTest::newRow("the C locale shows month names")
            << "C"
            << "This is not a date. Type a date such as 12 Mar 2026 or 2026-03-12.";
    }
    void theHintShowsEachFormOnce() {
        QFETCH(QString, locale);
        QFETCH(QString, hint);
        QLocale::setDefault(QLocale(locale));
        type(QStringLiteral("someday"));
        QCOMPARE(m_box->toolTip(), hint);
    }

    // A refused entry followed by a valid one must drop the refused state and the red style sheet.
    void correctingARefusedTextClearsTheMark() {
        type(QStringLiteral("2/30/2026"));
        QVERIFY(m_box->isRefused());
        type(QStringLiteral("2/28/2026"));
        QCOMPARE(m_box->date(), QDate(2026, 2, 28));
        QVERIFY(!m_box->isRefused());
        QVERIFY(m_box->styleSheet().isEmpty());
    }

    // The text is typed without Enter: readDate() still parses it, and it rewrites the text in the
    // US shown form.
    void readDateTakesTextNotYetLeft() {
        m_box->selectAll();
        QTest::keyClicks(m_box.get(), QStringLiteral("2026-04-01"));
        QCOMPARE(m_box->readDate(), std::optional<QDate>(QDate(2026, 4, 1)));
        QCOMPARE(m_box->text(), QStringLiteral("4/1/2026"));
    }

    // Shown is 1 March 2026, so Down gives 28 February and Page Down gives 1 February.
    void keysStepTheDate_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("date");
        QTest::newRow("Up is the next day") << int(Qt::Key_Up) << Shown.addDays(1);
        QTest::newRow("Down is the day before") << int(Qt::Key_Down) << Shown.addDays(-1);
        QTest::newRow("Page Up is a month later") << int(Qt::Key_PageUp) << Shown.addMonths(1);
        QTest::newRow("Page Down is a month earlier") << int(Qt::Key_PageDown) << Shown.addMonths(-1);
    }
    void keysStepTheDate() {
        QFETCH(int, key);
        QFETCH(QDate, date);
        QTest::keyClick(m_box.get(), Qt::Key(key));
        QCOMPARE(m_box->date(), date);
        QCOMPARE(m_box->text(), Formats::formatDate(date));
    }

    void theCalendarChoosesTheDay() {
        // F4 opens the calendar popup, which starts on the box's current date.
        QTest::keyClick(m_box.get(), Qt::Key_F4);
        QCalendarWidget* calendar = m_box->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), Shown);
        calendar->setSelectedDate(QDate(2026, 3, 20));
        // Emitting activated stands for a click on the day: the popup must close at once and the
        // box take the day.
        Q_EMIT calendar->activated(QDate(2026, 3, 20));
        QVERIFY(!calendar->isVisible());
        QCOMPARE(m_box->date(), QDate(2026, 3, 20));
        QCOMPARE(m_box->text(), QStringLiteral("3/20/2026"));
    }

    // With allowEmpty, an empty box is a null date and not a refusal, the given text shows as
    // placeholder, and typing a date afterwards still works.
    void anEmptyBoxIsNoDateWhereThatIsAllowed() {
        m_box->allowEmpty(QStringLiteral("no end date"));
        type(QString());
        QCOMPARE(m_box->date(), QDate());
        QVERIFY(!m_box->isRefused());
        QCOMPARE(m_box->placeholderText(), QStringLiteral("no end date"));
        type(QStringLiteral("12/24/2026"));
        QCOMPARE(m_box->date(), QDate(2026, 12, 24));
    }
};

// Creates the application object that the widgets need and runs each private slot as a test, with
// the _data slots feeding their rows.
QTEST_MAIN(TestDateBox)
#include "tst_datebox.moc"
