#include "StatementTags.h"

#include <QLatin1StringView>

#include <cstring>

namespace {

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

qsizetype indexOf(QByteArrayView text, char c, qsizetype from) {
    if (from >= text.size())
        return -1;
    const void* found = std::memchr(text.data() + from, c, size_t(text.size() - from));
    return found ? static_cast<const char*>(found) - text.data() : -1;
}

// The character of a reference without its "&" and ";", or -1 when it is not one this program decodes.
char32_t referencedCharacter(QStringView name) {
    if (name.startsWith(u'#')) {
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const QStringView digits = name.mid(hex ? 2 : 1);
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
    while (close < size && text[close] != '>' && text[close] != '<' && !isLineEnd(text[close]))
        ++close;
    if (close >= size || text[close] != '>') {
        result.tag = text.sliced(open, close - open);
        if (next)
            *next = close;
        return result;
    }
    result.tag = text.sliced(open, close + 1 - open);
    qsizetype valueEnd = close + 1;
    while (valueEnd < size && text[valueEnd] != '<' && !isLineEnd(text[valueEnd]))
        ++valueEnd;
    result.value = trimmedEnd(text.sliced(close + 1, valueEnd - close - 1));
    if (next) {
        while (valueEnd < size && isBlank(text[valueEnd]))
            ++valueEnd;
        *next = valueEnd;
    }
    return result;
}

bool TagIs(QByteArrayView tag, QByteArrayView name) {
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
        if (semicolon < 0)
            break;
        // Names and numbers are short; a lone "&" followed much later by a ";" is no reference.
        const QStringView name = QStringView(text).sliced(ampersand + 1, semicolon - ampersand - 1);
        const char32_t character = name.size() <= 10 ? referencedCharacter(name) : char32_t(-1);
        if (character != char32_t(-1)) {
            decoded += QStringView(text).sliced(copied, ampersand - copied);
            decoded += QString::fromUcs4(&character, 1);
            copied = semicolon + 1;
        }
        ampersand = text.indexOf(u'&', ampersand + 1);
    }
    decoded += QStringView(text).sliced(copied);
    return decoded;
}
