/*
 * Checks where the main window and the transactions view first appear, and how large they are,
 * when no placement has been stored. The tests run on an offscreen platform that is given two
 * screens of different sizes. main writes the screen layout to a temporary file and points the
 * platform at it before the application exists, so QGuiApplication lists both screens. Each test
 * builds a MainWindow helper, which opens a fresh TfmMain on a chosen screen and waits for the
 * first running total. The checks then read frame geometry and grid column positions, and a
 * placement set during one opening must win over the first placement at the next.
 */
#include "data/Tdm.h"
#include "model/Clock.h"
#include "support/TvApplication.h"
#include "widgets/DataGrid.h"
#include "mainwindow/TfmMain.h"
#include "dialogs/TfmTransactionView.h"
#include "BudgetFixture.h"
#include "ModalHelper.h"
#include "TestSupport.h"
#include "WindowShots.h"

#include <QChartView>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Set as the clock's date at 10:00 in init, so everything that depends on the date is the same on
// every run.
const QDate Today(2024, 3, 12);

// The test program runs on two screens side by side: a small one on the left, the desktop of a usual monitor on
// the right.
const QRect SmallScreen(0, 0, 800, 600);
// Starts at x 800, where the small screen ends, so the two areas touch without overlapping and a
// frame can be matched to one screen by containment.
const QRect LargeScreen(800, 0, 1600, 1000);

// Builds the offscreen platform's JSON configuration: one object per screen with its name,
// position, size and a logical DPI of 96, in a screens array in the order small, then large.
QByteArray screensConfiguration() {
    const auto screen = [](const char* name, const QRect& area) {
        return QStringLiteral(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5, "logicalDpi": 96})")
            .arg(QLatin1String(name))
            .arg(area.x())
            .arg(area.y())
            .arg(area.width())
            .arg(area.height());
    };
    return QStringLiteral(R"({"screens": [%1, %2]})")
        .arg(screen("small", SmallScreen), screen("large", LargeScreen))
        .toUtf8();
}

// Finds the screen whose geometry equals the area exactly; qFatal aborts the run when none
// matches, so the null return exists only to satisfy the compiler.
QScreen* screenOf(const QRect& area) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry() == area)
            return screen;
    }
    qFatal("No screen at %d,%d", area.x(), area.y());
    return nullptr;
}

// Looks up a descendant by object name and aborts the run on a miss, so a renamed widget fails
// loudly instead of being dereferenced as null.
template <class T> T* child(QObject* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("No child %s", qPrintable(name));
    return found;
}

// Every column of the grid is in view, none narrower than its starting width.
void verifyEveryColumnInView(DataGrid* grid) {
    QVERIFY2(grid->isVisible(), qPrintable(grid->objectName()));
    // A horizontal scroll bar maximum of 0 means the columns fit the viewport with nothing left to
    // scroll.
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    const QHeaderView* header = grid->horizontalHeader();
    for (const GridColumn& column : grid->columns()) {
        // The header section is looked up from the column's field rather than taken from the loop
        // position.
        const int section = grid->columnOfField(column.field);
        const QString where = grid->objectName() + QLatin1Char('.') + column.field;
        QVERIFY2(header->sectionViewportPosition(section) >= 0, qPrintable(where));
        // Each section must start at or after the viewport's left edge and end at or before its
        // right edge; the next check holds it to at least its declared width, so fitting by
        // shrinking columns fails.
        QVERIFY2(header->sectionViewportPosition(section) + grid->columnWidth(section) <= grid->viewport()->width(),
                 qPrintable(where));
        QVERIFY2(grid->columnWidth(section) >= column.width, qPrintable(where));
    }
}

struct MainWindow {
    BudgetFixture budget;
    std::unique_ptr<TfmMain> window;

    // Replaces any earlier window, so a second call destroys the first TfmMain only after the new
    // one is built; both windows work on the same budget fixture.
    void open(QScreen* screen) {
        window = std::make_unique<TfmMain>(budget.dm());
        // Opened on that screen, as a window manager opens a new window where the user works.
        window->setScreen(screen);
        // Puts the window inside the chosen screen before it is shown, so the checks see where the
        // window ends up from that screen.
        window->move(screen->availableGeometry().topLeft());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Waits until the running total computed after showing is ready, so later geometry and
        // grid checks do not run while the window is still busy.
        QTRY_VERIFY(!budget.dm().RunningTotalPending);
    }
    void showPage(int page) {
        child<QTabWidget>(window.get(), QStringLiteral("pcMain"))->setCurrentIndex(page);
        // Lets the tab switch lay out the newly shown page before its grids are measured.
        QCoreApplication::processEvents();
    }
    DataGrid* grid(const QString& name) const { return child<DataGrid>(window.get(), name); }
};

} // namespace

// The first start of the program and the first opening of a dialog, without a stored placement.
class TestFirstPlacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }
    void init() { Clock::setFixed(QDateTime(Today, QTime(10, 0))); }

    void mainWindowStaysOnItsScreen_data();
    void mainWindowStaysOnItsScreen();
    void mainWindowShowsEveryColumnOfEveryPage();
    void storedPlacementWinsAfterTheFirstStart();
    void transactionsViewShowsEveryColumn();
};

