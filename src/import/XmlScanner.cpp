/*
 * A pull reader over UTF-8 bytes. It keeps one cursor, m_pos, and turns the bytes into start, end
 * and character tokens. readNext looks at the bytes under the cursor and hands them to
 * readStartTag, readEndTag, readCharacters, readCdata or the markup skippers; each checks what it
 * passes, moves m_pos past it, and throws XmlError through fail at the first fault. Open elements
 * stack in m_open, each with the count of namespace declarations in force before it, so closing
 * one trims m_declarations back. readNextStartElement and readElementText first try short paths
 * for plain tags and text, then fall back to readNext.
 */
#include "XmlScanner.h"

#include "XmlBytes.h"
#include "XmlError.h"
#include "import/StatementText.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace XmlBytes;

namespace {

// Whether the size bytes at a and b, both before end, are the same. Names are short: eight bytes at a time beats a
// call.
bool sameBytes(const char* a, const char* b, int size, const char* end) {
    // Whole eight-byte blocks are compared first, so what is left in size is always below eight.
    for (; size >= 8; size -= 8, a += 8, b += 8) {
        if (std::memcmp(a, b, 8) != 0)
            return false;
    }
    // Where eight bytes can be loaded at both places without passing end, one load each and a mask
    // on the XOR compare the rest; the mask keeps the low 8 * size bits, so a size of 0 gives a
    // mask of 0 and the bytes count as the same.
    if (end - a >= 8 && end - b >= 8) {
        quint64 x;
        quint64 y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        return ((x ^ y) & ((quint64(1) << (8 * size)) - 1)) == 0;
    }
    // Close to end only the size bytes left are compared, so nothing past end is read.
    return std::memcmp(a, b, std::size_t(size)) == 0;
}

} // namespace

// The three pointers come from m_utf8's text, not from bytes, so they rely on m_utf8 being
// declared, and so built, before them.
XmlScanner::XmlScanner(QByteArrayView bytes)
    : m_utf8(bytes)
    , m_begin(m_utf8.text().data())
    , m_end(m_begin + m_utf8.text().size())
    , m_pos(m_begin)
    , m_lineCounted(m_begin) {
    // A declaration is read only where "<?xml" is followed by white space. "<?xml-stylesheet
    // ...?>" is left to skipProcessingInstruction as a plain instruction, and "<?xml?>" is refused
    // there as a misplaced declaration.
    if (startsWith(m_pos, m_end, "<?xml") && m_end - m_pos > 5 && is(m_pos[5], Space))
        readDeclaration();
}

void XmlScanner::fail(const char* at, const QString& what) const {
    // The line is found from the pointer only now, so reading that does not fail never counts
    // lines.
    throw XmlError(lineAt(at), what);
}

void XmlScanner::failExpected(const char* at, const char* expected) const {
    // At the end of the document there is no character to show, so the premature-end message is
    // given instead.
    if (at == m_end)
        failPremature();
    // The character found, whole where its bytes are UTF-8.
    const QString found = QString::fromUtf8(QByteArrayView(at, std::min<qsizetype>(m_end - at, 4))).left(1);
    fail(at, QStringLiteral("%1, but got '%2'.").arg(QLatin1StringView(expected), found));
}

void XmlScanner::failPremature() const {
    fail(m_end, QStringLiteral("Premature end of document."));
}

int XmlScanner::lineAt(const char* at) const {
    if (at < m_lineCounted) {
        m_lineCounted = m_begin;
        m_line = 1;
    }
    m_line += lineEnds(m_lineCounted, at, m_end);
    m_lineCounted = at;
    return m_line;
}

