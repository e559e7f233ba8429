/*
 * Turns each dialog request of the data module into a call of the free function that shows the
 * real window, passing the data module and the active window as parent. Calls that need the data
 * module throw until SetDataModule has attached one, while ShowMessage and Confirm need only a
 * message box under the common caption.
 */
#include "app/GuiDialogs.h"

#include "data/Tdm.h"
#include "files/TfmBudgetFileManager.h"
#include "files/TfmDBPassword.h"
#include "files/TfmWelcome.h"
#include "support/MessageBox.h"
#include "dialogs/TfmApproveTransactions.h"
#include "dialogs/TfmCategory.h"
#include "dialogs/TfmTransaction.h"

#include <QApplication>

#include <stdexcept>

namespace {

// The caption of every message box shown here.
const QString kCaption = QStringLiteral("Tallyvine");

} // namespace

std::optional<QString> GuiDialogs::AskDatabasePassword(const QString& file, bool refused) {
    return ::AskDatabasePassword(file, refused, parentWindow());
}

TBudgetFile* GuiDialogs::ShowFileManager(TBudgetFile* select) {
    return ::ShowFileManager(dataModule(), select, parentWindow());
}

bool GuiDialogs::PrepareBudgetFile(TBudgetFile& file, int mode) {
    return ::PrepareBudgetFile(dataModule(), file, mode, parentWindow());
}

void GuiDialogs::ShowMessage(const QString& text) {
    ShowMessageBox(text, kCaption, QMessageBox::Ok, QMessageBox::NoIcon);
}

bool GuiDialogs::Confirm(const QString& text) {
    // Yes changes a file that may be another program's: Enter says No.
    return ShowMessageBox(text, kCaption, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool GuiDialogs::EditCategoryDialog(TCategory& category, const TUniStringList<TCategory>& names) {
    return ::EditCategoryDialog(category, names, parentWindow());
}

bool GuiDialogs::ApproveOccurrences(TTransactionList& occurrences) {
    // A double-clicked occurrence is edited in the transaction dialog before it is approved.
    return ::ApproveOccurrences(dataModule(), occurrences, parentWindow(),
                                [this](TTransaction& occurrence) { return ShowTransactionDialog(occurrence); });
}

bool GuiDialogs::ShowTransactionDialog(TTransaction& record) {
    TfmTransaction dialog(dataModule(), m_categoriesChanged, parentWindow());
    return dialog.ExecuteTransactionDialog(record);
}

// The window that has focus when the dialog opens, or null when none of the program's windows has
// it; that null is passed on as the parent.
QWidget* GuiDialogs::parentWindow() {
    return QApplication::activeWindow();
}

Tdm& GuiDialogs::dataModule() const {
    // A logic_error rather than a null dereference, so a dialog asked for before SetDataModule
    // fails at once with a message.
    if (!m_dm)
        throw std::logic_error("GuiDialogs: the data module is not attached");
    return *m_dm;
}
