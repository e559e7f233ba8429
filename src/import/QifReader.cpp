#include "QifReader.h"

#include "ByteSearch.h"
#include "QifDates.h"
#include "StatementText.h"
#include "StatementValues.h"

#include <QLatin1StringView>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

// One record of an entry section, its values as the file writes them (trimmed of blanks); empty where the record
// has none. The values refer to the file's bytes, so a record costs no copy.
struct QifRecord {
    int line = 0;
    quint8 kind = 1;
    int account = -1; // in the reader's accounts; -1 for none
    bool hasDate = false;
    bool hasAmount = false;
    bool hasOtherAmount = false;
    QByteArrayView date;
    QByteArrayView amount;
    QByteArrayView otherAmount; // U, read where T is missing
    qsizetype firstSplit = 0;   // the split amounts $ in the reader's list of them
    int splitAmounts = 0;
    int splitCategories = 0;
    QByteArrayView payee;
    QByteArrayView memo;
    QByteArrayView number;
    QByteArrayView category;
};

enum class Section { None, Entries, AccountList, Other };

bool headerIs(QByteArrayView line, const char* header) {
    return QLatin1StringView(line).compare(QLatin1StringView(header), Qt::CaseInsensitive) == 0;
}

bool headerStarts(QByteArrayView line, const char* prefix) {
    return QLatin1StringView(line).startsWith(QLatin1StringView(prefix), Qt::CaseInsensitive);
}

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.sliced(begin, end - begin);
}

