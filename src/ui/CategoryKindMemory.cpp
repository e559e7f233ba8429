/*
 * Remembers one box position for each category kind in a three-slot array and puts one back when
 * the box switches kind lists.
 */
#include "ui/CategoryKindMemory.h"

#include "ui/CategoryBox.h"

#include <algorithm>

void CategoryKindMemory::Switch(CategoryBox& box, int kind) {
    // Any kind outside 1 and 2 is treated as expense, so the array index stays 1 or 2.
    if (kind < 1 || kind > 2)
        kind = 1;
    m_positions[size_t(kind)] = box.currentIndex();
    box.ShowList(kind);
    const int position = m_lastKind == 0 ? 0 : std::max(0, m_positions[size_t(m_lastKind)]);
    m_lastKind = kind;
    if (position < box.count() && box.currentIndex() < 0)
        box.setCurrentIndex(position);
}

void CategoryKindMemory::Reset() {
    m_positions.fill(0);
    m_lastKind = 0;
}
