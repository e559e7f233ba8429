// The add panel's operations, done by the side bar's "Add Transaction" sheet.
#include "mainwindow/TfmMain.h"

#include "data/Tdm.h"
#include "mainwindow/AddTransactionSheet.h"
#include "mainwindow/SideBar.h"
#include "mainwindow/TfmMainPageSet.h"

// The answer comes from the side bar's Add Transaction sheet, and the three methods below forward
// to that sheet in the same way.
int TfmMain::EntryType() const {
    return m_pages->sideBar->addTransactionSheet()->EntryType();
}

void TfmMain::rbClicked(QRadioButton* button) {
    m_pages->sideBar->addTransactionSheet()->rbClicked(button);
}

void TfmMain::FillCategoryBox(int kind, CategoryBox* box, int defaultPosition, int catid) {
    m_pages->sideBar->addTransactionSheet()->FillCategoryBox(kind, box, defaultPosition, catid);
}

void TfmMain::RefillCategoryBox(CategoryBox* box, int catid) {
    m_pages->sideBar->addTransactionSheet()->RefillCategoryBox(box, catid);
}

// The file manager opens only when no budget is connected. Choosing a file switches to it, and
// cancelling leaves the window unconnected, so a caller must test IsConnected again.
void TfmMain::EnsureConnected() {
    if (!m_dm.IsConnected())
        mnOpenManagerClick();
}
