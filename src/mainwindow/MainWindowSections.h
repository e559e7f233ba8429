#pragma once

// The sections of the main window that the refresh marks name, and the indexes of its pages.
struct MainWindowSections {
    // The refresh marks, one bit per section; 63 is everything, 61 everything but the recurring list.
    enum RefreshSection {
        RefreshTransactions = 1,
        RefreshSchedules = 2,
        RefreshCategories = 4,
        RefreshOverview = 8,
        RefreshActualTotals = 16,
        RefreshExpectedTotals = 32,
        RefreshAll = 63,
    };
    // Indexes of the pages of pcMain.
    enum Page { PageTransactions = 0, PageRecurring = 1, PageCategories = 2, PageOverview = 3 };
};
