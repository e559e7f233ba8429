/*
 * Table-driven checks of the search rules: trimming and lowering typed text, deciding whether a
 * transaction row or a category row matches a search, and turning a search into the locale's
 * number text. Each _data slot fills named rows, and Qt Test feeds them one at a time to the slot
 * of the same name without the suffix, which fetches the columns and compares. Rows with both
 * amounts present are replayed with Money values, so the double and Money overloads must agree.
 * Two tests switch the default locale to German, and cleanup puts US English back after every test
 * function.
 */
#include "model/Money.h"
#include "text/SearchRules.h"

#include "TestSupport.h"

#include <QLocale>
#include <QTest>

#include <optional>

using Amount = std::optional<double>;

// Registers the optional amount with Qt's meta-type system, which QTest::addColumn and QFETCH need
// for a column of this type.
Q_DECLARE_METATYPE(Amount)

class TestSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    // Runs after every test function, so a German locale set by one test never reaches the next
    // one, whose expected texts assume a decimal point.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void normalizesTypedText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Only the two ends are trimmed, tab included; the blank inside stays and the capitals are
        // lowered.
        QTest::newRow("blanks at both ends go and A to Z are lowered")
            << QStringLiteral("  Food Store\t") << QStringLiteral("food store");
        // The accented capitals stay, while the plain capitals after them are lowered, so lowering
        // covers A to Z only.
        QTest::newRow("accented capitals stay as they are")
            << QString::fromUtf8("\xC3\x89TAGE Caf\xC3\x89") << QString::fromUtf8("\xC3\x89tage caf\xC3\x89");
        QTest::newRow("inner blanks stay") << QStringLiteral("a  b") << QStringLiteral("a  b");
        // Text made only of blanks trims down to empty text.
        QTest::newRow("only blanks give empty text") << QStringLiteral(" \t ") << QString();
    }
    void normalizesTypedText() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(NormalizeSearchText(typed), expected);
    }

    void transactionRows_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<Amount>("inflow");
        QTest::addColumn<Amount>("outflow");
        QTest::addColumn<bool>("matches");

        // Turns the char literals into UTF-8 QStrings, so rows can spell letters as byte escapes
        // and each row fits one call.
        const auto row = [](const char* rowName, const char* search, const char* name, const char* notes, Amount inflow,
                            Amount outflow, bool matches) {
            QTest::newRow(rowName) << QString::fromUtf8(search) << QString::fromUtf8(name) << QString::fromUtf8(notes)
                                   << inflow << outflow << matches;
        };
        row("empty search matches every row", "", "Rent", "", 0.0, 500.0, true);
        // A number search matches from the start of the amount's text: 12 begins 125.50, but in
        // 312 it only comes after the 3.
        row("12 matches an amount of 125.50", "12", "Rent", "", 0.0, 125.50, true);
        row("12 does not match 312", "12", "Rent", "", 0.0, 312.0, false);
        // 12.5 is a prefix of the amount written as 12.50, and also of 12.55 in the next row.
        row("12.5 matches 12.50", "12.5", "Rent", "", 12.50, 0.0, true);
        row("12.5 matches 12.55", "12.5", "Rent", "", 0.0, 12.55, true);
        row("12.5 does not match 125", "12.5", "Rent", "", 125.0, 0.0, false);
        // Name and notes are joined by _@_ into one lowered probe, grocery_@_groceries, and
        // ry_@_gro lies across the join.
        row("a search across name and notes matches the joined probe", "ry_@_gro", "Grocery", "groceries", 0.0, 0.0,
            true);
        row("the separator itself matches every row", "_@_", "", "", 0.0, 0.0, true);
        // The probe also ends with _@_, so a search for the last text followed by the separator
        // still matches.
        row("the probe ends with the separator", "groceries_@_", "Grocery", "groceries", 0.0, 0.0, true);
        // ASCII letters match in any case.
        row("food matches the category FOOD", "food", "FOOD", "", 0.0, 0.0, true);
        row("food matches notes some food", "food", "Misc", "some food", 0.0, 0.0, true);
        row("food does not match other texts", "food", "Rent", "May", 0.0, 1.0, false);
        row("20 matches Out 20.00", "20", "Rent", "", 0.0, 20.0, true);
        row("20 matches Out 205.00", "20", "Rent", "", 0.0, 205.0, true);
        row("20 does not match Out 120.00", "20", "Rent", "", 0.0, 120.0, false);
        // A missing amount is skipped on its own; the outflow 20.00 is still checked and matches.
        row("a null inflow does not stop the outflow check", "20", "Rent", "", std::nullopt, 20.0, true);
        // Missing amounts have no text at all, whereas the next row shows that a zero amount
        // matches 0.
        row("null amounts never match a number", "0", "Rent", "", std::nullopt, std::nullopt, false);
        row("a zero amount has the text 0", "0", "Rent", "", 0.0, std::nullopt, true);
        // Accented letters are not folded, so the lower-case letter does not find its capital in
        // the name.
        row("a lower-case accented letter does not match its capital", "\xC3\xA9", "\xC3\x89T\xC3\x89", "", 0.0, 0.0,
            false);
        row("an accented letter matches itself", "caf\xC3\xa9", "Caf\xC3\xa9", "", 0.0, 0.0, true);
        row("a question mark does not match other letters", "?", "\xE5\x8C\x97\xE4\xBA\xAC", "", 0.0, 0.0, false);
        // A group separator stops the search from being read as a number, so it is compared as
        // text only and 1250.00 is not found.
        row("a group separator makes the text no number", "1,250", "Rent", "", 0.0, 1250.0, false);
        // -12 is read as a negative number and is a prefix of -12.50.
        row("a negative number matches a negative amount", "-12", "Rent", "", -12.5, 0.0, true);
    }
    void transactionRows() {
        QFETCH(QString, search);
        QFETCH(QString, name);
        QFETCH(QString, notes);
        QFETCH(Amount, inflow);
        QFETCH(Amount, outflow);
        QFETCH(bool, matches);
        QCOMPARE(MatchesSearch(search, name, notes, inflow, outflow), matches);
        // Money::fromDouble needs a value, so the Money replay runs only when both amounts are
        // present.
        if (inflow && outflow) {
            QCOMPARE(MatchesSearch(search, name, notes, Money::fromDouble(*inflow), Money::fromDouble(*outflow)),
                     matches);
        }
    }

    void categoryRows_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Amount>("inflow");
        QTest::addColumn<Amount>("outflow");
        QTest::addColumn<bool>("matches");
        // Category rows have a name and amounts but no notes.
        QTest::newRow("ca keeps Cash") << QStringLiteral("ca") << QStringLiteral("Cash") << Amount(0.0) << Amount(0.0)
                                       << true;
        QTest::newRow("ca keeps Car") << QStringLiteral("ca") << QStringLiteral("Car") << Amount(0.0) << Amount(0.0)
                                      << true;
        QTest::newRow("ca drops Rent") << QStringLiteral("ca") << QStringLiteral("Rent") << Amount(0.0) << Amount(0.0)
                                       << false;
        QTest::newRow("20 keeps Out 20.00")
            << QStringLiteral("20") << QStringLiteral("Rent") << Amount(0.0) << Amount(20.0) << true;
        QTest::newRow("20 keeps Out 205.00")
            << QStringLiteral("20") << QStringLiteral("Rent") << Amount(0.0) << Amount(205.0) << true;
        // The inflow is checked as well as the outflow: 20 is a prefix of 20.40.
        QTest::newRow("20 keeps In 20.40")
            << QStringLiteral("20") << QStringLiteral("Salary") << Amount(20.40) << Amount(0.0) << true;
        QTest::newRow("20 drops Out 120.00")
            << QStringLiteral("20") << QStringLiteral("Rent") << Amount(0.0) << Amount(120.0) << false;
        // The category check builds no joined probe, so _@_ is plain text here and does not occur
        // in Rent.
        QTest::newRow("the separator is not in a category name")
            << QStringLiteral("_@_") << QStringLiteral("Rent") << Amount(0.0) << Amount(0.0) << false;
        // An empty search keeps the row even with both amounts missing.
        QTest::newRow("empty search keeps every category")
            << QString() << QStringLiteral("Rent") << Amount() << Amount() << true;
    }
    void categoryRows() {
        QFETCH(QString, search);
        QFETCH(QString, name);
        QFETCH(Amount, inflow);
        QFETCH(Amount, outflow);
        QFETCH(bool, matches);
        QCOMPARE(MatchesCategorySearch(search, name, inflow, outflow), matches);
        if (inflow && outflow) {
            QCOMPARE(MatchesCategorySearch(search, name, Money::fromDouble(*inflow), Money::fromDouble(*outflow)),
                     matches);
        }
    }

    // Under the German locale, either a decimal point or a decimal comma is read, the number is
    // written back with a comma, and zero decimals are dropped.
    void numbersFollowTheLocale_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a decimal comma reads as a number") << QStringLiteral("12,5") << QStringLiteral("12,5");
        QTest::newRow("a decimal point still reads as a number") << QStringLiteral("12.5") << QStringLiteral("12,5");
        // 312,00 reads as 312 and comes back without a comma.
        QTest::newRow("a whole number has no decimal comma") << QStringLiteral("312,00") << QStringLiteral("312");
        QTest::newRow("a word is no number") << QStringLiteral("rent") << QString();
        // Text that names infinity gives empty text, just as a plain word does.
        QTest::newRow("infinity is no number") << QStringLiteral("inf") << QString();
    }
    void numbersFollowTheLocale() {
        QFETCH(QString, search);
        QFETCH(QString, expected);
        // Set inside the test function, so cleanup undoes it after every row.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(SearchNumberText(search), expected);
    }

    // With the German locale, 12,5 is a prefix of the amount 12.55 written with a comma, but not
    // of 125.
    void germanSearchMatchesAmounts() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(MatchesSearch(QStringLiteral("12,5"), QStringLiteral("Rent"), QString(), 0.0, 12.55));
        QVERIFY(!MatchesSearch(QStringLiteral("12,5"), QStringLiteral("Rent"), QString(), 0.0, 125.0));
    }
};

// Builds a main function with no GUI application that runs every private slot in order.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
