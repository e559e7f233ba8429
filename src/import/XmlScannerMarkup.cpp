// The XML scanner's reading of what stands around and between the elements: the XML declaration, comments,
// processing instructions and a document type declaration.
#include "XmlScanner.h"

#include "XmlBytes.h"

using namespace XmlBytes;

// The document ends within the beginning of the markup at the current place.
bool XmlScanner::cutShort(QByteArrayView markup) const {
    // True when the document ends partway into the markup, e.g. a last "<!-", so the error is a
    // premature end rather than an unexpected "<!"; only the bytes left are compared.
    return m_end - m_pos < markup.size() && std::memcmp(m_pos, markup.data(), std::size_t(m_end - m_pos)) == 0;
}

void XmlScanner::readDeclaration() {
    // The constructor has already seen white space right after "<?xml".
    const char* p = m_pos + 5;
    bool first = true;
    for (;;) {
        const char* const afterSpace = firstNonSpace(p, m_end);
        // A declaration that ends before any pseudo-attribute names no version.
        if (startsWith(afterSpace, m_end, "?>")) {
            if (first)
                fail(afterSpace, QStringLiteral("The XML declaration names no version."));
            m_pos = afterSpace + 2;
            return;
        }
        // Each pseudo-attribute must follow white space; 'version="1.0"encoding="UTF-8"' fails at
        // 'e'.
        if (afterSpace == p)
            fail(p, QStringLiteral("Expected '?>' to end the XML declaration."));
        const char* const nameEnd = name(afterSpace);
        const QByteArrayView key(afterSpace, nameEnd);
        p = firstNonSpace(nameEnd, m_end);
        if (p == m_end)
            failPremature();
        if (*p != '=')
            fail(p, QStringLiteral("Expected '=' after '%1'.").arg(QString::fromUtf8(key)));
        QByteArrayView value;
        // The value is read as a quoted attribute value, so references in it are checked as in any
        // attribute.
        p = attributeValue(firstNonSpace(p + 1, m_end), value);
        // The first pseudo-attribute must be version "1.0"; later ones are checked by name only.
        if (first && key != "version")
            fail(afterSpace, QStringLiteral("Expected 'version' at the start of the XML declaration."));
        if (first && value != "1.0")
            fail(afterSpace, QStringLiteral("Unsupported XML version."));
        if (!first && key != "encoding" && key != "standalone")
            fail(afterSpace,
                 QStringLiteral("Invalid attribute '%1' in the XML declaration.").arg(QString::fromUtf8(key)));
        first = false;
    }
}

// Passes over the comment, processing instruction or document type declaration at the current place.
void XmlScanner::skipMarkup() {
    // A document type declaration is passed over only before the root and only once; a second one
    // is refused as an unexpected "<!".
    if (m_pos[1] == '?')
        skipProcessingInstruction();
    else if (startsWith(m_pos, m_end, "<!--"))
        skipComment();
    else if (!m_rootSeen && !m_doctypeSeen && startsWith(m_pos, m_end, "<!DOCTYPE"))
        skipDoctype();
    else if (cutShort("<!--") || cutShort("<![CDATA[") || cutShort("<!DOCTYPE"))
        failPremature();
    else
        fail(m_pos, QStringLiteral("Unexpected '<!'."));
}

void XmlScanner::skipComment() {
    const char* p = m_pos + 4;
    for (;;) {
        while (p < m_end && *p != '-' && !is(*p, Unusual))
            ++p;
        if (p == m_end)
            failPremature();
        if (*p != '-') {
            p = validCharacter(p);
        } else if (m_end - p < 3) {
            failPremature();
        } else if (p[1] != '-') {
            ++p;
        } else if (p[2] == '>') {
            m_pos = p + 3;
            return;
        } else {
            // "--" not followed by '>' is refused.
            fail(p, QStringLiteral("Sequence '--' not allowed in comment."));
        }
    }
}

void XmlScanner::skipProcessingInstruction() {
    const char* const target = m_pos + 2;
    const char* p = name(target);
    // A target of "xml" in any case is refused: after the root it counts as extra content,
    // elsewhere as a declaration out of place.
    if (QByteArrayView(target, p).compare("xml", Qt::CaseInsensitive) == 0)
        fail(m_pos, m_rootSeen && m_open.empty() ? QStringLiteral("Extra content at end of document.")
                                                 : QStringLiteral("XML declaration not at start of document."));
    // The target must be followed by "?>" or white space.
    if (p < m_end && !startsWith(p, m_end, "?>") && !is(*p, Space))
        fail(p, QStringLiteral("Expected '?>' or a space after the processing instruction's name."));
    for (;; ++p) {
        while (p < m_end && *p != '?' && !is(*p, Unusual))
            ++p;
        if (p == m_end)
            failPremature();
        if (*p != '?')
            p = validCharacter(p) - 1;
        else if (startsWith(p, m_end, "?>"))
            break;
    }
    m_pos = p + 2;
}

// Passes over a document type declaration with its internal subset, up to its ">".
void XmlScanner::skipDoctype() {
    m_doctypeSeen = true;
    // Nine is the length of "<!DOCTYPE".
    const char* p = m_pos + 9;
    int brackets = 0;
    char quote = 0;
    for (; p < m_end; ++p) {
        const char c = *p;
        // A '>' or bracket inside a quoted literal does not count; brackets count the internal
        // subset so that a '>' in it does not end the declaration.
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            break;
        }
    }
    // A declaration that never ends leaves p at the end.
    if (p == m_end)
        failPremature();
    m_pos = p + 1;
}
