/*
 * Splits OFX text, in the SGML or the XML form, into tag and value pairs one call at a time,
 * compares tags without regard to case, and decodes character references in values. SplitTagLine
 * finds the next "<" and takes the tag to its ">". It takes the value up to the line end or up to
 * a "<" that endsValue accepts. Through next it reports where the following call should start, so
 * a caller loops by passing that offset back as from. A "<" inside a value ends it only when it
 * opens a closing tag or a listed statement element. That list is sorted once and searched by
 * binary search.
 */
#include "StatementTags.h"

#include <QByteArrayList>
#include <QLatin1StringView>

#include <algorithm>
#include <cstring>

namespace {

// The cast keeps bytes of 0x80 and above out, so UTF-8 and Windows-1252 letters are never blank.
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

QByteArrayView trimmedEnd(QByteArrayView text) {
    qsizetype end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return text.first(end);
}

// Gives -1 when from is at or past the end, so callers may pass the text's size.
qsizetype indexOf(QByteArrayView text, char c, qsizetype from) {
    if (from >= text.size())
        return -1;
    const void* found = std::memchr(text.data() + from, c, size_t(text.size() - from));
    return found ? static_cast<const char*>(found) - text.data() : -1;
}

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "." and ":" count as name characters, so "INTU.BID" is scanned as one name.
bool isNameCharacter(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == ':';
}

// The elements OFX writes in bank and credit-card statement responses.
constexpr const char* StatementElementNames =
    "ACCESSKEY ACCTID ACCTKEY ACCTTYPE ADDR1 ADDR2 ADDR3 AVAILBAL BAL BALAMT BALLIST BALTYPE BANKACCTFROM "
    "BANKACCTTO BANKID BANKMSGSRSV1 BANKTRANLIST BRANCHID CASHADVBALAMT CCACCTFROM CCACCTTO CCSTMTRS CCSTMTTRNRS "
    "CHECKNUM CHECKSUP CITY CLTCOOKIE CODE CORRECTACTION CORRECTFITID COUNTRY CREDITCARDMSGSRSV1 CURDEF CURRATE "
    "CURRENCY CURSYM DESC DTACCTUP DTASOF DTAVAIL DTEND DTIMAGEAVAIL DTPOSTED DTPROFUP DTSERVER DTSTART DTUSER "
    "EXTDNAME FI FID FITID IMAGEDATA IMAGEDELAY IMAGEREF IMAGEREFTYPE IMAGETTL IMAGETYPE INTRATECASH INTRATEPURCH "
    "INTRATEXFER INV401KSOURCE LANGUAGE LEDGERBAL MEMO MESSAGE MKTGINFO NAME OFX ORG ORIGCURRENCY PAYEE PAYEEID "
    "PHONE POSTALCODE REFNUM REWARDBAL REWARDEARNED REWARDINFO SESSCOOKIE SEVERITY SIC SIGNONMSGSRSV1 SONRS SRVRTID "
    "STATE STATUS STMTRS STMTTRN STMTTRNRS TRNAMT TRNTYPE TRNUID TSKEYEXPIRE USERKEY VALUE";

// The same Latin-1, case-blind order is used to sort the list and to search it, as lower_bound
// needs.
int compareNames(QByteArrayView a, QByteArrayView b) {
    return QLatin1StringView(a).compare(QLatin1StringView(b), Qt::CaseInsensitive);
}

bool isStatementElement(QByteArrayView name) {
    // Extensions of banks and programs are named with a period ("INTU.BID").
    if (name.contains('.'))
        return true;
    static const QByteArrayList elements = [] {
        QByteArrayList names = QByteArray(StatementElementNames).split(' ');
        std::sort(names.begin(), names.end(),
                  [](const QByteArray& a, const QByteArray& b) { return compareNames(a, b) < 0; });
        return names;
    }();
    // lower_bound gives the first element not below name, and the equality check confirms a match:
    // "trnamt" finds "TRNAMT".
    const auto found =
        std::lower_bound(elements.begin(), elements.end(), name,
                         [](const QByteArray& element, QByteArrayView key) { return compareNames(element, key) < 0; });
    return found != elements.end() && compareNames(*found, name) == 0;
}

// Whether the "<" at open ends the value before it: only a closing tag ("</NAME>") or the start tag of a
// statement element does. Any other "<", as in "TOYS<R>US" or "A < B", is part of the value.
bool endsValue(QByteArrayView text, qsizetype open) {
    // Traced: "</NAME>" is a closing tag and ends the value without the list. "<MEMO>" ends it
    // because MEMO is listed. "TOYS<R>US" does not, since R is not listed. "A < B" does not, since
    // a space is no name start.
    qsizetype at = open + 1;
    const bool closing = at < text.size() && text[at] == '/';
    if (closing)
        ++at;
    if (at >= text.size() || !isNameStart(text[at]))
        return false;
    const qsizetype nameStart = at;
    while (at < text.size() && isNameCharacter(text[at]))
        ++at;
    if (at >= text.size() || text[at] != '>')
        return false;
    return closing || isStatementElement(text.sliced(nameStart, at - nameStart));
}

// The character of a reference without its "&" and ";", or -1 when it is not one this program decodes.
char32_t referencedCharacter(QStringView name) {
    if (name.startsWith(u'#')) {
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const QStringView digits = name.mid(hex ? 2 : 1);
        // More than 8 digits is refused before conversion. Zero, surrogates and codes above
        // 0x10FFFF are refused after it. For example, "#38" and "#x26" both give "&".
        if (digits.isEmpty() || digits.size() > 8)
            return char32_t(-1);
        bool ok = false;
        const uint code = digits.toUInt(&ok, hex ? 16 : 10);
        const bool character = ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        return character ? char32_t(code) : char32_t(-1);
    }
    static const struct {
        QLatin1StringView name;
        char32_t character;
    } named[] = {{QLatin1StringView("amp"), U'&'},
                 {QLatin1StringView("lt"), U'<'},
                 {QLatin1StringView("gt"), U'>'},
                 {QLatin1StringView("quot"), U'"'},
                 {QLatin1StringView("apos"), U'\''}};
    // Names match without regard to case, so "&AMP;" decodes like "&amp;".
    for (const auto& entry : named) {
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.character;
    }
    return char32_t(-1);
}

} // namespace

