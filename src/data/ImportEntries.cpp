// Statement entries: duplicates of earlier imports, proposed categories and storing the kept entries.
#include "data/ImportStore.h"

#include "data/CategoryStore.h"
#include "data/DataContext.h"
#include "data/ImportColumns.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/TransactionGuard.h"
#include "history/ChangeHistory.h"
#include "model/Money.h"

#include <memory>

namespace {

// The two lookups of an earlier import, prepared once for a whole statement. Texts are compared whole; a row
// whose text older versions cut at the column's size still stands for the entry whose text begins with it.
class ImportedLookup {
public:
    explicit ImportedLookup(Connection& connection)
        // Transaction ids are unique only within one account.
        : m_byReference(connection, QStringLiteral("SELECT tid FROM transactions WHERE reference IN (:reference, "
                                                   ":cutReference) AND IFNULL(account, '') IN (:account, "
                                                   ":cutAccount) LIMIT 1"))
        // Only an import writes the account, so a row with one came from a statement.
        , m_byContent(
              connection,
              QStringLiteral("SELECT tid FROM transactions WHERE tdate=:tdate AND account IN "
                             "(:account, :cutAccount) AND inflow=:inflow AND outflow=:outflow "
                             "AND notes IN (:notes, :cutNotes) AND (reference IS NULL OR reference='') LIMIT 1")) {}

    int find(const TTransaction& entry) {
        const QString reference = entry.reference.trimmed();
        if (!reference.isEmpty()) {
            m_byReference.bindText(QStringLiteral(":reference"), reference);
            m_byReference.bindText(QStringLiteral(":cutReference"), CutToColumn(reference, ImportColumn::Reference));
            bindAccount(m_byReference, entry.account);
            return firstTid(m_byReference);
        }
        m_byContent.bindDate(QStringLiteral(":tdate"), entry.date);
        bindAccount(m_byContent, entry.account);
        m_byContent.bindMoney(QStringLiteral(":inflow"), entry.inflow);
        m_byContent.bindMoney(QStringLiteral(":outflow"), entry.outflow);
        m_byContent.bindText(QStringLiteral(":notes"), entry.notes);
        m_byContent.bindText(QStringLiteral(":cutNotes"), CutToColumn(entry.notes, ImportColumn::Notes));
        return firstTid(m_byContent);
    }

private:
    static void bindAccount(Statement& query, const QString& account) {
        query.bindText(QStringLiteral(":account"), account);
        query.bindText(QStringLiteral(":cutAccount"), CutToColumn(account, ImportColumn::Account));
    }
    static int firstTid(Statement& query) {
        const int tid = query.step() ? int(query.integer(0)) : 0;
        query.reset();
        return tid;
    }

    Statement m_byReference;
    Statement m_byContent;
};

// A page cache large enough for one import: with the default one, inserting into the date index of a long
// history spills dirty pages, and each spill syncs the journal. The cache returns to its size afterwards.
class ImportCache {
public:
    explicit ImportCache(Connection& connection)
        : m_connection(connection) {
        Statement size(connection, QStringLiteral("PRAGMA cache_size"));
        m_previous = size.step() ? size.integer(0) : 0;
        connection.execute(QStringLiteral("PRAGMA cache_size = -65536"));
    }
    ImportCache(const ImportCache&) = delete;
    ImportCache& operator=(const ImportCache&) = delete;
    ~ImportCache() {
        // Runs while an exception unwinds too: a cache that stays large is no failure.
        try {
            m_connection.execute(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous));
        } catch (...) {
        }
    }

private:
    Connection& m_connection;
    qint64 m_previous = 0;
};

// A transaction of our own, unless the caller's is already running.
std::unique_ptr<TransactionGuard> ownTransaction(Connection& connection) {
    return connection.inTransaction() ? nullptr : std::make_unique<TransactionGuard>(connection);
}

} // namespace

int ImportStore::IsAlreadyImported(const TTransaction& entry) {
    if (!m_ctx.IsConnected())
        return 0;
    return ImportedLookup(m_ctx.connection()).find(entry);
}

