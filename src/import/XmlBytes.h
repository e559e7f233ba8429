#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The byte-level work of the XML scanner on UTF-8 text: what each byte may be, the searches that pass over plain
// text and count lines many bytes at a time, and the text as the document means it.
namespace XmlBytes {

// What a byte may be where the scanner reads; a byte can be several of these.
enum ByteClass : unsigned char {
    NameStart = 1,      // begins a name
    NameByte = 2,       // continues a name
    AsciiNameByte = 64, // continues a name, is ASCII and no colon
    Space = 4,          // white space between the parts of markup
    TextStop = 8,       // ends a run of plain text: "<", "&", "]", "\r", a byte of a character beyond ASCII, a control
    ValueStop = 16,     // ends a run of plain attribute value: "<", "&", a quote, a byte beyond ASCII, a control
    Unusual = 32,       // needs a closer look anywhere: a byte beyond ASCII, a control other than tab and line ends
};

constexpr std::array<unsigned char, 256> byteClasses() {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        unsigned char is = 0;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool wide = c >= 0x80;
        const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        if (letter || c == '_' || c == ':' || wide)
            is |= NameStart;
        if (letter || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-')
            is |= NameByte | AsciiNameByte;
        if (wide || c == ':')
            is |= NameByte;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            is |= Space;
        if (c == '<' || c == '&' || c == ']' || c == '\r' || wide || control)
            is |= TextStop;
        if (c == '<' || c == '&' || c == '"' || c == '\'' || wide || control)
            is |= ValueStop;
        if (wide || control)
            is |= Unusual;
        classes[std::size_t(c)] = is;
    }
    return classes;
}

inline constexpr std::array<unsigned char, 256> Classes = byteClasses();

inline bool is(char c, ByteClass byteClass) {
    return (Classes[static_cast<unsigned char>(c)] & byteClass) != 0;
}

// Whether the bytes from at, before end, begin with the prefix.
inline bool startsWith(const char* at, const char* end, QByteArrayView prefix) {
    return end - at >= prefix.size() && std::memcmp(at, prefix.data(), std::size_t(prefix.size())) == 0;
}

// The first byte at or after at, before end, that is of the class; end when none is.
const char* firstOf(const char* at, const char* end, ByteClass byteClass);

// The first byte at or after at, before end, that is no AsciiNameByte; end when none is. Inline: the scanner calls
// it for every name.
inline const char* firstNonAsciiNameByte(const char* at, const char* end) {
    while (end - at >= 4) {
        if (!is(at[0], AsciiNameByte))
            return at;
        if (!is(at[1], AsciiNameByte))
            return at + 1;
        if (!is(at[2], AsciiNameByte))
            return at + 2;
        if (!is(at[3], AsciiNameByte))
            return at + 3;
        at += 4;
    }
    while (at < end && is(*at, AsciiNameByte))
        ++at;
    return at;
}

// The first byte at or after at, before end, that is a TextStop; end when none is. Inline, as the two that follow:
// the scanner calls them for every run of text and every gap between tags.
inline const char* firstTextStop(const char* at, const char* end) {
#if defined(__SSE2__)
    const __m128i less = _mm_set1_epi8('<');
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i bracket = _mm_set1_epi8(']');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i space = _mm_set1_epi8(' ');
    while (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Compared as signed bytes, the controls and the bytes beyond ASCII are below the space.
        const __m128i plainWhite = _mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, lineFeed));
        const __m128i low = _mm_andnot_si128(plainWhite, _mm_cmplt_epi8(bytes, space));
        const __m128i marks =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, less), _mm_cmpeq_epi8(bytes, ampersand)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, bracket), _mm_cmpeq_epi8(bytes, carriageReturn)));
        const int found = _mm_movemask_epi8(_mm_or_si128(low, marks));
        if (found != 0)
            return at + __builtin_ctz(unsigned(found));
        at += 16;
    }
#endif
    return firstOf(at, end, TextStop);
}

// The first byte at or after at, before end, that is no Space; end when none is.
inline const char* firstNonSpace(const char* at, const char* end) {
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    while (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i white =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, lineFeed)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, carriageReturn)));
        const int other = ~_mm_movemask_epi8(white) & 0xFFFF;
        if (other != 0)
            return at + __builtin_ctz(unsigned(other));
        at += 16;
    }
#endif
    while (at < end && is(*at, Space))
        ++at;
    return at;
}

// The line ends that begin in [from, to): "\n", "\r\n" and a "\r" alone each count once. end is the end of the
// text, where a "\r" at to - 1 looks for its "\n".
int lineEnds(const char* from, const char* to, const char* end);

// Whether XML allows the character in a document.
bool isXmlCharacter(char32_t code);

// Appends the characters or attribute value that the scanner has found well formed as the document means them:
// references replaced (not in a CDATA section), each line end one "\n", and in an attribute value each tab and
// line end a space.
void appendDecoded(QByteArray& out, QByteArrayView raw, bool cdata, bool attribute);

} // namespace XmlBytes