// The character at at is no ASCII character or a control: returns where the next character begins when it is
// one XML allows in UTF-8.
const char* XmlScanner::validCharacter(const char* at) const {
    const auto lead = static_cast<unsigned char>(*at);
    // An ASCII byte is one character on its own; only those classed Unusual are refused.
    if (lead < 0x80) {
        if (is(*at, Unusual))
            fail(at, QStringLiteral("Invalid XML character."));
        return at + 1;
    }
    char32_t code = 0;
    // A length of 0 is taken as bytes that are not UTF-8; otherwise code holds the decoded code
    // point.
    const int length = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(at),
                                          reinterpret_cast<const unsigned char*>(m_end), code);
    if (length == 0)
        fail(at, QStringLiteral("Encountered incorrectly encoded content."));
    // Well-formed UTF-8 can still encode a code point XML excludes, so the decoded value is
    // checked too.
    if (!isXmlCharacter(code))
        fail(at, QStringLiteral("Invalid XML character."));
    return at + length;
}

// A name begins at at: returns where it ends. colon, where given, gets the name's first colon, or nothing.
const char* XmlScanner::name(const char* at, const char** colon) const {
    if (at == m_end)
        failPremature();
    // The first byte must be one a name may start with; a digit or '-' is reported as the
    // character found.
    if (!is(*at, NameStart))
        failExpected(at, "Expected a name");
    if (colon)
        *colon = nullptr;
    for (;;) {
        // A run of plain name bytes is passed in one call. The loop then deals with the byte it
        // stopped at: a colon, a non-ASCII character that is checked and kept in the name, or any
        // other ASCII byte, which ends the name.
        at = firstNonAsciiNameByte(at, m_end);
        if (at == m_end)
            return at;
        if (*at == ':') {
            // Only the first colon is recorded; for "a:b:c" it is the one after "a", and prefixOf
            // in declareNamespaces later refuses the name.
            if (colon && !*colon)
                *colon = at;
            ++at;
        } else if (static_cast<unsigned char>(*at) < 0x80) {
            return at;
        } else {
            at = validCharacter(at);
        }
    }
}

inline const char* XmlScanner::spaces(const char* at) const {
    // Mostly a single space or none, else the indentation of a line.
    if (at < m_end && !is(*at, Space))
        return at;
    return firstNonSpace(at, m_end);
}

// A reference begins at at ("&"): returns where it ends when it is a character XML allows or one of the
// predefined entities.
const char* XmlScanner::reference(const char* at) const {
    const char* p = at + 1;
    if (p < m_end && *p == '#') {
        // "&#x" reads hexadecimal digits, "&#" decimal ones.
        const bool hex = ++p < m_end && *p == 'x';
        if (hex)
            ++p;
        const char* const digits = p;
        char32_t code = 0;
        for (; p < m_end; ++p) {
            const char c = *p;
            // (c | 0x20) turns an ASCII capital into its small letter, so 'A' and 'a' both give
            // 10; in decimal any letter ends the digits.
            const int digit = c >= '0' && c <= '9'                            ? c - '0'
                              : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                              : -1;
            if (digit < 0)
                break;
            // The code is held at 0x110000, one past the largest code point, so a long run of
            // digits cannot overflow and still fails isXmlCharacter; e.g. "&#99999999;" stays at
            // 0x110000.
            code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(digit), 0x110000);
        }
        if (p == m_end)
            failPremature();
        // No digits ("&#;"), no ';' right after them, or a code XML refuses all fail; "&#65;"
        // gives 65 and the reference ends after its ';'.
        if (p == digits || *p != ';' || !isXmlCharacter(code))
            fail(at, QStringLiteral("Invalid character reference."));
        return p + 1;
    }
    // At the end of the document name() reports the premature end, so only a present byte that
    // cannot start a name is reported here.
    if (p < m_end && !is(*p, NameStart))
        failExpected(p, "Expected a reference after '&'");
    const char* const nameEnd = name(p);
    if (nameEnd == m_end)
        failPremature();
    const QByteArrayView entity(p, nameEnd);
    if (*nameEnd != ';')
        fail(nameEnd, QStringLiteral("Expected ';' after '&%1'.").arg(QString::fromUtf8(entity)));
    // Only the five predefined entities are known, as a document type declaration is passed over
    // without reading its entities.
    if (entity != "amp" && entity != "lt" && entity != "gt" && entity != "quot" && entity != "apos")
        fail(at, QStringLiteral("Entity '%1' not declared.").arg(QString::fromUtf8(entity)));
    return nameEnd + 1;
}

