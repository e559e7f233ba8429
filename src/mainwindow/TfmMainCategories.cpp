// The transactions view behind a totals cell of the Categories page.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "mainwindow/CategoriesPage.h"
#include "mainwindow/TfmMainPageSet.h"
#include "dialogs/TfmTransactionView.h"

#include <memory>

void TfmMain::ShowCategoryTransactions(int mode, int selector, const QDate& date) {
    m_pages->categories->ShowCategoryTransactions(mode, selector, date);
}

// The view is shown modally. The same m_transactionCommands serve its edits, so any change it
// makes reaches TransactionsChanged.
void TfmMain::ShowTransactionsView(int selector, const QDate& from, const QDate& to) {
    std::unique_ptr<Dataset> transactions = m_dm.OpenTransactionsRange(selector, from, to);
    // If the range could not be opened, nothing is shown.
    if (!transactions->isOpen())
        return;
    // The dataset is moved into the view, which owns it from here on. The caption is built from
    // the same selector and dates.
    TfmTransactionView view(m_transactionCommands, m_dm, std::move(transactions), this);
    view.setWindowTitle(TfmTransactionView::ViewCaption(m_dm, selector, from, to));
    view.exec();
}
