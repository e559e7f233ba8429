// The overview and category charts, the two printed reports with their preview, and the CSV files.
#include "BudgetFixture.h"
#include "CalendarClicks.h"
#include "FindChild.h"
#include "ModalHelper.h"
#include "TestSupport.h"
#include "WindowShots.h"

#include "data/Tdm.h"
#include "db/Statement.h"
#include "model/Clock.h"
#include "report/CategorySummaryReport.h"
#include "report/ReportCsv.h"
#include "report/ReportPdf.h"
#include "report/ReportPeriod.h"
#include "report/TransactionsReport.h"
#include "support/TvApplication.h"
#include "widgets/CsvSave.h"
#include "widgets/DataGrid.h"
#include "mainwindow/TfmMain.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCalendarWidget>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// init pins the clock to this day before each test, so the window opens on March 2024 and the
// month labels below count back from it.
const QDate Today(2024, 3, 12);

// Owns a fresh fixture budget and a main window over its data module; the window is declared after
// the budget, so it is destroyed first, while its data module still exists.
struct ChartsWindow {
    BudgetFixture budget;
    std::unique_ptr<TfmMain> window;

    ChartsWindow() {
        window = std::make_unique<TfmMain>(budget.dm());
        window->resize(900, 600);
        window->show();
        // Waits until the window is exposed so that later clicks, focus changes and grabs act on
        // drawn widgets; qFatal ends the run if it never appears.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("The main window was not shown");
    }
    Tdm& dm() { return budget.dm(); }
    // page takes the TfmMain page constants, such as PageOverview.
    void showPage(int page) { child<QTabWidget>(window.get(), QStringLiteral("pcMain"))->setCurrentIndex(page); }
    QCalendarWidget* calendar() { return child<QCalendarWidget>(window.get(), QStringLiteral("mcActivityCalendar")); }
    // Types into the search box of the page, as a user does.
    void search(int page, const QString& box, const QString& text) {
        // An empty text leaves page and focus as they were, so data rows without a search do
        // nothing here.
        if (text.isEmpty())
            return;
        showPage(page);
        // keyClicks only reaches the edit once the window is active; QTRY_VERIFY polls until the
        // window system has activated it.
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        auto* edit = child<QLineEdit>(window.get(), box);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    QChart* chart(const QString& name) { return child<QChartView>(window.get(), name)->chart(); }
    // A new calendar date changes the shown month through the event loop; ShownMonth holds year ×
    // 100 + month, for example 202406 for June 2024, and is polled for up to 2 seconds.
    void showMonth(const QDate& day) {
        child<QCalendarWidget>(window.get(), QStringLiteral("mcActivityCalendar"))->setSelectedDate(day);
        QTRY_COMPARE_WITH_TIMEOUT(window->ShownMonth, day.year() * 100 + day.month(), 2000);
    }
    // Moves the category totals dataset to the row with that catid; the Categories page chart is
    // expected to follow this current row. A missing row stops the run.
    void selectCategory(int catid) {
        if (!dm().quCategories.locate(QStringLiteral("catid"), catid))
            qFatal("No totals row for %d", catid);
    }
    // An expense category.
    int addCategory(const QString& name, const QString& backColor) {
        // Inserts straight through SQL with typeid 1, then rebuilds the data module's category
        // lists and marks every part of the window for refresh so that it picks up the new row.
        Statement insert(dm().connection(), QStringLiteral("INSERT INTO categories (name, typeid, backcolor) "
                                                           "VALUES (:name, 1, :backcolor)"));
        insert.bindText(QStringLiteral(":name"), name);
        insert.bindText(QStringLiteral(":backcolor"), backColor);
        insert.exec();
        // lastInsertId gives the catid the database assigned to the new row.
        const int catid = int(dm().connection().lastInsertId());
        dm().RebuildCategoryLists();
        window->MarkForRefresh(TfmMain::RefreshAll, true, false);
        return catid;
    }
    // Adds a type-1 transaction on the given day; inflow and outflow may both be set, as the
    // colour test does with 10 back and 50 spent.
    void spend(int catid, const QDate& day, double inflow, double outflow) {
        Statement insert(dm().connection(), QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, "
                                                           "typeid) VALUES (:tdate, :inflow, :outflow, :catid, 1)"));
        insert.bindDate(QStringLiteral(":tdate"), day);
        insert.bindMoney(QStringLiteral(":inflow"), Money::fromDouble(inflow));
        insert.bindMoney(QStringLiteral(":outflow"), Money::fromDouble(outflow));
        insert.bindInt(QStringLiteral(":catid"), catid);
        insert.exec();
        window->MarkForRefresh(TfmMain::RefreshAll, true, false);
    }
};

// The labels of the first horizontal category axis, or an empty list when the chart has none.
QStringList categoryLabels(QChart* chart) {
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
        if (auto* months = qobject_cast<QBarCategoryAxis*>(axis))
            return months->categories();
    }
    return {};
}

// Copies a bar set's values in order, one per month.
QVector<double> setValues(QBarSet* set) {
    QVector<double> values;
    for (int i = 0; i < set->count(); ++i)
        values << set->at(i);
    return values;
}

// The category's line, or the darker one drawn under it as its edge.
QLineSeries* lineOf(QChart* chart, const QString& name = QStringLiteral("CategoryLine")) {
    // Series are matched by object name and the first match is returned; nullptr means the chart
    // has no such line.
    for (QAbstractSeries* series : chart->series()) {
        if (series->objectName() == name)
            return qobject_cast<QLineSeries*>(series);
    }
    return nullptr;
}