// A quoted attribute value begins at at: returns where it ends (after the quote).
const char* XmlScanner::attributeValue(const char* at, QByteArrayView& value) const {
    if (at == m_end)
        failPremature();
    const char quote = *at;
    if (quote != '"' && quote != '\'')
        failExpected(at, "Expected a quoted value");
    const char* p = at + 1;
    for (;;) {
        // firstOf jumps to the next byte of the ValueStop class. The loop then handles that byte:
        // the closing quote, the other quote mark as plain text, a reference, a refused '<', or a
        // character that must be checked.
        p = firstOf(p, m_end, ValueStop);
        if (p == m_end)
            failPremature();
        const char c = *p;
        if (c == quote)
            break;
        // The quote mark that did not open the value is text, e.g. 'say "hi"' holds two double
        // quotes.
        if (c == '"' || c == '\'')
            ++p;
        else if (c == '&')
            p = reference(p);
        else if (c == '<')
            fail(p, QStringLiteral("'<' is not allowed in an attribute value."));
        else
            p = validCharacter(p);
    }
    // The view leaves out both quotes and keeps references as written.
    value = QByteArrayView(at + 1, p);
    return p + 1;
}

XmlScanner::Token XmlScanner::readNext() {
    // After "<a/>" gave a start element, the end element is given now without reading, taking the
    // element off m_open.
    if (m_emptyElement) {
        m_emptyElement = false;
        closeElement();
        return Token::EndElement;
    }
    for (;;) {
        // Before and after the root element readOutsideRoot reads; it gives no token after passing
        // markup, and the loop goes on.
        if (m_open.empty()) {
            if (const std::optional<Token> token = readOutsideRoot())
                return *token;
            continue;
        }
        if (m_pos == m_end)
            failPremature();
        // Any byte other than '<' inside an element begins text.
        if (*m_pos != '<') {
            readCharacters();
            return Token::Characters;
        }
        // A '<' as the last byte of the document.
        if (m_end - m_pos < 2)
            failPremature();
        const char next = m_pos[1];
        if (next == '/') {
            readEndTag();
            return Token::EndElement;
        }
        // Any other "<!" is left to skipMarkup, which passes over a comment or fails.
        if (next == '!' && startsWith(m_pos, m_end, "<![CDATA[")) {
            readCdata();
            return Token::Characters;
        }
        // '?' and the remaining '!' cases fall through to skipMarkup; no token is given for them
        // and the loop reads on.
        if (next != '!' && next != '?') {
            readStartTag();
            return Token::StartElement;
        }
        skipMarkup();
    }
}

std::optional<XmlScanner::Token> XmlScanner::readOutsideRoot() {
    m_pos = spaces(m_pos);
    // A document of nothing but white space and markup ends before any root element and fails.
    // After the root the end of input is EndDocument, and stays so at every later call because
    // m_open stays empty.
    if (m_pos == m_end) {
        if (!m_rootSeen)
            failPremature();
        return Token::EndDocument;
    }
    const bool markup = *m_pos == '<' && m_end - m_pos > 1 && (m_pos[1] == '?' || m_pos[1] == '!');
    // Once the root has ended, only comments and processing instructions may follow it.
    if (m_rootSeen && !markup)
        fail(m_pos, QStringLiteral("Extra content at end of document."));
    // Text, or an end tag, where the root element should start.
    if (*m_pos != '<' || (m_end - m_pos > 1 && m_pos[1] == '/'))
        fail(m_pos, QStringLiteral("Start tag expected."));
    if (m_end - m_pos < 2)
        failPremature();
    if (markup) {
        skipMarkup();
        return std::nullopt;
    }
    readStartTag();
    return Token::StartElement;
}

