#pragma once

#include <array>

class CategoryBox;

// The category chosen under each kind (1 expense, 2 income) while an entry dialog is open: each kind shows the
// category last chosen under it, or "Unknown" when none was (or it is gone). Expense and Refund share the
// expense list, so a switch between them keeps the category.
class CategoryKindMemory {
public:
    // Remembers the box's category under the kind it shows, then shows the kind's list with its own category.
    void Switch(CategoryBox& box, int kind);
    void Reset();

private:
    std::array<int, 3> m_chosen{}; // catid chosen under kinds 1 and 2; 0 is "Unknown"
    int m_shownKind = 0;           // 0: no kind shown yet
};