std::vector<int> ImportStore::MarkImportStates(const std::vector<TTransaction*>& entries) {
    std::vector<int> earlier(entries.size(), 0);
    if (!m_ctx.IsConnected()) {
        for (TTransaction* entry : entries)
            entry->importState = entry->unreadable.isEmpty() ? 2 : 0;
        return earlier;
    }
    // One transaction for all lookups: outside one, every query locks and checks the file anew.
    const std::unique_ptr<TransactionGuard> guard = ownTransaction(m_ctx.connection());
    ImportedLookup lookup(m_ctx.connection());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]->unreadable.isEmpty()) {
            entries[i]->importState = 0;
            continue;
        }
        earlier[i] = lookup.find(*entries[i]);
        entries[i]->importState = earlier[i] > 0 ? 1 : 2;
    }
    return earlier;
}

QDate ImportStore::TransactionDate(int tid) {
    if (!m_ctx.IsConnected() || tid <= 0)
        return QDate();
    Statement select(m_ctx.connection(), QStringLiteral("SELECT tdate FROM transactions WHERE tid=:tid"));
    select.bindInt(QStringLiteral(":tid"), tid);
    return select.step() ? select.date(0) : QDate();
}

bool ImportStore::IsCheckedWhenListed(const TTransaction& entry) {
    if (entry.importState != 2)
        return false;
    return entry.statementKind != 2 || !entry.notes.contains(QStringLiteral("PAYMENT"), Qt::CaseInsensitive);
}

int ImportStore::ProposeCategories(const std::vector<TTransaction*>& entries) const {
    int proposed = 0;
    for (TTransaction* entry : entries) {
        if (entry->catid != 0)
            continue;
        entry->catid = MatchPattern(entry->notes);
        if (entry->catid > 0)
            ++proposed;
    }
    return proposed;
}

int ImportStore::ImportedType(const TTransaction& entry) const {
    if (entry.typeId >= 1 && entry.typeId <= 3)
        return entry.typeId;
    if (entry.inflow.isZero())
        return 1;
    // Category type 3 is kept with the expense categories.
    const int categoryType = m_categories.CategoryType(0, entry.catid);
    return categoryType == 1 || categoryType == 3 ? 3 : 2;
}

int ImportStore::StoreImportedEntries(const std::vector<TTransaction*>& entries) {
    if (!m_ctx.IsConnected() || entries.empty())
        return 0;
    HistoryStep step(m_ctx.history(), QStringLiteral("Import"));
    Connection& connection = m_ctx.connection();
    const ImportCache cache(connection);
    std::unique_ptr<TransactionGuard> guard = ownTransaction(connection);
    Statement insert(connection,
                     QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, notes, typeid, atid, "
                                    "reference, account) VALUES (:tdate, :inflow, :outflow, :catid, :notes, :typeid, "
                                    "0, :reference, :account)"));
    int added = 0;
    for (TTransaction* entry : entries) {
        if (!entry->unreadable.isEmpty())
            continue;
        entry->typeId = ImportedType(*entry);
        insert.bindDate(QStringLiteral(":tdate"), entry->date);
        insert.bindMoney(QStringLiteral(":inflow"), entry->inflow);
        insert.bindMoney(QStringLiteral(":outflow"), entry->outflow);
        insert.bindInt(QStringLiteral(":catid"), entry->catid);
        insert.bindText(QStringLiteral(":notes"), entry->notes);
        insert.bindInt(QStringLiteral(":typeid"), entry->typeId);
        insert.bindText(QStringLiteral(":reference"), entry->reference.trimmed());
        insert.bindText(QStringLiteral(":account"), entry->account);
        insert.exec();
        entry->id = int(connection.lastInsertId());
        ++added;
    }
    if (guard)
        guard->commit();
    step.rename(added == 1 ? QStringLiteral("Import of 1 transaction")
                           : QStringLiteral("Import of %1 transactions").arg(added));
    return added;
}

ImportCounts ImportStore::ImportNewEntries(const std::vector<TTransaction*>& entries) {
    if (!m_ctx.IsConnected())
        return {};
    // Checking and storing in one transaction: nothing can store the same entries in between.
    std::unique_ptr<TransactionGuard> guard = ownTransaction(m_ctx.connection());
    MarkImportStates(entries);
    std::vector<TTransaction*> fresh;
    fresh.reserve(entries.size());
    for (TTransaction* entry : entries) {
        if (entry->importState == 2)
            fresh.push_back(entry);
    }
    ImportCounts counts;
    for (const TTransaction* entry : entries) {
        if (entry->importState == 1)
            ++counts.alreadyImported;
        else if (entry->importState == 0)
            ++counts.unreadable;
    }
    counts.categorised = ProposeCategories(fresh);
    counts.added = StoreImportedEntries(fresh);
    if (guard)
        guard->commit();
    return counts;
}
