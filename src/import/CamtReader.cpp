#include "CamtReader.h"

#include "StatementValues.h"
#include "XmlError.h"
#include "XmlScanner.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The texts read for the entry at hand, one after the other in a buffer that is used again for the next entry, so
// that only the texts an entry keeps become strings.
class EntryTexts {
public:
    // A text in the buffer.
    struct Text {
        qsizetype start = 0;
        qsizetype size = 0;
    };

    void clear() { m_bytes.clear(); }
    Text keep(QByteArrayView text) {
        m_bytes.append(text.data(), std::size_t(text.size()));
        return {qsizetype(m_bytes.size()) - text.size(), text.size()};
    }
    // The text with a space and more after it.
    Text joined(Text text, QByteArrayView more) {
        if (std::size_t(text.start + text.size) != m_bytes.size())
            text = keep(view(text).toByteArray());
        m_bytes += ' ';
        m_bytes.append(more.data(), std::size_t(more.size()));
        return {text.start, qsizetype(m_bytes.size()) - text.start};
    }
    QByteArrayView view(Text text) const { return QByteArrayView(m_bytes.data() + text.start, text.size); }
    QString string(Text text) const { return QString::fromUtf8(view(text)); }

private:
    // A standard string: appending to it is cheaper than to a QByteArray, which is shared.
    std::string m_bytes;
};

using Text = EntryTexts::Text;

// The parts of a transaction's details that an entry keeps.
struct TransactionDetails {
    Text endToEndId;
    Text debtor;
    Text creditor;
    Text remittance; // the texts of its "<Ustrd>", joined by spaces
    bool remitted = false;

    bool describes() const { return debtor.size > 0 || creditor.size > 0 || remitted; }
};

// What an entry takes from its transaction details: the first one's id and the first one with a name or text.
struct EntryDetails {
    bool any = false;
    Text endToEndId;
    std::optional<TransactionDetails> described;
};

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text without the white space at its ends, as QString::trimmed() takes it away; storage keeps the bytes where
// the text ends in a space that is no ASCII character.
QByteArrayView trimmed(QByteArrayView text, QByteArray& storage) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    if (!text.isEmpty() &&
        (static_cast<unsigned char>(text.front()) >= 0x80 || static_cast<unsigned char>(text.back()) >= 0x80)) {
        storage = QString::fromUtf8(text).trimmed().toUtf8();
        return storage;
    }
    return text;
}

// Whether the ASCII character is a punctuation mark to Unicode (the others are symbols: "$+<=>^`|~").
bool isAsciiPunctuation(char c) {
    return c == '!' || c == '"' || c == '#' || c == '%' || c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' ||
           c == ',' || c == '-' || c == '.' || c == '/' || c == ':' || c == ';' || c == '?' || c == '@' || c == '[' ||
           c == '\\' || c == ']' || c == '_' || c == '{' || c == '}';
}

constexpr qsizetype DayLength = 10;

