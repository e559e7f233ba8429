#pragma once

#include <QComboBox>

class Tdm;

// A category box: the names of one of the data module's category lists ("Unknown" first, "Add new..." last),
// each category drawn with its colour swatch. Its kind is the list it shows (1 expense, 2 income, as a
// transaction type). The list drops down one and a half times as wide as the box; the item chosen before it
// dropped down is kept in PreviousIndex, so a cancelled "Add new..." can go back to it.
class CategoryBox : public QComboBox {
    Q_OBJECT

public:
    CategoryBox(Tdm& dm, int itemHeight, int visibleRows, QWidget* parent = nullptr);

    int kind() const { return m_kind; }
    // The kind becomes the given one and the items a copy of its list's names; nothing is selected then.
    void ShowList(int kind);
    // The catid of the chosen item in the kind's list; 0 when nothing is chosen.
    int CurrentCategoryId() const;
    // Shows the kind's list and chooses the category catid when it is 1 or more; otherwise the category chosen
    // before, when the new list has it. When that finds nothing, the item at defaultPosition (0 or more; the
    // first item when past the end) is chosen.
    void Fill(int kind, int defaultPosition, int catid);
    // Chooses the category catid in the shown list, or "Unknown" when the list does not have it.
    void ChooseCategory(int catid);
    // After "Add new..." was chosen: the category dialog creates a category of the type (an entry type; a refund
    // creates an expense category) and the box chooses it; cancelled, the box goes back to PreviousIndex.
    // Returns the new catid, or 0.
    int AddNewCategory(int type);
    bool isAddNewItem(int index) const { return index >= 0 && index == count() - 1; }

    int PreviousIndex = -1;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tdm& m_dm;
    int m_kind = 1;
};
