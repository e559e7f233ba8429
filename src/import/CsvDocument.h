#pragma once

#include "StatementText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How the text of a CSV file is encoded. UTF-8 is read with or without its byte order mark.
enum class CsvEncoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

// The file's encoding told by its bytes: a byte order mark (UTF-8 or UTF-16 in either order), else the zero bytes
// that UTF-16 writes beside ASCII letters, else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
CsvEncoding DetectCsvEncoding(QByteArrayView bytes);

// The name shown for an encoding ("UTF-8", "UTF-16 LE", "UTF-16 BE", "Windows-1252").
QString CsvEncodingName(CsvEncoding encoding);

// The bytes of a CSV file in the form its records are split from: UTF-8 (UTF-16 is converted) or Windows-1252,
// without a byte order mark. Delimiters, quotes and line ends are single ASCII bytes in both. The document refers to
// the file's bytes, which must outlive it, unless it had to convert them.
class CsvDocument {
public:
    CsvDocument(QByteArrayView file, CsvEncoding encoding);
    CsvDocument(const CsvDocument&) = delete;
    CsvDocument& operator=(const CsvDocument&) = delete;

    QByteArrayView bytes() const { return m_bytes; }
    // A field's bytes as text.
    QString text(QByteArrayView field) const;
    // Appends a field's text to text (AppendStatementBytes).
    void appendText(QString& text, QByteArrayView field) const;

private:
    QByteArray m_converted;
    QByteArrayView m_bytes;
    StatementEncoding m_encoding = StatementEncoding::Utf8;
};
