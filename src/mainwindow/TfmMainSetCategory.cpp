// The "Set Category" menu of the Categories page: moves the category's selected transactions to another one.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "model/Records.h"
#include "support/Guarded.h"
#include "widgets/CategoryMarker.h"
#include "widgets/DataGrid.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

void TfmMain::connectSetCategoryMenu() {
    ToolButton3->setEnabled(true);
    connect(pmCategory, &QMenu::aboutToShow, this, GuardedSlot(this, &TfmMain::pmCategoryPopup));
}

void TfmMain::pmCategoryPopup() {
    pmCategory->clear();
    int kind = m_dm.quCategories.currentRow() >= 0 ? m_dm.quCategories.value(QStringLiteral("ctypeid")).toInt() : 0;
    if (kind != 1 && kind != 2)
        kind = 1;
    const int shown =
        m_dm.quCategories.currentRow() >= 0 ? m_dm.quCategories.value(QStringLiteral("catid")).toInt() : 0;
    const TUniStringList<TCategory>* list = m_dm.CategoryList(kind);
    if (!list)
        return;
    // "Unknown" and "Add new..." are no categories to move to, nor is the category shown.
    for (int position = 1; position < list->Count() - 1; ++position) {
        const int catid = m_dm.CategoryIdAt(kind, position);
        if (catid == shown)
            continue;
        // A name is shown as written: "&" is no mnemonic here.
        QAction* item =
            pmCategory->addAction(QString(list->Strings(position)).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(catid);
        SetMenuSwatch(item, m_dm.CategoryAt(kind, position), palette());
        connect(item, &QAction::triggered, this, [this, catid] { Guarded([&] { SetCategoryItemClick(catid); }); });
    }
}

void TfmMain::SetCategoryItemClick(int catid) {
    SetCategoryOfSelected(grTransCat, catid);
}
