/*
 * Splits CSV bytes into records one at a time. Each field is kept as a start and a length into the
 * input, or into a per-record buffer once doubled quotes or text after a closing quote must be
 * joined. next clears the fields, the buffer and the unclosed-quote line, then scans fields up to
 * a line end outside quotes. readQuoted and passLineEnd move the shared position m_at and the line
 * count m_nextLine. Views from field stay valid until the next call to next.
 */
#include "CsvRecords.h"

#include "ByteSearch.h"

CsvRecords::CsvRecords(QByteArrayView bytes, char delimiter)
    : m_bytes(bytes)
    , m_delimiter(delimiter) {}

QByteArrayView CsvRecords::field(int index) const {
    // An index out of range gives an empty view, which callers read like an empty field.
    if (index < 0 || index >= count())
        return {};
    const Field& field = m_fields[size_t(index)];
    const QByteArrayView from = field.buffered ? QByteArrayView(m_buffer) : m_bytes;
    return from.sliced(field.start, field.length);
}

bool CsvRecords::passLineEnd() {
    if (m_at >= m_bytes.size())
        return false;
    // LF, CR LF and a lone CR each count as one line end.
    if (m_bytes[m_at] == '\n') {
        ++m_at;
    } else if (m_bytes[m_at] == '\r') {
        ++m_at;
        if (m_at < m_bytes.size() && m_bytes[m_at] == '\n')
            ++m_at;
    } else {
        return false;
    }
    ++m_nextLine;
    return true;
}

void CsvRecords::readQuoted(Field& field) {
    // The bytes between the quotes are copied to the buffer only from the first doubled quote on.
    const int quoteLine = m_nextLine;
    ++m_at;
    field.start = m_at;
    const qsizetype size = m_bytes.size();
    while (m_at < size) {
        const char c = m_bytes[m_at];
        if (c == '"') {
            if (m_at + 1 < size && m_bytes[m_at + 1] == '"') {
                // At the first doubled quote, the bytes read so far are copied and the field moves
                // to the buffer; later bytes are appended one by one. a""b becomes a"b.
                if (!field.buffered) {
                    const qsizetype copied = m_at - field.start;
                    const qsizetype start = m_buffer.size();
                    m_buffer.append(m_bytes.sliced(field.start, copied));
                    field.buffered = true;
                    field.start = start;
                }
                m_buffer.append('"');
                m_at += 2;
                continue;
            }
            field.length = field.buffered ? m_buffer.size() - field.start : m_at - field.start;
            ++m_at;
            return;
        }
        // Line ends inside quotes still advance the line count. A CR followed by LF is counted at
        // the LF.
        if (c == '\n' || (c == '\r' && (m_at + 1 >= size || m_bytes[m_at + 1] != '\n')))
            ++m_nextLine;
        if (field.buffered)
            m_buffer.append(c);
        ++m_at;
    }
    // At the end of the bytes, the quote's line is recorded and everything after the quote becomes
    // the field.
    m_unclosedLine = quoteLine;
    field.length = field.buffered ? m_buffer.size() - field.start : m_at - field.start;
}

bool CsvRecords::next() {
    m_fields.clear();
    m_buffer.clear();
    m_unclosedLine = 0;
    const qsizetype size = m_bytes.size();
    if (m_at >= size)
        return false;
    m_line = m_nextLine;
    while (true) {
        Field& field = m_fields.emplace_back();
        field.start = m_at;
        // Leading blanks are passed only to look for an opening quote; an unquoted field keeps
        // them. The delimiter test stops at a tab or blank delimiter.
        qsizetype blanks = m_at;
        while (blanks < size && (m_bytes[blanks] == ' ' || m_bytes[blanks] == '\t') && m_bytes[blanks] != m_delimiter)
            ++blanks;
        if (blanks < size && m_bytes[blanks] == '"') {
            m_at = blanks;
            readQuoted(field);
            // Text after the closing quote, up to the delimiter or line end, is kept with the field.
            const qsizetype after = m_at;
            m_at = FindFirstOf(m_bytes, m_at, m_delimiter, '\n', '\r');
            if (m_at > after) {
                const QByteArrayView rest = m_bytes.sliced(after, m_at - after);
                // Text after the quote is joined only when it is not all blank: "ab"  gives ab,
                // and "ab"cd gives abcd.
                if (!rest.trimmed().isEmpty()) {
                    if (!field.buffered) {
                        const qsizetype start = m_buffer.size();
                        m_buffer.append(m_bytes.sliced(field.start, field.length));
                        field.buffered = true;
                        field.start = start;
                    }
                    m_buffer.append(rest);
                    field.length = m_buffer.size() - field.start;
                }
            }
        } else {
            m_at = FindFirstOf(m_bytes, blanks, m_delimiter, '\n', '\r');
            field.length = m_at - field.start;
        }
        if (m_at < size && m_bytes[m_at] == m_delimiter) {
            ++m_at;
            continue;
        }
        // At a line end or at the end of the bytes the record is done.
        passLineEnd();
        return true;
    }
}
