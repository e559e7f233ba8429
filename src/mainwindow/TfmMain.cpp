#include "mainwindow/TfmMain.h"

#include "data/BackgroundBudgetCheck.h"
#include "data/Tdm.h"
#include "history/ChangeHistory.h"
#include "mainwindow/AddTransactionSheet.h"
#include "mainwindow/CategoriesPage.h"
#include "mainwindow/RecurringPage.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TransactionsPage.h"
#include "mainwindow/TfmMainPageSet.h"
#include "model/Clock.h"
#include "support/Guarded.h"
#include "support/HelpTopics.h"
#include "widgets/DataGrid.h"
#include "widgets/SearchBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

TfmMain::TfmMain(Tdm& dm, QWidget* parent)
    : QMainWindow(parent)
    , m_dm(dm)
    , m_pages(std::make_unique<Pages>())
    , m_transactionCommands(dm, [this](TransactionCommands::Change change) { TransactionsChanged(change); }) {
    SetHelpTopic(this, QStringLiteral("main-window.html"));
    setObjectName(QStringLiteral("fmMain"));
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    m_budgetCheck = new BackgroundBudgetCheck(m_dm, this);
    // Damage found in the open budget, by the check on the worker thread or before a change, is told once the data
    // module has opened the budget again for reading only.
    m_dm.SetDamageListener([this](const QString& path, const QString& damage) {
        QTimer::singleShot(0, this, [this, path, damage] { Guarded([&] { ReportBudgetDamage(path, damage); }); });
    });

    m_pageHost = makePageHost();
    m_pages->sideBar = new SideBar(m_dm, m_pageHost, this);
    createPages();
    auto* client = new QWidget(this);
    auto* layout = new QHBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_pages->sideBar);
    layout->addWidget(pcMain, 1);
    setCentralWidget(client);
    createMenus();
    resize(742, 625 + menuBar()->sizeHint().height());

    // Connected before the first reload.
    connectEvents();
    FormCreate();
    // Ctrl+F and the mouse wheel are seen before the focused control handles them.
    qApp->installEventFilter(this);
}

TfmMain::~TfmMain() {
    qApp->removeEventFilter(this);
    m_dm.history().SetChangedListener({});
    m_dm.SetDamageListener({});
    EndBudgetCheck();
}

void TfmMain::FormCreate() {
    FirstActivation = true;
    for (SearchBox* box :
         {m_pages->transactions->searchBox(), m_pages->recurring->searchBox(), m_pages->categories->searchBox()})
        edSearchTransactionsExit(box);

    const QDate today = Clock::today();
    m_pages->sideBar->calendar()->setSelectedDate(today);
    SetShownMonth(today);

    if (m_dm.IsConnected()) {
        m_dm.RefreshScheduleList(0);
        UpdateExpectedTotals();
        m_dm.SetMonthPeriod(today);
    }

    DayMode = false;
    SelectedDay = QDate();
    m_pages->sideBar->addTransactionSheet()->ChooseEntryType(1);
    pcMain->setCurrentIndex(PageTransactions);
    MarkForRefresh(RefreshAll, true, true);
    UpdateTitle();
}

// Handlers that reach the data module run inside Guarded, here and in createMenus and the event overrides.
void TfmMain::connectEvents() {
    connect(m_pages->sideBar->calendar(), &QCalendarWidget::clicked, this,
            GuardedSlot(this, &TfmMain::mcActivityCalendarClick));
    connect(m_pages->sideBar, &SideBar::calendarDoubleClicked, this,
            GuardedSlot(this, &TfmMain::mcActivityCalendarDblClick));
    // The arrows, the month and year menus and the keyboard move the calendar to another month too. Queued,
    // so that a click on a grey day of another month is handled as the click it is first.
    connect(m_pages->sideBar->calendar(), &QCalendarWidget::currentPageChanged, this,
            GuardedSlot(this, &TfmMain::mcActivityCalendarPageChange), Qt::QueuedConnection);
    connect(pcMain, &QTabWidget::currentChanged, this, GuardedSlot(this, &TfmMain::pcMainChange));

    connect(m_pages->recurring->searchBox(), &SearchBox::searchChanged, this,
            GuardedSlot(this, &TfmMain::edSearchScheduleChange));
    connect(m_pages->categories->searchBox(), &SearchBox::searchChanged, this,
            GuardedSlot(this, &TfmMain::edSearchCategoriesChange));

    for (DataGrid* grid : {m_pages->transactions->grid(), m_pages->recurring->grid(), m_pages->categories->totalsGrid(),
                           m_pages->categories->transactionsGrid()}) {
        connect(grid, &DataGrid::pointerEntered, this, [this, grid] { WheelGrid = grid; });
        connect(grid, &DataGrid::pointerLeft, this, [this] { WheelGrid = nullptr; });
        connect(grid, &DataGrid::changeBackgroundRequested, this, [this, grid] { Change1Click(grid); });
    }
    // The transactions grid highlights the rows of the add panel's category.
    const AddTransactionSheet* addPanel = m_pages->sideBar->addTransactionSheet();
    DataGrid* transactions = m_pages->transactions->grid();
    connect(addPanel, &AddTransactionSheet::categoryChanged, transactions, &DataGrid::setHighlightCategory);
    connect(addPanel, &AddTransactionSheet::categoryChosen, transactions, [this, transactions] {
        if (pcMain->currentIndex() == PageTransactions)
            transactions->viewport()->update();
    });
    connect(addPanel, &AddTransactionSheet::adding, transactions, &DataGrid::clearSelection);
    connectScheduleCommands();
    connectReportCommands();
}

void TfmMain::FormActivate() {
    if (!FirstActivation)
        return;
    FirstActivation = false;
    if (m_dm.IsConnected() && m_dm.ApproveDueOccurrences(0) > 0)
        MarkForRefresh(RefreshAll, true, false);
}

void TfmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guarded([this] { FormActivate(); });
}

void TfmMain::showEvent(QShowEvent* event) {
    if (!m_placementRestored) {
        m_placementRestored = true;
        Guarded([this] { RestorePlacement(); });
        // The due schedules are offered at the first activation; a desktop without a window manager may never
        // activate the window, so they are offered anyway once it has been shown a moment.
        QTimer::singleShot(FirstOfferDelayMs, this, [this] {
            Guarded([this] {
                FormActivate();
                StartBudgetCheck();
            });
        });
    }
    QMainWindow::showEvent(event);
}

bool TfmMain::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // The window's first picture comes before the one pass over a long history that the running total
        // needs: the pass waits until the whole window has painted.
        QTimer::singleShot(0, this, [this] { Guarded([this] { CompleteRunningTotal(); }); });
    }
    return QMainWindow::event(event);
}

void TfmMain::closeEvent(QCloseEvent* event) {
    // A settings file that cannot be written does not keep the window open.
    Guarded([this] { SavePlacement(); });
    event->accept();
    // Closing the main window ends the program, also while the help window or another window is still open.
    QCoreApplication::quit();
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (ApplicationEvents1ShortCut(*static_cast<QKeyEvent*>(event)))
            return true;
        break;
    // A text box undoes its own typing first; once it has nothing left to undo, the keys undo the budget's changes.
    case QEvent::ShortcutOverride:
        if (!TextBoxUndoesFirst(watched, *static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::Wheel: {
        auto* receiver = qobject_cast<QWidget*>(watched);
        if (receiver && receiver->window() == this && FormMouseWheel(receiver, *static_cast<QWheelEvent*>(event)))
            return true;
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmMain::BringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}
