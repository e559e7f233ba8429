// The XML scanner's namespaces: the declarations among an element's attributes, the prefixes in use, and the
// namespace of the current element.
#include "XmlScanner.h"

#include "XmlBytes.h"

using namespace XmlBytes;

#include <algorithm>

// Takes the namespace declarations among the current start tag's attributes and checks that every prefix the
// element and its attributes use is declared, and that no attribute is given twice.
void XmlScanner::declareNamespaces(QByteArrayView qualifiedName) {
    // Errors are reported at m_pos, which still points at the tag's '<' because readStartTag moves
    // it only after this call.
    const auto invalidName = [this](QByteArrayView name) {
        fail(m_pos, QStringLiteral("'%1' is no valid name in a namespace.").arg(QString::fromUtf8(name)));
    };
    // No colon gives an empty prefix; a colon at the start or end, or a second colon, is refused,
    // e.g. "a:b:c".
    const auto prefixOf = [&invalidName](QByteArrayView name) {
        const qsizetype colon = name.indexOf(':');
        if (colon < 0)
            return QByteArrayView();
        if (colon == 0 || colon + 1 == name.size() || name.sliced(colon + 1).contains(':'))
            invalidName(name);
        return name.first(colon);
    };
    for (auto attribute = m_attributes.begin(); attribute != m_attributes.end(); ++attribute) {
        // Each attribute is compared with all those before it, by the name as written.
        for (auto before = m_attributes.begin(); before != attribute; ++before) {
            if (before->name == attribute->name)
                fail(m_pos, QStringLiteral("Attribute '%1' redefined.").arg(QString::fromUtf8(attribute->name)));
        }
        const QByteArrayView prefix = prefixOf(attribute->name);
        if (attribute->name == "xmlns") {
            // The default namespace may be set to an empty value, a prefixed one may not.
            m_declarations.push_back({QByteArrayView(), attribute->value});
        } else if (prefix == "xmlns") {
            if (attribute->value.isEmpty())
                fail(m_pos, QStringLiteral("Illegal namespace declaration."));
            // Dropping six bytes removes "xmlns:", leaving the prefix being declared.
            m_declarations.push_back({attribute->name.sliced(6), attribute->value});
        }
    }
    const auto checkDeclared = [this](QByteArrayView prefix) {
        // The prefix "xmlns" is never declared itself and is let through.
        if (!prefix.isEmpty() && prefix != "xmlns" && !declared(prefix))
            fail(m_pos, QStringLiteral("Namespace prefix '%1' not declared").arg(QString::fromUtf8(prefix)));
    };
    checkDeclared(prefixOf(qualifiedName));
    for (const Attribute& attribute : m_attributes)
        checkDeclared(prefixOf(attribute.name));
}

bool XmlScanner::declared(QByteArrayView prefix) const {
    // The prefix "xml" is always bound, without a declaration.
    return prefix == "xml" ||
           std::any_of(m_declarations.begin(), m_declarations.end(),
                       [prefix](const Declaration& declaration) { return declaration.prefix == prefix; });
}

QString XmlScanner::namespaceUri() const {
    const OpenElement& open = m_open.back();
    // The prefix ends one byte before the local name; with no prefix localStart is 0, so the
    // prefix is empty and matches a default namespace declaration.
    const QByteArrayView prefix(open.name, std::max(0, open.localStart - 1));
    if (prefix == "xml")
        return QStringLiteral("http://www.w3.org/XML/1998/namespace");
    // Searching from the latest declaration lets an inner element's declaration win over an outer
    // one for the same prefix.
    for (auto declaration = m_declarations.rbegin(); declaration != m_declarations.rend(); ++declaration) {
        if (declaration->prefix == prefix) {
            QByteArray uri;
            // Declarations keep their values as written, so references are replaced only here.
            appendDecoded(uri, declaration->value, false, true);
            return QString::fromUtf8(uri);
        }
    }
    return QString();
}
