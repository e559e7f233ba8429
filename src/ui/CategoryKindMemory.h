#pragma once

#include <array>

class CategoryBox;

// The category chosen under each kind (1 expense, 2 income) while an entry dialog is open: switching Expense ->
// Income -> Expense comes back to the category chosen before, and the first switch to a kind chooses "Unknown".
class CategoryKindMemory {
public:
    // Shows the kind's list in the box: the box's current item is remembered under the new kind and the one
    // remembered under the kind shown last comes back, so the two lists swap their positions (Expense <-> Refund
    // keeps its position).
    void Switch(CategoryBox& box, int kind);
    void Reset();

private:
    std::array<int, 3> m_positions{};
    int m_lastKind = 0; // 0: no kind shown yet
};
