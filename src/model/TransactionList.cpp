/*
 * Appends due occurrences, each one checked, and checks or unchecks them all at once.
 */
#include "model/TransactionList.h"

TTransactionListItem& TTransactionList::Add(std::unique_ptr<TTransaction> transaction) {
    m_items.push_back(TTransactionListItem{std::move(transaction), true});
    // The reference is good only until the next Add, which may move the items.
    return m_items.back();
}

void TTransactionList::SelectAll(bool checked) {
    for (TTransactionListItem& item : m_items)
        item.checked = checked;
}
