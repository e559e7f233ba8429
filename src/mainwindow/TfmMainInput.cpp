// The search boxes, Ctrl+F and the mouse wheel over the grids.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "mainwindow/CategoriesPage.h"
#include "mainwindow/RecurringPage.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TfmMainPageSet.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QWheelEvent>

namespace {

const QString& placeholderText() {
    static const QString text = QStringLiteral("Search...");
    return text;
}

QColor greyTextColor() {
    return QApplication::palette().color(QPalette::PlaceholderText);
}

// The box's look says whether it shows the placeholder: grey italic, or window text upright.
void setSearchLook(QLineEdit* box, bool placeholder) {
    QPalette colours = box->palette();
    colours.setColor(QPalette::Text, placeholder ? greyTextColor() : QApplication::palette().color(QPalette::Text));
    box->setPalette(colours);
    QFont font = box->font();
    font.setItalic(placeholder);
    box->setFont(font);
}

} // namespace

QString TfmMain::SearchText(const QLineEdit* box) {
    const QString text = box->text();
    return text == placeholderText() ? QString() : text;
}

QString TfmMain::SearchBoxText(const QLineEdit* box) const {
    return SearchText(box);
}

bool TfmMain::isPlaceholderShown(const QLineEdit* box) const {
    return box->palette().color(QPalette::Text) == greyTextColor();
}

void TfmMain::edSearchTransactionsExit(QLineEdit* box) {
    if (!m_dm.IsConnected() || !box->text().isEmpty())
        return;
    // The look changes first, so that the placeholder text does not reach the filter.
    setSearchLook(box, true);
    box->setText(placeholderText());
}

void TfmMain::edSearchTransactionsEnter(QLineEdit* box) {
    if (!m_dm.IsConnected())
        return;
    if (box->text() == placeholderText())
        box->clear();
    setSearchLook(box, false);
}

void TfmMain::searchBoxChanged(QLineEdit* box, SearchList list) {
    if (isPlaceholderShown(box) || !m_dm.IsConnected())
        return;
    m_dm.SetSearchFilter(list, box->text());
}

void TfmMain::edSearchTransactionsChange() {
    searchBoxChanged(edSearchTransactions, SearchList::Transactions);
}

void TfmMain::edSearchScheduleChange() {
    searchBoxChanged(m_pages->recurring->searchBox(), SearchList::Schedules);
}

void TfmMain::edSearchCategoriesChange() {
    searchBoxChanged(m_pages->categories->searchBox(), SearchList::CategoryTotals);
}

bool TfmMain::ApplicationEvents1ShortCut(const QKeyEvent& key) {
    if (key.key() != Qt::Key_F || !(key.modifiers() & Qt::ControlModifier))
        return false;
    // A dialog in front is the active window; the key is then its own.
    if (QApplication::activeWindow() != this || QApplication::activeModalWidget())
        return false;
    QLineEdit* box = nullptr;
    switch (pcMain->currentIndex()) {
    case PageTransactions:
        box = edSearchTransactions;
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
    box->setFocus(Qt::ShortcutFocusReason);
    return true;
}

DataGrid* TfmMain::PickWheelGrid(const QPoint& globalPosition) const {
    const auto under = [&globalPosition](DataGrid* grid) {
        return grid->isVisible() && grid->rect().contains(grid->mapFromGlobal(globalPosition));
    };
    switch (pcMain->currentIndex()) {
    case PageTransactions:
        return under(grTransactions) ? grTransactions : nullptr;
    case PageRecurring:
        return under(m_pages->recurring->grid()) ? m_pages->recurring->grid() : nullptr;
    case PageCategories:
        if (under(m_pages->categories->totalsGrid()))
            return m_pages->categories->totalsGrid();
        return under(m_pages->categories->transactionsGrid()) ? m_pages->categories->transactionsGrid() : nullptr;
    default:
        return nullptr;
    }
}

bool TfmMain::FormMouseWheel(QWidget* receiver, const QWheelEvent& wheel) {
    // The wheel never turns the calendar's month.
    if (receiver == m_pages->sideBar->calendar() || m_pages->sideBar->calendar()->isAncestorOf(receiver))
        return true;
    const int delta = wheel.angleDelta().y();
    if (delta == 0)
        return false;
    WheelGrid = PickWheelGrid(wheel.globalPosition().toPoint());
    if (!WheelGrid)
        return false;
    if (QApplication::focusWidget() != WheelGrid)
        WheelGrid->setFocus(Qt::MouseFocusReason);
    WheelGrid->scrollOneLine(delta < 0);
    return true;
}
