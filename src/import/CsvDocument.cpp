#include "CsvDocument.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

// How many bytes of the start are looked at for the zero bytes of UTF-16 without a mark.
constexpr qsizetype Utf16Sample = 4096;

// UTF-16 without a mark: most ASCII characters of a text leave one byte of their pair zero, always on the same side.
// Returns the order when at least a third of the pairs show it and none the other.
std::optional<CsvEncoding> utf16WithoutMark(QByteArrayView bytes) {
    const qsizetype pairs = std::min(bytes.size(), Utf16Sample) / 2;
    qsizetype zeroFirst = 0;
    qsizetype zeroSecond = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        const bool first = bytes[2 * i] == 0;
        const bool second = bytes[2 * i + 1] == 0;
        if (first && !second)
            ++zeroFirst;
        else if (second && !first)
            ++zeroSecond;
    }
    if (pairs == 0 || (zeroFirst > 0 && zeroSecond > 0))
        return std::nullopt;
    if (zeroSecond * 3 >= pairs)
        return CsvEncoding::Utf16LE;
    if (zeroFirst * 3 >= pairs)
        return CsvEncoding::Utf16BE;
    return std::nullopt;
}

} // namespace

CsvEncoding DetectCsvEncoding(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return CsvEncoding::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return CsvEncoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return CsvEncoding::Utf16BE;
    if (const std::optional<CsvEncoding> utf16 = utf16WithoutMark(bytes))
        return *utf16;
    return IsValidUtf8(bytes) ? CsvEncoding::Utf8 : CsvEncoding::Windows1252;
}

QString CsvEncodingName(CsvEncoding encoding) {
    switch (encoding) {
    case CsvEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case CsvEncoding::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case CsvEncoding::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    case CsvEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    return QString();
}

CsvDocument::CsvDocument(QByteArrayView file, CsvEncoding encoding) {
    switch (encoding) {
    case CsvEncoding::Utf8:
        m_bytes = file.startsWith("\xEF\xBB\xBF") ? file.sliced(3) : file;
        break;
    case CsvEncoding::Windows1252:
        m_bytes = file;
        m_encoding = StatementEncoding::Windows1252;
        break;
    case CsvEncoding::Utf16LE:
    case CsvEncoding::Utf16BE: {
        const bool littleEndian = encoding == CsvEncoding::Utf16LE;
        const QByteArrayView mark = littleEndian ? QByteArrayView("\xFF\xFE") : QByteArrayView("\xFE\xFF");
        QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text = decoder(file.startsWith(mark) ? file.sliced(2) : file);
        m_converted = text.toUtf8();
        m_bytes = m_converted;
        break;
    }
    }
}

QString CsvDocument::text(QByteArrayView field) const {
    return DecodeStatementBytes(field, m_encoding);
}

void CsvDocument::appendText(QString& text, QByteArrayView field) const {
    AppendStatementBytes(text, field, m_encoding);
}
