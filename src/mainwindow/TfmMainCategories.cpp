// The Categories page's commands: new, edit and delete a category, the transactions behind a totals cell, the
// add panel following the chosen category, and editing and deleting the selected category's transactions.
#include "mainwindow/TfmMain.h"

#include "mainwindow/TfmMainPageSet.h"
#include "mainwindow/AddTransactionSheet.h"
#include "mainwindow/SideBar.h"
#include "data/Tdm.h"
#include "model/Dates.h"
#include "support/Guarded.h"
#include "support/MessageBox.h"
#include "widgets/CategoryBox.h"
#include "widgets/DataGrid.h"
#include "dialogs/TfmCategory.h"
#include "dialogs/TfmTransactionView.h"

#include <QAction>
#include <QCalendarWidget>
#include <QToolButton>

#include <memory>

namespace {

const QString MessageCaption = QStringLiteral("Tallyvine");

void showInformation(const QString& text) {
    ShowMessageBox(text, MessageCaption, QMessageBox::Ok, QMessageBox::Information);
}

} // namespace

void TfmMain::connectCategoryCommands() {
    for (QAction* command : {Expense1, Income1, btCategoryEdit, btCategoryDelete, ToolButton2, ToolButton5})
        command->setEnabled(true);
    sbNewCategory->setEnabled(true);
    connect(Expense1, &QAction::triggered, this, [this] { Guarded([this] { Income1Click(1); }); });
    connect(Income1, &QAction::triggered, this, [this] { Guarded([this] { Income1Click(2); }); });
    connect(btCategoryEdit, &QAction::triggered, this, GuardedSlot(this, &TfmMain::btCategoryEditClick));
    connect(btCategoryDelete, &QAction::triggered, this, GuardedSlot(this, &TfmMain::btCategoryDeleteClick));
    connect(grCategories, &DataGrid::doubleClicked, this, GuardedSlot(this, &TfmMain::grCategoriesDblClick));
    connect(ToolButton2, &QAction::triggered, this, GuardedSlot(this, &TfmMain::ToolButton2Click));
    connect(grTransCat, &DataGrid::doubleClicked, this, GuardedSlot(this, &TfmMain::grTransCatDblClick));
    connect(ToolButton5, &QAction::triggered, this, GuardedSlot(this, &TfmMain::ToolButton5Click));
    const auto totalsChange = GuardedSlot(this, &TfmMain::dsCategoriesTotalDataChange);
    connect(&m_dm.quCategories, &Dataset::currentRowChanged, this, totalsChange);
    connect(&m_dm.quCategories, &Dataset::dataReset, this, totalsChange);
    connect(&m_dm.quCategories, &QAbstractItemModel::dataChanged, this, totalsChange);
}

void TfmMain::Income1Click(int type) {
    EnsureConnected();
    if (!m_dm.IsConnected())
        return;
    const int catid = m_dm.CreateCategory(type);
    if (catid <= 0)
        return;
    RefillCategoryBox(nullptr, catid);
    MarkForRefresh(RefreshCategories, true, false);
    m_dm.LocateCategory(catid);
}

void TfmMain::btCategoryEditClick() {
    const Dataset& totals = m_dm.quCategories;
    // Without a current row there is nothing to edit.
    if (!m_dm.IsConnected() || totals.currentRow() < 0)
        return;
    const TCategory* category = m_dm.CategoryById(0, totals.value(QStringLiteral("catid")).toInt());
    if (!category) {
        showInformation(QStringLiteral("This category does not exist.\n\rTry to set existing category for "
                                       "transactions below"));
        return;
    }
    // The dialog edits a copy; the data module's record changes only through UpdateCategory and the rebuild.
    TCategory edited = *category;
    if (!EditCategoryDialog(edited, m_dm.AllCategories, this))
        return;
    m_dm.UpdateCategory(edited);
    RefillCategoryBox(nullptr, 0);
    MarkForRefresh(RefreshAll, true, false);
}