TagValue SplitTagLine(QByteArrayView text, qsizetype from, qsizetype* next) {
    TagValue result;
    const qsizetype size = text.size();
    const qsizetype open = indexOf(text, '<', from);
    // No "<" is left anywhere in the rest of the text, so next is set to its end.
    if (open < 0) {
        // No tag follows: the rest of the line, which no reader takes for a tag.
        while (from < size && isBlank(text[from]))
            ++from;
        qsizetype end = from;
        while (end < size && !isLineEnd(text[end]))
            ++end;
        result.tag = trimmedEnd(text.sliced(from, end - from));
        if (next)
            *next = size;
        return result;
    }
    // A tag ends at its ">", or unclosed where the next tag or the line begins.
    qsizetype close = open + 1;
    // Example: in "<NAME<MEMO>x" the tag stops at the second "<" and is returned as "<NAME". Next
    // then points at that "<", so "<MEMO>" is read by the following call.
    while (close < size && text[close] != '>' && text[close] != '<' && !isLineEnd(text[close]))
        ++close;
    if (close >= size || text[close] != '>') {
        result.tag = text.sliced(open, close - open);
        if (next)
            *next = close;
        return result;
    }
    // The tag keeps both brackets, which is the form TagIs is asked about ("<STMTRS>").
    result.tag = text.sliced(open, close + 1 - open);
    qsizetype valueEnd = close + 1;
    // Example: "<TRNAMT>-12.50</TRNAMT>" gives the value "-12.50" and stops at the closing tag.
    while (valueEnd < size && !isLineEnd(text[valueEnd]) && !(text[valueEnd] == '<' && endsValue(text, valueEnd)))
        ++valueEnd;
    result.value = trimmedEnd(text.sliced(close + 1, valueEnd - close - 1));
    if (next) {
        // Blanks, line ends included, are skipped, so next lands on the next non-blank byte or the
        // end.
        while (valueEnd < size && isBlank(text[valueEnd]))
            ++valueEnd;
        *next = valueEnd;
    }
    return result;
}

bool TagIs(QByteArrayView tag, QByteArrayView name) {
    // The size check comes first, so "<STMTTRN >" never equals "<STMTTRN>".
    return tag.size() == name.size() &&
           QLatin1StringView(tag).compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
}

QString DecodeAmpersand(const QString& text) {
    qsizetype ampersand = text.indexOf(u'&');
    if (ampersand < 0)
        return text;
    QString decoded;
    decoded.reserve(text.size());
    qsizetype copied = 0;
    while (ampersand >= 0) {
        const qsizetype semicolon = text.indexOf(u';', ampersand + 1);
        // With no ";" after this "&", no later reference can end either, and the rest is copied as
        // written.
        if (semicolon < 0)
            break;
        // Names and numbers are short; a lone "&" followed much later by a ";" is no reference.
        const QStringView name = QStringView(text).sliced(ampersand + 1, semicolon - ampersand - 1);
        // Ten characters still hold the longest accepted reference, "#x0010FFFF".
        const char32_t character = name.size() <= 10 ? referencedCharacter(name) : char32_t(-1);
        // An unknown reference stays as written, because copied is not moved past it.
        if (character != char32_t(-1)) {
            decoded += QStringView(text).sliced(copied, ampersand - copied);
            decoded += QString::fromUcs4(&character, 1);
            copied = semicolon + 1;
        }
        // The search restarts just after this "&" rather than after the ";". So in "&&amp;" the
        // first "&" fails as "&amp", and the second "&" is then decoded.
        ampersand = text.indexOf(u'&', ampersand + 1);
    }
    decoded += QStringView(text).sliced(copied);
    return decoded;
}
