#include "StatementReader.h"

#include "StatementBytes.h"
#include "StatementTags.h"
#include "StatementText.h"
#include "StatementValues.h"

#include <QStringList>

#include <algorithm>

namespace {

// The tags of a file, one after the other.
class TagStream {
public:
    explicit TagStream(QByteArrayView bytes)
        : m_bytes(bytes) {}

    // The next tag; false at the end of the file.
    bool next(TagValue& tag) {
        if (m_next >= m_bytes.size())
            return false;
        tag = SplitTagLine(m_bytes, m_next, &m_next);
        return true;
    }
    // The line the tag stands on, counted from 1. Tags are asked for in file order, so each line end is counted
    // once.
    int lineNumber(const TagValue& tag) {
        const qsizetype offset = tag.tag.data() - m_bytes.data();
        m_lineEnds += int(std::count(m_bytes.data() + m_counted, m_bytes.data() + offset, '\n'));
        m_counted = offset;
        return 1 + m_lineEnds;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_next = 0;
    qsizetype m_counted = 0;
    int m_lineEnds = 0;
};

// The three nested loops over a file: outside a statement, inside one, inside a transaction block.
class StatementParser {
public:
    StatementParser(QByteArrayView bytes, StatementEncoding encoding, const StatementEntrySink& sink)
        : m_tags(bytes)
        , m_sink(sink)
        , m_encoding(encoding) {}

    void run() {
        while (nextTag()) {
            if (TagIs(m_tag.tag, "<STMTRS>") || TagIs(m_tag.tag, "<CCSTMTRS>"))
                readStatement();
        }
    }

    int entries() const { return m_entries; }
    int statements() const { return m_statements; }

private:
    bool nextTag() {
        if (m_reuse) {
            m_reuse = false;
            return true;
        }
        return m_tags.next(m_tag);
    }

    static bool isStatementBoundary(QByteArrayView tag) {
        return TagIs(tag, "</STMTRS>") || TagIs(tag, "</CCSTMTRS>") || TagIs(tag, "<STMTRS>") ||
               TagIs(tag, "<CCSTMTRS>");
    }

    QString text(QByteArrayView value) const { return DecodeAmpersand(DecodeStatementBytes(value, m_encoding)); }

    void readStatement() {
        ++m_statements;
        m_kind = TagIs(m_tag.tag, "<CCSTMTRS>") ? 2 : 1;
        while (nextTag()) {
            const QByteArrayView tag = m_tag.tag;
            if (TagIs(tag, "<ACCTID>")) {
                m_account = text(m_tag.value);
            } else if (TagIs(tag, "<STMTTRN>")) {
                readTransaction();
            } else if (TagIs(tag, "</STMTRS>") || TagIs(tag, "</CCSTMTRS>")) {
                return;
            } else if (TagIs(tag, "<STMTRS>") || TagIs(tag, "<CCSTMTRS>")) {
                // A new statement without the end of this one starts on this tag.
                m_reuse = true;
                return;
            }
        }
    }

    void readTransaction() {
        const int line = m_tags.lineNumber(m_tag);
        QByteArrayView posted;
        QByteArrayView amount;
        QString fitid;
        QString name;
        QString memo;
        bool entry = false;
        while (nextTag()) {
            const QByteArrayView tag = m_tag.tag;
            if (TagIs(tag, "<TRNTYPE>")) {
                entry = true;
            } else if (TagIs(tag, "<DTPOSTED>")) {
                posted = m_tag.value;
                entry = true;
            } else if (TagIs(tag, "<TRNAMT>")) {
                amount = m_tag.value;
                entry = true;
            } else if (TagIs(tag, "<FITID>")) {
                fitid = text(m_tag.value);
                entry = true;
            } else if (TagIs(tag, "<NAME>")) {
                name = text(m_tag.value);
                entry = true;
            } else if (TagIs(tag, "<MEMO>")) {
                memo = text(m_tag.value);
                entry = true;
            } else if (TagIs(tag, "</STMTTRN>")) {
                break;
            } else if (TagIs(tag, "<STMTTRN>") || isStatementBoundary(tag)) {
                // The next block, or the statement's end or a new statement, where a block was left open.
                m_reuse = true;
                break;
            }
        }
        if (!entry)
            return;
        auto record = std::make_unique<TTransaction>();
        record->statementLine = line;
        // An entry that cannot be read is handed over with the reason, so that the others can still be taken.
        QStringList unreadable;
        record->date = ReadStatementDate(posted);
        if (!record->date.isValid())
            unreadable << (posted.isEmpty() ? QStringLiteral("no date")
                                            : QStringLiteral("unreadable date \"%1\"").arg(text(posted)));
        if (const std::optional<Money> money = ReadStatementAmount(amount)) {
            if (*money > Money())
                record->inflow = *money;
            else
                record->outflow = -*money;
        } else {
            unreadable << (amount.isEmpty() ? QStringLiteral("no amount")
                                            : QStringLiteral("unreadable amount \"%1\"").arg(text(amount)));
        }
        record->unreadable = unreadable.join(QStringLiteral(" and "));
        record->notes = StatementNotes(name, memo);
        record->reference = fitid;
        record->account = m_account;
        record->statementKind = m_kind;
        ++m_entries;
        m_sink(std::move(record));
    }

    TagStream m_tags;
    const StatementEntrySink& m_sink;
    const StatementEncoding m_encoding;
    TagValue m_tag;
    bool m_reuse = false;
    QString m_account;
    quint8 m_kind = 0;
    int m_entries = 0;
    int m_statements = 0;
};

} // namespace

int ReadStatementText(QByteArrayView bytes, const QString& source, const StatementEntrySink& sink) {
    // A UTF-16 file is read as the same text in UTF-8, so its tags are found like those of any other.
    const std::optional<QByteArray> utf8 = Utf8FromUtf16(bytes);
    StatementParser parser(utf8 ? QByteArrayView(*utf8) : bytes,
                           utf8 ? StatementEncoding::Utf8 : DetectStatementEncoding(bytes), sink);
    parser.run();
    if (parser.statements() == 0)
        throw StatementError(
            QStringLiteral("\"%1\" holds no bank or credit-card statement (no <STMTRS> or <CCSTMTRS> tag).")
                .arg(source));
    return parser.entries();
}

int ReadStatementFile(const QString& fileName, const StatementEntrySink& sink) {
    const StatementBytes file(fileName);
    return ReadStatementText(file.bytes(), file.name(), sink);
}

int ImportStatementFile(const QString& fileName, int format, const StatementEntrySink& sink) {
    if (format != 1 && format != 2)
        return 0;
    return ReadStatementFile(fileName, sink);
}
