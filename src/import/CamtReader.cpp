#include "CamtReader.h"

#include "StatementValues.h"

#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <memory>
#include <optional>
#include <vector>

namespace {

// The parts of a transaction's details that an entry keeps.
struct TransactionDetails {
    QString endToEndId;
    QString debtor;
    QString creditor;
    QStringList remittance;
};

class CamtParser {
public:
    CamtParser(QByteArrayView bytes, const QString& source)
        : m_bytes(QByteArray::fromRawData(bytes.data(), bytes.size()))
        , m_xml(m_bytes)
        , m_source(source) {}

    void run() {
        if (!m_xml.readNextStartElement())
            fail();
        if (m_xml.name() != u"Document")
            throw StatementError(QStringLiteral("\"%1\" is no ISO 20022 bank statement: its first element is <%2>, "
                                                "not <Document>.")
                                     .arg(m_source, m_xml.name().toString()));
        checkNamespace(m_xml.namespaceUri().toString());
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"BkToCstmrStmt")
                readGroup();
            else
                m_xml.skipCurrentElement();
        }
        fail();
        if (m_statements == 0)
            throw StatementError(
                QStringLiteral("\"%1\" holds no account statement (no <Stmt> in <BkToCstmrStmt>).").arg(m_source));
    }

    std::vector<std::unique_ptr<TTransaction>>& entries() { return m_entries; }

private:
    // Throws when the XML is not well formed; nothing otherwise.
    void fail() const {
        if (m_xml.hasError())
            throw StatementError(QStringLiteral("\"%1\" line %2: the XML cannot be read: %3")
                                     .arg(m_source)
                                     .arg(m_xml.lineNumber())
                                     .arg(m_xml.errorString()));
    }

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

    QString text() { return m_xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed(); }

    void readGroup() {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"Stmt")
                readStatement();
            else
                m_xml.skipCurrentElement();
        }
    }

    void readStatement() {
        ++m_statements;
        QString account;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"Acct")
                account = readAccount();
            else if (m_xml.name() == u"Ntry")
                readEntry(account);
            else
                m_xml.skipCurrentElement();
        }
    }

    QString readAccount() {
        QString account;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"Id") {
                m_xml.skipCurrentElement();
                continue;
            }
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"IBAN")
                    account = text();
                else if (m_xml.name() == u"Othr")
                    account = readChild(u"Id");
                else
                    m_xml.skipCurrentElement();
            }
        }
        return account;
    }

    // The text of the current element's first child of the name; the rest of the element is passed over.
    QString readChild(QStringView name) {
        QString found;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == name && found.isEmpty())
                found = text();
            else
                m_xml.skipCurrentElement();
        }
        return found;
    }

    // The day of a "<Dt>" or the day of a "<DtTm>" inside the current element.
    QDate readDate() {
        QDate day;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"Dt" && m_xml.name() != u"DtTm") {
                m_xml.skipCurrentElement();
                continue;
            }
            const QString value = text();
            if (!day.isValid())
                day = QDate::fromString(value.left(10), Qt::ISODate);
        }
        return day;
    }

    // The name of a party: "<Nm>" directly inside it, or inside its "<Pty>" (version 08).
    QString readParty() {
        QString name;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"Nm" && name.isEmpty())
                name = text();
            else if (m_xml.name() == u"Pty" && name.isEmpty())
                name = readChild(u"Nm");
            else
                m_xml.skipCurrentElement();
        }
        return name;
    }

    void readDetails(std::vector<TransactionDetails>& all) {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"TxDtls") {
                m_xml.skipCurrentElement();
                continue;
            }
            TransactionDetails details;
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"Refs") {
                    details.endToEndId = readChild(u"EndToEndId");
                } else if (m_xml.name() == u"RltdPties") {
                    while (m_xml.readNextStartElement()) {
                        if (m_xml.name() == u"Dbtr")
                            details.debtor = readParty();
                        else if (m_xml.name() == u"Cdtr")
                            details.creditor = readParty();
                        else
                            m_xml.skipCurrentElement();
                    }
                } else if (m_xml.name() == u"RmtInf") {
                    while (m_xml.readNextStartElement()) {
                        if (m_xml.name() == u"Ustrd")
                            details.remittance << text();
                        else
                            m_xml.skipCurrentElement();
                    }
                } else {
                    m_xml.skipCurrentElement();
                }
            }
            all.push_back(std::move(details));
        }
    }

    void readEntry(const QString& account) {
        auto entry = std::make_unique<TTransaction>();
        entry->statementLine = int(m_xml.lineNumber());
        std::optional<QString> amount;
        std::optional<QString> indicator;
        QDate booked;
        QDate valued;
        QString serviceReference;
        QString additional;
        std::vector<TransactionDetails> details;
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (name == u"Amt")
                amount = text();
            else if (name == u"CdtDbtInd")
                indicator = text();
            else if (name == u"BookgDt")
                booked = readDate();
            else if (name == u"ValDt")
                valued = readDate();
            else if (name == u"AcctSvcrRef")
                serviceReference = text();
            else if (name == u"AddtlNtryInf")
                additional = text();
            else if (name == u"NtryDtls")
                readDetails(details);
            else
                m_xml.skipCurrentElement();
        }
        if (m_xml.hasError())
            return;

        QStringList unreadable;
        entry->date = booked.isValid() ? booked : valued;
        if (!entry->date.isValid())
            unreadable << QStringLiteral("no date");
        const bool debit = indicator == QLatin1String("DBIT");
        if (!indicator)
            unreadable << QStringLiteral("no credit or debit indicator");
        else if (!debit && indicator != QLatin1String("CRDT"))
            unreadable << QStringLiteral("unreadable credit or debit indicator \"%1\"").arg(*indicator);
        const std::optional<Money> money = amount ? ReadStatementAmount(amount->toUtf8()) : std::nullopt;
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

        const TransactionDetails* first = nullptr;
        for (const TransactionDetails& each : details) {
            if (!first && (!each.debtor.isEmpty() || !each.creditor.isEmpty() || !each.remittance.isEmpty()))
                first = &each;
        }
        const QString party = !first  ? QString()
                              : debit ? (first->creditor.isEmpty() ? first->debtor : first->creditor)
                                      : (first->debtor.isEmpty() ? first->creditor : first->debtor);
        const QString remittance = first ? first->remittance.join(u' ') : QString();
        entry->notes = party.isEmpty() && remittance.isEmpty() ? additional : StatementNotes(party, remittance);
        const QString endToEnd = details.empty() ? QString() : details.front().endToEndId;
        entry->reference = !serviceReference.isEmpty()                ? serviceReference
                           : endToEnd == QLatin1String("NOTPROVIDED") ? QString()
                                                                      : endToEnd;
        entry->account = account;
        entry->statementKind = 1;
        m_entries.push_back(std::move(entry));
    }

    const QByteArray m_bytes;
    QXmlStreamReader m_xml;
    const QString& m_source;
    int m_statements = 0;
    std::vector<std::unique_ptr<TTransaction>> m_entries;
};

} // namespace

int ReadCamtText(QByteArrayView bytes, const QString& source, const StatementEntrySink& sink) {
    CamtParser parser(bytes, source);
    parser.run();
    std::vector<std::unique_ptr<TTransaction>>& entries = parser.entries();
    for (auto& entry : entries)
        sink(std::move(entry));
    return int(entries.size());
}