void XmlScanner::readCharacters() {
    const char* p = m_pos;
    bool decoding = false;
    for (;;) {
        // firstTextStop jumps to the next byte that needs a look; the loop handles each one it
        // stops at.
        p = firstTextStop(p, m_end);
        // An element is still open, so text running to the end of the document is premature.
        if (p == m_end)
            failPremature();
        const char c = *p;
        if (c == '<')
            break;
        if (c == '&') {
            p = reference(p);
            decoding = true;
        } else if (c == '\r') {
            ++p;
            decoding = true;
        } else if (c == ']') {
            // Only "]]>" is refused; a single ']' is plain text.
            if (startsWith(p, m_end, "]]>"))
                fail(p, QStringLiteral("Sequence ']]>' not allowed in content."));
            ++p;
        } else {
            p = validCharacter(p);
        }
    }
    // The view keeps references as written; m_charactersNeedDecoding tells text() and
    // readElementText whether to decode it.
    m_characters = QByteArrayView(m_pos, p);
    m_charactersNeedDecoding = decoding;
    m_cdata = false;
    m_pos = p;
}

void XmlScanner::readCdata() {
    // Nine is the length of "<![CDATA[", so start is the first byte of the section's content.
    const char* const start = m_pos + 9;
    const char* p = start;
    bool decoding = false;
    for (;; ++p) {
        // '&' and '<' are plain in CDATA, so only ']', a carriage return and bytes classed Unusual
        // stop the inner loop; the outer ++p steps past the byte handled.
        while (p < m_end && *p != ']' && *p != '\r' && !is(*p, Unusual))
            ++p;
        if (p == m_end)
            failPremature();
        if (*p == '\r') {
            decoding = true;
        } else if (*p == ']') {
            if (startsWith(p, m_end, "]]>"))
                break;
        } else {
            // One less than the next character, as the loop's ++p adds it back.
            p = validCharacter(p) - 1;
        }
    }
    // The view leaves out "]]>" and m_pos goes past it; m_cdata tells text() and readElementText
    // that these characters came from CDATA.
    m_characters = QByteArrayView(start, p);
    m_charactersNeedDecoding = decoding;
    m_cdata = true;
    m_pos = p + 3;
}

void XmlScanner::readStartTag() {
    const char* const nameStart = m_pos + 1;
    // Most names are plain ASCII without a prefix, read here; name() reads any other and tells what is wrong.
    const char* p = firstNonAsciiNameByte(nameStart, m_end);
    const char* colon = nullptr;
    // The short read is used only when it found at least one byte, began with a byte a name may
    // start with, and did not stop at a byte still classed NameByte; otherwise name() reads the
    // whole name and records its colon.
    if (p == nameStart || !is(*nameStart, NameStart) || (p < m_end && is(*p, NameByte)))
        p = name(nameStart, &colon);
    const QByteArrayView qualifiedName(nameStart, p);
    // The attribute list belongs to the latest start tag only.
    m_attributes.clear();
    // Whether an attribute declares a namespace or has a prefix.
    bool namespaced = false;
    for (;;) {
        if (p == m_end)
            failPremature();
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 == m_end)
                failPremature();
            if (p[1] != '>')
                fail(p, QStringLiteral("Expected '>' after '/'."));
            p += 2;
            // The next readNext gives this element's end without reading.
            m_emptyElement = true;
            break;
        }
        // Every attribute must follow white space; '<a b="1"c="2">' fails at 'c'.
        if (!is(*p, Space))
            failExpected(p, "Expected '>', '/' or a space");
        p = spaces(p);
        // White space before '>' or "/>" ends no attribute, so the loop goes round to them.
        if (p < m_end && (*p == '>' || *p == '/'))
            continue;
        const char* const attributeStart = p;
        const char* attributeColon = nullptr;
        const char* const attributeEnd = name(attributeStart, &attributeColon);
        const QByteArrayView attributeName(attributeStart, attributeEnd);
        p = spaces(attributeEnd);
        if (p == m_end)
            failPremature();
        if (*p != '=')
            fail(p, QStringLiteral("Expected '=' after the attribute '%1'.").arg(QString::fromUtf8(attributeName)));
        QByteArrayView value;
        p = attributeValue(spaces(p + 1), value);
        m_attributes.push_back({attributeName, value});
        namespaced = namespaced || attributeColon || attributeName == "xmlns";
    }
    // The count before this tag's own declarations is kept with the element, so closeElement can
    // drop them again.
    const int declarations = int(m_declarations.size());
    // A tag with no colon in its name, no namespace attribute and at most one attribute can have
    // neither a duplicate nor a prefix to check, so it skips declareNamespaces.
    if (colon || namespaced || m_attributes.size() > 1)
        declareNamespaces(qualifiedName);
    openElement(nameStart, qualifiedName.end(), colon ? colon + 1 : nameStart, declarations);
    m_pos = p;
}

