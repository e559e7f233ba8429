#include "XmlEncoding.h"

#include "XmlError.h"

#include <QString>
#include <QStringDecoder>

#include <optional>

namespace {

// The XML declaration is short; a longer one is no declaration.
constexpr qsizetype MaxDeclaration = 1024;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The encoding named in the XML declaration at the text's start; empty when there is none.
QByteArray declaredEncoding(QByteArrayView text) {
    if (!text.startsWith("<?xml"))
        return {};
    const QByteArrayView head = text.first(qMin(text.size(), MaxDeclaration));
    const qsizetype end = head.indexOf("?>");
    const QByteArrayView declaration = head.first(end < 0 ? head.size() : end);
    qsizetype at = declaration.indexOf("encoding");
    if (at < 1 || !isSpace(declaration[at - 1]))
        return {};
    at += 8;
    while (at < declaration.size() && isSpace(declaration[at]))
        ++at;
    if (at == declaration.size() || declaration[at] != '=')
        return {};
    ++at;
    while (at < declaration.size() && isSpace(declaration[at]))
        ++at;
    if (at == declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    const qsizetype close = declaration.indexOf(declaration[at], at + 1);
    return close < 0 ? QByteArray() : declaration.sliced(at + 1, close - at - 1).toByteArray();
}

// The text as UTF-8 without a byte order mark. Throws XmlError, naming the line of the first character that
// cannot be read, when the bytes are no text in the decoder's encoding.
QByteArray converted(QByteArrayView bytes, QStringDecoder& decoder) {
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        const qsizetype replaced = text.indexOf(QChar::ReplacementCharacter);
        const QStringView before = QStringView(text).first(replaced < 0 ? 0 : replaced);
        throw XmlError(1 + int(before.count(u'\n')), QStringLiteral("Encountered incorrectly encoded content."));
    }
    QByteArray utf8 = text.toUtf8();
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8.remove(0, 3);
    return utf8;
}

} // namespace

XmlUtf8Text::XmlUtf8Text(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_text = bytes.sliced(3);
        return;
    }
    if (const std::optional<QStringConverter::Encoding> wide = QStringConverter::encodingForData(bytes, u'<')) {
        QStringDecoder decoder(*wide);
        m_converted = converted(bytes, decoder);
        m_text = m_converted;
        return;
    }
    const QByteArray encoding = declaredEncoding(bytes);
    if (encoding.isEmpty() || encoding.compare("UTF-8", Qt::CaseInsensitive) == 0) {
        m_text = bytes;
        return;
    }
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        throw XmlError(1, QStringLiteral("The encoding \"%1\" is not supported.").arg(QString::fromUtf8(encoding)));
    m_converted = converted(bytes, decoder);
    m_text = m_converted;
}
