// The month arithmetic and series of the overview and category charts, and their grouped month sums.
#include "BudgetFixture.h"
#include "TestSupport.h"

#include "data/ChartScale.h"
#include "data/ChartSeries.h"
#include "data/Tdm.h"
#include "db/Statement.h"
#include "model/Colors.h"
#include "text/CsvText.h"

#include <QtTest>

namespace {

// Turns a plain decimal into Money through Money::fromDouble, the same conversion used for every
// inserted and expected amount below, so both sides of each comparison are built alike.
Money amount(double value) {
    return Money::fromDouble(value);
}

// Keeps the bars' labels in order, so a whole span can be checked as one space-joined string.
QStringList labelsOf(const QVector<OverviewBar>& bars) {
    QStringList labels;
    for (const OverviewBar& bar : bars)
        labels << bar.label;
    return labels;
}

// Inserts one row with a bare SQL insert and typeid fixed at 1; both amounts are always bound, a 0
// becoming a zero Money, so a row may carry inflow, outflow or both.
void addTransaction(Tdm& dm, const QDate& date, double inflow, double outflow, int catid) {
    Statement insert(dm.connection(), QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid)"
                                                     " VALUES (:tdate, :inflow, :outflow, :catid, 1)"));
    insert.bindDate(QStringLiteral("tdate"), date);
    insert.bindMoney(QStringLiteral("inflow"), amount(inflow));
    insert.bindMoney(QStringLiteral("outflow"), amount(outflow));
    insert.bindInt(QStringLiteral("catid"), catid);
    insert.exec();
}

} // namespace

