#pragma once

#include "mainwindow/TfmMain.h"

class CategoriesPage;
class OverviewPage;
class RecurringPage;
class SideBar;
class TransactionsPage;

// The pages of the main window. Kept out of TfmMain.h, so that a file that includes the window does not see the
// page classes' names.
struct TfmMain::Pages {
    SideBar* sideBar = nullptr;
    TransactionsPage* transactions = nullptr;
    RecurringPage* recurring = nullptr;
    CategoriesPage* categories = nullptr;
    OverviewPage* overview = nullptr;
};
