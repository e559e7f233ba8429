#pragma once

#include "model/Records.h"

#include <memory>
#include <vector>

// One due occurrence in the approval window, checked unless the user unchecks it.
struct TTransactionListItem {
    std::unique_ptr<TTransaction> transaction;
    bool checked = true;
};

// The due occurrences listed for approval, in the order they were collected. The list owns them.
class TTransactionList {
public:
    TTransactionListItem& Add(std::unique_ptr<TTransaction> transaction);
    int Count() const { return static_cast<int>(m_items.size()); }
    TTransactionListItem& Item(int index) { return m_items.at(static_cast<size_t>(index)); }
    const TTransactionListItem& Item(int index) const { return m_items.at(static_cast<size_t>(index)); }
    void Clear() { m_items.clear(); }
    void SelectAll(bool checked);

private:
    std::vector<TTransactionListItem> m_items;
};