// The labels the chart draws along its amount axis, from the bottom up.
QStringList drawnAmountLabels(QChart* chart) {
    QList<QGraphicsTextItem*> labels;
    for (QGraphicsItem* item : chart->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        bool number = false;
        if (text && text->isVisible())
            text->toPlainText().toDouble(&number);
        if (number)
            labels.append(text);
    }
    // Scene y grows downward, so sorting by descending centre y puts the lowest label first.
    std::sort(labels.begin(), labels.end(), [](QGraphicsTextItem* one, QGraphicsTextItem* other) {
        return one->sceneBoundingRect().center().y() > other->sceneBoundingRect().center().y();
    });
    QStringList texts;
    for (QGraphicsTextItem* label : labels)
        texts.append(label->toPlainText());
    return texts;
}

// Runs pdftotext with -layout so each printed line keeps its columns in order, sending the text to
// standard output; if the tool does not finish within 30 seconds, a marker string that no test
// expects is returned instead.
QString pdfFileText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000))
        return QStringLiteral("(pdftotext did not run)");
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The report as pdftotext reads the PDF the program writes.
QString pdfText(BandReport& report) {
    // The temporary folder and the PDF in it are removed when folder goes out of scope, after the
    // text has been read.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("report.pdf")));
    if (!file.open(QIODevice::WriteOnly) || !WriteReportPdf(report, file))
        return QStringLiteral("(not written)");
    file.close();
    return pdfFileText(file.fileName());
}

// The line of the text holding the word, simplified.
QString lineWith(const QString& text, const QString& word) {
    // Returns the first matching line only; simplified() collapses the layout's column spacing to
    // single spaces, which is why the expected lines read like "Totals: 3,207.50 1,034.35".
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(word))
            return line.simplified();
    }
    return QString();
}

// Saves through the file dialog that opens next, choosing path (an empty path cancels).
void answerFileDialog(const QString& path) {
    // Queues the answer; the caller then triggers the action that opens the file dialog.
    actOnModal<QFileDialog>([path](QFileDialog* dialog) {
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// What Print shows, as pdftotext reads it once "Save as PDF" of the preview has written it.
QString previewedText(TfmMain& window, const QString& button) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("previewed.pdf"));
    // Two modal answers nest: the preview's action queues the file dialog's answer, then triggers
    // SavePdf1, which opens that file dialog; the preview is rejected once the save has returned.
    actOnModal<QPrintPreviewDialog>([path](QPrintPreviewDialog* preview) {
        answerFileDialog(path);
        child<QAction>(preview, QStringLiteral("SavePdf1"))->trigger();
        preview->reject();
    });
    // Triggering the print button opens the preview, which the queued action handles before
    // trigger returns.
    child<QAction>(&window, button)->trigger();
    // A marker string instead of text when no PDF was saved, so the comparison fails.
    return QFile::exists(path) ? pdfFileText(path) : QStringLiteral("(not saved)");
}

// The current row of a test table as part of a file name.
QString shotName() {
    // Spaces become hyphens, so the row "a pale yellow gets an edge" names the shot
    // line-colour-a-pale-yellow-gets-an-edge.
    return QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
}

// The texts of the report that the PDF the program writes prints in an italic face, as pdftohtml reads them.
QStringList pdfItalicTexts(BandReport& report) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("report.pdf")));
    if (!file.open(QIODevice::WriteOnly) || !WriteReportPdf(report, file))
        return {QStringLiteral("(not written)")};
    file.close();
    QProcess process;
    // pdftohtml with -xml and -i writes its XML to standard output; runs printed in an italic face
    // come out inside <i> tags, which the regular expression captures and trims.
    process.start(QStringLiteral("pdftohtml"),
                  {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), file.fileName()});
    if (!process.waitForFinished(30000))
        return {QStringLiteral("(pdftohtml did not run)")};
    QStringList texts;
    QRegularExpressionMatchIterator found = QRegularExpression(QStringLiteral("<i>([^<]*)</i>"))
                                                .globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
    while (found.hasNext())
        texts.append(found.next().captured(1).trimmed());
    return texts;
}

