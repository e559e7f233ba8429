#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// How the text of a statement file is encoded.
enum class StatementEncoding { Utf8, Windows1252 };

// The file's own word first: the header's ENCODING:UTF-8 or CHARSET:1252 (also ISO-8859-1) in the SGML form,
// the encoding of the "<?xml" declaration in the XML form. Without one, text that is valid UTF-8 is read as
// UTF-8 and anything else as Windows-1252, the code page banks write for Western European names.
StatementEncoding DetectStatementEncoding(QByteArrayView bytes);

// The bytes as text in the encoding. Bytes that are no UTF-8 become U+FFFD.
QString DecodeStatementBytes(QByteArrayView bytes, StatementEncoding encoding);

// Appends DecodeStatementBytes(bytes, encoding) to text without a string in between: a text given room enough for
// the bytes (one character for each) beforehand takes them without growing.
void AppendStatementBytes(QString& text, QByteArrayView bytes, StatementEncoding encoding);

bool IsValidUtf8(QByteArrayView bytes);

// The multi-byte UTF-8 sequence starting at at (its lead byte 0x80 or above), before end: its length, with its code
// point in code; 0 when it is no UTF-8 (a bad lead or follow byte, cut short, overlong, a surrogate, beyond Unicode).
int Utf8SequenceLength(const unsigned char* at, const unsigned char* end, char32_t& code);

// The text of a file that begins with a UTF-16 byte order mark (in either byte order) as UTF-8, without the mark;
// nothing for any other file. Units that are no UTF-16 become U+FFFD.
std::optional<QByteArray> Utf8FromUtf16(QByteArrayView bytes);
