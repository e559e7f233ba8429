// The page control with its four pages.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "mainwindow/CategoriesPage.h"
#include "mainwindow/OverviewPage.h"
#include "mainwindow/RecurringPage.h"
#include "mainwindow/TransactionsPage.h"
#include "mainwindow/TfmMainPageSet.h"
#include "widgets/DataGrid.h"

#include <QTabWidget>

void TfmMain::createPages() {
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    m_pages->transactions = new TransactionsPage(m_dm, *this, m_transactionCommands, this);
    pcMain->addTab(m_pages->transactions, QStringLiteral("&Transactions"));
    m_pages->recurring = new RecurringPage(m_dm, *this, this);
    pcMain->addTab(m_pages->recurring, QStringLiteral("Rec&urring"));
    m_pages->categories = new CategoriesPage(m_dm, *this, m_transactionCommands, this);
    pcMain->addTab(m_pages->categories, QStringLiteral("Cate&gories"));
    m_pages->overview = new OverviewPage(m_dm, *this, this);
    pcMain->addTab(m_pages->overview, QStringLiteral("&Overview"));
    // The smallest window still shows a transaction's date, category and amounts, and a usual day summary on
    // one line.
    pcMain->setMinimumWidth(360);
    // An entered page gives the focus to its list rather than to the first box of its toolbar, whose "Search..."
    // hint would go; the transactions list comes last, so that it has the focus at start.
    for (DataGrid* grid :
         {m_pages->recurring->grid(), m_pages->categories->totalsGrid(), m_pages->transactions->grid()})
        grid->setFocus(Qt::OtherFocusReason);
}
