// Learned category patterns: kept in ImportPatterns in the order they were learned, mirrored in catimle.
#include "data/ImportStore.h"

#include "data/DataContext.h"
#include "data/ImportColumns.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "history/ChangeHistory.h"

#include <algorithm>

ImportStore::ImportStore(DataContext& context, CategoryStore& categories)
    : m_ctx(context)
    , m_categories(categories) {}

ImportStore::~ImportStore() = default;

void ImportStore::LoadImportPatterns() {
    // Cleared before the connection check, so without an open file the list is left empty rather
    // than stale.
    ImportPatterns.Clear();
    if (!m_ctx.IsConnected())
        return;
    Statement rows(m_ctx.connection(),
                   QStringLiteral("SELECT cilid, patterntype, pattern, catid FROM catimle ORDER BY cilid"));
    while (rows.step()) {
        TCategoryImportPattern& pattern = ImportPatterns.Add();
        pattern.cilid = int(rows.integer(0));
        pattern.patterntype = quint8(rows.integer(1));
        // Stored text is keyed again, so rows saved untrimmed or in lower case still compare equal
        // with the keys FindPattern and MatchingPattern build.
        pattern.pattern = PatternKey(rows.text(2));
        pattern.catid = int(rows.integer(3));
    }
}

QString ImportStore::PatternKey(const QString& text) {
    return text.trimmed().toUpper();
}

bool ImportStore::CanTeach(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

TCategoryImportPattern* ImportStore::FindPattern(const QString& text) {
    const QString key = PatternKey(text);
    // Older versions stored patterns cut to the column; such a pattern stands for every text of that beginning.
    const QString cut = CutToColumn(key, ImportColumn::Pattern);
    for (int i = 0; i < ImportPatterns.Count(); ++i) {
        const QString& pattern = ImportPatterns.Items(i).pattern;
        // The cut form only counts when the key is longer than the column; for a shorter key, cut
        // equals key and adds nothing.
        if (pattern == key || (cut.size() < key.size() && pattern == cut))
            return &ImportPatterns.Items(i);
    }
    return nullptr;
}

const TCategoryImportPattern* ImportStore::MatchingPattern(const QString& text) const {
    const QString key = PatternKey(text);
    for (int i = 0; i < ImportPatterns.Count(); ++i) {
        const TCategoryImportPattern& pattern = ImportPatterns.Items(i);
        // The first match in learned order wins. Without the CanTeach test, a pattern with no
        // letter or digit would match any key that merely contains its punctuation.
        if (CanTeach(pattern.pattern) && key.contains(pattern.pattern))
            return &pattern;
    }
    return nullptr;
}

int ImportStore::MatchPattern(const QString& text) const {
    const TCategoryImportPattern* pattern = MatchingPattern(text);
    // A match learned with catid 0 also yields 0, so callers cannot tell it from no match;
    // MatchingPattern can.
    return pattern ? pattern->catid : 0;
}

TCategoryImportPattern& ImportStore::AddPattern(int patterntype, const QString& text, int catid) {
    // An existing pattern keeps its type and category; LearnPattern is the one that overwrites the
    // category.
    if (TCategoryImportPattern* found = FindPattern(text))
        return *found;
    // Appended first so that SavePattern writes the new row id into the item kept in the list.
    TCategoryImportPattern& pattern = ImportPatterns.Add();
    pattern.patterntype = quint8(patterntype);
    pattern.pattern = PatternKey(text);
    pattern.catid = catid;
    // The new item has no row yet, so SavePattern inserts one unless its cilid is already
    // positive.
    SavePattern(pattern);
    return pattern;
}

void ImportStore::LearnPattern(const QString& text, int catid) {
    if (!CanTeach(text))
        return;
    // Held until the method returns, so the update or insert below is made while this named
    // history step is open.
    const HistoryStep step(m_ctx.history(), QStringLiteral("Learn Category"));
    // FindPattern also matches an old pattern cut to the column, which then takes the new
    // category.
    if (TCategoryImportPattern* found = FindPattern(text)) {
        found->catid = catid;
        SavePattern(*found);
        return;
    }
    // Nothing matched above, so AddPattern appends a new pattern of type 0 and stores it.
    AddPattern(0, text, catid);
}

void ImportStore::SavePattern(TCategoryImportPattern& pattern) {
    if (!m_ctx.IsConnected())
        return;
    // A positive cilid means the pattern has a row already.
    if (pattern.cilid > 0) {
        Statement update(m_ctx.connection(), QStringLiteral("UPDATE catimle SET patterntype=:patterntype, "
                                                            "pattern=:pattern, catid=:catid WHERE cilid=:cilid"));
        update.bindInt(QStringLiteral(":patterntype"), pattern.patterntype);
        update.bindText(QStringLiteral(":pattern"), pattern.pattern);
        update.bindInt(QStringLiteral(":catid"), pattern.catid);
        update.bindInt(QStringLiteral(":cilid"), pattern.cilid);
        // When the update touches no row, the pattern is inserted as new and takes a fresh cilid.
        if (update.exec() > 0)
            return;
    }
    Statement insert(m_ctx.connection(), QStringLiteral("INSERT INTO catimle (patterntype, pattern, catid) "
                                                        "VALUES (:patterntype, :pattern, :catid)"));
    insert.bindInt(QStringLiteral(":patterntype"), pattern.patterntype);
    insert.bindText(QStringLiteral(":pattern"), pattern.pattern);
    insert.bindInt(QStringLiteral(":catid"), pattern.catid);
    insert.exec();
    // Read right after the insert on the same connection, so the item now refers to its new row.
    pattern.cilid = int(m_ctx.connection().lastInsertId());
}
