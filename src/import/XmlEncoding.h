#pragma once

#include <QByteArray>
#include <QByteArrayView>

// An XML document's text in UTF-8, without a byte order mark.
class XmlUtf8Text {
public:
    // The encoding is told by a byte order mark (UTF-8, UTF-16 or UTF-32 in either byte order), else by the first
    // characters ("<" in UTF-16 or UTF-32), else by the encoding named in the XML declaration; without any of these
    // the text is UTF-8. Text in another encoding is converted once, here; UTF-8 is used in place. Throws XmlError
    // for an encoding the program does not know and for bytes that are no text in the encoding.
    explicit XmlUtf8Text(QByteArrayView bytes);
    XmlUtf8Text(const XmlUtf8Text&) = delete;
    XmlUtf8Text& operator=(const XmlUtf8Text&) = delete;

    QByteArrayView text() const { return m_text; }

private:
    QByteArray m_converted;
    QByteArrayView m_text;
};