class TestCharts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    // Month indexes count months as year*12 + month-1, as the firstDay check below shows. 24085 is
    // 2007*12+1, February 2007, and twelve months from it end in January 2008 (24096). The
    // category chart's six months start at 24091, August 2007. 24108 is January 2009, so a
    // December span stays within its year.
    void spansEndWithTheShownMonth_data() {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("lastLabel");
        QTest::newRow("the overview of January 2008 starts in February 2007")
            << QDate(2008, 1, 17) << OverviewChartMonths << 24085 << "Feb,07"
            << "Jan,08";
        QTest::newRow("the category chart of January 2008 starts in August 2007")
            << QDate(2008, 1, 31) << CategoryChartMonths << 24091 << "Aug,07"
            << "Jan,08";
        QTest::newRow("December keeps its year") << QDate(2009, 12, 1) << OverviewChartMonths << 24108 << "Jan,09"
                                                 << "Dec,09";
    }
    // Any day of the shown month gives the same span. endDay is the first of the next month, 1
    // February 2008 for the January rows, so it serves as an exclusive end.
    void spansEndWithTheShownMonth() {
        QFETCH(QDate, shown);
        QFETCH(int, months);
        QFETCH(int, first);
        QFETCH(QString, firstLabel);
        QFETCH(QString, lastLabel);
        const MonthSpan span = MonthsEndingWith(shown, months);
        QCOMPARE(span.first, first);
        QCOMPARE(span.count(), months);
        QCOMPARE(span.firstDay(), QDate(first / 12, first % 12 + 1, 1));
        QCOMPARE(span.endDay(), QDate(shown.year(), shown.month(), 1).addMonths(1));
        QCOMPARE(MonthLabel(span.first), firstLabel);
        QCOMPARE(MonthLabel(span.last), lastLabel);
    }

    // Months without a row give zero bars and keep their label; rows land on their own month.
    void overviewMergesTheSortedRows() {
        // 24085 lands on the first bar, 24090 on bar 5 (24090-24085, July 2007) and 24096 on the
        // last. Every other month keeps its label with a default Money for income and expense.
        const MonthSpan span = MonthsEndingWith(QDate(2008, 1, 1), OverviewChartMonths);
        const QVector<MonthFlows> rows = {
            {24085, amount(10), amount(1)}, {24090, amount(20), amount(2)}, {24096, amount(30), amount(3.33)}};
        const QVector<OverviewBar> bars = OverviewSeries(span, rows);
        QCOMPARE(bars.size(), 12);
        QCOMPARE(labelsOf(bars).join(QLatin1Char(' ')),
                 QStringLiteral("Feb,07 Mar,07 Apr,07 May,07 Jun,07 Jul,07 Aug,07 Sep,07 Oct,07 Nov,07 Dec,07 Jan,08"));
        QCOMPARE(bars.at(0).income, amount(10));
        QCOMPARE(bars.at(1).income, Money());
        QCOMPARE(bars.at(5).expense, amount(2));
        QCOMPARE(bars.at(11).expense, amount(3.33));
        // An empty row list still gives one bar per month of the span, not an empty series.
        QVERIFY(OverviewSeries(span, {}).size() == 12);
    }

    void categorySeriesInvertsAnExpense_data() {
        QTest::addColumn<bool>("expense");
        QTest::addColumn<double>("plotted");
        QTest::newRow("50.00 spent and 10.00 refunded plots 40.00") << true << 40.0;
        QTest::newRow("an income category plots its net receipts") << false << -40.0;
    }
    void categorySeriesInvertsAnExpense() {
        QFETCH(bool, expense);
        QFETCH(double, plotted);
        const MonthSpan span = MonthsEndingWith(QDate(2008, 1, 1), CategoryChartMonths);
        // The single row holds the month's net, 10 in less 50 out, -40, at 24094. That is November
        // 2007, index 3 of the six months from August. An expense category flips the sign to plot
        // 40, and an income category plots -40 as stored. January, index 5, has no row and plots
        // zero.
        const QVector<CategoryPoint> points = CategorySeries(span, {{24094, amount(10 - 50)}}, expense);
        QCOMPARE(points.size(), 6);
        QCOMPARE(points.at(3).label, QStringLiteral("Nov,07"));
        QCOMPARE(points.at(3).value, amount(plotted));
        QCOMPARE(points.at(5).value, Money());
    }

    void lineColour_data() {
        // Expected channels show the quint32 colours as 0x00BBGGRR: 0x000080FF gives red 255,
        // green 128, blue 0. clWindow and clWindowText resolve against the two Rgb values passed
        // below, white and {1, 2, 3}.
        QTest::addColumn<quint32>("color");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::newRow("the window colour draws blue") << clWindow << 0 << 0 << 255;
        QTest::newRow("a colour equal to the window's draws blue") << quint32(0x00FFFFFF) << 0 << 0 << 255;
        QTest::newRow("a category colour draws itself") << quint32(0x000080FF) << 255 << 128 << 0;
        QTest::newRow("the window text colour draws itself") << clWindowText << 1 << 2 << 3;
    }
    void lineColour() {
        QFETCH(quint32, color);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        // The extra parentheses stop QCOMPARE's macro from splitting the braced Rgb at its commas.
        QCOMPARE(CategoryLineColor(color, Rgb{255, 255, 255}, Rgb{1, 2, 3}), (Rgb{red, green, blue}));
    }

    // A line that stands out from white by less than 3 to 1 is edged by its own colour darkened until it does.
    void lineEdge_data() {
        QTest::addColumn<int>("line"); // 0xRRGGBB
        QTest::addColumn<int>("edge"); // -1: none
        QTest::newRow("blue shows by itself") << 0x0000FF << -1;
        QTest::newRow("a dark green shows by itself") << 0x006400 << -1;
        QTest::newRow("the palette's pale blue is edged") << 0x99CCFF << 0x5B7A99;
        QTest::newRow("a pale yellow is edged") << 0xFFFFCC << 0x828268;
        QTest::newRow("white is edged in grey") << 0xFFFFFF << 0x828282;
    }
    void lineEdge() {
        QFETCH(int, line);
        QFETCH(int, edge);
        // Unpacks the rows' 0xRRGGBB ints, so 0x99CCFF is red 153, green 204, blue 255.
        const auto rgb = [](int value) { return Rgb{(value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF}; };
        const std::optional<Rgb> edged = LineEdgeColor(rgb(line));
        // Colours are compared only once has_value matches the row. A wrongly missing edge
        // therefore fails here instead of dereferencing an empty optional.
        QCOMPARE(edged.has_value(), edge >= 0);
        if (edged)
            QCOMPARE(*edged, rgb(edge));
    }

    // Round steps from zero or below, with the decimals the step needs; nothing but zeros is an empty scale.
    void amountScale_data() {
        // Worked rows: 0.25 to 0.40 steps by 0.1 with one decimal, and 0 to 0.2 by 0.05 with two.
        // 3207.5 takes whole steps of 1000 up to 4000. -30 starts the scale a step lower at -50,
        // and an all-negative range still runs up to 0.
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("amounts under one take decimals")
            << 0.25 << 0.40 << QStringList{"0.0", "0.1", "0.2", "0.3", "0.4"};
        QTest::newRow("a step of five cents") << 0.0 << 0.2 << QStringList{"0.00", "0.05", "0.10", "0.15", "0.20"};
        QTest::newRow("a cent is the smallest step") << 0.0 << 0.02 << QStringList{"0.00", "0.01", "0.02"};
        QTest::newRow("whole amounts take none") << 0.0 << 3207.5 << QStringList{"0", "1000", "2000", "3000", "4000"};
        QTest::newRow("an amount below zero starts the scale")
            << -30.0 << 76.85 << QStringList{"-50", "0", "50", "100"};
        QTest::newRow("amounts below zero only end at zero") << -12.0 << -3.0 << QStringList{"-15", "-10", "-5", "0"};
        QTest::newRow("nothing but zeros") << 0.0 << 0.0 << QStringList();
    }
    void amountScale() {
        QFETCH(double, lowest);
        QFETCH(double, highest);
        QFETCH(QStringList, labels);
        const AmountScale scale = AmountScaleOf(lowest, highest);
        QCOMPARE(scale.labels(), labels);
        // Only the all-zero row expects an empty scale, and empty must agree with having no
        // labels.
        QCOMPARE(scale.empty(), labels.isEmpty());
    }

    // The grouped queries: exact sums per month, ascending, only inside the span, one category only.
    void monthSumsComeFromTheDatabase() {
        BudgetFixture fixture;
        Tdm& dm = fixture.dm();
        // Clears the fixture's own transactions, so the sums below come only from the six inserts.
        dm.connection().execute(QStringLiteral("DELETE FROM transactions"));
        // November 2007 (24094) should total inflow 10 and outflow 50 + 0.1 = 50.1 across two
        // categories. January 2008 (24096) should take inflow 0.2. The rows on 31 January 2007 and
        // 1 February 2008 lie just outside February 2007 to January 2008 and would add 99 if a
        // bound leaked.
        addTransaction(dm, QDate(2007, 11, 3), 0, 50, fixture.groceries);
        addTransaction(dm, QDate(2007, 11, 20), 10, 0, fixture.groceries);
        addTransaction(dm, QDate(2007, 11, 30), 0, 0.1, fixture.rent);
        addTransaction(dm, QDate(2008, 1, 31), 0.2, 0, fixture.rent);
        addTransaction(dm, QDate(2007, 1, 31), 99, 99, fixture.groceries); // before the overview's span
        addTransaction(dm, QDate(2008, 2, 1), 99, 99, fixture.groceries);  // after it

        const MonthSpan overview = MonthsEndingWith(QDate(2008, 1, 15), OverviewChartMonths);
        // Only months with rows come back, ascending, so two entries; OverviewSeries fills the
        // empty months.
        const QVector<MonthFlows> flows = dm.RunTotalReport(overview);
        QCOMPARE(flows.size(), 2);
        QCOMPARE(flows.at(0).monthIndex, 24094);
        QCOMPARE(flows.at(0).inflow, amount(10));
        QCOMPARE(flows.at(0).outflow, amount(50.1));
        QCOMPARE(flows.at(1).monthIndex, 24096);
        QCOMPARE(flows.at(1).inflow, amount(0.2));

        const MonthSpan category = MonthsEndingWith(QDate(2008, 1, 15), CategoryChartMonths);
        // Per month for one category: groceries in November gives 10 - 50 = -40, and rent's rows
        // are not counted.
        const QVector<MonthAmount> groceries = dm.CategoriesReport(fixture.groceries, category);
        QCOMPARE(groceries.size(), 1);
        QCOMPARE(groceries.at(0).amount, amount(-40));
        // A category type of 1 selects the expense sign, turning -40 into the plotted 40 at the
        // fourth month. Salary has no transactions, so its report is empty.
        QCOMPARE(CategorySeries(category, groceries, dm.CategoryType(0, fixture.groceries) == 1).at(3).value,
                 amount(40));
        QCOMPARE(dm.CategoriesReport(fixture.salary, category).size(), 0);
    }

    // Texts are built here and only compared in csvTexts. Amounts keep at least two decimals, and
    // more when present. A comma, quote or line break wraps the field in quotes, with inner quotes
    // doubled. A record joins fields with commas and ends in CRLF, so an empty last field leaves
    // "x,".
    void csvTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole amounts keep two decimals") << CsvText::amount(amount(1234)) << "1234.00";
        QTest::newRow("negative cents") << CsvText::amount(amount(-0.05)) << "-0.05";
        QTest::newRow("ten-thousandths are kept") << CsvText::amount(amount(-12.3456)) << "-12.3456";
        QTest::newRow("dates are ISO") << CsvText::date(QDate(2008, 2, 3)) << "2008-02-03";
        QTest::newRow("a comma quotes the field") << CsvText::field(QStringLiteral("a,b")) << "\"a,b\"";
        QTest::newRow("quotes are doubled") << CsvText::field(QStringLiteral("5\" pipe")) << "\"5\"\" pipe\"";
        QTest::newRow("a line break quotes the field") << CsvText::field(QStringLiteral("a\nb")) << "\"a\nb\"";
        QTest::newRow("a record ends in CRLF") << CsvText::record({QStringLiteral("x"), QString()}) << "x,\r\n";
    }
    void csvTexts() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

QTEST_GUILESS_MAIN(TestCharts)
#include "tst_charts.moc"