// The grey level (0 black, 255 white) of the darkest pixel within a grid's cell, its grid lines left out.
int darkestInk(const QImage& image, const QRect& cell) {
    int darkest = 255;
    // QRect counts bottom() and right() as inside, so stopping short of them skips the last row
    // and column of the cell; qGray folds each pixel to one 0–255 level.
    for (int y = cell.top(); y < cell.bottom(); ++y) {
        for (int x = cell.left(); x < cell.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

// Reads the whole file as UTF-8; a file that cannot be opened gives an empty string, so a missing
// save fails the comparison.
QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestChartsReports : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    // Every test starts at 10:00 on the fixed day, so the month shown on opening is March 2024.
    void init() { Clock::setFixed(QDateTime(Today, QTime(10, 0))); }

    // Checks the two bar sets, the twelve month labels ending at the shown month and the fixture's
    // totals, then follows the calendar to a later month and to one without data.
    void overviewChartFollowsTheShownMonth() {
        ChartsWindow page;
        page.showPage(TfmMain::PageOverview);
        QChart* chart = page.chart(QStringLiteral("Chart2"));
        QCOMPARE(chart->series().size(), 1);
        auto* bars = qobject_cast<QBarSeries*>(chart->series().first());
        QVERIFY(bars);
        QCOMPARE(bars->count(), 2);
        QCOMPARE(bars->barSets().at(0)->label(), QStringLiteral("Income"));
        QCOMPARE(bars->barSets().at(0)->color(), QColor(0, 128, 0));
        QCOMPARE(bars->barSets().at(1)->label(), QStringLiteral("Expenses"));
        QCOMPARE(bars->barSets().at(1)->color(), QColor(255, 0, 0));
        QCOMPARE(categoryLabels(chart).first(), QStringLiteral("Apr,23"));
        QCOMPARE(categoryLabels(chart).last(), QStringLiteral("Mar,24"));
        // Every inflow is income, refunds included: 3,200.00 + 7.50 each month of 2024.
        const QVector<double> income = setValues(bars->barSets().at(0));
        QCOMPARE(income.size(), 12);
        // Twelve months from Apr,23 put December 2023 at index 8, so one empty month comes before
        // January to March 2024.
        QCOMPARE(income.mid(8), (QVector<double>{0, 3207.5, 3207.5, 3207.5}));
        // March's expenses: 950.00 of rent plus 84.35 of groceries.
        QCOMPARE(setValues(bars->barSets().at(1)).last(), 1034.35);
        QTest::qWait(100); // the chart lays itself out on the event loop
        QVERIFY(saveWindowShot(*page.window, QStringLiteral("overview-chart")));

        // June 2024 lies after the fixture's data: the twelve months run from Jul,23 to Jun,24,
        // and mid(6) takes January to June, three months of income and three empty ones.
        page.showMonth(QDate(2024, 6, 5));
        chart = page.chart(QStringLiteral("Chart2"));
        QCOMPARE(categoryLabels(chart).last(), QStringLiteral("Jun,24"));
        auto* moved = qobject_cast<QBarSeries*>(chart->series().first());
        QCOMPARE(setValues(moved->barSets().at(0)).mid(6), (QVector<double>{3207.5, 3207.5, 3207.5, 0, 0, 0}));
        // The axis labels are drawn after layout, so QTRY polls for them; a highest value of
        // 3,207.50 gives marks up to 4000 in steps of 1000.
        QTRY_COMPARE(drawnAmountLabels(chart), (QStringList{"0", "1000", "2000", "3000", "4000"}));

        // Twelve months without a transaction mark no amounts.
        page.showMonth(QDate(2023, 1, 15));
        chart = page.chart(QStringLiteral("Chart2"));
        QCOMPARE(setValues(qobject_cast<QBarSeries*>(chart->series().first())->barSets().at(0)),
                 QVector<double>(12, 0.0));
        QTRY_COMPARE(drawnAmountLabels(chart), QStringList());
    }

    // The Categories chart plots six months, ending at the shown month, for the current totals
    // row.
    void categoryChartFollowsTheSelectedCategory() {
        ChartsWindow page;
        page.showPage(TfmMain::PageCategories);
        page.selectCategory(page.budget.rent);
        QChart* chart = page.chart(QStringLiteral("Chart1"));
        QLineSeries* line = lineOf(chart);
        QVERIFY(line);
        QCOMPARE(line->count(), 6);
        QCOMPARE(categoryLabels(chart), (QStringList{"Oct,23", "Nov,23", "Dec,23", "Jan,24", "Feb,24", "Mar,24"}));
        // Index 5 is March 2024 and holds the 950.00 rent; index 0, October 2023, plots zero.
        QCOMPARE(line->at(5).y(), 950.0);
        QCOMPARE(line->at(0).y(), 0.0);
        QCOMPARE(line->pen().width(), 3);
        QVERIFY(line->pointsVisible());
        QVERIFY(!chart->legend()->isVisible());

        // An expense category plots what it cost: 84.35 spent less 7.50 back.
        page.selectCategory(page.budget.groceries);
        QCOMPARE(lineOf(page.chart(QStringLiteral("Chart1")))->at(5).y(), 76.85);
        // An income category plots its income: 3,200.00 in February at index 4.
        page.selectCategory(page.budget.salary);
        QCOMPARE(lineOf(page.chart(QStringLiteral("Chart1")))->at(4).y(), 3200.0);
        QTest::qWait(100);
        QVERIFY(saveWindowShot(*page.window, QStringLiteral("category-chart")));

        // The selected category stays chosen in another month, and its chart moves with the month.
        page.showMonth(QDate(2024, 1, 20));
        line = lineOf(page.chart(QStringLiteral("Chart1")));
        QCOMPARE(categoryLabels(page.chart(QStringLiteral("Chart1"))).last(), QStringLiteral("Jan,24"));
        // After moving to January the last point is January's 3,200.00 and the one before it,
        // December 2023, is zero, so the window now spans Aug,23 to Jan,24.
        QCOMPARE(line->at(5).y(), 3200.0);
        QCOMPARE(line->at(4).y(), 0.0);
    }

    // A pale line is edged by a darker one under it, wider by two pixels, through the same points.
    void categoryChartColour_data() {
        QTest::addColumn<QString>("backColor");
        QTest::addColumn<QColor>("drawn");
        QTest::addColumn<QColor>("edge");
        // backColor is the stored text form, either "clWindow" or a $ followed by eight hex digits
        // with red in the low byte, so $04CCFFFF draws (255, 255, 204). An invalid QColor for edge
        // means no edge series is expected.
        QTest::newRow("the window colour draws blue") << "clWindow" << QColor(0, 0, 255) << QColor();
        QTest::newRow("a dark colour draws itself") << "$00006400" << QColor(0, 100, 0) << QColor();
        QTest::newRow("a pale yellow gets an edge") << "$04CCFFFF" << QColor(255, 255, 204) << QColor(130, 130, 104);
        QTest::newRow("the palette's pale blue gets an edge")
            << "$04FFCC99" << QColor(153, 204, 255) << QColor(91, 122, 153);
    }
    void categoryChartColour() {
        QFETCH(QString, backColor);
        QFETCH(QColor, drawn);
        QFETCH(QColor, edge);
        ChartsWindow page;
        page.showPage(TfmMain::PageCategories);
        // A new category for each row, with one February transaction so that point 4 has a value.
        const int catid = page.addCategory(QStringLiteral("Coloured"), backColor);
        page.spend(catid, QDate(2024, 2, 10), 10, 50);
        page.selectCategory(catid);
        QChart* chart = page.chart(QStringLiteral("Chart1"));
        QLineSeries* line = lineOf(chart);
        QVERIFY(line);
        QCOMPARE(line->pen().color(), drawn);
        // 50.00 spent and 10.00 refunded in February plots 40.00.
        QCOMPARE(line->at(4).y(), 40.0);
        // Rows without an edge expect lineOf to return nullptr, which is compared here as an
        // invalid QColor.
        QLineSeries* edgeLine = lineOf(chart, QStringLiteral("CategoryLineEdge"));
        QCOMPARE(edgeLine ? edgeLine->pen().color() : QColor(), edge);
        if (edgeLine) {
            QCOMPARE(edgeLine->points(), line->points());
            QCOMPARE(edgeLine->pen().width(), line->pen().width() + 2);
            QCOMPARE(edgeLine->markerSize(), line->markerSize() + 2);
            // The edge sits just before the line in the series list, which places it under the
            // line.
            QCOMPARE(chart->series().indexOf(edgeLine), chart->series().indexOf(line) - 1);
        }
        QTest::qWait(50);
        QVERIFY(saveWindowShot(*page.window, QStringLiteral("line-colour-") + shotName()));
    }

    // The amount axis marks the values it passes with the decimals they need, and an empty chart has no marks.
    // The points stay whole, at zero too.
    void amountAxisMarksItsValues_data() {
        QTest::addColumn<QVector<double>>("spent"); // in January, February and March 2024
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("amounts under one")
            << QVector<double>{0, 0.25, 0.40} << QStringList{"0.0", "0.1", "0.2", "0.3", "0.4"};
        QTest::newRow("a few cents") << QVector<double>{0.03, 0, 0} << QStringList{"0.00", "0.01", "0.02", "0.03"};
        QTest::newRow("hundreds") << QVector<double>{950, 0, 120}
                                  << QStringList{"0", "200", "400", "600", "800", "1000"};
        QTest::newRow("a refund below zero") << QVector<double>{-30, 76.85, 0} << QStringList{"-50", "0", "50", "100"};
        QTest::newRow("nothing spent") << QVector<double>{0, 0, 0} << QStringList();
    }
    void amountAxisMarksItsValues() {
        QFETCH(QVector<double>, spent);
        QFETCH(QStringList, labels);
        ChartsWindow page;
        page.showPage(TfmMain::PageCategories);
        const int catid = page.addCategory(QStringLiteral("Measured"), QStringLiteral("clWindow"));
        // Positive amounts are spent as outflow and negative ones come back as inflow, so -30
        // becomes a 30.00 inflow in January; months of zero add no transaction.
        for (int month = 0; month < spent.size(); ++month) {
            if (spent.at(month) != 0)
                page.spend(catid, QDate(2024, month + 1, 10), std::max(0.0, -spent.at(month)),
                           std::max(0.0, spent.at(month)));
        }
        page.selectCategory(catid);
        QChart* chart = page.chart(QStringLiteral("Chart1"));
        QTRY_COMPARE(drawnAmountLabels(chart), labels);

        // Each point's marker, mapped to pixels, must lie inside the plot area by its radius, so
        // points at either end of the axis, zero included, are not cut off.
        QLineSeries* line = lineOf(chart);
        QVERIFY(line);
        const double radius = line->markerSize() / 2;
        const QRectF plot = chart->plotArea();
        for (const QPointF& point : line->points()) {
            const QPointF drawn = chart->mapToPosition(point, line);
            QVERIFY2(drawn.y() - radius >= plot.top() && drawn.y() + radius <= plot.bottom(),
                     qPrintable(QStringLiteral("the point at %1 is cut").arg(point.y())));
        }
        QTest::qWait(50);
        QVERIFY(saveWindowShot(*page.window, QStringLiteral("amount-axis-") + shotName()));
    }

    // The month reads "February, 2008" and a day in day mode reads 2/3/2008, with the search
    // appended in quotes when one is given.
    void periodText_data() {
        QTest::addColumn<bool>("dayMode");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a month") << false << ""
                                 << "February, 2008";
        QTest::newRow("a day with the search word rent") << true << "rent"
                                                         << "2/3/2008, search for \"rent\"";
        QTest::newRow("a month with a search") << false << "4.5"
                                               << "February, 2008, search for \"4.5\"";
    }
    void periodText() {
        QFETCH(bool, dayMode);
        QFETCH(QString, search);
        QFETCH(QString, expected);
        QCOMPARE(ReportPeriodText(dayMode, QDate(2008, 2, 3), QDate(2008, 2, 3), search), expected);
    }

    // Each subtitle names what its report lists: the summary lists the category totals, which cover the whole
    // month in day mode and follow the Categories page's search; the transactions report lists the
    // Transactions page's list.
    void subtitleNamesWhatTheReportLists_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("dayMode");
        QTest::addColumn<QString>("transactionsSearch");
        QTest::addColumn<QString>("categoriesSearch");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("the summary in day mode names the month it lists") << "sbPrintCategories" << true << ""
                                                                          << ""
                                                                          << "March, 2024";
        QTest::newRow("the summary leaves out the search of the transactions")
            << "sbPrintCategories" << false << "market"
            << ""
            << "March, 2024";
        QTest::newRow("the summary names the search of the categories") << "sbPrintCategories" << false << ""
                                                                        << "gro"
                                                                        << "March, 2024, search for \"gro\"";
        QTest::newRow("the summary in day mode with both searches") << "sbPrintCategories" << true << "market"
                                                                    << "gro"
                                                                    << "March, 2024, search for \"gro\"";
        QTest::newRow("the transactions report in day mode names the day") << "sbPrintTransactions" << true << ""
                                                                           << ""
                                                                           << "3/5/2024";
        QTest::newRow("the transactions report names its own search only") << "sbPrintTransactions" << false << "market"
                                                                           << "gro"
                                                                           << "March, 2024, search for \"market\"";
    }
    void subtitleNamesWhatTheReportLists() {
        QFETCH(QString, button);
        QFETCH(bool, dayMode);
        QFETCH(QString, transactionsSearch);
        QFETCH(QString, categoriesSearch);
        QFETCH(QString, subtitle);
        // Day mode is entered by double-clicking a day in the calendar, and the check below
        // confirms that it took.
        ChartsWindow page;
        if (dayMode)
            doubleClickDay(page.calendar(), QDate(2024, 3, 5));
        QCOMPARE(page.window->DayMode, dayMode);
        // Both searches are typed into their own pages' boxes; search skips the empty ones.
        page.search(TfmMain::PageTransactions, QStringLiteral("edSearchTransactions"), transactionsSearch);
        page.search(TfmMain::PageCategories, QStringLiteral("edSearchCategories"), categoriesSearch);
        const QString text = previewedText(*page.window, button);
        // The line is found by the subtitle's first eight characters, "March, 2" or "3/5/2024",
        // and must equal the whole subtitle.
        QCOMPARE(lineWith(text, subtitle.left(8)), subtitle);
    }

    // The report is built from the window's transactions dataset, and its totals must equal the
    // data module's month figures, 3,207.50 in and 1,034.35 out.
    void transactionsReportListsTheWindowsRows() {
        ChartsWindow page;
        TransactionsReport report(TransactionsReportRows(page.dm().tmTransactions));
        // Month mode with an empty search gives the subtitle "March, 2024".
        report.PeriodText = ReportPeriodText(false, QDate(), Today, QString());
        QCOMPARE(report.rows().size(), 4);
        QCOMPARE(report.totals().inflow, page.dm().MonthIncome);
        QCOMPARE(report.totals().outflow, page.dm().MonthExpenses);
        const QString text = pdfText(report);
        QCOMPARE(lineWith(text, QStringLiteral("Transactions")).left(12), QStringLiteral("Transactions"));
        QCOMPARE(lineWith(text, QStringLiteral("March, 2024")), QStringLiteral("March, 2024"));
        QCOMPARE(lineWith(text, QStringLiteral("Notes")), QStringLiteral("Date Category Notes In Out"));
        QCOMPARE(lineWith(text, QStringLiteral("flat")), QStringLiteral("3/1/2024 Rent flat 950.00"));
        QCOMPARE(lineWith(text, QStringLiteral("Totals:")), QStringLiteral("Totals: 3,207.50 1,034.35"));
        QCOMPARE(lineWith(text, QStringLiteral("Page ")), QStringLiteral("Page 1 of 1"));

        // The list's filter and order are the report's.
        page.dm().SetSearchFilter(SearchList::Transactions, QStringLiteral("market"));
        TransactionsReport filtered(TransactionsReportRows(page.dm().tmTransactions));
        QCOMPARE(filtered.rows().size(), 1);
        QCOMPARE(filtered.rows().first().notes, QStringLiteral("market"));
    }

    // 150 rows of 1.00 each must spill onto several pages; the page count is taken from the
    // footers, and both the first and the last footer must name it.
    void longReportsCountTheirPages() {
        QVector<TransactionsReportRow> rows;
        for (int i = 0; i < 150; ++i)
            rows.append({QDate(2024, 3, 1 + i % 28), QStringLiteral("Rent"), QStringLiteral("row %1").arg(i), Money(),
                         Money::fromDouble(1)});
        TransactionsReport report(rows);
        const QString text = pdfText(report);
        const int pages = int(text.count(QStringLiteral("Page ")));
        QVERIFY(pages > 1);
        QVERIFY(text.contains(QStringLiteral("Page 1 of %1").arg(pages)));
        QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
        QCOMPARE(int(text.count(QStringLiteral("Notes"))), pages); // the titles on every page
        QCOMPARE(lineWith(text, QStringLiteral("Totals:")), QStringLiteral("Totals: 150.00"));
    }

    // No line of a tall note is lost: each is printed once, in order, the rest of the row on the pages that follow.
    void aTallRowContinuesOnTheNextPage_data() {
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<int>("noteLines");
        QTest::newRow("a note taller than a page") << 3 << 120;
        QTest::newRow("a note taller than a page after a page's worth of rows") << 40 << 120;
        QTest::newRow("a note that fits a page but not the space left") << 40 << 30;
    }
    void aTallRowContinuesOnTheNextPage() {
        QFETCH(int, rowsBefore);
        QFETCH(int, noteLines);
        QVector<TransactionsReportRow> rows;
        for (int i = 0; i < rowsBefore; ++i)
            rows.append({QDate(2024, 3, 1), QStringLiteral("Rent"), QStringLiteral("row %1").arg(i), Money(),
                         Money::fromDouble(1)});
        QStringList note;
        for (int line = 1; line <= noteLines; ++line)
            note.append(QStringLiteral("L%1x").arg(line, 3, 10, QLatin1Char('0')));
        rows.append({QDate(2024, 3, 2), QStringLiteral("Groceries"), note.join(QLatin1Char('\n')), Money(),
                     Money::fromDouble(2)});
        rows.append({QDate(2024, 3, 3), QStringLiteral("Rent"), QStringLiteral("after the note"), Money(),
                     Money::fromDouble(4)});
        TransactionsReport report(rows);
        const QString text = pdfText(report);

        QStringList printed;
        QRegularExpressionMatchIterator found = QRegularExpression(QStringLiteral("L\\d{3}x")).globalMatch(text);
        while (found.hasNext())
            printed.append(found.next().captured());
        // Every note line is printed once, in order.
        QCOMPARE(printed, note);
        QCOMPARE(lineWith(text, QStringLiteral("after the note")), QStringLiteral("3/3/2024 Rent after the note 4.00"));
        // The rows before the note are 1.00 each, the note row 2.00 and the last row 4.00; for
        // example 40 + 2 + 4 gives 46.00.
        QCOMPARE(lineWith(text, QStringLiteral("Totals:")), QStringLiteral("Totals: %1.00").arg(rowsBefore + 2 + 4));
        // The last page's footer names the page count the report itself reports.
        QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(report.pageCount())));
    }

    // A word wider than the Notes column, such as a reference number, breaks within the column instead of running
    // over the amounts.
    void aLongWordBreaksWithinItsColumn() {
        const QString word = QStringLiteral("ref") + QString(100, QLatin1Char('q'));
        TransactionsReport report({{QDate(2024, 3, 2), QStringLiteral("Rent"), word, Money(), Money::fromDouble(2)}});
        // The lines holding part of the word are collected; more than one means the word was
        // broken.
        const QStringList lines = pdfText(report).split(QLatin1Char('\n')).filter(QStringLiteral("qqq"));
        QVERIFY(lines.size() > 1);
        QString joined;
        for (const QString& line : lines) {
            const QStringList parts = line.simplified().split(QLatin1Char(' '));
            // From each line the piece containing "qq" is taken, and the pieces joined together
            // must give back the whole word, with nothing lost or repeated.
            joined += *std::find_if(parts.begin(), parts.end(),
                                    [](const QString& part) { return part.contains(QLatin1String("qq")); });
        }
        QCOMPARE(joined, word);
        // The amount still ends its line, so the word did not push it out of its column.
        QCOMPARE(lineWith(pdfText(report), QStringLiteral("2.00")).right(4), QStringLiteral("2.00"));
    }

    // July 2023 has no transactions: the transactions report prints its column titles and a bare
    // Totals line, and the summary still lists each category with a count of 0.
    void anEmptyPeriodPrintsBlanks() {
        ChartsWindow page;
        page.showMonth(QDate(2023, 7, 4));
        TransactionsReport transactions(TransactionsReportRows(page.dm().tmTransactions));
        QCOMPARE(transactions.rows().size(), 0);
        const QString transactionsText = pdfText(transactions);
        QCOMPARE(lineWith(transactionsText, QStringLiteral("Notes")), QStringLiteral("Date Category Notes In Out"));
        QCOMPARE(lineWith(transactionsText, QStringLiteral("Totals:")), QStringLiteral("Totals:"));

        page.showPage(TfmMain::PageCategories);
        CategorySummaryReport summary(CategorySummaryRows(page.dm().quCategories));
        const QString summaryText = pdfText(summary);
        QCOMPARE(lineWith(summaryText, QStringLiteral("Rent")), QStringLiteral("Rent Expense 0"));
        QCOMPARE(lineWith(summaryText, QStringLiteral("Salary")), QStringLiteral("Salary Income 0"));
        QCOMPARE(lineWith(summaryText, QStringLiteral("Totals:")), QStringLiteral("Totals: 0"));
    }

    void summaryTotalsEqualTheWindowsTotals() {
        ChartsWindow page;
        page.showPage(TfmMain::PageCategories);
        CategorySummaryReport summary(CategorySummaryRows(page.dm().quCategories));
        QCOMPARE(summary.totals().inflow, page.dm().MonthIncome);
        QCOMPARE(summary.totals().outflow, page.dm().MonthExpenses);
        // 4 is the number of the month's transactions across all categories.
        QCOMPARE(summary.totals().count, 4);
        const QString text = pdfText(summary);
        QCOMPARE(lineWith(text, QStringLiteral("Groceries")), QStringLiteral("Groceries Expense 2 7.50 84.35"));
        QCOMPARE(lineWith(text, QStringLiteral("Totals:")), QStringLiteral("Totals: 4 3,207.50 1,034.35"));
        // The CSV ends its lines with CR LF; section takes the header, the text before the first
        // line end.
        QCOMPARE(CategorySummaryCsv(summary.rows()).section(QStringLiteral("\r\n"), 0, 0),
                 QStringLiteral("Category,Type,Count,In,Out"));
        QVERIFY(CategorySummaryCsv(summary.rows()).contains(QStringLiteral("\r\nGroceries,Expense,2,7.50,84.35\r\n")));
    }

    // Transactions without a category are "Unknown" in the grid, the summary and its CSV, set apart from a
    // category the user named so: in italics and without a type.
    void transactionsWithoutACategoryAreUnknown() {
        ChartsWindow page;
        // A category the user named Unknown is added alongside a transaction with catid 0, so the
        // two rows must be told apart.
        page.addCategory(QStringLiteral("Unknown"), QStringLiteral("clWindow"));
        // The outflow is written straight into the column as 125000, which the summary below shows
        // as 12.50.
        Statement spend(page.dm().connection(),
                        QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, "
                                       "catid, typeid) VALUES ('2024-03-20', 0, 125000, 0, 1)"));
        spend.exec();
        page.window->MarkForRefresh(TfmMain::RefreshAll, true, false);
        page.showPage(TfmMain::PageCategories);

        const Dataset& totals = page.dm().quCategories;
        auto* grid = child<DataGrid>(page.window.get(), QStringLiteral("grCategories"));
        const int name = totals.fieldIndex(QStringLiteral("name"));
        const int without = totals.findRow(QStringLiteral("catid"), 0);
        QVERIFY(without >= 0);
        QCOMPARE(grid->model()->index(without, name).data().toString(), QStringLiteral("Unknown"));
        // With selected false, cellParams gives the font the grid draws the cell with; only the
        // row without a category is italic.
        QVERIFY(grid->cellParams(without, name, false).font.italic());
        const int named = totals.findRow(QStringLiteral("name"), QStringLiteral("Unknown"));
        QVERIFY(named >= 0 && named != without);
        QCOMPARE(grid->model()->index(named, name).data().toString(), QStringLiteral("Unknown"));
        QVERIFY(!grid->cellParams(named, name, false).font.italic());
        QTest::qWait(50);
        QVERIFY(saveWindowShot(*page.window, QStringLiteral("categories-unknown")));

        CategorySummaryReport summary(CategorySummaryRows(totals));
        const QStringList lines = pdfText(summary).split(QLatin1Char('\n')).filter(QStringLiteral("Unknown"));
        // Two lines hold Unknown: the row without a category, which has no type, and the user's
        // Unknown expense with nothing spent.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).simplified(), QStringLiteral("Unknown 1 12.50"));
        QCOMPARE(lines.at(1).simplified(), QStringLiteral("Unknown Expense 0"));
        const QString csv = CategorySummaryCsv(summary.rows());
        QVERIFY(csv.contains(QStringLiteral("\r\nUnknown,,1,0.00,12.50\r\n")));
        QVERIFY(csv.contains(QStringLiteral("\r\nUnknown,Expense,0,0.00,0.00\r\n")));
    }

    // A transaction without a category is "Unknown" in the Transactions page's list, the printed report, the
    // report's CSV and the list's CSV, whether its catid is 0, NULL or a deleted category's, and in a row made from
    // a schedule too. The list (muted italics) and the print (italics) set it apart from a category the user named
    // "Unknown"; what is stored stays as it was.
    void aTransactionWithoutACategoryIsUnknown_data() {
        QTest::addColumn<QString>("catid"); // "0", "NULL", or "deleted": the id of a category deleted since
        QTest::addColumn<int>("atid");
        QTest::newRow("catid 0") << "0" << 0;
        QTest::newRow("no catid at all") << "NULL" << 0;
        QTest::newRow("a category deleted since") << "deleted" << 0;
        QTest::newRow("catid 0 in a row made from a schedule") << "0" << 7;
    }
    void aTransactionWithoutACategoryIsUnknown() {
        QFETCH(QString, catid);
        QFETCH(int, atid);
        ChartsWindow page;
        const int named = page.addCategory(QStringLiteral("Unknown"), QStringLiteral("clWindow"));
        // "0" and "NULL" both give 0 through toInt; for "deleted" a category is made and removed
        // here, so the transaction points at a catid that has no row.
        int stored = catid.toInt();
        if (catid == QLatin1String("deleted")) {
            stored = page.addCategory(QStringLiteral("Gone"), QStringLiteral("clWindow"));
            Statement(page.dm().connection(), QStringLiteral("DELETE FROM categories WHERE catid = %1").arg(stored))
                .exec();
            page.dm().RebuildCategoryLists();
        }
        // Each insert is a March 20 expense with the given catid and notes and the row's atid; the
        // row without a category gets an empty QVariant for NULL.
        const auto insert = [&page, atid](const QVariant& category, const QString& notes, double outflow) {
            Statement spend(page.dm().connection(),
                            QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, "
                                           "notes) VALUES ('2024-03-20', 0, :outflow, :catid, 1, :atid, :notes)"));
            spend.bindMoney(QStringLiteral(":outflow"), Money::fromDouble(outflow));
            spend.bind(QStringLiteral(":catid"), category);
            spend.bindInt(QStringLiteral(":atid"), atid);
            spend.bindText(QStringLiteral(":notes"), notes);
            spend.exec();
        };
        insert(catid == QLatin1String("NULL") ? QVariant() : QVariant(stored), QStringLiteral("without"), 12.5);
        insert(named, QStringLiteral("named"), 3.25);
        page.window->MarkForRefresh(TfmMain::RefreshAll, true, false);
        page.showPage(TfmMain::PageTransactions);

        const Dataset& list = page.dm().tmTransactions;
        auto* grid = child<DataGrid>(page.window.get(), QStringLiteral("grTransactions"));
        const int name = grid->columnOfField(QStringLiteral("name"));
        const int without = list.findRow(QStringLiteral("notes"), QStringLiteral("without"));
        const int own = list.findRow(QStringLiteral("notes"), QStringLiteral("named"));
        QVERIFY(without >= 0 && own >= 0);
        QCOMPARE(grid->model()->index(without, name).data().toString(), QStringLiteral("Unknown"));
        QCOMPARE(grid->model()->index(own, name).data().toString(), QStringLiteral("Unknown"));
        // Both the selected and the unselected drawing are checked: the row without a category is
        // italic and muted either way, while the named Unknown is never muted and is italic only
        // when its row comes from a schedule (atid > 0).
        for (bool selected : {false, true}) {
            const GridCellParams withoutCell = grid->cellParams(without, name, selected);
            const GridCellParams ownCell = grid->cellParams(own, name, selected);
            QVERIFY(withoutCell.font.italic());
            QVERIFY(withoutCell.muted);
            QVERIFY(!ownCell.muted);
            QCOMPARE(ownCell.font.italic(), atid > 0);
        }
        // Drawn: the muted text is the lighter (the row without a category is on the add panel's yellow).
        page.dm().tmTransactions.last();
        const QImage drawn = grid->viewport()->grab().toImage();
        // Below 60 is near-black text; above 90 is the lighter, muted text.
        QVERIFY(darkestInk(drawn, grid->visualRect(grid->model()->index(own, name))) < 60);
        QVERIFY(darkestInk(drawn, grid->visualRect(grid->model()->index(without, name))) > 90);
        QVERIFY(saveWindowShot(*page.window, QStringLiteral("transactions-unknown-") + shotName()));

        TransactionsReport report(TransactionsReportRows(list));
        const QString text = pdfText(report);
        QCOMPARE(lineWith(text, QStringLiteral("without")), QStringLiteral("3/20/2024 Unknown without 12.50"));
        QCOMPARE(lineWith(text, QStringLiteral("named")), QStringLiteral("3/20/2024 Unknown named 3.25"));
        // Only one italic text holds Unknown, the one in the row without a category.
        QCOMPARE(pdfItalicTexts(report).filter(QStringLiteral("Unknown")), QStringList{QStringLiteral("Unknown")});
        const QString reportCsv = TransactionsReportCsv(report.rows());
        QVERIFY(reportCsv.contains(QStringLiteral("\r\n2024-03-20,Unknown,without,0.00,12.50\r\n")));
        QVERIFY(reportCsv.contains(QStringLiteral("\r\n2024-03-20,Unknown,named,0.00,3.25\r\n")));
        // The grid's own CSV follows the grid's columns, with Notes last, unlike the report's CSV.
        const QString listCsv = GridCsv(*grid);
        QVERIFY(listCsv.contains(QStringLiteral("\r\n2024-03-20,Unknown,0.00,12.50,without\r\n")));
        QVERIFY(listCsv.contains(QStringLiteral("\r\n2024-03-20,Unknown,0.00,3.25,named\r\n")));

        // The stored catid is read back to show that the display did not rewrite it; the query
        // returns the integer as a qint64.
        const QVariant kept =
            page.dm().QueryValue(QStringLiteral("SELECT catid FROM transactions WHERE notes = 'without'"));
        QCOMPARE(kept, catid == QLatin1String("NULL") ? QVariant() : QVariant(qint64(stored)));
    }

    void printOpensThePreview_data() {
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("transactions") << int(TfmMain::PageTransactions) << "sbPrintTransactions"
                                      << "Transactions Report";
        QTest::newRow("categories") << int(TfmMain::PageCategories) << "sbPrintCategories"
                                    << "Monthly Summary by Categories";
    }
    void printOpensThePreview() {
        QFETCH(int, pageIndex);
        QFETCH(QString, button);
        QFETCH(QString, title);
        ChartsWindow page;
        page.showPage(pageIndex);
        QString seen;
        int pages = 0;
        // While the preview is modal, the action reads its title and the page count of its
        // embedded preview widget and saves a screenshot, then rejects it.
        actOnModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
            seen = preview->windowTitle();
            pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
            QVERIFY(saveWindowShot(*preview, QStringLiteral("preview-") + button));
            preview->reject();
        });
        child<QAction>(page.window.get(), button)->trigger();
        QCOMPARE(seen, title);
        QCOMPARE(pages, 1);
    }

    // Without a budget file Print does nothing and the overview chart keeps what it shows.
    void withoutABudgetFile() {
        ChartsWindow page;
        page.showPage(TfmMain::PageOverview);
        page.showPage(TfmMain::PageCategories);
        // Closing the database and refreshing without data must leave the overview chart with its
        // one series.
        page.dm().CloseDatabase();
        page.window->MarkForRefresh(TfmMain::RefreshAll, false, false);
        page.showPage(TfmMain::PageOverview);
        QCOMPARE(page.chart(QStringLiteral("Chart2"))->series().size(), 1);

        bool previewed = false;
        // A preview that opened would set the flag; the 50 ms of events after both triggers give
        // one the chance to appear.
        actOnModal<QPrintPreviewDialog>([&previewed](QPrintPreviewDialog* preview) {
            previewed = true;
            preview->reject();
        });
        child<QAction>(page.window.get(), QStringLiteral("sbPrintCategories"))->trigger();
        child<QAction>(page.window.get(), QStringLiteral("sbPrintTransactions"))->trigger();
        QTest::qWait(50);
        QVERIFY(!previewed);
    }

    void csvFilesAreSaved_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("firstLines");
        QTest::newRow("the transactions report from the File menu")
            << "mnSaveTransactionsCsv"
            << "Date,Category,Notes,In,Out\r\n2024-03-01,Rent,flat,0.00,950.00\r\n";
        QTest::newRow("the summary from the File menu")
            << "mnSaveCategoriesCsv"
            << "Category,Type,Count,In,Out\r\nGroceries,Expense,2,7.50,84.35\r\n";
        QTest::newRow("the transactions list from its context menu")
            << "grTransactions"
            << "Date,Category,In,Out,Notes\r\n2024-03-01,Rent,0.00,950.00,flat\r\n";
    }
    void csvFilesAreSaved() {
        QFETCH(QString, command);
        QFETCH(QString, firstLines);
        ChartsWindow page;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("saved.csv"));
        // Commands starting with "gr" name a grid, whose context menu holds SaveCsv1; any other
        // command is a File-menu action.
        QAction* action = command.startsWith(QLatin1String("gr"))
                              ? child<DataGrid>(page.window.get(), command)
                                    ->popupMenu()
                                    ->findChild<QAction*>(QStringLiteral("SaveCsv1"))
                              : child<QAction>(page.window.get(), command);
        QVERIFY(action);
        // A cancelled save must write nothing; the real save must then write a file that starts
        // with the header and the first data line.
        answerFileDialog(QString());
        action->trigger();
        QVERIFY(!QFile::exists(path));
        answerFileDialog(path);
        action->trigger();
        QCOMPARE(fileText(path).left(firstLines.size()), firstLines);
    }
};

// The application object is created before the test object so the windows can be built; qExec then
// runs the private slots in declaration order.
int main(int argc, char* argv[]) {
    TvApplication app(argc, argv);
    TestChartsReports test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chartsreports.moc"
