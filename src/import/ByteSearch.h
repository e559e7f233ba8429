#pragma once

#include <QByteArrayView>
#include <QtEndian>

// The first byte from from on that is a, b or c; the size of the bytes when none is. The bulk of a statement's
// fields and lines is looked at eight bytes at a time.
inline qsizetype FindFirstOf(QByteArrayView bytes, qsizetype from, char a, char b, char c) {
    constexpr quint64 eachByte = 0x0101010101010101ULL;
    // The high bit of each zero byte of the word; a byte above a zero one may be marked too, never one below it.
    const auto zeroBytes = [](quint64 word) { return (word - eachByte) & ~word & (eachByte << 7); };
    const quint64 as = eachByte * static_cast<unsigned char>(a);
    const quint64 bs = eachByte * static_cast<unsigned char>(b);
    const quint64 cs = eachByte * static_cast<unsigned char>(c);
    const char* const data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype at = from;
    for (; at + 8 <= size; at += 8) {
        const quint64 word = qFromLittleEndian<quint64>(data + at);
        const quint64 found = zeroBytes(word ^ as) | zeroBytes(word ^ bs) | zeroBytes(word ^ cs);
        if (found != 0)
            return at + qCountTrailingZeroBits(found) / 8;
    }
    while (at < size && data[at] != a && data[at] != b && data[at] != c)
        ++at;
    return at;
}