// The element of the name has started; declarations is the count of namespace declarations before its own.
inline void XmlScanner::openElement(const char* nameStart, const char* nameEnd, const char* local, int declarations) {
    // Filled in place: a copy from the stack would be written and read back in halves of different sizes.
    OpenElement& open = m_open.emplace_back();
    open.name = nameStart;
    open.size = int(nameEnd - nameStart);
    // localStart is an offset into the qualified name; for "ns:Amt" the size is 6 and localStart
    // 3.
    open.localStart = int(local - nameStart);
    open.declarations = declarations;
    m_name = QByteArrayView(local, nameEnd);
    // From now on readOutsideRoot treats anything but markup outside the root as extra content.
    m_rootSeen = true;
}

void XmlScanner::readEndTag() {
    const OpenElement& open = m_open.back();
    const char* p = m_pos + 2;
    // The name after "</" must be the open element's qualified name, and a byte must follow it
    // that does not go on with the name, so "</Amtx>" does not close "Amt"; the size test also
    // keeps p[open.size] inside the document.
    if (m_end - p > open.size && sameBytes(p, open.name, open.size, m_end) && !is(p[open.size], NameByte)) {
        p += open.size;
        // White space may come between the name and '>'.
        if (*p != '>') {
            p = spaces(p);
            if (p == m_end)
                failPremature();
            if (*p != '>')
                failExpected(p, "Expected '>'");
        }
    } else {
        // For a mismatch the name is passed over so the error points at its end.
        while (p < m_end && is(*p, NameByte))
            ++p;
        if (p == m_end)
            failPremature();
        fail(p, QStringLiteral("Opening and ending tag mismatch."));
    }
    m_pos = p + 1;
    // m_pos already points past '>' when the element is taken off the stack.
    closeElement();
}

void XmlScanner::closeElement() {
    const OpenElement& open = m_open.back();
    // m_name is set before pop_back, as open refers to the element being removed; the view points
    // into the document, so it outlives the entry.
    m_name = QByteArrayView(open.name + open.localStart, open.size - open.localStart);
    // Declarations made by the element's own start tag go out of force with it.
    if (m_declarations.size() != std::size_t(open.declarations))
        m_declarations.resize(std::size_t(open.declarations));
    m_open.pop_back();
}

