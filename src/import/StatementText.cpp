#include "StatementText.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QStringDecoder>

#include <cstring>

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the code page is Latin-1. Undefined positions keep their C1 code.
constexpr char16_t Windows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The header ends where the body starts; a header never needs more than this.
constexpr qsizetype MaxHeader = 4096;

// The value after key in the header (up to the line end, a quote or "?>"), upper case; empty when absent.
QByteArray headerValue(QByteArrayView header, QByteArrayView key) {
    const qsizetype at = QLatin1StringView(header).indexOf(QLatin1StringView(key), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    qsizetype start = at + key.size();
    while (start < header.size() && (header[start] == ' ' || header[start] == '"' || header[start] == '\''))
        ++start;
    qsizetype end = start;
    while (end < header.size() && header[end] != '"' && header[end] != '\'' && header[end] != '?' &&
           static_cast<unsigned char>(header[end]) > ' ')
        ++end;
    return header.sliced(start, end - start).toByteArray().toUpper();
}

bool isLatinCharset(const QByteArray& name) {
    return name == "1252" || name == "WINDOWS-1252" || name == "CP1252" || name == "ISO-8859-1" || name == "8859-1" ||
           name == "LATIN1" || name == "ISO-8859-15";
}

// Writes the characters of Windows-1252 bytes from out on, one for each byte.
void fromWindows1252(QChar* out, QByteArrayView bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte < 0xA0 ? QChar(Windows1252High[byte - 0x80]) : QChar(byte);
    }
}

} // namespace

StatementEncoding DetectStatementEncoding(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return StatementEncoding::Utf8;
    QByteArrayView header = bytes.first(qMin(bytes.size(), MaxHeader));
    const qsizetype body = QLatin1StringView(header).indexOf(QLatin1StringView("<OFX>"), 0, Qt::CaseInsensitive);
    if (body >= 0)
        header = header.first(body);

    const QByteArray xmlEncoding = headerValue(header, "encoding=");
    const QByteArray encoding = headerValue(header, "ENCODING:");
    const QByteArray charset = headerValue(header, "CHARSET:");
    if (xmlEncoding == "UTF-8" || encoding == "UTF-8" || encoding == "UNICODE" || charset == "UTF-8")
        return StatementEncoding::Utf8;
    if (isLatinCharset(xmlEncoding) || isLatinCharset(charset))
        return StatementEncoding::Windows1252;
    return IsValidUtf8(bytes) ? StatementEncoding::Utf8 : StatementEncoding::Windows1252;
}

QString DecodeStatementBytes(QByteArrayView bytes, StatementEncoding encoding) {
    if (encoding == StatementEncoding::Utf8)
        return QString::fromUtf8(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    fromWindows1252(text.data(), bytes);
    return text;
}

void AppendStatementBytes(QString& text, QByteArrayView bytes, StatementEncoding encoding) {
    // No character takes more than one UTF-16 unit per byte.
    const qsizetype before = text.size();
    text.resize(before + bytes.size());
    QChar* const start = text.data() + before;
    if (encoding == StatementEncoding::Windows1252) {
        fromWindows1252(start, bytes);
        return;
    }
    // Stateless, the decoder reads each piece as QString::fromUtf8 does, a byte order mark at its start left out.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    text.resize(decoder.appendToBuffer(start, bytes) - text.constData());
}

bool IsValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Plain ASCII, the bulk of every statement, eight bytes at a time.
        if (end - p >= 8) {
            quint64 block;
            std::memcpy(&block, p, 8);
            if ((block & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        char32_t code = 0;
        const int length = Utf8SequenceLength(p, end, code);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

int Utf8SequenceLength(const unsigned char* at, const unsigned char* end, char32_t& code) {
    const unsigned char lead = *at;
    int length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (end - at < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (at[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

std::optional<QByteArray> Utf8FromUtf16(QByteArrayView bytes) {
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (!littleEndian && !bytes.startsWith("\xFE\xFF"))
        return std::nullopt;
    QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QString text = decoder(bytes.sliced(2));
    return text.toUtf8();
}
