#include "TestSupport.h"

#include "text/Formats.h"
#include "text/TypedDate.h"

#include <QLocale>
#include <QTest>

// What a date typed whole reads as; the table of typed texts goes through the date box (tests/gui/tst_datebox).
class TestTypedDate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Whatever the user's locale, the date box's own text reads back as the date it shows.
    void theShownFormReadsBackInEveryLocale() {
        const QDate today(2026, 3, 12);
        const QList<QDate> days{QDate(2026, 12, 24), QDate(2027, 1, 2), QDate(1999, 9, 30), QDate(2026, 2, 28)};
        QStringList unread;
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            QLocale::setDefault(locale);
            for (const QDate& day : days) {
                const QString shown = Formats::formatDate(day);
                if (TypedDate::read(shown, today) != day)
                    unread << locale.name() + QStringLiteral(": ") + shown;
            }
        }
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestTypedDate)
#include "tst_typeddate.moc"
