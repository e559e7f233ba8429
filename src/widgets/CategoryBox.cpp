/*
 * A combo box shows one category kind's names from the data module and draws each category's
 * swatch, in the dropped-down list through a private item delegate and on the closed box. Rows are
 * looked up by m_kind, so ShowList must set the kind before row lookups mean anything for a new
 * list. showPopup stores PreviousIndex, which AddNewCategory falls back to when no category is
 * created.
 */
#include "widgets/CategoryBox.h"

#include "data/Tdm.h"
#include "model/Records.h"
#include "widgets/CategoryMarker.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Draws an item of the box: the name at the left, the category's swatch at the right end.
class CategorySwatchDelegate : public QStyledItemDelegate {
public:
    // Parenting the delegate to the box makes the box delete it; the const_cast is only for that
    // parent pointer.
    CategorySwatchDelegate(const Tdm& dm, const CategoryBox& box, int itemHeight)
        : QStyledItemDelegate(const_cast<CategoryBox*>(&box))
        , m_dm(dm)
        , m_box(box)
        , m_itemHeight(itemHeight) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const int row = index.row();
        // "Unknown" and "Add new..." carry no swatch.
        if (row <= 0 || row >= m_box.count() - 1)
            return;
        // Row numbers match the data module's list positions because ShowList adds the list's
        // strings in their order.
        const TCategory* category = m_dm.CategoryAt(m_box.kind(), row);
        if (category && CategoryHasMarker(*category))
            DrawCategoryMarker(*painter, option.rect, *category, option.palette);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Items are at least itemHeight tall, so the swatch, sized from the cell, has room.
        size.setHeight(std::max(size.height(), m_itemHeight));
        return size;
    }

private:
    const Tdm& m_dm;
    const CategoryBox& m_box;
    int m_itemHeight;
};

} // namespace

CategoryBox::CategoryBox(Tdm& dm, int itemHeight, int visibleRows, QWidget* parent)
    : QComboBox(parent)
    , m_dm(dm) {
    setMaxVisibleItems(visibleRows);
    setItemDelegate(new CategorySwatchDelegate(dm, *this, itemHeight));
}

void CategoryBox::ShowList(int kind) {
    m_kind = kind;
    const TUniStringList<TCategory>* list = m_dm.CategoryList(kind);
    clear();
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i)
        addItem(list->Strings(i));
    // With nothing chosen, CurrentCategoryId reports 0 until a caller chooses an item.
    setCurrentIndex(-1);
}

int CategoryBox::CurrentCategoryId() const {
    return currentIndex() < 0 ? 0 : m_dm.CategoryIdAt(m_kind, currentIndex());
}

void CategoryBox::Fill(int kind, int defaultPosition, int catid) {
    // Read before ShowList clears the items and the current index, and only when no catid is
    // given.
    const int kept = catid <= 0 && currentIndex() >= 0 ? m_dm.CategoryIdAt(kind, currentIndex()) : 0;
    ShowList(kind);
    if (catid >= 1)
        setCurrentIndex(m_dm.CategoryIndex(kind, catid));
    else if (kept >= 1)
        setCurrentIndex(m_dm.CategoryIndex(kind, kept));
    // When nothing matched, defaultPosition 5 in a 3-item box chooses index 2, the last item.
    if (currentIndex() < 0 && defaultPosition >= 0 && count() > 0)
        setCurrentIndex(std::min(defaultPosition, count() - 1));
}

void CategoryBox::ChooseCategory(int catid) {
    const int index = catid >= 1 ? m_dm.CategoryIndex(m_kind, catid) : -1;
    // When catid is missing, min(0, count() - 1) gives 0, or -1 in an empty box, which clears the
    // choice.
    setCurrentIndex(index >= 0 ? index : std::min(0, count() - 1));
}

int CategoryBox::AddNewCategory(int type) {
    const int id = m_dm.CreateCategory(type);
    if (id <= 0) {
        // Goes back to the item chosen before the list dropped down, so "Add new..." does not stay
        // chosen.
        setCurrentIndex(PreviousIndex);
        return 0;
    }
    // Refills with the type's list so the new category appears, then chooses it by id, with
    // PreviousIndex as the fallback position.
    Fill(type, PreviousIndex, id);
    return id;
}

void CategoryBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    const int row = currentIndex();
    if (row <= 0 || row >= count() - 1)
        return;
    const TCategory* category = m_dm.CategoryAt(m_kind, row);
    if (!category || !CategoryHasMarker(*category))
        return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The swatch sits inside the closed box's edit field rather than over its arrow.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    QPainter painter(this);
    DrawCategoryMarker(painter, field, *category, palette());
}

void CategoryBox::showPopup() {
    PreviousIndex = currentIndex();
    QComboBox::showPopup();
    // A box 200 wide gets a popup at least 300 wide.
    view()->window()->setMinimumWidth(width() * 15 / 10);
}