// The bytes without the blanks QString::trimmed cuts that are ASCII (tab, line ends, form feeds, space).
QByteArrayView withoutAsciiSpaces(QByteArrayView text) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && space(text[begin]))
        ++begin;
    while (end > begin && space(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// A value that starts and ends with an ASCII character, which decodes to itself: its text needs no more trimming.
bool asciiAtBothEnds(QByteArrayView value) {
    return value.isEmpty() ||
           (static_cast<unsigned char>(value.front()) < 0x80 && static_cast<unsigned char>(value.back()) < 0x80);
}

// The category of an L value: "Food:Dining/Vacation" names "Food:Dining"; a transfer "[Savings]" names none.
QString categoryOf(const QString& value) {
    if (value.startsWith(u'['))
        return QString();
    const qsizetype slash = value.indexOf(u'/');
    return (slash >= 0 ? value.first(slash) : value).trimmed();
}

bool holdsDigit(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

class QifParser {
public:
    QifParser(QByteArrayView bytes, const QString& source, StatementEncoding encoding)
        : m_bytes(bytes)
        , m_source(source)
        , m_encoding(encoding) {}

    void run() {
        qsizetype at = 0;
        if (m_bytes.startsWith("\xEF\xBB\xBF"))
            at = 3;
        int line = 0;
        while (at < m_bytes.size()) {
            qsizetype end = FindFirstOf(m_bytes, at, '\n', '\r', '\n');
            ++line;
            readLine(trimmed(m_bytes.sliced(at, end - at)), line);
            // CR LF is one line end.
            if (end + 1 < m_bytes.size() && m_bytes[end] == '\r' && m_bytes[end + 1] == '\n')
                ++end;
            at = end + 1;
        }
        closeRecord();
    }

    bool sawEntrySection() const { return m_entrySections > 0; }
    const std::vector<QifRecord>& records() const { return m_records; }
    const QStringList& accounts() const { return m_accounts; }
    QByteArrayView splitAmount(const QifRecord& record, int part) const {
        return m_splitAmounts[size_t(record.firstSplit + part)];
    }

    // The text of a value as the file writes it, trimmed.
    QString text(QByteArrayView value) const { return DecodeStatementBytes(value, m_encoding).trimmed(); }

    // text(value), trimmed on the bytes where the value's ends are ASCII.
    QString trimmedText(QByteArrayView value) const {
        value = withoutAsciiSpaces(value);
        return asciiAtBothEnds(value) ? DecodeStatementBytes(value, m_encoding) : text(value);
    }

    // Appends text(value) to text, without a string in between where the value's ends are ASCII.
    void appendText(QString& text, QByteArrayView value) const {
        value = withoutAsciiSpaces(value);
        if (asciiAtBothEnds(value))
            AppendStatementBytes(text, value, m_encoding);
        else
            text += this->text(value);
    }

    // The category an L value names (categoryOf its text). A file names few categories many times: each name is
    // made once and shared by the entries that name it.
    QString category(QByteArrayView value) {
        for (const auto& [written, name] : m_categories) {
            if (written == value)
                return name;
        }
        const QString name = categoryName(value);
        if (m_categories.size() < KeptCategories)
            m_categories.emplace_back(value, name);
        return name;
    }

    // The number N as the reference when it holds a digit.
    QString reference(QByteArrayView value) const {
        const bool ascii =
            std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii) {
            const QString number = text(value);
            return holdsDigit(number) ? number : QString();
        }
        const bool digit = std::any_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        return digit ? trimmedText(value) : QString();
    }

private:
    // The most categories whose names are kept for sharing.
    static constexpr size_t KeptCategories = 64;

    QString categoryName(QByteArrayView value) const {
        value = withoutAsciiSpaces(value);
        if (!asciiAtBothEnds(value))
            return categoryOf(text(value));
        if (value.startsWith('['))
            return QString();
        const qsizetype slash = value.indexOf('/');
        return trimmedText(slash >= 0 ? value.first(slash) : value);
    }

    void readLine(QByteArrayView line, int number) {
        if (line.isEmpty())
            return;
        if (line[0] == '!') {
            readHeader(line);
            return;
        }
        const char code = line[0];
        const QByteArrayView value = line.sliced(1);
        switch (m_section) {
        case Section::None:
            throw StatementError(QStringLiteral("\"%1\" line %2: \"%3\" comes before the first QIF header (such as "
                                                "!Type:Bank).")
                                     .arg(m_source)
                                     .arg(number)
                                     .arg(text(line.first(qMin(line.size(), qsizetype(40))))));
        case Section::AccountList:
            if (code == 'N')
                m_pendingAccount = text(value);
            else if (code == '^')
                setAccount();
            return;
        case Section::Other:
            return;
        case Section::Entries:
            readField(code, value, number);
            return;
        }
    }

    // The account named last in the account list becomes the account of the entries that follow.
    void setAccount() {
        if (m_pendingAccount.isEmpty()) {
            m_account = -1;
            return;
        }
        if (m_account < 0 || m_accounts[m_account] != m_pendingAccount) {
            m_accounts << m_pendingAccount;
            m_account = int(m_accounts.size() - 1);
        }
    }

    void readHeader(QByteArrayView line) {
        closeRecord();
        // The account list's AutoSwitch options leave the section as it is.
        if (headerStarts(line, "!Option:") || headerStarts(line, "!Clear:"))
            return;
        if (headerIs(line, "!Account")) {
            m_section = Section::AccountList;
            m_pendingAccount.clear();
            return;
        }
        const bool bank = headerIs(line, "!Type:Bank") || headerIs(line, "!Type:Cash");
        const bool card = headerIs(line, "!Type:CCard");
        m_section = bank || card ? Section::Entries : Section::Other;
        if (bank || card) {
            m_kind = card ? 2 : 1;
            ++m_entrySections;
        }
    }

    void readField(char code, QByteArrayView value, int number) {
        if (code == '^') {
            closeRecord();
            return;
        }
        if (!m_open) {
            m_record = QifRecord();
            m_record.line = number;
            m_record.kind = m_kind;
            m_record.account = m_account;
            m_record.firstSplit = qsizetype(m_splitAmounts.size());
            m_open = true;
        }
        switch (code) {
        case 'D':
            m_record.date = trimmed(value);
            m_record.hasDate = true;
            break;
        case 'T':
            m_record.amount = trimmed(value);
            m_record.hasAmount = true;
            break;
        case 'U':
            m_record.otherAmount = trimmed(value);
            m_record.hasOtherAmount = true;
            break;
        case 'P':
            m_record.payee = value;
            break;
        case 'M':
            m_record.memo = value;
            break;
        case 'N':
            m_record.number = value;
            break;
        case 'L':
            m_record.category = value;
            break;
        case 'S':
            ++m_record.splitCategories;
            break;
        case '$':
            m_splitAmounts.push_back(trimmed(value));
            ++m_record.splitAmounts;
            break;
        default:
            // Cleared status, address lines, split memos and percentages say nothing the budget keeps.
            break;
        }
    }

    void closeRecord() {
        if (m_open)
            m_records.push_back(m_record);
        m_open = false;
    }

    QByteArrayView m_bytes;
    const QString& m_source;
    const StatementEncoding m_encoding;
    Section m_section = Section::None;
    quint8 m_kind = 1;
    int m_entrySections = 0;
    QStringList m_accounts;
    int m_account = -1;
    QString m_pendingAccount;
    QifRecord m_record;
    bool m_open = false;
    std::vector<QifRecord> m_records;
    std::vector<QByteArrayView> m_splitAmounts;
    std::vector<std::pair<QByteArrayView, QString>> m_categories;
};

// The record's amount: T, else U, else the sum of the split amounts.
std::optional<Money> amountOf(const QifRecord& record, const QifParser& parser, QStringList& unreadable) {
    if (record.hasAmount || record.hasOtherAmount) {
        const QByteArrayView written = record.hasAmount ? record.amount : record.otherAmount;
        if (std::optional<Money> amount = ReadGroupedAmount(written))
            return amount;
        unreadable << QStringLiteral("unreadable amount \"%1\"").arg(QString::fromUtf8(written));
        return std::nullopt;
    }
    if (record.splitAmounts == 0) {
        unreadable << QStringLiteral("no amount");
        return std::nullopt;
    }
    qint64 sum = 0;
    for (int i = 0; i < record.splitAmounts; ++i) {
        const QByteArrayView part = parser.splitAmount(record, i);
        const std::optional<Money> amount = ReadGroupedAmount(part);
        // Each amount has at most 14 whole digits; no statement sums past 64 bits.
        if (!amount || __builtin_add_overflow(sum, amount->units(), &sum) ||
            sum == std::numeric_limits<qint64>::min()) {
            unreadable << QStringLiteral("unreadable split amount \"%1\"").arg(QString::fromUtf8(part));
            return std::nullopt;
        }
    }
    return Money::fromUnits(sum);
}

// The payee and the memo joined by ": " when both have a text, else the one that has.
QString notesOf(const QifRecord& record, const QifParser& parser) {
    QString notes;
    notes.reserve(record.payee.size() + record.memo.size() + 2);
    parser.appendText(notes, record.payee);
    const qsizetype payee = notes.size();
    if (payee > 0)
        notes += QLatin1StringView(": ");
    const qsizetype memoStart = notes.size();
    parser.appendText(notes, record.memo);
    if (notes.size() == memoStart)
        notes.truncate(payee);
    return notes;
}

std::unique_ptr<TTransaction> entryOf(const QifRecord& record, const QifDate& date, DayMonthOrder order,
                                      QifParser& parser) {
    auto entry = std::make_unique<TTransaction>();
    entry->statementLine = record.line;
    QStringList unreadable;
    entry->date = date.in(order);
    if (!entry->date.isValid())
        unreadable << (record.hasDate ? QStringLiteral("unreadable date \"%1\"").arg(QString::fromUtf8(record.date))
                                      : QStringLiteral("no date"));
    if (const std::optional<Money> amount = amountOf(record, parser, unreadable)) {
        if (*amount > Money())
            entry->inflow = *amount;
        else
            entry->outflow = -*amount;
    }
    if (!unreadable.isEmpty())
        entry->unreadable = unreadable.join(QStringLiteral(" and "));
    entry->notes = notesOf(record, parser);
    entry->reference = parser.reference(record.number);
    entry->categoryName = parser.category(record.category);
    entry->splitParts = std::max(record.splitCategories, record.splitAmounts);
    if (record.account >= 0)
        entry->account = parser.accounts()[record.account];
    entry->statementKind = record.kind;
    return entry;
}

} // namespace

int ReadQifText(QByteArrayView bytes, const QString& source, DayMonthOrder order, const StatementEntrySink& sink) {
    const std::optional<QByteArray> utf8 = Utf8FromUtf16(bytes);
    QifParser parser(utf8 ? QByteArrayView(*utf8) : bytes, source,
                     utf8 ? StatementEncoding::Utf8 : DetectStatementEncoding(bytes));
    parser.run();
    if (!parser.sawEntrySection())
        throw StatementError(QStringLiteral("\"%1\" holds no bank, cash or credit-card section (no !Type:Bank, "
                                            "!Type:Cash or !Type:CCard line).")
                                 .arg(source));
    const std::vector<QifRecord>& records = parser.records();
    std::vector<QifDate> dates;
    dates.reserve(records.size());
    for (const QifRecord& record : records)
        dates.push_back(record.hasDate ? ReadQifDate(record.date) : QifDate());
    if (order == DayMonthOrder::Detect) {
        order = DetectDayMonthOrder(dates);
        if (order == DayMonthOrder::Detect) {
            const auto example =
                std::find_if(dates.cbegin(), dates.cend(), [](const QifDate& date) { return date.dependsOnOrder(); });
            const QifRecord& record = records[size_t(example - dates.cbegin())];
            throw AmbiguousDayMonthOrder(source, QString::fromUtf8(record.date), record.line);
        }
    }
    for (size_t i = 0; i < records.size(); ++i)
        sink(entryOf(records[i], dates[i], order, parser));
    return int(records.size());
}