bool isAscii(QByteArrayView text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The day of a "<Dt>" or "<DtTm>" value: its first ten characters as an ISO date, read as QDate::fromString reads
// one: four, two and two digits with a punctuation mark between them.
QDate isoDay(QByteArrayView text) {
    const QByteArrayView head = text.first(qMin(text.size(), DayLength));
    if (!isAscii(head))
        return QDate::fromString(QString::fromUtf8(text).left(DayLength), Qt::ISODate);
    if (head.size() < DayLength || !isAsciiPunctuation(head[4]) || !isAsciiPunctuation(head[7]))
        return QDate();
    const auto number = [&head](int from, int digits) {
        int value = 0;
        for (const char c : head.sliced(from, digits)) {
            if (c < '0' || c > '9')
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    return year > 0 && month >= 0 && day >= 0 ? QDate(year, month, day) : QDate();
}

// What an entry's "<CdtDbtInd>" says.
enum class Indicator { None, Debit, Credit, Other };

class CamtParser {
public:
    CamtParser(QByteArrayView bytes, const QString& source)
        : m_xml(bytes)
        , m_source(source) {}

    void run() {
        // A document that has no root element fails here.
        m_xml.readNextStartElement();
        if (!m_xml.nameIs("Document"))
            throw StatementError(QStringLiteral("\"%1\" is no ISO 20022 bank statement: its first element is <%2>, "
                                                "not <Document>.")
                                     .arg(m_source, QString::fromUtf8(m_xml.name())));
        checkNamespace(m_xml.namespaceUri());
        while (m_xml.readNextStartElement()) {
            if (m_xml.nameIs("BkToCstmrStmt"))
                readGroup();
            else
                m_xml.skipCurrentElement();
        }
        // What follows the root element must be no more than comments and processing instructions.
        m_xml.readNext();
        if (m_statements == 0)
            throw StatementError(
                QStringLiteral("\"%1\" holds no account statement (no <Stmt> in <BkToCstmrStmt>).").arg(m_source));
    }

    std::vector<std::unique_ptr<TTransaction>>& entries() { return m_entries; }

private:
    void checkNamespace(const QString& uri) const {
        if (uri.isEmpty())
            return;
        static const QRegularExpression camt(QStringLiteral("camt\\.(\\d{3})\\.001\\.(\\d{2})"));
        const QRegularExpressionMatch match = camt.match(uri);
        if (!match.hasMatch())
            throw StatementError(
                QStringLiteral("\"%1\" is no ISO 20022 bank statement (namespace \"%2\").").arg(m_source, uri));
        const int version = match.captured(2).toInt();
        if (match.captured(1) != QLatin1String("053") || version < 2 || version > 8)
            throw StatementError(QStringLiteral("\"%1\" is a camt.%2.001.%3 document; the statements read are "
                                                "camt.053 of versions 02 to 08.")
                                     .arg(m_source, match.captured(1), match.captured(2)));
    }

    // The current element's text with that of the elements inside it, without white space at its ends. The view
    // is valid until the next read.
    QByteArrayView bytes() { return trimmed(m_xml.readElementText(), m_trimmed); }

    QString text() { return QString::fromUtf8(bytes()); }

    Text keep() { return m_texts.keep(bytes()); }

    void readGroup() {
        while (m_xml.readNextStartElement()) {
            if (m_xml.nameIs("Stmt"))
                readStatement();
            else
                m_xml.skipCurrentElement();
        }
    }

    void readStatement() {
        ++m_statements;
        QString account;
        while (m_xml.readNextStartElement()) {
            if (m_xml.nameIs("Acct"))
                account = readAccount();
            else if (m_xml.nameIs("Ntry"))
                readEntry(account);
            else
                m_xml.skipCurrentElement();
        }
    }

    QString readAccount() {
        QString account;
        while (m_xml.readNextStartElement()) {
            if (!m_xml.nameIs("Id")) {
                m_xml.skipCurrentElement();
                continue;
            }
            while (m_xml.readNextStartElement()) {
                if (m_xml.nameIs("IBAN"))
                    account = text();
                else if (m_xml.nameIs("Othr"))
                    account = m_texts.string(readChild("Id"));
                else
                    m_xml.skipCurrentElement();
            }
        }
        return account;
    }

    // The text of the current element's first child of the name that has one; the rest of the element is passed
    // over.
    Text readChild(QByteArrayView name) {
        Text found;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == name && found.size == 0)
                found = keep();
            else
                m_xml.skipCurrentElement();
        }
        return found;
    }

    // The day of the first "<Dt>" or "<DtTm>" inside the current element that holds one.
    QDate readDate() {
        QDate day;
        while (m_xml.readNextStartElement()) {
            if (!m_xml.nameIs("Dt") && !m_xml.nameIs("DtTm")) {
                m_xml.skipCurrentElement();
                continue;
            }
            const QByteArrayView value = bytes();
            if (!day.isValid())
                day = knownDay(value);
        }
        return day;
    }

    // isoDay of the value. Banks book many entries on one day, so the last day read is kept with its text.
    QDate knownDay(QByteArrayView value) {
        const QByteArrayView head = value.first(qMin(value.size(), DayLength));
        if (head == QByteArrayView(m_lastDayText, DayLength))
            return m_lastDay;
        const QDate day = isoDay(value);
        if (head.size() == DayLength && isAscii(head)) {
            std::copy(head.begin(), head.end(), m_lastDayText);
            m_lastDay = day;
        }
        return day;
    }

    // The name of a party: "<Nm>" directly inside it, or inside its "<Pty>" (version 08).
    Text readParty() {
        Text name;
        while (m_xml.readNextStartElement()) {
            if (m_xml.nameIs("Nm") && name.size == 0)
                name = keep();
            else if (m_xml.nameIs("Pty") && name.size == 0)
                name = readChild("Nm");
            else
                m_xml.skipCurrentElement();
        }
        return name;
    }

    void readDetails(EntryDetails& entry) {
        while (m_xml.readNextStartElement()) {
            if (!m_xml.nameIs("TxDtls")) {
                m_xml.skipCurrentElement();
                continue;
            }
            TransactionDetails details;
            while (m_xml.readNextStartElement()) {
                if (m_xml.nameIs("Refs")) {
                    details.endToEndId = readChild("EndToEndId");
                } else if (m_xml.nameIs("RltdPties")) {
                    while (m_xml.readNextStartElement()) {
                        if (m_xml.nameIs("Dbtr"))
                            details.debtor = readParty();
                        else if (m_xml.nameIs("Cdtr"))
                            details.creditor = readParty();
                        else
                            m_xml.skipCurrentElement();
                    }
                } else if (m_xml.nameIs("RmtInf")) {
                    while (m_xml.readNextStartElement()) {
                        if (!m_xml.nameIs("Ustrd")) {
                            m_xml.skipCurrentElement();
                            continue;
                        }
                        details.remittance = details.remitted ? m_texts.joined(details.remittance, bytes()) : keep();
                        details.remitted = true;
                    }
                } else {
                    m_xml.skipCurrentElement();
                }
            }
            if (!entry.any)
                entry.endToEndId = details.endToEndId;
            entry.any = true;
            if (!entry.described && details.describes())
                entry.described = std::move(details);
        }
    }

    void readEntry(const QString& account) {
        m_texts.clear();
        auto entry = std::make_unique<TTransaction>();
        entry->statementLine = m_xml.lineNumber();
        std::optional<Money> money;
        std::optional<QString> amount;
        Indicator indicator = Indicator::None;
        QString otherIndicator;
        QDate booked;
        QDate valued;
        Text serviceReference;
        Text additional;
        EntryDetails details;
        while (m_xml.readNextStartElement()) {
            if (m_xml.nameIs("Amt")) {
                const QByteArrayView value = bytes();
                money = ReadStatementAmount(value);
                amount = money ? QString() : QString::fromUtf8(value);
            } else if (m_xml.nameIs("CdtDbtInd")) {
                const QByteArrayView value = bytes();
                indicator = value == "DBIT" ? Indicator::Debit : value == "CRDT" ? Indicator::Credit : Indicator::Other;
                otherIndicator = indicator == Indicator::Other ? QString::fromUtf8(value) : QString();
            } else if (m_xml.nameIs("BookgDt")) {
                booked = readDate();
            } else if (m_xml.nameIs("ValDt")) {
                valued = readDate();
            } else if (m_xml.nameIs("AcctSvcrRef")) {
                serviceReference = keep();
            } else if (m_xml.nameIs("AddtlNtryInf")) {
                additional = keep();
            } else if (m_xml.nameIs("NtryDtls")) {
                readDetails(details);
            } else {
                m_xml.skipCurrentElement();
            }
        }

        QStringList unreadable;
        entry->date = booked.isValid() ? booked : valued;
        if (!entry->date.isValid())
            unreadable << QStringLiteral("no date");
        const bool debit = indicator == Indicator::Debit;
        if (indicator == Indicator::None)
            unreadable << QStringLiteral("no credit or debit indicator");
        else if (indicator == Indicator::Other)
            unreadable << QStringLiteral("unreadable credit or debit indicator \"%1\"").arg(otherIndicator);
        if (!money)
            unreadable << (amount ? QStringLiteral("unreadable amount \"%1\"").arg(*amount)
                                  : QStringLiteral("no amount"));
        else if (debit)
            entry->outflow = *money;
        else
            entry->inflow = *money;
        // A negative amount turns the entry's direction.
        if (entry->inflow < Money() || entry->outflow < Money()) {
            const Money inflow = -entry->outflow;
            entry->outflow = -entry->inflow;
            entry->inflow = inflow;
        }
        entry->unreadable = unreadable.join(QStringLiteral(" and "));

        const TransactionDetails* first = details.described ? &*details.described : nullptr;
        const Text party = !first  ? Text()
                           : debit ? (first->creditor.size == 0 ? first->debtor : first->creditor)
                                   : (first->debtor.size == 0 ? first->creditor : first->debtor);
        const Text remittance = first ? first->remittance : Text();
        entry->notes = party.size == 0 && remittance.size == 0
                           ? m_texts.string(additional)
                           : StatementNotes(m_texts.view(party), m_texts.view(remittance));
        const QByteArrayView endToEnd = m_texts.view(details.endToEndId);
        entry->reference = serviceReference.size > 0   ? m_texts.string(serviceReference)
                           : endToEnd == "NOTPROVIDED" ? QString()
                                                       : QString::fromUtf8(endToEnd);
        entry->account = account;
        entry->statementKind = 1;
        m_entries.push_back(std::move(entry));
    }

    XmlScanner m_xml;
    const QString& m_source;
    QByteArray m_trimmed;
    EntryTexts m_texts;
    char m_lastDayText[DayLength] = {};
    QDate m_lastDay;
    int m_statements = 0;
    std::vector<std::unique_ptr<TTransaction>> m_entries;
};

} // namespace

int ReadCamtText(QByteArrayView bytes, const QString& source, const StatementEntrySink& sink) {
    std::vector<std::unique_ptr<TTransaction>> entries;
    try {
        CamtParser parser(bytes, source);
        parser.run();
        entries = std::move(parser.entries());
    } catch (const XmlError& error) {
        throw StatementError(QStringLiteral("\"%1\" line %2: the XML cannot be read: %3")
                                 .arg(source)
                                 .arg(error.line())
                                 .arg(error.message()));
    }
    for (auto& entry : entries)
        sink(std::move(entry));
    return int(entries.size());
}
