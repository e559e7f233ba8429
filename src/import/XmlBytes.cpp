/*
 * Holds the out-of-line byte helpers of the XML scanner: a class search, line counting, the check
 * of allowed characters and the decoding of text the scanner has already found well formed.
 * appendDecoded copies plain runs whole and turns each reference into UTF-8 through
 * referencedCharacter and appendUtf8; no helper keeps state between calls.
 */
#include "XmlBytes.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace XmlBytes {

namespace {

// Writes code as one to four UTF-8 bytes: U+00E9 gives 0xC3 0xA9.
void appendUtf8(QByteArray& out, char32_t code) {
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

// The character of a well-formed reference; name is what stands between "&" and ";".
char32_t referencedCharacter(QByteArrayView name) {
    // Only a lower-case x marks hex, and the digit step folds letters to lower case, so "#xE9" and
    // "#xe9" both give 0xE9.
    if (name.startsWith('#')) {
        const bool hex = name.size() > 1 && name[1] == 'x';
        char32_t code = 0;
        for (const char c : name.sliced(hex ? 2 : 1))
            code = code * (hex ? 16 : 10) + char32_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        return code;
    }
    if (name == "amp")
        return U'&';
    if (name == "lt")
        return U'<';
    if (name == "gt")
        return U'>';
    // A well-formed name that is none of the four above can only be "apos".
    return name == "quot" ? U'"' : U'\'';
}

} // namespace

const char* firstOf(const char* at, const char* end, ByteClass byteClass) {
    // Tests four bytes per round, then finishes the rest one byte at a time.
    while (end - at >= 4) {
        if (is(at[0], byteClass))
            return at;
        if (is(at[1], byteClass))
            return at + 1;
        if (is(at[2], byteClass))
            return at + 2;
        if (is(at[3], byteClass))
            return at + 3;
        at += 4;
    }
    while (at < end && !is(*at, byteClass))
        ++at;
    return at;
}

int lineEnds(const char* from, const char* to, const char* end) {
    int count = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    // Each block of sixteen bytes also reads the byte after it; the byte counters hold up to 255 blocks.
    for (;;) {
        // Blocks stop one byte early so the load at from + 1 stays before end: with to - from and
        // end - from both 32, one block runs and the last sixteen bytes go to the loop below.
        const qsizetype blocks = std::min<qsizetype>({(to - from) / 16, (end - from - 1) / 16, 255});
        if (blocks <= 0)
            break;
        __m128i counters = zero;
        for (const char* const stop = from + blocks * 16; from < stop; from += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 1));
            const __m128i loneReturns =
                _mm_andnot_si128(_mm_cmpeq_epi8(next, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn));
            // A matching byte compares as -1, so subtracting it adds one to its lane; at most 255
            // blocks keep a lane from wrapping.
            counters = _mm_sub_epi8(counters, _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), loneReturns));
        }
        // Summing absolute differences from zero adds each half's eight counters into that half's
        // low bits.
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    for (; from < to; ++from) {
        // A "\r" followed by "\n" is passed over here; its "\n" counts the line.
        if (*from == '\n' || (*from == '\r' && (from + 1 == end || from[1] != '\n')))
            ++count;
    }
    return count;
}

bool isXmlCharacter(char32_t code) {
    return code == '\t' || code == '\n' || code == '\r' || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

void appendDecoded(QByteArray& out, QByteArrayView raw, bool cdata, bool attribute) {
    const char* at = raw.data();
    const char* const end = at + raw.size();
    while (at < end) {
        const char* special = at;
        // Every "\r" stops the run; "&" only outside CDATA; tab and "\n" only in an attribute
        // value.
        while (special < end && *special != '\r' && (cdata || *special != '&') &&
               !(attribute && (*special == '\t' || *special == '\n')))
            ++special;
        out.append(at, special - at);
        if (special == end)
            break;
        if (*special == '&') {
            // The reference is well formed, so its semicolon is there and the bytes before it name
            // the character.
            const char* semicolon = static_cast<const char*>(std::memchr(special, ';', std::size_t(end - special)));
            appendUtf8(out, referencedCharacter(QByteArrayView(special + 1, semicolon)));
            at = semicolon + 1;
        } else {
            out.append(attribute ? ' ' : '\n');
            // "\r\n" is consumed as one line end: the attribute value "a\r\nb" becomes "a b", the
            // text "a\rb" becomes "a\nb".
            at = special + (*special == '\r' && special + 1 < end && special[1] == '\n' ? 2 : 1);
        }
    }
}

} // namespace XmlBytes
