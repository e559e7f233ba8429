// The search boxes, Ctrl+F and the mouse wheel over the grids.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "mainwindow/CategoriesPage.h"
#include "mainwindow/RecurringPage.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TfmMainPageSet.h"
#include "mainwindow/TransactionsPage.h"
#include "widgets/DataGrid.h"
#include "widgets/SearchBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QTabWidget>
#include <QWheelEvent>

QString TfmMain::SearchText(const QLineEdit* box) {
    return qobject_cast<const SearchBox*>(box)->searchText();
}

void TfmMain::edSearchTransactionsExit(SearchBox* box) {
    box->leave();
}

void TfmMain::edSearchTransactionsEnter(SearchBox* box) {
    box->enter();
}

// The filter takes the box's raw text(), not searchText(). The SearchList value decides which of
// Tdm's lists is filtered.
void TfmMain::searchBoxChanged(const SearchBox* box, SearchList list) {
    m_dm.SetSearchFilter(list, box->text());
}

void TfmMain::edSearchScheduleChange() {
    searchBoxChanged(m_pages->recurring->searchBox(), SearchList::Schedules);
}

void TfmMain::edSearchCategoriesChange() {
    searchBoxChanged(m_pages->categories->searchBox(), SearchList::CategoryTotals);
}

// Only the Control bit is tested, so Ctrl+Shift+F also counts. Returning false leaves the key to
// normal handling.
bool TfmMain::ApplicationEvents1ShortCut(const QKeyEvent& key) {
    if (key.key() != Qt::Key_F || !(key.modifiers() & Qt::ControlModifier))
        return false;
    // A dialog in front is the active window; the key is then its own.
    if (QApplication::activeWindow() != this || QApplication::activeModalWidget())
        return false;
    // Only the three pages that have a search box take the shortcut. On any other page the key is
    // passed on.
    SearchBox* box = nullptr;
    switch (pcMain->currentIndex()) {
    case PageTransactions:
        box = m_pages->transactions->searchBox();
        break;
    case PageRecurring:
        box = m_pages->recurring->searchBox();
        break;
    case PageCategories:
        box = m_pages->categories->searchBox();
        break;
    default:
        return false;
    }
    // ShortcutFocusReason lets the box tell this focus apart from a click or Tab.
    box->setFocus(Qt::ShortcutFocusReason);
    return true;
}

// Returns the grid on the current page that lies under the screen point, or null. A hidden grid
// never matches, even when the point falls inside its rectangle.
DataGrid* TfmMain::PickWheelGrid(const QPoint& globalPosition) const {
    const auto under = [&globalPosition](DataGrid* grid) {
        return grid->isVisible() && grid->rect().contains(grid->mapFromGlobal(globalPosition));
    };
    switch (pcMain->currentIndex()) {
    case PageTransactions:
        return under(m_pages->transactions->grid()) ? m_pages->transactions->grid() : nullptr;
    case PageRecurring:
        return under(m_pages->recurring->grid()) ? m_pages->recurring->grid() : nullptr;
    case PageCategories:
        // When the point lies in both Categories grids, the totals grid wins.
        if (under(m_pages->categories->totalsGrid()))
            return m_pages->categories->totalsGrid();
        return under(m_pages->categories->transactionsGrid()) ? m_pages->categories->transactionsGrid() : nullptr;
    default:
        return nullptr;
    }
}

// Returns true when the event is consumed. Over the calendar or any of its children, the wheel is
// swallowed without effect.
bool TfmMain::FormMouseWheel(QWidget* receiver, const QWheelEvent& wheel) {
    // The wheel never turns the calendar's month.
    if (receiver == m_pages->sideBar->calendar() || m_pages->sideBar->calendar()->isAncestorOf(receiver))
        return true;
    // Only vertical turning counts, so a purely horizontal wheel (y of 0) is passed on.
    const int delta = wheel.angleDelta().y();
    if (delta == 0)
        return false;
    // The grid is chosen by where the pointer is, not by which widget has focus.
    WheelGrid = PickWheelGrid(wheel.globalPosition().toPoint());
    if (!WheelGrid)
        return false;
    // Focus moves to the grid before scrolling, so the keys pressed next act on the grid that was
    // scrolled.
    if (QApplication::focusWidget() != WheelGrid)
        WheelGrid->setFocus(Qt::MouseFocusReason);
    // Each event moves exactly one line, however far the wheel turned. A delta of −120 or −360
    // passes true, and +240 passes false.
    WheelGrid->scrollOneLine(delta < 0);
    return true;
}
