#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// The records of CSV bytes, one after the other. A record ends at a line end (LF, CR LF or CR) outside quotes; its
// fields are separated by the delimiter. A field that starts with a quote (after blanks) runs to the quote that
// closes it, so it may hold delimiters and line ends, and two quotes in it stand for one; text after the closing
// quote belongs to the field too. A quote inside an unquoted field is text.
class CsvRecords {
public:
    CsvRecords(QByteArrayView bytes, char delimiter);

    // Moves to the next record; false after the last.
    bool next();

    // The line the current record starts on, counted from 1.
    int line() const { return m_line; }
    int count() const { return int(m_fields.size()); }
    // The field without its quotes; empty beyond the last field.
    QByteArrayView field(int index) const;
    // A record of one empty field: an empty line.
    bool blank() const { return m_fields.size() == 1 && m_fields.front().length == 0; }
    // The current record's last field opens a quote that the file never closes, so it runs to the file's end: the
    // line of that quote; 0 when every quote is closed.
    int unclosedQuoteLine() const { return m_unclosedLine; }

private:
    // Where a field's bytes are: in the file, or in the record's buffer when quotes had to be undoubled.
    struct Field {
        bool buffered = false;
        qsizetype start = 0;
        qsizetype length = 0;
    };

    void readQuoted(Field& field);
    // Passes the line end at m_at, if there is one; true when it did.
    bool passLineEnd();

    QByteArrayView m_bytes;
    char m_delimiter;
    qsizetype m_at = 0;
    int m_line = 0;
    int m_nextLine = 1;
    int m_unclosedLine = 0;
    std::vector<Field> m_fields;
    QByteArray m_buffer;
};
