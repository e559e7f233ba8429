// The three category lists and the lookups the category boxes use.
#include "data/CategoryStore.h"

#include "data/DataContext.h"
#include "model/Colors.h"
#include "text/CategoryNames.h"
#include "text/ColorText.h"

#include <QCollator>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The two entries framing each kind list; owned by that list.
TCategory* newExtraEntry(int catid, const QString& name) {
    auto* category = new TCategory();
    category->catid = catid;
    category->name = name;
    category->color = clWindowText;
    category->backcolor = clWindow;
    return category;
}

} // namespace

// Every entry is taken out of both kind lists: Delete drops the two entries the list owns, and
// ClearKeepObjects drops the rest, which belong to AllCategories. The Count() check covers a list
// that holds no extra entries yet.
void CategoryStore::clearCategoryLists() {
    // The kind lists only borrow the records of AllCategories, except their own first and last entries.
    AllCategories.Clear();
    for (TUniStringList<TCategory>* list : {&ExpenseCategories, &IncomeCategories}) {
        if (list->Count() >= 2) {
            list->Delete(list->Count() - 1);
            list->Delete(0);
        }
        list->ClearKeepObjects();
    }
}

// Frames each kind list with "Unknown" (catid 0) at the front and "Add new..." (catid -1) at the
// end. The constructor calls it, and so does every rebuild once the lists are filled, so the frame
// surrounds whatever categories were read.
void CategoryStore::putBackExtraEntries() {
    for (TUniStringList<TCategory>* list : {&ExpenseCategories, &IncomeCategories}) {
        list->InsertObject(0, UnknownCategoryName(), newExtraEntry(0, UnknownCategoryName()));
        list->AddObject(QStringLiteral("Add new..."), newExtraEntry(-1, QStringLiteral("Add new...")));
    }
}

// The query is bound again whenever the table's connection differs from the module's. Records are
// held in unique_ptrs until every row is read. If TextToColor throws partway, the records already
// made are freed and the lists stay empty. Rows whose typeid has no list are skipped. For example,
// typeid 3 goes to AllCategories and ExpenseCategories, typeid 0 only to AllCategories, and typeid
// 5 is dropped.
void CategoryStore::readCategoryRows() {
    const DatasetSuspender suspended(tbCategories);
    if (tbCategories.connection() != &m_ctx.connection())
        tbCategories.setQuery(&m_ctx.connection(), QStringLiteral("SELECT * FROM categories"));
    if (tbCategories.isOpen())
        tbCategories.requery();
    else
        tbCategories.open();

    std::vector<std::unique_ptr<TCategory>> categories;
    for (int row = 0; row < tbCategories.rowCount(); ++row) {
        const int typeId = tbCategories.value(row, QStringLiteral("typeid")).toInt();
        if (!CategoryList(typeId))
            continue;
        auto category = std::make_unique<TCategory>();
        category->catid = tbCategories.value(row, QStringLiteral("catid")).toInt();
        category->name = tbCategories.value(row, QStringLiteral("name")).toString();
        category->typeId = typeId;
        category->color = TextToColor(tbCategories.value(row, QStringLiteral("color")).toString(), clWindowText);
        category->backcolor = TextToColor(tbCategories.value(row, QStringLiteral("backcolor")).toString(), clWindow);
        categories.push_back(std::move(category));
    }

    // Names sort as the user's language sorts them, so "Épicerie" stands among the E's and not after "Z".
    QCollator collator;
    // stable_sort keeps table order for names the collator counts as equal, such as "food" and
    // "Food".
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(categories.begin(), categories.end(),
                     [&collator](const auto& a, const auto& b) { return collator.compare(a->name, b->name) < 0; });
    for (std::unique_ptr<TCategory>& category : categories) {
        TUniStringList<TCategory>* list = CategoryList(category->typeId);
        // Ownership passes to AllCategories, and the kind list only borrows the same pointer.
        TCategory* record = category.release();
        AllCategories.AddObject(record->name, record);
        if (list != &AllCategories)
            list->AddObject(record->name, record);
    }
}

// The lists are cleared first, so without a connection each kind list ends up with just its two
// extra entries. On a throw, the extras are put back before the exception moves on, so the
// "Unknown … Add new..." frame holds either way.
void CategoryStore::RebuildCategoryLists() {
    clearCategoryLists();
    try {
        if (m_ctx.IsConnected())
            readCategoryRows();
    } catch (...) {
        putBackExtraEntries();
        throw;
    }
    putBackExtraEntries();
}

// Kind 3 maps to expense, so a transaction type can be passed as it is.
TUniStringList<TCategory>* CategoryStore::CategoryList(int kind) {
    switch (kind) {
    case 0:
        return &AllCategories;
    case 1:
    case 3:
        return &ExpenseCategories;
    case 2:
        return &IncomeCategories;
    default:
        return nullptr;
    }
}

const TUniStringList<TCategory>* CategoryStore::CategoryList(int kind) const {
    // The non-const overload only returns a member's address, so casting away const changes
    // nothing.
    return const_cast<CategoryStore*>(this)->CategoryList(kind);
}

// Linear scan. In a kind list, positions count the "Unknown" entry, so with categories A and B the
// order is Unknown 0, A 1, B 2, Add new 3.
int CategoryStore::CategoryIndex(int kind, int catid) const {
    const TUniStringList<TCategory>* list = CategoryList(kind);
    if (!list)
        return -1;
    for (int i = 0; i < list->Count(); ++i) {
        if (list->Objects(i)->catid == catid)
            return i;
    }
    return -1;
}

TCategory* CategoryStore::CategoryAt(int kind, int position) const {
    const TUniStringList<TCategory>* list = CategoryList(kind);
    if (!list || position < 0 || position >= list->Count())
        return nullptr;
    return list->Objects(position);
}

TCategory* CategoryStore::CategoryById(int kind, int catid) const {
    // Catids of 0 or below would match the extra entries, which have no table row, so they are
    // refused here. A catid that is not found gives -1, which CategoryAt turns into nullptr.
    if (catid <= 0)
        return nullptr;
    return CategoryAt(kind, CategoryIndex(kind, catid));
}

int CategoryStore::CategoryIdAt(int kind, int position) const {
    const TCategory* category = CategoryAt(kind, position);
    // Position 0 of a kind list also yields 0, since "Unknown" has catid 0.
    return category ? category->catid : 0;
}

QString CategoryStore::CategoryName(int kind, int catid) const {
    const TCategory* category = CategoryById(kind, catid);
    return category ? category->name : QString();
}

int CategoryStore::CategoryType(int kind, int catid) const {
    const TCategory* category = CategoryById(kind, catid);
    return category ? category->typeId : 0;
}

quint32 CategoryStore::CategoryBackColor(int kind, int catid) const {
    const TCategory* category = CategoryById(kind, catid);
    return category ? category->backcolor : clWindow;
}
