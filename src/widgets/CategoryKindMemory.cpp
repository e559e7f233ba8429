/*
 * Saves the box's catid under the kind it leaves, then refills the box and restores the catid
 * stored for the new kind.
 */
#include "widgets/CategoryKindMemory.h"

#include "widgets/CategoryBox.h"

void CategoryKindMemory::Switch(CategoryBox& box, int kind) {
    if (kind < 1 || kind > 2)
        kind = 1;
    // Skipped on the first switch after Reset, when no kind is shown yet.
    if (m_shownKind != 0)
        m_chosen[size_t(m_shownKind)] = box.CurrentCategoryId();
    m_shownKind = kind;
    box.ShowList(kind);
    box.ChooseCategory(m_chosen[size_t(kind)]);
}

void CategoryKindMemory::Reset() {
    m_chosen.fill(0);
    m_shownKind = 0;
}