void TestFirstPlacement::mainWindowStaysOnItsScreen_data() {
    QTest::addColumn<QRect>("screen");
    QTest::newRow("an 800x600 screen is filled by the window, frame and all") << SmallScreen;
    QTest::newRow("a 1600x1000 screen holds it whole in its middle") << LargeScreen;
}

void TestFirstPlacement::mainWindowStaysOnItsScreen() {
    QFETCH(QRect, screen);
    MainWindow main;
    main.open(screenOf(screen));
    const QRect frame = main.window->frameGeometry();
    // Every column of every page needs more than 800 pixels, the side bar and the designed height more than 600.
    const QSize wanted = main.window->sizeHint().expandedTo(QSize(742, 625));
    // The frame must fill the screen exactly only when the wanted size exceeds the screen in both
    // directions, as the 800x600 row expects; otherwise the frame lies inside the screen, the
    // window is at least the wanted size, and its centre is within one pixel of the screen's to
    // allow for integer rounding of centres.
    if (wanted.width() > screen.width() && wanted.height() > screen.height()) {
        QCOMPARE(frame, screen);
    } else {
        QVERIFY(screen.contains(frame));
        QVERIFY(main.window->width() >= wanted.width());
        QVERIFY(main.window->height() >= wanted.height());
        QVERIFY(std::abs(frame.center().x() - screen.center().x()) <= 1);
        QVERIFY(std::abs(frame.center().y() - screen.center().y()) <= 1);
    }
    // Saves a picture named after the screen width, first-window-800 or first-window-1600.
    QVERIFY(saveWindowShot(*main.window, QStringLiteral("first-window-") + QString::number(screen.width())));
}

void TestFirstPlacement::mainWindowShowsEveryColumnOfEveryPage() {
    MainWindow main;
    main.open(screenOf(LargeScreen));
    main.showPage(TfmMain::PageTransactions);
    verifyEveryColumnInView(main.grid(QStringLiteral("grTransactions")));
    main.showPage(TfmMain::PageRecurring);
    verifyEveryColumnInView(main.grid(QStringLiteral("grSchedule")));
    main.showPage(TfmMain::PageCategories);
    verifyEveryColumnInView(main.grid(QStringLiteral("grCategories")));
    verifyEveryColumnInView(main.grid(QStringLiteral("grTransCat")));
    // The category chart beside the category's transactions keeps its width.
    QCOMPARE(child<QChartView>(main.window.get(), QStringLiteral("Chart1"))->width(), 178);
}

void TestFirstPlacement::storedPlacementWinsAfterTheFirstStart() {
    MainWindow main;
    main.open(screenOf(LargeScreen));
    // A placement unlike the first one, 100 by 80 pixels into the large screen at 1000x700, so a
    // repeated first placement cannot pass the comparison.
    const QRect chosen(LargeScreen.topLeft() + QPoint(100, 80), QSize(1000, 700));
    main.window->setGeometry(chosen);
    // Lets the geometry change be processed before closing, so the placement in effect at close is
    // the chosen one.
    QCoreApplication::processEvents();
    main.window->close();
    // Reopens on the same fixture, whose settings are expected to hold the placement from the
    // close.
    main.open(screenOf(LargeScreen));
    QCOMPARE(main.window->geometry(), chosen);
}

void TestFirstPlacement::transactionsViewShowsEveryColumn() {
    MainWindow main;
    main.open(screenOf(LargeScreen));
    bool seen = false;
    // Registered before the dialog is opened, because ShowCategoryTransactions does not return
    // while the modal dialog runs; the handler checks the grid and frame, saves a picture and
    // clicks Button1.
    actOnModal<TfmTransactionView>([&seen](TfmTransactionView* view) {
        seen = true;
        verifyEveryColumnInView(child<DataGrid>(view, QStringLiteral("grTransactionsView")));
        QVERIFY(LargeScreen.contains(view->frameGeometry()));
        QVERIFY(saveWindowShot(*view, QStringLiteral("first-transactions-view")));
        QTest::mouseClick(child<QPushButton>(view, QStringLiteral("Button1")), Qt::LeftButton);
    });
    main.window->ShowCategoryTransactions(2, -1, Today);
    // seen shows that the dialog really opened, since otherwise none of the checks inside the
    // handler would have run.
    QVERIFY(seen);
}

int main(int argc, char* argv[]) {
    QTemporaryDir dir;
    const QString configuration = dir.filePath(QStringLiteral("screens.json"));
    QFile file(configuration);
    // A failed open or write aborts the run, because every test depends on the two described
    // screens.
    if (!file.open(QIODevice::WriteOnly) || file.write(screensConfiguration()) < 0)
        qFatal("The screens cannot be described");
    file.close();
    // Set before the application is constructed, because the platform plugin and its configuration
    // file are read at that point; dir lives to the end of main, so the file outlasts the
    // application.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + QFile::encodeName(configuration));
    TvApplication app(argc, argv);
    TestFirstPlacement test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_firstplacement.moc"
