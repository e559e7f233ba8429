#pragma once

#include "import/XmlEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <optional>
#include <vector>

// Reads an XML document token by token straight from its bytes, as much of XML as a bank writes: elements with
// or without a namespace prefix, attributes, text with the five predefined entities and character references,
// CDATA sections, comments, processing instructions, the XML declaration and a document type declaration (passed
// over; the entities it may declare are not read). Names and text are views of the document, so reading makes no
// copy of what it passes over.
//
// Every read checks what it passes: the first place where the document is not well formed (a tag that is not
// closed or closes another, a reference that is no character or predefined entity, a character XML does not
// allow, bytes that are no UTF-8, an undeclared namespace prefix, anything after the root element) throws XmlError
// naming that line.
class XmlScanner {
public:
    enum class Token { StartElement, EndElement, Characters, EndDocument };

    // The bytes must stay while the scanner is used. Reads the XML declaration, if any. Throws XmlError as XmlUtf8Text
    // does, and for a declaration that cannot be read.
    explicit XmlScanner(QByteArrayView bytes);
    XmlScanner(const XmlScanner&) = delete;
    XmlScanner& operator=(const XmlScanner&) = delete;

    // The next token. An empty element ("<a/>") gives a start and an end element. Comments, processing
    // instructions and white space outside the root element are passed over; EndDocument comes after the root
    // element's end and again at every later call.
    Token readNext();
    // Reads up to the next start element inside the current element (true), or up to the current element's end
    // or the document's end (false).
    bool readNextStartElement();
    // Reads up to and including the end of the current start element.
    void skipCurrentElement();
    // The text inside the current start element with that of the elements inside it, references replaced; reads
    // up to and including the element's end. The view is valid until the next read.
    QByteArrayView readElementText();

    // The local name (without its prefix) of the current start or end element.
    QByteArrayView name() const { return m_name; }
    // Whether the local name is the one given; quicker than comparing name() with it.
    template <std::size_t Size> bool nameIs(const char (&local)[Size]) const {
        return m_name.size() == Size - 1 && std::memcmp(m_name.data(), local, Size - 1) == 0;
    }
    // The namespace of the current start element; empty when it has none.
    QString namespaceUri() const;
    // The current characters with their references replaced and line ends made "\n". The view is valid until the
    // next read.
    QByteArrayView text();
    // The line where the current token ends, counted from 1.
    int lineNumber() const { return lineAt(m_pos); }

private:
    // An element that has started and not yet ended.
    struct OpenElement {
        const char* name; // its qualified name ("prefix:local" or "local")
        int size;         // of the qualified name
        int localStart;   // where the local name begins in it
        int declarations; // the namespace declarations in force before it
    };
    struct Declaration {
        QByteArrayView prefix; // empty for the default namespace
        QByteArrayView value;  // as written, references not replaced
    };
    struct Attribute {
        QByteArrayView name;
        QByteArrayView value;
    };

    // Throw XmlError; cold, so that the reading around them stays lean.
    [[noreturn]] Q_DECL_COLD_FUNCTION void fail(const char* at, const QString& what) const;
    [[noreturn]] Q_DECL_COLD_FUNCTION void failPremature() const;
    // "Expected ..., but got 'c'." for the character at at.
    [[noreturn]] Q_DECL_COLD_FUNCTION void failExpected(const char* at, const char* expected) const;
    int lineAt(const char* at) const;
    bool cutShort(QByteArrayView markup) const;

    const char* validCharacter(const char* at) const;
    const char* name(const char* at, const char** colon = nullptr) const;
    const char* reference(const char* at) const;
    const char* attributeValue(const char* at, QByteArrayView& value) const;
    const char* spaces(const char* at) const;
    void readDeclaration();

    std::optional<Token> readOutsideRoot();
    void skipMarkup();
    void readCharacters();
    void readCdata();
    void readStartTag();
    void openElement(const char* nameStart, const char* nameEnd, const char* local, int declarations);
    void readEndTag();
    void closeElement();
    void declareNamespaces(QByteArrayView qualifiedName);
    bool declared(QByteArrayView prefix) const;
    void skipComment();
    void skipProcessingInstruction();
    void skipDoctype();

    const XmlUtf8Text m_utf8;
    const char* const m_begin;
    const char* const m_end;
    const char* m_pos;

    QByteArrayView m_name;
    QByteArrayView m_characters;
    bool m_charactersNeedDecoding = false; // they hold a reference or a carriage return
    bool m_cdata = false;
    bool m_emptyElement = false;
    bool m_rootSeen = false;
    bool m_doctypeSeen = false;
    QByteArray m_buffer;

    std::vector<OpenElement> m_open;
    std::vector<Declaration> m_declarations;
    std::vector<Attribute> m_attributes;

    // Lines are counted on demand, from the last place asked for.
    mutable const char* m_lineCounted;
    mutable int m_line = 1;
};