void TfmMain::btCategoryDeleteClick() {
    Dataset& totals = m_dm.quCategories;
    if (!m_dm.IsConnected() || totals.currentRow() < 0)
        return;
    const int catid = totals.value(QStringLiteral("catid")).toInt();
    if (catid <= 0)
        return;
    if (m_dm.CategoryHasTransactions(catid)) {
        showInformation(QStringLiteral("There are transactions assigned to this category. Please reassign them to "
                                       "another category or delete."));
        return;
    }
    if (m_dm.CategoryHasSchedules(catid)) {
        showInformation(QStringLiteral("There are RECURRING transactions assigned to this category. Please reassign "
                                       "them to another category or delete."));
        return;
    }
    const QString question =
        QStringLiteral("Delete \"") + totals.value(QStringLiteral("name")).toString() + QStringLiteral("\" category?");
    if (ShowMessageBox(question, MessageCaption, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) !=
        QMessageBox::Yes)
        return;

    const DatasetSuspender suspended(totals);
    const int neighbour = m_dm.NeighbourKey(totals, QStringLiteral("catid"));
    m_dm.DeleteCategory(catid);
    RefillCategoryBox(nullptr, 0);
    MarkForRefresh(RefreshCategories, true, false);
    if (neighbour > 0)
        m_dm.LocateCategory(neighbour);
}

void TfmMain::grCategoriesDblClick(const QModelIndex& index) {
    if (!m_dm.IsConnected() || !index.isValid())
        return;
    const Dataset& totals = m_dm.quCategories;
    const int field = totals.fieldIndex(grCategories->fieldOfColumn(index.column()));
    if (field < 0)
        return;
    // A row of transactions without a category (catid 0 or null) opens "Undefined Category".
    const int catid = totals.value(index.row(), QStringLiteral("catid")).toInt();
    if (totals.field(field).tag == CategoryStore::YearToDateTag)
        ShowCategoryTransactions(2, catid, CalendarDate());
    else if (totals.field(field).name == QStringLiteral("name"))
        btCategoryEdit->trigger();
    else
        ShowCategoryTransactions(1, catid, CalendarDate());
}

void TfmMain::dsCategoriesTotalDataChange() {
    const Dataset& totals = m_dm.quCategories;
    DrawCategoryChart(totals.currentRow() >= 0 ? totals.value(QStringLiteral("catid")).toInt() : -1);
    if (!m_dm.IsConnected() || pcMain->currentIndex() != PageCategories || totals.currentRow() < 0)
        return;
    // Choosing a category row preselects it for the next "Add Transaction" when the panel shows its type.
    m_pages->sideBar->addTransactionSheet()->PreselectCategory(totals.value(QStringLiteral("ctypeid")).toInt(),
                                                               totals.value(QStringLiteral("catid")).toInt());
}

void TfmMain::ToolButton2Click() {
    if (m_dm.IsConnected() && EditCurrentTransaction(m_dm.quTransCat))
        MarkForRefresh(RefreshAll, true, false);
}

void TfmMain::grTransCatDblClick(const QModelIndex& index) {
    if (m_dm.IsConnected() && index.isValid())
        ToolButton2->trigger();
}

void TfmMain::ToolButton5Click() {
    DeleteSelectedTransactions(grTransCat);
}

void TfmMain::ShowCategoryTransactions(int mode, int selector, const QDate& date) {
    QDate from = date;
    QDate to = date;
    if (mode == 1) {
        from = Dates::firstOfMonth(date);
        to = Dates::lastOfMonth(date);
    } else if (mode == 2) {
        from = QDate(date.year(), 1, 1);
        to = Dates::lastOfMonth(date);
    }
    ShowTransactionsView(selector, from, to);
}

void TfmMain::ShowTransactionsView(int selector, const QDate& from, const QDate& to) {
    std::unique_ptr<Dataset> transactions = m_dm.OpenTransactionsRange(selector, from, to);
    if (!transactions->isOpen())
        return;
    TfmTransactionView view(m_transactionCommands, m_dm, std::move(transactions), this);
    view.setWindowTitle(TfmTransactionView::ViewCaption(m_dm, selector, from, to));
    view.exec();
}
