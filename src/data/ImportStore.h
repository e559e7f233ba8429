#pragma once

#include "model/Records.h"

#include <QDate>
#include <QString>

#include <vector>

class CategoryStore;
class DataContext;

// What one import of a statement did.
struct ImportCounts {
    int added = 0;           // new entries stored
    int alreadyImported = 0; // entries an earlier import stored
    int categorised = 0;     // stored entries that got a category from a learned pattern
    int unreadable = 0;      // entries whose date or amount could not be read, left out
};

// The statement import half of the data module: the learned category patterns of the open file, duplicate
// detection and storing the entries the user keeps. The import window only shows what this decides. Database
// errors are not caught here.
class ImportStore {
public:
    ImportStore(DataContext& context, CategoryStore& categories);
    virtual ~ImportStore();
    ImportStore(const ImportStore&) = delete;
    ImportStore& operator=(const ImportStore&) = delete;

    // The learned patterns of the open file in the order they were learned, which is the matching order.
    TCategoryImportPatterns ImportPatterns;

    // Replaces ImportPatterns by the rows of the open file's catimle in cilid order; empty when not connected.
    void LoadImportPatterns();
    // The text trimmed, every letter in upper case: how patterns are kept and texts are matched, so that
    // "café olé" and "CAFÉ OLÉ" are one text.
    static QString PatternKey(const QString& text);
    // Whether the text holds a letter or a digit: a text without one teaches nothing, and a pattern without one
    // (as older versions learned) matches nothing.
    static bool CanTeach(const QString& text);
    // The first pattern that equals the text's key, or nullptr.
    TCategoryImportPattern* FindPattern(const QString& text);
    // The catid of the first pattern that occurs in the text's key (a pattern without a letter or digit never
    // does); 0 when none.
    // A pattern learned with category 0 stops the search there.
    int MatchPattern(const QString& text) const;
    // The pattern MatchPattern goes by, or nullptr.
    const TCategoryImportPattern* MatchingPattern(const QString& text) const;
    // The pattern equal to the text's key when there is one, unchanged; else a new one appended and stored.
    TCategoryImportPattern& AddPattern(int patterntype, const QString& text, int catid);
    // Gives the pattern of the text the category, storing it; adds a pattern of type 0 when there is none.
    // A text without letters or digits teaches nothing.
    void LearnPattern(const QString& text, int catid);
    // Writes the whole pattern to its catimle row, or appends a row when it has none yet and takes its cilid.
    // Nothing without a connection.
    void SavePattern(TCategoryImportPattern& pattern);

    // The tid of a transaction stored by an earlier import of the entry, 0 when none: the same account and the
    // same whole reference (the statement's transaction id, unique only within its account), or for an entry
    // without one the same account, date, amounts and notes.
    int IsAlreadyImported(const TTransaction& entry);
    // Sets importState of each entry: 1 already imported, 2 new, 0 for an entry that cannot be read, which is never
    // looked up. Entries without an id that are equal in account, date, amounts and notes are duplicates only as
    // many times as the file holds imported rows equal to them: the n-th of them is one when there are n such rows.
    // Returns for each entry the tid of the transaction an earlier import stored (0 for any other).
    std::vector<int> MarkImportStates(const std::vector<TTransaction*>& entries);
    // The day of the stored transaction tid; null when there is none.
    QDate TransactionDate(int tid);
    // Whether the import list checks the entry when it is listed: a new entry is checked, except the payment
    // of a credit-card bill ("PAYMENT" in its notes, in any letter case), which the bank statement shows too.
    static bool IsCheckedWhenListed(const TTransaction& entry);
    // The catid of the category the statement names for the entry (categoryName, in any letter case); 0 when it
    // names none or no category has that name.
    int NamedCategory(const TTransaction& entry) const;
    // Gives every entry without a category the one its notes match, else the one the statement names; returns how
    // many got one.
    int ProposeCategories(const std::vector<TTransaction*>& entries) const;
    // The type an imported entry is stored with when it has none: an outflow is an expense (1); an inflow is
    // an income (2) in an income category or none, a refund (3) in an expense category.
    int ImportedType(const TTransaction& entry) const;
    // Adds the entries as transactions in one SQL transaction: all of them or, when one fails, none. Each is
    // stored with its date, amounts, category, notes, reference and account, each text whole as typed
    // notes are, and a type by ImportedType unless it has one. An entry that cannot be read is left out.
    // Returns how many were added.
    int StoreImportedEntries(const std::vector<TTransaction*>& entries);
    // What "Proceed" does with every new entry checked: marks the import states, proposes categories and
    // stores the new entries in one SQL transaction, leaving out the entries that cannot be read.
    ImportCounts ImportNewEntries(const std::vector<TTransaction*>& entries);

private:
    DataContext& m_ctx;
    CategoryStore& m_categories;
};