bool XmlScanner::readNextStartElement() {
    for (;;) {
        // Inside the root element, the white space between tags is passed over here, and a tag read at once.
        if (!m_emptyElement && !m_open.empty()) {
            m_pos = spaces(m_pos);
            if (m_end - m_pos >= 2 && *m_pos == '<') {
                if (m_pos[1] == '/') {
                    // The end tag of the current element, "</Name>", is closed here; readEndTag() reads any other.
                    const OpenElement& open = m_open.back();
                    const char* const name = m_pos + 2;
                    // Only "</Name>" exactly, with no white space, is closed here; the size test
                    // keeps name[open.size] inside the document.
                    if (m_end - name > open.size && name[open.size] == '>' &&
                        sameBytes(name, open.name, open.size, m_end)) {
                        m_pos = name + open.size + 1;
                        closeElement();
                        return false;
                    }
                    readEndTag();
                    return false;
                }
                if (is(m_pos[1], NameStart)) {
                    // A plain start tag, "<Name>", is opened here; readStartTag() reads any other.
                    const char* const nameStart = m_pos + 1;
                    const char* const nameEnd = firstNonAsciiNameByte(nameStart, m_end);
                    // Only a tag with no attributes whose plain name runs right up to '>' is
                    // opened here; it declares nothing, so the declaration count is the current
                    // one.
                    if (nameEnd < m_end && *nameEnd == '>' && static_cast<unsigned char>(*nameStart) < 0x80 &&
                        *nameStart != ':') {
                        openElement(nameStart, nameEnd, nameStart, int(m_declarations.size()));
                        m_pos = nameEnd + 1;
                        return true;
                    }
                    readStartTag();
                    return true;
                }
            }
        }
        // Characters between elements are passed over and the loop looks again.
        switch (readNext()) {
        case Token::StartElement:
            return true;
        case Token::Characters:
            break;
        case Token::EndElement:
        case Token::EndDocument:
            return false;
        }
    }
}

void XmlScanner::skipCurrentElement() {
    // Needs a current start element, as m_open must not be empty. readNextStartElement goes into
    // and out of the elements inside until the current one is closed.
    const std::size_t outside = m_open.size() - 1;
    while (m_open.size() > outside)
        readNextStartElement();
}

QByteArrayView XmlScanner::readElementText() {
    // Most elements hold one run of plain text right up to their end tag, which is used in place.
    if (!m_emptyElement) {
        // When the first byte that needs a look is the '<' of an end tag, the run before it needs
        // no decoding and is returned as a view of the document; readEndTag still checks that the
        // tag closes the current element.
        const char* const stop = firstTextStop(m_pos, m_end);
        if (m_end - stop >= 2 && stop[0] == '<' && stop[1] == '/') {
            const char* const start = m_pos;
            m_pos = stop;
            readEndTag();
            return QByteArrayView(start, stop);
        }
    }
    // Otherwise tokens are read up to the current element's end; start and end tags of elements
    // inside are passed over and their text is kept.
    const std::size_t outside = m_open.size() - 1;
    QByteArrayView plain;
    bool buffered = false;
    for (;;) {
        const Token token = readNext();
        if (token == Token::EndDocument || (token == Token::EndElement && m_open.size() == outside))
            break;
        if (token != Token::Characters)
            continue;
        // The first run that needs no decoding is kept as a view. A later run, or one that needs
        // decoding, copies what came before into m_buffer first; "a<b/>c" copies "a", then appends
        // "c".
        if (!buffered && plain.isNull() && !m_charactersNeedDecoding) {
            plain = m_characters;
            continue;
        }
        if (!buffered) {
            m_buffer.resize(0);
            m_buffer.append(plain);
            buffered = true;
        }
        appendDecoded(m_buffer, m_characters, m_cdata, false);
    }
    // An empty element gives a null view.
    return buffered ? QByteArrayView(m_buffer) : plain;
}

QByteArrayView XmlScanner::text() {
    // Text with nothing to decode is returned as a view of the document; otherwise m_buffer is
    // reused, so the view lasts until the next decode.
    if (!m_charactersNeedDecoding)
        return m_characters;
    m_buffer.resize(0);
    appendDecoded(m_buffer, m_characters, m_cdata, false);
    return m_buffer;
}
