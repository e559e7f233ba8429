// The window's placement and the grids' settings, kept under "fmMain\" in the settings file.
#include "mainwindow/TfmMain.h"

#include "mainwindow/TransactionsPage.h"
#include "data/Tdm.h"
#include "mainwindow/CategoriesPage.h"
#include "mainwindow/RecurringPage.h"
#include "mainwindow/TfmMainPageSet.h"
#include "settings/SettingsStore.h"
#include "support/FirstPlacement.h"
#include "widgets/DataGrid.h"

#include <algorithm>

namespace {

const QString StoragePath = QStringLiteral("fmMain");

QString storageKey(const char* property) {
    return StoragePath + QStringLiteral("\\") + QString::fromLatin1(property);
}

} // namespace

void TfmMain::RestorePlacement() {
    const SettingsStore& settings = m_dm.settings();
    CategoriesPage& categories = *m_pages->categories;
    categories.setSplitterSizes(
        std::max(50, settings.ReadInteger(storageKey("Chart1.Width"), categories.chartWidth())),
        std::max(0, settings.ReadInteger(storageKey("paCategoriesBottom.Height"), categories.lowerPanelHeight())));

    for (DataGrid* grid : {m_pages->transactions->grid(), m_pages->categories->totalsGrid(),
                           m_pages->categories->transactionsGrid(), m_pages->recurring->grid()})
        grid->restoreLayout(settings, StoragePath);
    // grCategories keeps the colour it was built with.
    for (DataGrid* grid :
         {m_pages->recurring->grid(), m_pages->transactions->grid(), m_pages->categories->transactionsGrid()})
        grid->restoreAlternateRowColor(settings, StoragePath);
    for (DataGrid* grid : {m_pages->transactions->grid(), m_pages->categories->totalsGrid(),
                           m_pages->categories->transactionsGrid(), m_pages->recurring->grid()})
        grid->LoadGridSort(settings);

    // The first start opens in the middle of the screen, large enough to show every column of every page.
    const QByteArray placement = QByteArray::fromBase64(settings.ReadString(storageKey("Placement")).toLatin1());
    if (placement.isEmpty() || !restoreGeometry(placement))
        PlaceFirstTime(*this, size());
}

void TfmMain::SavePlacement() {
    SettingsStore& settings = m_dm.settings();
    SettingsStore::Batch batch(settings);
    settings.WriteString(storageKey("Placement"), QString::fromLatin1(saveGeometry().toBase64()));
    settings.WriteInteger(storageKey("Chart1.Width"), m_pages->categories->chartWidth());
    settings.WriteInteger(storageKey("paCategoriesBottom.Height"), m_pages->categories->lowerPanelHeight());

    for (DataGrid* grid : {m_pages->transactions->grid(), m_pages->categories->totalsGrid(),
                           m_pages->categories->transactionsGrid(), m_pages->recurring->grid()})
        grid->saveLayout(settings, StoragePath);
    for (DataGrid* grid :
         {m_pages->recurring->grid(), m_pages->transactions->grid(), m_pages->categories->transactionsGrid()})
        grid->saveAlternateRowColor(settings, StoragePath);
    for (DataGrid* grid : {m_pages->transactions->grid(), m_pages->categories->totalsGrid(),
                           m_pages->categories->transactionsGrid(), m_pages->recurring->grid()})
        grid->SaveGridSort(settings);
    batch.commit();
}
