// The "Set Category" menu of the Categories page: moves the category's selected transactions to another one.
#include "ui/TfmMain.h"

#include "data/Tdm.h"
#include "model/Records.h"
#include "support/Guarded.h"
#include "ui/CategoryMarker.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

// The category's swatch as a 16 x 16 menu image; nothing for a category in the default colours.
void SetMenuSwatch(QAction* item, const TCategory* category, const QPalette& palette) {
    if (!category || !CategoryHasMarker(*category))
        return;
    QPixmap swatch(16, 16);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    // The marker rule draws into a cell: one pixel of the cell's border on each side is left out.
    DrawCategoryMarker(painter, QRect(-1, -1, 18, 18), *category, palette);
    painter.end();
    item->setIcon(QIcon(swatch));
}

} // namespace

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
