#pragma once

#include <QDate>
#include <QString>

// What "Proceed" in the import window did.
struct ImportOutcome {
    bool proceeded = false; // false when the window was cancelled
    int added = 0;          // transactions added
    int leftOut = 0;        // listed entries that were not checked
    int leftOutBefore = 0;  // those of them an earlier import stored
    QDate newest;           // the day of the newest transaction added; null when none was
};

// What the import did, in words: how many transactions were added and how many entries were left out (and how
// many of those an earlier import stored).
QString ImportOutcomeText(const ImportOutcome& outcome);

// Says what the import did. When the newest transaction added lies outside the shown month, offers to show its
// month and returns whether the user wants to.
bool AskToShowImportedMonth(const ImportOutcome& outcome, const QDate& shownMonth);
