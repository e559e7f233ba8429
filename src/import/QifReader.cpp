#include "QifReader.h"

#include "QifDates.h"
#include "StatementText.h"
#include "StatementValues.h"

#include <QLatin1StringView>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// One record of an entry section, its values as written.
struct QifRecord {
    int line = 0;
    quint8 kind = 1;
    QString account;
    std::optional<QByteArray> date;
    std::optional<QByteArray> amount;
    std::optional<QByteArray> otherAmount; // U, read where T is missing
    QByteArrayList splitAmounts;
    int splitCategories = 0;
    QString payee;
    QString memo;
    QString number;
    QString category;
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
            qsizetype end = at;
            while (end < m_bytes.size() && m_bytes[end] != '\n' && m_bytes[end] != '\r')
                ++end;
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
    std::vector<QifRecord>& records() { return m_records; }

private:
    QString text(QByteArrayView value) const { return DecodeStatementBytes(value, m_encoding).trimmed(); }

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
                m_account = m_pendingAccount;
            return;
        case Section::Other:
            return;
        case Section::Entries:
            readField(code, value, number);
            return;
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
            m_open = true;
        }
        switch (code) {
        case 'D':
            m_record.date = trimmed(value).toByteArray();
            break;
        case 'T':
            m_record.amount = trimmed(value).toByteArray();
            break;
        case 'U':
            m_record.otherAmount = trimmed(value).toByteArray();
            break;
        case 'P':
            m_record.payee = text(value);
            break;
        case 'M':
            m_record.memo = text(value);
            break;
        case 'N':
            m_record.number = text(value);
            break;
        case 'L':
            m_record.category = categoryOf(text(value));
            break;
        case 'S':
            ++m_record.splitCategories;
            break;
        case '$':
            m_record.splitAmounts << trimmed(value).toByteArray();
            break;
        default:
            // Cleared status, address lines, split memos and percentages say nothing the budget keeps.
            break;
        }
    }

    void closeRecord() {
        if (m_open)
            m_records.push_back(std::move(m_record));
        m_open = false;
    }

    QByteArrayView m_bytes;
    const QString& m_source;
    const StatementEncoding m_encoding;
    Section m_section = Section::None;
    quint8 m_kind = 1;
    int m_entrySections = 0;
    QString m_account;
    QString m_pendingAccount;
    QifRecord m_record;
    bool m_open = false;
    std::vector<QifRecord> m_records;
};

// The record's amount: T, else U, else the sum of the split amounts.
std::optional<Money> amountOf(const QifRecord& record, QStringList& unreadable) {
    const std::optional<QByteArray>& written = record.amount ? record.amount : record.otherAmount;
    if (written) {
        if (std::optional<Money> amount = ReadGroupedAmount(*written))
            return amount;
        unreadable << QStringLiteral("unreadable amount \"%1\"").arg(QString::fromUtf8(*written));
        return std::nullopt;
    }
    if (record.splitAmounts.isEmpty()) {
        unreadable << QStringLiteral("no amount");
        return std::nullopt;
    }
    qint64 sum = 0;
    for (const QByteArray& part : record.splitAmounts) {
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

std::unique_ptr<TTransaction> entryOf(const QifRecord& record, const QifDate& date, DayMonthOrder order) {
    auto entry = std::make_unique<TTransaction>();
    entry->statementLine = record.line;
    QStringList unreadable;
    entry->date = date.in(order);
    if (!entry->date.isValid())
        unreadable << (record.date ? QStringLiteral("unreadable date \"%1\"").arg(QString::fromUtf8(*record.date))
                                   : QStringLiteral("no date"));
    if (const std::optional<Money> amount = amountOf(record, unreadable)) {
        if (*amount > Money())
            entry->inflow = *amount;
        else
            entry->outflow = -*amount;
    }
    entry->unreadable = unreadable.join(QStringLiteral(" and "));
    entry->notes = StatementNotes(record.payee, record.memo);
    entry->reference = holdsDigit(record.number) ? record.number : QString();
    entry->categoryName = record.category;
    entry->splitParts = std::max(record.splitCategories, int(record.splitAmounts.size()));
    entry->account = record.account;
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
    std::vector<QifRecord>& records = parser.records();
    std::vector<QifDate> dates;
    dates.reserve(records.size());
    for (const QifRecord& record : records)
        dates.push_back(record.date ? ReadQifDate(*record.date) : QifDate());
    if (order == DayMonthOrder::Detect) {
        order = DetectDayMonthOrder(dates);
        if (order == DayMonthOrder::Detect) {
            const auto example =
                std::find_if(dates.cbegin(), dates.cend(), [](const QifDate& date) { return date.dependsOnOrder(); });
            const QifRecord& record = records[size_t(example - dates.cbegin())];
            throw AmbiguousDayMonthOrder(source, QString::fromUtf8(*record.date), record.line);
        }
    }
    for (size_t i = 0; i < records.size(); ++i)
        sink(entryOf(records[i], dates[i], order));
    return int(records.size());
}
